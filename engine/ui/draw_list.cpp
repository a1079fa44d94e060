#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// FNV-1a over the bytes of plain values: the same on every run.
struct ItemHasher {
  uint64_t h = 1469598103934665603ull;
  template <typename T>
  void Add(const T& v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) {
      h ^= b;
      h *= 1099511628211ull;
    }
  }
};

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
    dc.firstItem = out.items.size();
    Walk(canvas->Owner(), *canvas, 1.f, Clip{}, out);
    dc.itemCount = out.items.size() - dc.firstItem;
    out.canvases.push_back(dc);
  }
}

void DrawListBuilder::Walk(SceneObject& o, const Canvas& canvas, float alpha, Clip clip,
                           DrawList& out) {
  if (!o.ActiveInHierarchy()) return;
  RectTransform* rect = RectOf(o);
  if (rect) {
    const UiParts& parts = rect->Parts();
    if (CanvasGroup* g = parts.group; g && g->IsActiveAndEnabled())
      alpha = (g->ignoreParentGroups ? 1.f : alpha) * g->Alpha();
    if (alpha <= 0.f) return;  // nothing below can show
    const bool mask = parts.mask && parts.mask->IsActiveAndEnabled();
    const bool rectMask = parts.rectMask && parts.rectMask->IsActiveAndEnabled();
    if (parts.graphic && (!mask || parts.mask->showGraphic))
      Emit(*parts.graphic, canvas, alpha, clip, out);
    if (mask || rectMask) {
      const auto corners = RectTransform::CornersOf(o.GetTransform().LocalToWorld(), rect->Rect());
      const Transform& ct = canvas.GetTransform();
      Vec2 lo(1e30f), hi(-1e30f);
      for (const Vec3& w : corners) {
        const Vec3 p = ct.InverseTransformPoint(w);
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
      }
      const UiRect r{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
      clip.rect = clip.active ? Intersect(clip.rect, r) : r;
      clip.active = true;
      ++clip.depth;
    }
  }
  for (Transform* child : o.GetTransform().Children()) Walk(child->Owner(), canvas, alpha, clip, out);
}

void DrawListBuilder::Emit(Graphic& g, const Canvas& canvas, float alpha, const Clip& clip,
                           DrawList& out) {
  (void)canvas;
  if (!g.IsActiveAndEnabled()) return;
  Color color = g.GetColor() * g.FadeColor();
  color.a *= alpha;
  if (color.a <= 0.f) return;
  const UiMesh& mesh = g.Mesh();
  if (mesh.Empty()) return;
  DrawItem item;
  item.graphic = &g;
  item.kind = static_cast<int>(g.GetKind());
  item.localToWorld = g.GetTransform().LocalToWorld();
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
  ItemHasher h;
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
  if (h.h != g.drawHash_ || g.drawVersion_ == 0) {
    g.drawHash_ = h.h;
    ++g.drawVersion_;
  }
  item.version = g.drawVersion_;
  out.items.push_back(item);
}

}  // namespace engine
