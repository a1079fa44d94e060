#pragma once
// Shown and hidden for the HUD widgets' canvas groups: shown is alpha 1 taking touches, hidden
// alpha 0 letting them through. Widgets are never deactivated to hide them.

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"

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

}  // namespace Korvane::hud
