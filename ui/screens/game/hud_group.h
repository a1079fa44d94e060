#pragma once
// Shown and hidden for the HUD widgets' canvas groups: shown is alpha 1 taking touches, hidden
// alpha 0 letting them through. Widgets are never deactivated to hide them.

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Korvane::hud {

inline void Show(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->SetAlpha(shown ? 1.f : 0.f);
  group->SetBlocksRaycasts(shown);
  group->SetInteractable(shown);
}

inline bool Shown(const engine::CanvasGroup* group) { return group && group->Alpha() > 0.f; }

// Plays the player's first clip from its start (a widget's animation carries one clip).
inline void PlayFirst(engine::ClipPlayer* player) {
  if (!player) return;
  player->Stop();
  if (!player->Clips().empty()) player->Play(player->Clips().front()->name);
}

inline void Stop(engine::ClipPlayer* player) {
  if (player) player->Stop();
}

// Tweens the bar's fill from where it is to `end`. The widget keeps one tween per bar and aims
// it again each time, so a change during the ride allocates nothing.
inline void AimFill(engine::Tween& tween, engine::Image& bar, float end, float seconds, engine::Ease ease) {
  if (tween.Valid() && tween.Retarget(end, seconds)) return;
  engine::Ref<engine::Image> ref(&bar);
  tween = engine::Tween::To([ref] { return ref ? ref->FillAmount() : 0.f; },
                            [ref](float v) {
                              if (ref) ref->SetFillAmount(v);
                            },
                            end, seconds)
              .SetEase(ease)
              .SetLink(&bar.Owner());
}

// Stops the tween where it is; it can be aimed again.
inline void Halt(engine::Tween& tween) {
  if (tween.IsActive()) tween.Kill();
}

}  // namespace Korvane::hud
