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
  bool masks = false, showGraphic = true;
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    Component* c = o.ComponentAt(i);
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c)) alpha = (g->ignoreParentGroups ? 1.f : alpha) * g->Alpha();
    if (auto* m = dynamic_cast<Mask*>(c)) {
      masks = true;
      showGraphic = showGraphic && m->showGraphic;
    }
    if (dynamic_cast<RectMask*>(c)) masks = true;
  }
  if (alpha <= 0.f) return;  // nothing below can show
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    auto* g = dynamic_cast<Graphic*>(o.ComponentAt(i));
    if (g && (showGraphic || !masks)) Emit(*g, canvas, alpha, clip, out);
  }
  if (masks) {
    if (auto* rect = o.Get<RectTransform>()) {
      const auto corners = rect->WorldCorners();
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
  RectTransform& rect = g.Rect();
  item.worldQuad = rect.WorldCorners();
  item.mesh = &mesh;
  item.localToWorld = g.GetTransform().LocalToWorld();
  item.color = color;
  item.tint = g.FadeColor();
  item.tint.a *= alpha;
  if (const auto* image = dynamic_cast<const Image*>(&g)) {
    item.sprite = image->GetSprite().get();
    item.imageType = static_cast<int>(image->Type());
    item.fillAmount = image->FillAmount();
  } else if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
    item.texture = raw->Texture().get();
    item.uvRect = raw->UvRect();
  } else if (auto* text = dynamic_cast<Text*>(&g)) {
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
