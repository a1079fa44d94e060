/*
 * Keeps the rider's hit points: Setup fills them and starts the listener, and each DamagePlayer
 * notice takes one away through SetHp.
 */
#include "gameplay/level/player_board.h"

#include <algorithm>

#include "framework/events/event_center.h"
#include "gameplay/level/game_manager.h"

namespace Korvane {

void PlayerBoard::Setup() {
  SetHp(GameManager::Instance()->LevelHp);
  MaxHp = GameManager::Instance()->LevelHp;
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
}

void PlayerBoard::HandleEvent(Halden::EventID eventId, const std::any&) {
  if (eventId != Halden::EventID::DamagePlayer || Hp < 1) return;
  SetHp(Hp - 1);
  // SetHp has already noticed the change, so at Hp 1 a hit gives OnPlayerHpChanged first and Dead
  // second.
  if (Hp < 1) Halden::EventCenter::Instance()->Notice(Halden::EventID::Dead);
}

void PlayerBoard::SetHp(int32_t hp) {
  hp = std::max(hp, 0);
  if (hp == Hp) return;
  Hp = hp;
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnPlayerHpChanged);
}

}  // namespace Korvane
