/*
 * Builds tweens for single properties of UI components, each from a getter, a setter, an end value
 * and a duration. Both lambdas hold a Ref, so when the component is gone the getter returns a
 * neutral value and the setter does nothing. The link covers the loss of the whole object, and the
 * Ref check covers a component that goes before it.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::tweens {

Tween Alpha(CanvasGroup& group, float end, float duration) {
  Ref<CanvasGroup> g(&group);
  Tween t = Tween::To([g] { return g.Get() ? g->Alpha() : 0.f; },
                      [g](float v) { if (CanvasGroup* p = g.Get()) p->SetAlpha(v); }, end, duration);
  t.SetLink(&group.Owner()).SetTarget(&group);
  return t;
}

Tween Alpha(Graphic& graphic, float end, float duration) {
  Ref<Graphic> g(&graphic);
  // Only the alpha is replaced, on the colour read at that moment, so red, green and blue set
  // meanwhile by other code survive.
  Tween t = Tween::To([g] { return g.Get() ? g->GetColor().a : 0.f; },
                      [g](float v) { if (Graphic* p = g.Get()) p->SetColor(p->GetColor().WithAlpha(v)); },
                      end, duration);
  t.SetLink(&graphic.Owner()).SetTarget(&graphic);
  return t;
}

// Writes all four channels, alpha included, so running it together with Alpha on one graphic makes
// both write the alpha. The type is spelled engine::Color because this function's name hides it
// inside the namespace.
Tween Color(Graphic& graphic, const engine::Color& end, float duration) {
  Ref<Graphic> g(&graphic);
  Tween t = Tween::To([g] { return g.Get() ? g->GetColor() : engine::Color(); },
                      [g](engine::Color v) { if (Graphic* p = g.Get()) p->SetColor(v); }, end, duration);
  t.SetLink(&graphic.Owner()).SetTarget(&graphic);
  return t;
}

Tween AnchorPos(RectTransform& rect, const Vec2& end, float duration) {
  Ref<RectTransform> r(&rect);
  Tween t = Tween::To([r] { return r.Get() ? r->AnchoredPosition() : Vec2(0.f); },
                      [r](Vec2 v) { if (RectTransform* p = r.Get()) p->SetAnchoredPosition(v); },
                      end, duration);
  t.SetLink(&rect.Owner()).SetTarget(&rect);
  return t;
}

Tween Size(RectTransform& rect, const Vec2& end, float duration) {
  Ref<RectTransform> r(&rect);
  Tween t = Tween::To([r] { return r.Get() ? r->SizeDelta() : Vec2(0.f); },
                      [r](Vec2 v) { if (RectTransform* p = r.Get()) p->SetSizeDelta(v); }, end,
                      duration);
  t.SetLink(&rect.Owner()).SetTarget(&rect);
  return t;
}

Tween Fill(Image& image, float end, float duration) {
  Ref<Image> i(&image);
  Tween t = Tween::To([i] { return i.Get() ? i->FillAmount() : 0.f; },
                      [i](float v) { if (Image* p = i.Get()) p->SetFillAmount(v); }, end, duration);
  t.SetLink(&image.Owner()).SetTarget(&image);
  return t;
}

}  // namespace engine::tweens
