/*
 * Gives pooled tones their look, their nodes along the road and their hidden scenery range through
 * the hooks the tone calls. OnInitialize prepares what lasts as long as the pooled copy, such as
 * materials and node offsets, and OnAppear applies it at each placement. The tone has to be bound,
 * placed and given its high state before OnAppear, because the behaviours read its Node, ToneTime,
 * flag and transform there.
 */
#include "gameplay/tones/tone_behaviours.h"

#include <algorithm>

#include "data/rules/game_config.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/tones/tone_interfaces.h"
#include "gameplay/tones/tone_pool_object.h"

namespace Korvane {

using Halden::EventID;

namespace {

// A cloned behaviour starts with the template's references; mapping them in place makes it act on
// the copy's own objects.
template <typename T>
void RemapAll(std::vector<engine::Ref<T>>& refs, const engine::CloneMap& map) {
  for (auto& r : refs) r = map.Map(r);
}

void StopAll(const std::vector<engine::Ref<engine::ParticleSystem>>& systems) {
  for (const auto& s : systems)
    if (engine::ParticleSystem* system = s.Get()) {
      system->Stop(true);
      system->Clear(true);
    }
}

// An unset service counts as a normal scene; calling an empty std::function would throw.
bool IsLoopScene() {
  const auto& loop = ToneBehaviourServices::Current().IsLoopScene;
  return loop && loop();
}

}  // namespace

// One instance shared by all behaviours. ChangeMat and NodesFollowRoad read it in OnInitialize
// only, so it has to be filled before the pools create their tones.
ToneBehaviourServices& ToneBehaviourServices::Current() {
  static ToneBehaviourServices services;
  return services;
}

// ---- ChooseFx ----

void ChooseFx::OnRemapAfterClone(const engine::CloneMap& map) {
  RemapAll(Blue, map);
  RemapAll(Red, map);
}

void ChooseFx::OnInitialize() {
  StopAll(Blue);
  StopAll(Red);
}

// HighTone mode looks at what the bound node will switch, not at the current state: a high tone
// with IsOn false chooses blue even while the high state is on.
bool ChooseFx::ChoosesRed() const {
  switch (UseMode) {
    case Mode::HighState:
      return IsHighState();
    case Mode::HighTone: {
      if (!Tone) return false;
      const ElementNode& node = Tone->Node;
      return node.ElementType == ElementType::ToneHigh && node.High && node.High->IsOn;
    }
  }
  engine::Log::Error("ChooseFx on \"", Owner().Name(), "\": mode ", static_cast<int>(UseMode),
                     " is neither HighTone (1) nor HighState (2); the blue set plays");
  return false;
}

void ChooseFx::OnAppear() {
  const bool red = ChoosesRed();
  // Both sets stop first, since a reused tone may still be playing the set of its previous
  // appearance.
  StopAll(Blue);
  StopAll(Red);
  for (const auto& s : red ? Red : Blue)
    if (engine::ParticleSystem* system = s.Get()) system->Play(true);
}

// ---- ChangeMat ----

void ChangeMat::OnRemapAfterClone(const engine::CloneMap& map) { RemapAll(Renderers, map); }

void ChangeMat::OnInitialize() {
  // Cleared first, so a name the database lacks leaves its material null, as does a missing
  // database.
  BlueMat = nullptr;
  RedMat = nullptr;
  const auto& source = ToneBehaviourServices::Current().ToneMaterials;
  const MaterialDatabase* database = source ? source() : nullptr;
  if (!database) return;
  if (database->Has(Blue)) BlueMat = *database->Get(Blue);
  if (database->Has(Red)) RedMat = *database->Get(Red);
}

void ChangeMat::UpdateMaterials() {
  const engine::MaterialRef& material = IsHighState() ? RedMat : BlueMat;
  for (const auto& r : Renderers)
    if (engine::Renderer* renderer = r.Get()) renderer->SetSharedMaterial(material);
}

// ---- NodesFollowRoad ----

void NodesFollowRoad::OnRemapAfterClone(const engine::CloneMap& map) {
  RemapAll(Nodes, map);
  FramePrefab = map.Map(FramePrefab);
}

void NodesFollowRoad::OnInitialize() {
  const bool normal = !IsLoopScene();
  if (engine::SceneObject* frame = FramePrefab.Get()) frame->SetActive(normal);
  Data.clear();
  // Offsets are measured here, while the nodes still stand where the template put them; OnAppear
  // moves them, so measuring later would give other distances.
  const float ownZ = GetTransform().Position().z;
  for (const auto& n : Nodes) {
    engine::SceneObject* node = n.Get();
    if (!node) continue;
    Data.push_back({node->GetTransform().Position().z - ownZ, n});
    node->SetActive(normal);
  }
}

void NodesFollowRoad::OnAppear() {
  const RoadSampleData* road = ToneStage::Road();
  if (!road || !Tone) return;
  const float speed = static_cast<float>(GameConfig::SpeedRate);
  for (const NodeData& data : Data) {
    engine::SceneObject* node = data.Node.Get();
    if (!node) continue;
    engine::Vec3 position;
    engine::Quat rotation;
    // ToneTime is in milliseconds and the road is sampled in seconds. With ToneTime 2000, OffsetZ
    // 30 and a speed of 60, the node takes the pose at 2 + 0.5 = 2.5 s.
    road->Sample(Tone->ToneTime * 0.001f + data.OffsetZ / speed, position, rotation);
    node->GetTransform().SetPositionAndRotation(position, rotation);
  }
}

void NodesFollowRoad::Load() {
  Nodes.clear();
  engine::Transform& own = GetTransform();
  for (size_t i = 0; i < own.ChildCount(); ++i) Nodes.emplace_back(&own.Child(i)->Owner());
}

// ---- HideBuilding ----

void HideBuilding::OnRemapAfterClone(const engine::CloneMap& map) {
  From = map.Map(From);
  To = map.Map(To);
}

bool HideBuilding::Recovers(RecoveryType type) const {
  return std::find(Recovery.begin(), Recovery.end(), type) != Recovery.end();
}

void HideBuilding::OnInitialize() { own_ = std::make_shared<RangeZ>(0.f, 0.f); }

void HideBuilding::OnAppear() {
  float a = 0.f, b = 0.f;
  switch (UseMode) {
    case Mode::Nodes:
      a = From ? From->GetTransform().Position().z : 0.f;
      b = To ? To->GetTransform().Position().z : 0.f;
      break;
    case Mode::Relative: {
      // At z 250 the default range of -100 to 100 hides 150 to 350.
      const float z = GetTransform().Position().z;
      a = z + RelativeRange.x;
      b = z + RelativeRange.y;
      break;
    }
    default:
      engine::Log::Warning("HideBuilding on \"", Owner().Name(), "\": mode ", static_cast<int>(UseMode),
                           " is neither Relative (0) nor Nodes (1); it hides (0, 0]");
      break;
  }
  // Sorted, because From may lie beyond To: 80 and 20 give the range 20 to 80.
  Hide(std::min(a, b), std::max(a, b));
}

template <typename Message>
void HideBuilding::Announce(EventID eventId, std::any& box, RangeZPtr range) {
  if (announcing_) {  // raised again from inside a handler: a box of its own
    Halden::EventCenter::Instance()->Notice(eventId, std::any(Message{std::move(range)}));
    return;
  }
  std::any_cast<Message&>(box).Range = std::move(range);
  announcing_ = true;
  // The destructor empties the box and lifts the flag even when a handler throws, so the box does
  // not keep the range object shared.
  struct Done {
    HideBuilding& self;
    std::any& box;
    ~Done() {
      std::any_cast<Message&>(box).Range = nullptr;
      self.announcing_ = false;
    }
  } done{*this, box};
  Halden::EventCenter::Instance()->Notice(eventId, box);
}

void HideBuilding::Hide(float min, float max) {
  // The old range has to be withdrawn before own_ is refilled, because both may be the same
  // object. A handler that kept the pointer raises the use count, and a new object is made so that
  // its range does not change under it.
  ClearHide();
  if (own_ && own_.use_count() == 1)
    *own_ = RangeZ(min, max);
  else
    own_ = std::make_shared<RangeZ>(min, max);
  Range = own_;
  Announce<HideBuildingMessage>(EventID::HideBuilding, hideBox_, Range);
}

void HideBuilding::ClearHide() {
  if (!Range) return;
  // Range is emptied before the notice, so a handler that calls ClearHide again finds nothing to
  // withdraw.
  RangeZPtr range = std::move(Range);
  Range = nullptr;
  Announce<RemoveHideBuildingRangeMessage>(EventID::RemoveHideBuildingRange, removeBox_, std::move(range));
}

void HideBuilding::OnDisappear() {
  if (Range && Recovers(RecoveryType::RecoveryOnDisappear)) ClearHide();
}

void HideBuilding::BeforeTrigger(IToneJudge&) {
  if (Range && Recovers(RecoveryType::RecoveryBeforeTrigger)) ClearHide();
}

}  // namespace Korvane
