/*
 * Flattens the canvases of a UiSystem into a DrawList. Build records a DrawCanvas per canvas and
 * starts a recursive Walk at its owner; Walk carries the parent matrix, group alpha and clip down
 * the tree, and Emit appends an item when a graphic can be seen. The two share canvasFromWorld_,
 * which has to be set before a canvas is walked. The digest and version are kept on the graphic,
 * since the items themselves are thrown away at each rebuild.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/math/rotation.h"
#include "engine/math/value_digest.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Sizes are held at zero, so disjoint rectangles give an empty one instead of a negative width:
// spans 0..10 and 20..30 give x0 = 20, x1 = 10 and width 0.
UiRect Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return UiRect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

void DrawListBuilder::Build(UiSystem& system, DrawList& out, uint64_t frame) {
  out.frame = frame;
  out.canvases.clear();
  out.items.clear();
  for (Canvas* canvas : system.Canvases()) {
    DrawCanvas dc;
    dc.canvas = canvas;
    dc.camera = canvas->EventCamera();
    dc.planeDistance = canvas->planeDistance;
    dc.scaleFactor = canvas->ScaleFactor();
    dc.sortingLayer = canvas->SortingLayerIndex();
    dc.sortingOrder = canvas->SortingOrder();
    // An index, not a pointer: items may reallocate while the walk appends to it.
    dc.firstItem = out.items.size();
    const Transform* parent = canvas->GetTransform().Parent();
    canvasFromWorld_ = glm::inverse(canvas->GetTransform().LocalToWorld());
    // The walk multiplies in the canvas's own local pose, so it has to start from the parent's
    // matrix, or from identity at a root.
    Walk(canvas->Owner(), parent ? parent->LocalToWorld() : Mat4(1.f), 1.f, Clip{}, out);
    dc.itemCount = out.items.size() - dc.firstItem;
    out.canvases.push_back(dc);
  }
}

// Parents are emitted before their children, which gives back-to-front order. Alpha and clip are
// passed by value, so what one branch changes does not leak into its siblings.
void DrawListBuilder::Walk(SceneObject& o, const Mat4& parentToWorld, float alpha, Clip clip,
                           DrawList& out) {
  if (!o.ActiveInHierarchy()) return;
  const Transform& t = o.GetTransform();
  RectTransform* rect = RectOf(o);
  const UiParts* parts = rect ? &rect->Parts() : nullptr;
  if (parts) {
    if (CanvasGroup* g = parts->group; g && g->IsActiveAndEnabled())
      alpha = (g->ignoreParentGroups ? 1.f : alpha) * g->Alpha();
    if (alpha <= 0.f) return;  // nothing below can show
  }
  const Mat4 localToWorld =
      parentToWorld * rotation::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  if (parts) {
    const bool mask = parts->mask && parts->mask->IsActiveAndEnabled();
    const bool rectMask = parts->rectMask && parts->rectMask->IsActiveAndEnabled();
    // Emitted before the clip is narrowed below, so a mask's own graphic is cut only by the masks
    // above it.
    if (parts->graphic && (!mask || parts->mask->showGraphic))
      Emit(*parts->graphic, localToWorld, alpha, clip, out);
    if (mask || rectMask) {
      const auto corners = RectTransform::CornersOf(localToWorld, rect->Rect());
      Vec2 lo(1e30f), hi(-1e30f);
      for (const Vec3& w : corners) {
        // The corners are taken into canvas space and boxed there, so a rotated mask clips to its
        // axis-aligned bounds.
        const Vec3 p = rotation::MultiplyPoint(canvasFromWorld_, w);
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
      }
      const UiRect r{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
      clip.rect = clip.active ? Intersect(clip.rect, r) : r;
      clip.active = true;
      // An object with both kinds of mask still adds only one level.
      ++clip.depth;
    }
  }
  for (Transform* child : t.Children()) Walk(child->Owner(), localToWorld, alpha, clip, out);
}

void DrawListBuilder::Emit(Graphic& g, const Mat4& localToWorld, float alpha, const Clip& clip,
                           DrawList& out) {
  if (!g.IsActiveAndEnabled()) return;
  Color color = g.GetColor() * g.FadeColor();
  color.a *= alpha;
  if (color.a <= 0.f) return;
  const UiMesh& mesh = g.Mesh();
  if (mesh.Empty()) return;
  // Added only after the early returns, so a rejected graphic leaves no blank item behind.
  DrawItem& item = out.items.emplace_back();
  item.graphic = &g;
  item.kind = static_cast<int>(g.GetKind());
  item.localToWorld = localToWorld;
  item.worldQuad = RectTransform::CornersOf(item.localToWorld, g.Rect().Rect());
  item.mesh = &mesh;
  item.color = color;
  item.tint = g.FadeColor();
  item.tint.a *= alpha;
  const Graphic::Kind kind = g.GetKind();
  if (kind == Graphic::Kind::Image) {
    const auto* image = static_cast<const Image*>(&g);
    item.sprite = image->GetSprite().get();
    item.imageType = static_cast<int>(image->Type());
    item.fillAmount = image->FillAmount();
  } else if (kind == Graphic::Kind::RawImage) {
    const auto* raw = static_cast<const RawImage*>(&g);
    item.texture = raw->Texture().get();
    item.uvRect = raw->UvRect();
  } else if (kind == Graphic::Kind::Text) {
    auto* text = static_cast<Text*>(&g);
    item.lines = &text->Lines();
    item.fontSize = text->FontSize();
    item.alignment = static_cast<int>(text->Alignment());
  }
  item.material = g.GetMaterial().get();
  item.clipped = clip.active;
  item.clipRect = clip.rect;
  item.maskDepth = clip.depth;
  ValueDigest h;
  h.Add(item.kind);
  h.Add(item.worldQuad);
  h.Add(item.color);
  h.Add(item.tint);
  h.Add(item.sprite);
  h.Add(item.texture);
  h.Add(item.material);
  h.Add(g.ContentSerial());
  h.Add(item.clipped);
  h.Add(item.clipRect);
  h.Add(item.maskDepth);
  // A version of 0 forces the bump even if the digest happens to match the stored one, so a first
  // item goes out with version 1.
  if (h.h != g.drawHash_ || g.drawVersion_ == 0) {
    g.drawHash_ = h.h;
    ++g.drawVersion_;
  }
  item.version = g.drawVersion_;
}

}  // namespace engine
