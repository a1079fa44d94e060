/*
 * Moves a text rectangle sideways past a window rectangle, a little each frame. OnUpdate hands the
 * frame's time to Step, which works out both turning positions afresh from the current sizes, so a
 * resized text or window counts from the next step. The maker fills the references and settings
 * from layout fields.
 */
#include "ui/widgets/mask_moving_text.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

void MaskMovingText::OnAdded() {
  if (!TextRect) TextRect = Owner().Get<engine::RectTransform>();
}

void MaskMovingText::OnUpdate() { Step(static_cast<float>(GetEngine().Time().Delta())); }

void MaskMovingText::Step(float deltaSeconds) {
  engine::RectTransform* mask = MaskRect.Get();
  engine::RectTransform* text = TextRect.Get();
  if (!IsOn || !mask || !text) return;
  const float m = mask->Size().x, t = text->Size().x;
  const float mx = mask->AnchoredPosition().x, p = mask->Pivot().x;
  float x = text->AnchoredPosition().x;
  // The test is strict: a text exactly as wide as the window still scrolls.
  if (t < m) {
    if (x != 0.f) text->SetAnchoredPosition(engine::Vec2(0.f, text->AnchoredPosition().y));
    return;
  }
  // The text's pivot is taken to be the window's.
  const float left = mx - m * p - t * (1.f - p);
  // Both limits are pivot positions with the text just outside the window. With m 100, t 200, mx 0
  // and p 0.5 they are -150 and 150: at -150 the text spans -250 to -50 and ends where the window
  // begins.
  const float right = mx + m * (1.f - p) + t * p;
  if (IsMovingRight) {
    x += Speed * deltaSeconds;
    if (x > right) x = left;
  } else {
    x -= Speed * deltaSeconds;
    if (x < left) x = right;
  }
  text->SetAnchoredPosition(engine::Vec2(x, text->AnchoredPosition().y));
}

void RegisterMaskMovingTextComponent() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "MaskMovingText", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          namespace wf = widget_fields;
          wf::Only(f, {"maskRect", "textRect", "isOn", "isMovingRight", "speed"}, "MaskMovingText");
          o.GetOrAdd<engine::RectTransform>();
          auto* c = o.Add<MaskMovingText>();
          wf::Link(o, f, "maskRect", c->MaskRect, "RectTransform");
          wf::Link(o, f, "textRect", c->TextRect, "RectTransform");
          c->IsOn = wf::Flag(f, "isOn", false);
          c->IsMovingRight = wf::Flag(f, "isMovingRight", false);
          c->Speed = wf::Number(f, "speed", 100.f);
        });
  });
}

}  // namespace Korvane
