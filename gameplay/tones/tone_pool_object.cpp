/*
 * Runs a pooled tone from creation to recycling and turns its hits into effects, notices and, for
 * obstacles, sound and vibration. Initialize runs once; then each use goes through Bind, Appear,
 * perhaps Trigger, and Disappear. Trigger wraps the kind's own OnHit between the abilities' hooks.
 * The high state is read at Appear and then kept current by the event listener, which is enabled
 * only while the tone is in use. Reactions reach the level through EventCenter, FxManager and
 * ToneStage, and effects that need an absent carrier, road or effect manager are skipped.
 */
#include "gameplay/tones/tone_pool_object.h"

#include <algorithm>
#include <string>

#include "data/rules/game_config.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/tones/tone_ability.h"
#include "gameplay/tones/tone_messages.h"
#include "gameplay/tones/tone_texts.h"

namespace Korvane {

namespace {

using Halden::EventCenter;
using Halden::EventID;
namespace Fx = ToneTexts::FxIds;

void Notice(EventID id, const std::any& data = {}) { EventCenter::Instance()->Notice(id, data); }

// Returns null without an effect manager, so callers check the result before playing.
FxPoolObject* TakeFx(int32_t id) {
  return FxManager::HasInstance() ? FxManager::Instance()->GetFx(id) : nullptr;
}

// The song time of the node's data of its kind; ToneError when there is none.
float ToneTimeOf(const ElementNode& node) {
  const BaseToneElementData* data = nullptr;
  switch (node.ElementType) {
    case ElementType::ToneLight: data = node.Light.get(); break;
    case ElementType::ToneHeavy: data = node.Heavy.get(); break;
    case ElementType::ToneHigh: data = node.High.get(); break;
    case ElementType::TonePlatform: data = node.Platform.get(); break;
    case ElementType::Obstacle: data = node.Obstacle.get(); break;
    case ElementType::Rush: data = node.Rush.get(); break;
    default:
      throw ToneError(ToneTexts::UNKNOWN_KIND +
                      std::to_string(static_cast<int32_t>(node.ElementType)));
  }
  // The element type and the data can disagree: a node marked ToneHeavy with only Light set fails
  // here instead of giving a wrong time.
  if (!data) throw ToneError(ToneTexts::NODE_WITHOUT_DATA + std::string(ElementTypeName(node.ElementType)));
  return data->ToneTime;
}

}  // namespace

// --- TonePoolObject --------------------------------------------------------------------------

TonePoolObject::~TonePoolObject() = default;

void TonePoolObject::Initialize(const Halden::Excel2Json::Export::TableTone& row) {
  Row = &row;
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  // Disabled at once, so that a tone waiting in its pool does not react to high-state changes;
  // Appear enables it.
  listener_->DisableAll();
  // Collected once: a behaviour added to the object later gets no hooks.
  Abilities = Owner().GetAll<ToneAbility>();
  for (ToneAbility* ability : Abilities) {
    ability->Tone = this;
    ability->OnInitialize();
  }
}

void TonePoolObject::Bind(const ElementNode& node) {
  // Read before anything is stored, so a node that throws leaves the previous Node and ToneTime in
  // place.
  const float toneTime = ToneTimeOf(node);
  Node = node;
  ToneTime = toneTime;
}

void TonePoolObject::OnHighStateChanged() {
  for (ToneAbility* ability : Abilities) ability->OnHighStateChanged();
}

void TonePoolObject::OnHit(IToneJudge& judge) { (void)judge; }

void TonePoolObject::Appear() {
  // Events were not heard while the tone was pooled, so the state is read afresh, and before
  // OnAppear, where the abilities choose their look by it.
  IsInHighState = HighState::CurrentIsHigh();
  if (listener_) listener_->EnableAll();
  for (ToneAbility* ability : Abilities) ability->OnAppear();
}

void TonePoolObject::BeforeTrigger(IToneJudge& judge) {
  for (ToneAbility* ability : Abilities) ability->BeforeTrigger(judge);
}

void TonePoolObject::OnMiss(IToneJudge& judge) { (void)judge; }

void TonePoolObject::Disappear() {
  // The abilities go first, while the node is still bound; OnBeforeRecycle empties it.
  for (ToneAbility* ability : Abilities) ability->OnDisappear();
  RecycleToPool();
}

void TonePoolObject::AfterTrigger(IToneJudge& judge) {
  for (ToneAbility* ability : Abilities) ability->AfterTrigger(judge);
}

void TonePoolObject::Trigger(IToneJudge& judge) {
  // Some kinds deactivate their object in OnHit, so BeforeTrigger is the hook that still finds the
  // tone shown, and AfterTrigger may run on an inactive object.
  BeforeTrigger(judge);
  OnHit(judge);
  AfterTrigger(judge);
}

std::vector<Halden::EventID> TonePoolObject::EventList() { return {EventID::OnHighStateChanged}; }

void TonePoolObject::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId != EventID::OnHighStateChanged) return;
  // The pointer form of any_cast gives null for data of another type, so such a notice is ignored
  // instead of throwing.
  const bool* on = std::any_cast<bool>(&data);
  if (!on) return;
  // Stored before the hook, because the abilities read this flag through IsHighState.
  IsInHighState = *on;
  OnHighStateChanged();
}

void TonePoolObject::OnBeforeRecycle() {
  MonoPoolObject::OnBeforeRecycle();
  // ToneTime is not reset; it keeps its last value until the next Bind.
  Node = ElementNode{};
  if (listener_) listener_->DisableAll();
}

void TonePoolObject::OnDispose() {
  // The listener was made with a pointer to this tone, so it is disposed before the tone goes. It
  // is null when Initialize has not run.
  if (listener_) listener_->Dispose();
  Node = ElementNode{};
  MonoPoolObject::OnDispose();
}

void TonePoolObject::OnDestroyed() {
  if (listener_) listener_->Dispose();
}

engine::Vec3 TonePoolObject::PointAhead() const {
  const engine::Transform& t = GetTransform();
  return t.Position() + ToneTexts::POINT_AHEAD * t.Forward();
}

// Sent as a notice rather than taken from FxManager here; the carrier passed along is null when no
// stage runs.
void TonePoolObject::PlayToneFx(int32_t fxId) const {
  EventCenter::Instance()->NoticeMessage(
      EventID::PlayToneFx,
      PlayToneFxMsg(fxId, PointAhead(), GetTransform().Rotation(), ToneStage::CarrierTransform(), true));
}

void TonePoolObject::PlayOnCarrier(int32_t fxId) {
  engine::Transform* carrier = ToneStage::CarrierTransform();
  // Checked before an effect is taken, so that none leaves its pool without being played.
  if (!carrier) return;
  FxPoolObject* fx = TakeFx(fxId);
  if (!fx) return;
  fx->GetTransform().SetParent(carrier, true);
  fx->PlayAt(carrier->Position(), carrier->Rotation(), true);
}

void TonePoolObject::RoadTrail(int32_t fxId) {
  const RoadSampleData* road = ToneStage::Road();
  if (!road || !FxManager::HasInstance()) return;
  FxPoolObject* fx = TakeFx(fxId);
  if (!fx) return;
  FollowRoadFxSupporter* supporter = FxManager::Instance()->GetFollowRoadSupporter();
  if (!supporter) {
    // The effect is already out of its pool; with nothing to drive it along the road, it has to be
    // handed back here.
    fx->RecycleToPool();
    return;
  }
  supporter->Follow(ToneStage::CarrierFollowTime(), road, ToneTexts::TRAIL_DURATION, fx,
                    ToneTexts::TRAIL_TIME_SCALE);
}

// Only sends the request. The start is the carrier's riding time, so the plane begins where the
// rider is and not at the tone's own time.
void TonePoolObject::RoadPlane(float timeScale, float duration, RoadFollowPlaneTexture texture) {
  PlayRoadFollowPlaneEffectMsg msg;
  msg.Length = ToneTexts::PLANE_LENGTH;
  msg.Width = GameConfig::ROAD_FOLLOW_PLANE_WIDTH;
  msg.StartTime = ToneStage::CarrierFollowTime();
  msg.TimeScale = timeScale;
  msg.Duration = duration;
  msg.PlaneTexture = texture;
  EventCenter::Instance()->NoticeMessage(EventID::PlayRoadFollowPlaneEffect, msg);
}

void TonePoolObject::NoticeRimEffect() { Notice(EventID::PlayRimEffect); }

// --- Light -----------------------------------------------------------------------------------

void ToneLightPoolObject::BindPickTips(ITonePickTips* tips) {
  PickTips = tips;
  if (!tips) return;
  const engine::Transform& t = GetTransform();
  tips->TipTransform().SetPositionAndRotation(t.Position(), t.Rotation());
  const bool inAir = Node.Light && Node.Light->InAir;
  tips->Play(!inAir);
}

void ToneLightPoolObject::OnHit(IToneJudge& judge) {
  (void)judge;
  // Read once, so that both effects below show the same state.
  const bool high = IsInHighState;
  // Hides the tone at once; its transform still gives the pose for the effect that follows.
  Owner().SetActive(false);
  PlayToneFx(high ? Fx::LightHitHigh : Fx::LightHit);
  PlayOnCarrier(high ? Fx::CarrierHitHigh : Fx::CarrierHit);
  NoticeRimEffect();
  ReturnPickTips();
}

void ToneLightPoolObject::OnBeforeRecycle() {
  TonePoolObject::OnBeforeRecycle();
  ReturnPickTips();
}

void ToneLightPoolObject::ReturnPickTips() {
  if (ITonePickTips* tips = PickTips) {
    // Cleared before the call, so a tip goes back once even though both the hit and the recycling
    // come through here.
    PickTips = nullptr;
    tips->ReturnToPool();
  }
}

engine::Vec3 ToneLightPoolObject::GetPickPosition() const { return GetTransform().Position(); }

// --- Heavy -----------------------------------------------------------------------------------

void ToneHeavyPoolObject::OnHit(IToneJudge& judge) {
  (void)judge;
  const bool high = IsInHighState;
  Owner().SetActive(false);
  PlayToneFx(high ? Fx::HeavyHitHigh : Fx::HeavyHit);
  const bool lowDevice = GameConfig::IsLowDevice();
  // Low devices leave out the carrier effect but still get a trail and a plane.
  if (!lowDevice) PlayOnCarrier(high ? Fx::CarrierHitHigh : Fx::CarrierHit);
  // Trail and plane lie on the road, so they are left out while the rider is in a platform jump.
  if (!ToneStage::IsPlatformJumping()) {
    // The low-device trail wins over the state: a low device in the high state plays
    // TrailLowDevice, yet its plane below is still Road_Rush6.
    RoadTrail(lowDevice ? Fx::TrailLowDevice : high ? Fx::TrailHigh : Fx::Trail);
    RoadPlane(ToneTexts::TRAIL_TIME_SCALE, ToneTexts::TRAIL_DURATION,
              high ? RoadFollowPlaneTexture::Road_Rush6 : RoadFollowPlaneTexture::Road_Rush4);
  }
  NoticeRimEffect();
}

engine::Vec3 ToneHeavyPoolObject::GetPickPosition() const { return GetTransform().Position(); }

// --- High ------------------------------------------------------------------------------------

void ToneHighPoolObject::OnHit(IToneJudge& judge) {
  (void)judge;
  // A node without data counts as switching the state off.
  const bool isOn = Node.High && Node.High->IsOn;
  // Switching first: the notice updates every shown tone, this one included, so the effect
  // below already follows the new state.
  if (HighState::HasInstance()) HighState::Instance()->SetHigh(isOn);
  PlayToneFx(IsInHighState ? Fx::HighHitHigh : Fx::HighHit);
  // Both planes follow what the tone switches to, not IsInHighState, so they are right even when
  // no HighState exists to send the change.
  RoadPlane(ToneTexts::TRAIL_TIME_SCALE, ToneTexts::TRAIL_DURATION,
            isOn ? RoadFollowPlaneTexture::Road_Rush : RoadFollowPlaneTexture::Road_Rush2);
  RoadPlane(1.f, 1.f, isOn ? RoadFollowPlaneTexture::Road_Light : RoadFollowPlaneTexture::Road_Light2);
  NoticeRimEffect();
}

// --- Platform --------------------------------------------------------------------------------

void TonePlatformPoolObject::OnHit(IToneJudge& judge) {
  // Without platform data no jump is requested. The speed comes from the judge at the moment of
  // the hit, the rest from the chart.
  const TonePlatformElementData* data = Node.Platform.get();
  if (!data) return;
  OnTriggerPlatformMsg msg;
  msg.Duration = data->Duration;
  msg.Distance = data->Distance;
  msg.IsHigh = data->IsHigh;
  msg.Speed = judge.RoadSpeed();
  msg.IsSpecialJump = data->IsSpecialJump;
  msg.StartPos = data->StartPos;
  msg.EndPos = data->EndPos;
  msg.TotalTime = data->TotalTime;
  EventCenter::Instance()->NoticeMessage(EventID::OnTriggerPlatform, msg);
}

// --- Rush ------------------------------------------------------------------------------------

void ToneRushPoolObject::OnHit(IToneJudge& judge) {
  (void)judge;
  // Played directly at the tone's own position, not through PlayToneFx, which uses the point ahead
  // of it.
  if (FxPoolObject* fx = TakeFx(Fx::RushHit)) {
    const engine::Transform& t = GetTransform();
    fx->PlayAt(t.Position(), t.Rotation(), true);
  }
  if (!ToneStage::IsPlatformJumping()) {
    // A rush uses the high trail whatever the current state, and on low devices too.
    RoadTrail(Fx::TrailHigh);
    RoadPlane(ToneTexts::TRAIL_TIME_SCALE, ToneTexts::TRAIL_DURATION,
              RoadFollowPlaneTexture::Road_Rush7);
  }
  NoticeRimEffect();
  Notice(EventID::OnTriggerRushTone);
}

engine::Vec3 ToneRushPoolObject::GetPickPosition() const { return GetTransform().Position(); }

// --- Obstacle --------------------------------------------------------------------------------

void ToneObstaclePoolObject::OnHit(IToneJudge& judge) {
  (void)judge;
  // A broken obstacle stays on the road with its renderers off, so this keeps it from hitting the
  // player a second time.
  if (!IsActive) return;
  Break(CameraShakeType::Heavy);
  Notice(EventID::HitPlayer);
}

// Breaks the obstacle without telling the player's side; HitPlayer is sent by OnHit alone.
// IsActive is not tested here, so a caller has to do that itself.
void ToneObstaclePoolObject::Break(CameraShakeType shakeType) {
  // Set before the notices, so a handler that triggers this obstacle again is turned away by
  // OnHit.
  IsActive = false;
  EventCenter::Instance()->NoticeMessage(EventID::ShakeCamera, GameConfig::GetCameraShakeData(shakeType));
  BrokenPoint point;
  point.Pos = GetTransform().Position();
  point.Rota = GetTransform().Rotation();
  // Null when no stage or carrier exists.
  point.Parent = ToneStage::CarrierTransform();
  point.KeepTime = ToneTexts::BROKEN_KEEP_TIME;
  EventCenter::Instance()->NoticeMessage(EventID::TriggerObstacleBroken, point);
  Sounds::Instance()->Play(ToneTexts::EXPLODE_SOUND, 0.f);
  if (Halden::LocalSettings::GetVibration()) Vibration::VibrateOnce();
  for (const auto& renderer : Renderers)
    if (engine::Renderer* r = renderer.Get()) r->SetEnabled(false);
}

void ToneObstaclePoolObject::RestoreParts() {
  const engine::Transform& t = GetTransform();
  // Poses are matched to children by index, and the child count may have changed since they were
  // recorded: with 5 poses and 4 children left, the first 4 are restored.
  const size_t n = std::min({t.ChildCount(), PartPositions.size(), PartAngles.size()});
  for (size_t i = 0; i < n; ++i) {
    engine::Transform* part = t.Child(i);
    part->SetLocalPosition(PartPositions[i]);
    part->SetLocalEulerAngles(PartAngles[i]);
  }
}

void ToneObstaclePoolObject::OnPoolObjectInit() {
  TonePoolObject::OnPoolObjectInit();
  const engine::Transform& t = GetTransform();
  // Records the template's layout, which RestoreParts returns to, so this has to run before
  // anything moves the parts.
  PartPositions.clear();
  PartAngles.clear();
  for (engine::Transform* part : t.Children()) {
    PartPositions.push_back(part->LocalPosition());
    PartAngles.push_back(part->LocalEulerAngles());
  }
  Renderers.clear();
  for (engine::Renderer* renderer : Owner().GetAllInChildren<engine::Renderer>(true))
    Renderers.emplace_back(renderer);
}

void ToneObstaclePoolObject::OnPoolObjectReset() {
  TonePoolObject::OnPoolObjectReset();
  // Undoes the hiding done by Break, so that a reused obstacle is visible and can be hit again.
  for (const auto& renderer : Renderers)
    if (engine::Renderer* r = renderer.Get()) r->SetEnabled(true);
  IsActive = true;
}

void ToneObstaclePoolObject::OnBeforeRecycle() {
  TonePoolObject::OnBeforeRecycle();
  RestoreParts();
  IsActive = true;
  // Sent last: handlers find the parts back in place and IsActive true, but Node already emptied
  // by the base call, so they cannot read the chart data from it.
  Notice(EventID::OnObstacleDisappear, std::any(OnObstacleDisappearMessage{this}));
}

}  // namespace Korvane
