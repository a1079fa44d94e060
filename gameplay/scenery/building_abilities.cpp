/*
 * Gives scenery buildings their reactions: pulsing, recolouring, fading by distance, turning and
 * showing coloured bands. Abilities that react to events share one pattern: a listener is made
 * switched off at initialization, SetListening turns it on, and HandleEvent turns each event into
 * new values. Most results reach the renderers through a property block each ability keeps. Values
 * from the rest of the game, such as the carrier's z, the follow time and the road spline, come
 * through the callbacks in BuildingServices, which are tested before use because they may be
 * unset.
 */
#include "gameplay/scenery/building_abilities.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "framework/events/event_center.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/scenery/road_change_color.h"

namespace Korvane {

using Halden::EventID;

namespace {

// Points a clone's list at the clone's own renderers; otherwise its property blocks would land on
// the renderers of the object it was copied from.
void RemapAll(std::vector<engine::Ref<engine::Renderer>>& renderers, const engine::CloneMap& map) {
  for (auto& r : renderers) r = map.Map(r);
}

}  // namespace

BuildingServices& BuildingServices::Current() {
  static BuildingServices services;
  return services;
}

void ApplyBlock(const std::vector<engine::Ref<engine::Renderer>>& renderers, const engine::MaterialPropertyBlock& block) {
  for (const auto& r : renderers)
    if (engine::Renderer* renderer = r.Get()) renderer->SetPropertyBlock(block);
}

// ---- the listener convention ----

void ListeningBuildingAbility::OnInitialize() {
  // Repeated initialization keeps the existing listener and its state. A new one is disabled at
  // once, so a building that has not appeared yet does not react.
  if (listener_) return;
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  listener_->DisableAll();
}

void ListeningBuildingAbility::SetListening(bool on) {
  if (!listener_) return;
  if (on)
    listener_->EnableAll();
  else
    listener_->DisableAll();
}

// One enabled event is enough to count as listening.
bool ListeningBuildingAbility::IsListening() const {
  if (!listener_) return false;
  for (const auto& state : listener_->DispatchStateList())
    if (state.IsEnable) return true;
  return false;
}

void ListeningBuildingAbility::OnDestroyed() {
  if (listener_) listener_->Dispose();
}

// ---- BuildingBeat ----

BuildingBeat::BuildingBeat(const BuildingBeat& other)
    : ListeningBuildingAbility(other),
      Renderer(other.Renderer),
      BeatCurve(other.BeatCurve),
      RecoveryCurvy(other.RecoveryCurvy),
      NormalAlpha(other.NormalAlpha),
      FinalAlpha(other.FinalAlpha),
      BeatTime(other.BeatTime),
      RecoveryTime(other.RecoveryTime) {}

// The colour must be read before SetAlpha, which combines its red, green and blue with the new
// alpha. Copies do not take DefaultColor over in the copy constructor; each reads it here.
void BuildingBeat::OnInitialize() {
  ListeningBuildingAbility::OnInitialize();
  if (engine::Renderer* r = Renderer.Get())
    if (const engine::MaterialRef& m = r->SharedMaterial())
      DefaultColor = m->GetColor(RoadChangeColor::kColorProperty, engine::Color::White());
  SetAlpha(NormalAlpha);
}

float BuildingBeat::MaterialBeatPhase() const {
  float a = DefaultColor.a;
  if (engine::Renderer* r = Renderer.Get())
    if (const engine::MaterialRef& m = r->SharedMaterial()) a = m->GetColor(RoadChangeColor::kColorProperty, DefaultColor).a;
  const float span = FinalAlpha - NormalAlpha;
  return span != 0.f ? engine::mathf::Clamp01((a - NormalAlpha) / span) : 0.f;
}

void BuildingBeat::SetAlpha(float alpha) {
  block_.SetColor(RoadChangeColor::kColorProperty, engine::Color(DefaultColor.r, DefaultColor.g, DefaultColor.b, alpha));
  if (engine::Renderer* r = Renderer.Get()) r->SetPropertyBlock(block_);
}

std::vector<EventID> BuildingBeat::EventList() { return {EventID::OnPickToneSuccess}; }

void BuildingBeat::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::OnPickToneSuccess) return;
  IsPlaying = true;
  // The beat starts as far into its rise as the phase says: with a BeatTime of 0.2 s and a phase
  // of 0.5 it begins at 0.1 s. A new pick during a beat restarts it the same way.
  PlayingTime = BeatTime * MaterialBeatPhase();
}

void BuildingBeat::OnUpdate() {
  if (!IsPlaying) return;
  PlayingTime += static_cast<float>(GetEngine().Time().Delta());
  if (PlayingTime <= BeatTime) {
    const float t = BeatTime > 0.f ? engine::mathf::Clamp01(PlayingTime / BeatTime) : 1.f;
    SetAlpha(engine::mathf::Lerp(NormalAlpha, FinalAlpha, BeatCurve.Evaluate(t)));
  } else {
    // With BeatTime 0.1 and RecoveryTime 0.4, a PlayingTime of 0.3 lies halfway through the
    // recovery.
    const float t = RecoveryTime > 0.f ? engine::mathf::Clamp01((PlayingTime - BeatTime) / RecoveryTime) : 1.f;
    SetAlpha(engine::mathf::Lerp(FinalAlpha, NormalAlpha, RecoveryCurvy.Evaluate(t)));
  }
  // Tested after the alpha is set, so the last update still applies the recovery curve's value at
  // 1 before the beat stops.
  if (PlayingTime > BeatTime + RecoveryTime) IsPlaying = false;
}

// ---- BuildingChangeColor ----

void BuildingChangeColor::OnRemapAfterClone(const engine::CloneMap& map) { RemapAll(Renderers, map); }

void BuildingChangeColor::OnAppear() {
  // Listening is on before the question goes out, so a colour change announced from then on is not
  // missed. The answer's callback holds a Ref, and an answer for a building that no longer exists
  // is dropped.
  SetListening(true);
  AskChangeColorMessage ask;
  ask.ColorChangeId = ChangeId;
  ask.Success = [ref = engine::Ref<BuildingChangeColor>(this)](const engine::Color& color) {
    if (BuildingChangeColor* self = ref.Get()) self->SetColor(color);
  };
  // Every placement asks: the message goes in the centre's reused box, not a fresh one.
  Halden::EventCenter::Instance()->NoticeMessage(EventID::AskChangeColor, ask);
}

void BuildingChangeColor::SetColor(const engine::Color& color) {
  block_.SetColor(RoadChangeColor::kColorProperty, color);
  ApplyBlock(Renderers, block_);
}

std::vector<EventID> BuildingChangeColor::EventList() { return {EventID::ReceiveChangeColor}; }

void BuildingChangeColor::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::ReceiveChangeColor) return;
  const auto* message = std::any_cast<ReceiveChangeColorMessage>(&data);
  // Buildings with different ids share this event, so only a message with this building's ChangeId
  // recolours it.
  if (message && message->ColorChangeId == ChangeId) SetColor(message->Color);
}

// ---- BuildingAppearZByCharacter ----

BuildingAppearZByCharacter::BuildingAppearZByCharacter(const BuildingAppearZByCharacter& other)
    : ListeningBuildingAbility(other),
      MaxAlpha(other.MaxAlpha),
      MinAlpha(other.MinAlpha),
      Renderer(other.Renderer),
      NearZ(other.NearZ),
      FarZ(other.FarZ),
      Curvy(other.Curvy) {}

void BuildingAppearZByCharacter::OnAppear() {
  SetListening(true);
  // Sets the alpha right away, so the building does not show a stale value until the next z event.
  if (const auto& carrierZ = BuildingServices::Current().CarrierZ) UpdateAlpha(carrierZ());
}

void BuildingAppearZByCharacter::UpdateAlpha(float z) {
  const float d = GetTransform().Position().z - z;
  const float span = FarZ - NearZ;
  // The distance ahead of the carrier maps NearZ to 0 and FarZ to 1: with 100 and 300, a building
  // 200 ahead gets 0.5. When both are equal the fade becomes a hard step at that distance. Without
  // a curve the blend is linear from MinAlpha to MaxAlpha.
  const float t = span != 0.f ? engine::mathf::Clamp01((d - NearZ) / span) : (d > NearZ ? 1.f : 0.f);
  const float v = Curvy ? Curvy->Curve.Evaluate(t) : t;
  block_.SetFloat(EffectTexts::ALPHA_PROPERTY, engine::mathf::Lerp(MinAlpha, MaxAlpha, v));
  if (engine::Renderer* r = Renderer.Get()) r->SetPropertyBlock(block_);
}

std::vector<EventID> BuildingAppearZByCharacter::EventList() { return {EventID::ZValueChangedImmediately}; }

void BuildingAppearZByCharacter::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::ZValueChangedImmediately) return;
  if (const float* z = std::any_cast<float>(&data)) UpdateAlpha(*z);
}

// ---- BuildingRotaSelf ----

void BuildingRotaSelf::OnAppear() {
  SetListening(true);
  // Every later turn starts from this rotation, so it is taken anew at each appearance.
  BirthRotation = GetTransform().Rotation();
}

void BuildingRotaSelf::Spin(float followTime) {
  // The angle comes from the whole follow time and not from a step added per event, so missed
  // events cause no drift: speed 30 at time 4 always gives 120. Multiplying on the right turns the
  // building about its own forward axis.
  GetTransform().SetRotation(BirthRotation * engine::rotation::AngleAxis(RotaSpeed * followTime, engine::vec3::Forward()));
}

std::vector<EventID> BuildingRotaSelf::EventList() { return {EventID::OnFollowTimeChanged}; }

void BuildingRotaSelf::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::OnFollowTimeChanged) return;
  const auto& followTime = BuildingServices::Current().FollowTime;
  Spin(followTime ? followTime() : 0.f);
}

// ---- heights ----

void BuildingAppearY::OnRemapAfterClone(const engine::CloneMap& map) { RemapAll(Renderers, map); }

// The height is taken once per appearance; a building moved afterwards keeps the old value in its
// block until it appears again.
void BuildingAppearY::OnAppear() {
  block_.SetFloat(EffectTexts::APPEAR_Y_PROPERTY, GetTransform().Position().y);
  ApplyBlock(Renderers, block_);
}

void BuildingAlphaBottomRoad::OnRemapAfterClone(const engine::CloneMap& map) { RemapAll(Renderers, map); }

void BuildingAlphaBottomRoad::OnAppear() {
  block_.SetFloat(EffectTexts::BOTTOM_ROAD_Y_PROPERTY, GetTransform().Position().y);
  ApplyBlock(Renderers, block_);
}

// ---- BuildingSplineMesh ----

void BuildingSplineMesh::OnInitialize() {
  // The spline is fetched only here, so the road callback has to be set before initialization;
  // otherwise the mesh is left as it is.
  engine::SplineMesh* mesh = SplineMesh.Get();
  const auto& road = BuildingServices::Current().RoadSpline;
  if (!mesh || !road) return;
  mesh->SetSpline(road());
  mesh->Rebuild();
}

// ---- ColorBuildingGapAppearZ ----

ColorBuildingGapAppearZ::ColorBuildingGapAppearZ(const ColorBuildingGapAppearZ& other)
    : ListeningBuildingAbility(other),
      MinHideGap(other.MinHideGap),
      MaxHideGap(other.MaxHideGap),
      MinShowRange(other.MinShowRange),
      MaxShowRange(other.MaxShowRange),
      GapUnit(other.GapUnit),
      Renderers(other.Renderers) {}

void ColorBuildingGapAppearZ::OnRemapAfterClone(const engine::CloneMap& map) { RemapAll(Renderers, map); }

void ColorBuildingGapAppearZ::OnAppear() {
  SetListening(true);
  NextZ = 0.f;
  engine::Random& random = engine::Random::Shared();
  // About half the buildings begin with a band at z 0; the others start without one and wait a
  // random gap first.
  if (random.Value() > 0.5f) {
    ShowNext();
  } else {
    SetBand(kNoBand, kNoBand);
    NextZ = random.Range(MinHideGap, MaxHideGap);
  }
}

// Places a band at NextZ and moves NextZ a random gap beyond its end. Only the start is snapped
// down to a multiple of GapUnit: from 1234 with unit 100 and length 300, the band runs from 1200
// to 1534. A unit of 0 or less counts as 1, which avoids dividing by zero.
void ColorBuildingGapAppearZ::ShowNext() {
  engine::Random& random = engine::Random::Shared();
  const float s = NextZ;
  const float length = random.Range(MinShowRange, MaxShowRange);
  const float unit = static_cast<float>(GapUnit > 0 ? GapUnit : 1);
  SetBand(unit * std::trunc(s / unit), s + length);
  NextZ = s + length + random.Range(MinHideGap, MaxHideGap);
}

void ColorBuildingGapAppearZ::SetBand(float start, float end) {
  start_ = start;
  end_ = end;
  block_.SetFloat(EffectTexts::BAND_START_PROPERTY, start);
  block_.SetFloat(EffectTexts::BAND_END_PROPERTY, end);
  ApplyBlock(Renderers, block_);
}

std::vector<EventID> ColorBuildingGapAppearZ::EventList() { return {EventID::ZValueChangedImmediately}; }

void ColorBuildingGapAppearZ::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::ZValueChangedImmediately) return;
  const float* z = std::any_cast<float>(&data);
  if (!z || !(*z > NextZ)) return;
  // The new band replaces the old one and begins a gap ahead of the reported z, not at the old
  // NextZ. With gaps of 200, length 300 and unit 100, a z of 501 past a NextZ of 500 gives a band
  // from 700 to 1001 and a NextZ of 1201.
  NextZ = *z + engine::Random::Shared().Range(MinHideGap, MaxHideGap);
  ShowNext();
}

}  // namespace Korvane
