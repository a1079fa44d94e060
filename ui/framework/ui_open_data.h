#pragma once
// The open data of the screens that the level flow and the shortcuts open, one record per
// screen (the controllers read them from their open data), and the message of the coin flight.
// Records travel by value inside std::any; a callback runs at most once, when its screen is done.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/save/save_records.h"
#include "engine/math/types.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/ui_types.h"

namespace Korvane {

// GetMoto: a motorbike the player received.
struct GetMotoOpenData {
  int32_t Motor = 0;
  MotorUnlockReason Reason = MotorUnlockReason::unknown;
  int32_t LevelRewardId = -1;
  std::function<void()> CallBack;
};
// GetPet: a pet the player received.
struct GetPetOpenData {
  int32_t PetId = 0;
  std::function<void()> CallBack;
};
// GetSkin: a rider skin the player received.
struct GetSkinOpenData {
  int32_t SkinId = 0;
  std::function<void()> CallBack;
  SkinUnlockReason Reason = SkinUnlockReason::shop;
};
// GetCoin: where the opener stands and where the coins won fly to (may be null).
struct GetCoinOpenData {
  GetCoinSource From = GetCoinSource::Home;
  engine::Ref<engine::RectTransform> CoinFlyToPoint;
};
// NetworkErrorPanel: the close button's action and what runs once the screen has gone.
struct NetworkErrorOpenData {
  std::function<void()> OnClickClose;
  std::function<void()> OnCloseDone;
};
// NPCTips: a guide's tip shown for Duration seconds (0 or less: until something closes it);
// a TutorialNotice of one of the Interrupt values closes it early.
struct NpcTipsOpenData {
  std::string Tips;
  float Duration = -1.f;
  std::vector<TutorialNoticeType> Interrupt;
};
// NoAd: the wait for a rewarded video, with its three outcomes (each may be empty).
struct NoAdOpenData {
  RewardedVideoScene Scene = RewardedVideoScene::Home;
  std::function<void()> OnSuccess;
  std::function<void()> OnFail;
  std::function<void()> OnCancel;
};
// ThreeOneReward: the three offers; the handler runs once the player took one.
struct ThreeOneRewardOpenData {
  std::vector<ThreeOneRewardModel> Rewards;
  std::function<void()> OnCloseHandler;
};
// BossNotification: the next level brings a boss.
struct BossNotificationOpenData {
  std::function<void()> OnNext;
};
// RateUs.
struct RateUsOpenData {
  std::function<void()> OnClose;
};

// Data of PlayFlyCoin: coins fly from Center to End (local points of the effects overlay).
struct PlayFlyCoinMsg {
  engine::Vec2 Center{0.f};
  engine::Vec2 End{0.f};
  int32_t Count = 0;
};

}  // namespace Korvane
