#include "gameplay/tones/tone_pool_object.h"

#include <string>

#include "data/rules/game_config.h"
#include "engine/core/scene_object.h"
#include "framework/events/event_center.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/tones/tone_messages.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::EventID;

void TonePoolObject::Bind(const ElementNode& node) {
  const auto* data = dynamic_cast<const BaseToneElementData*>(node.Data());
  if (!data)
    throw ToneError("tone: node of kind " + std::to_string(static_cast<int>(node.ElementType)) +
                    " has no tone data");
  Node = node;
  ToneTime = data->ToneTime;
}

void TonePoolObject::Appear() { IsInHighState = HighState::CurrentIsHigh(); }

void TonePoolObject::Disappear() { RecycleToPool(); }

void TonePoolObject::OnBeforeRecycle() {
  MonoPoolObject::OnBeforeRecycle();
  Node = ElementNode();
  ToneTime = 0.f;
  IsSpecialJump = false;
}

void ToneLightPoolObject::BindPickTips(ITonePickTips* tips) {
  ReturnPickTips();
  PickTips = tips;
  if (!tips) return;
  tips->TipTransform().SetPositionAndRotation(GetTransform().Position(), GetTransform().Rotation());
  const bool inAir = Node.Light && Node.Light->InAir;
  tips->Play(!inAir);
}

void ToneLightPoolObject::ReturnPickTips() {
  if (PickTips) PickTips->ReturnToPool();
  PickTips = nullptr;
}

void ToneLightPoolObject::OnHit(IToneJudge&) { ReturnPickTips(); }

void ToneLightPoolObject::OnBeforeRecycle() {
  ReturnPickTips();
  TonePoolObject::OnBeforeRecycle();
}

void ToneHighPoolObject::OnHit(IToneJudge&) {
  if (Node.High) HighState::Instance()->SetHigh(Node.High->IsOn);
}

void TonePlatformPoolObject::OnHit(IToneJudge& judge) {
  const TonePlatformElementData* p = Node.Platform.get();
  if (!p) return;
  // One box for every platform: the message is copied in, so a jump allocates nothing.
  static std::any box = OnTriggerPlatformMsg{};
  OnTriggerPlatformMsg& msg = *std::any_cast<OnTriggerPlatformMsg>(&box);
  msg.Duration = p->Duration;
  msg.Distance = p->Distance;
  msg.IsHigh = p->IsHigh;
  msg.Speed = judge.RoadSpeed();
  msg.IsSpecialJump = p->IsSpecialJump;
  msg.StartPos = p->StartPos;
  msg.EndPos = p->EndPos;
  msg.TotalTime = p->TotalTime;
  EventCenter::Instance()->Notice(EventID::OnTriggerPlatform, box);
}

void ToneRushPoolObject::OnHit(IToneJudge&) {
  EventCenter::Instance()->Notice(EventID::OnTriggerRushTone);
}

void ToneObstaclePoolObject::OnHit(IToneJudge&) {
  if (IsActive) Break(CameraShakeType::Heavy);
}

void ToneObstaclePoolObject::Break(CameraShakeType shakeType) {
  if (!IsActive) return;
  IsActive = false;
  auto* center = EventCenter::Instance();
  center->Notice(EventID::ShakeCamera, std::any(GameConfig::GetCameraShakeData(shakeType)));
  if (shakeType == CameraShakeType::Heavy) center->Notice(EventID::HitPlayer);
}

void ToneObstaclePoolObject::OnPoolObjectReset() {
  TonePoolObject::OnPoolObjectReset();
  IsActive = true;
}

void ToneObstaclePoolObject::OnBeforeRecycle() {
  EventCenter::Instance()->Notice(EventID::OnObstacleDisappear,
                                  std::any(OnObstacleDisappearMessage{this}));
  TonePoolObject::OnBeforeRecycle();
}

}  // namespace Korvane
