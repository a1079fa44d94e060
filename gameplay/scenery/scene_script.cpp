/*
 * Keeps the list of hidden depth ranges, tells listeners when it changes, and lays out, spawns and
 * recycles the buildings along the road. A hide notice arrives through SceneScriptHandleEvent,
 * goes on to AddHideRange or RemoveHideRange, and from there to the callbacks registered by key.
 * BuildPlacements and ByDepth turn the road's pose table into a queue sorted by z,
 * PreloadBuildings sizes the pools for such queues, and StreamBuildings consumes them as z
 * advances. Level has to be set before Initialize, and Initialize has to run before a building is
 * spawned, since it fills BuildingPools.
 */
#include "gameplay/scenery/scene_script.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <cmath>

#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "framework/pools/pool_sizing.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

using Halden::EventID;

// --- SceneScriptHandleEvent --------------------------------------------------------------------

void SceneScript::SceneScriptHandleEvent::Initialize(RangeDelegate hide, RangeDelegate remove) {
  // The delegates are set before the listener exists, so the first notice finds them in place. A
  // second call swaps the delegates and keeps the listener.
  HideBuildingDelegate = std::move(hide);
  RemoveHideBuildingRangeDelegate = std::move(remove);
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
}

// Stops the notices first, then drops the delegates, which hold a pointer to the owning script.
// The destructor runs this again after OnDestroyed has done so; the null listener is skipped then.
void SceneScript::SceneScriptHandleEvent::Dispose() {
  if (listener_) listener_->Dispose();
  listener_.reset();
  HideBuildingDelegate = nullptr;
  RemoveHideBuildingRangeDelegate = nullptr;
}

std::vector<EventID> SceneScript::SceneScriptHandleEvent::EventList() {
  return {EventID::HideBuilding, EventID::RemoveHideBuildingRange};
}

void SceneScript::SceneScriptHandleEvent::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId == EventID::HideBuilding) {
    const auto* message = std::any_cast<HideBuildingMessage>(&data);
    if (message && message->Range && HideBuildingDelegate) HideBuildingDelegate(message->Range);
  } else if (eventId == EventID::RemoveHideBuildingRange) {
    const auto* message = std::any_cast<RemoveHideBuildingRangeMessage>(&data);
    if (message && message->Range && RemoveHideBuildingRangeDelegate)
      RemoveHideBuildingRangeDelegate(message->Range);
  }
}

// --- SceneScript -------------------------------------------------------------------------------

SceneScript::~SceneScript() = default;

void SceneScript::AddHideRange(const RangeZPtr& range) {
  if (!range || std::find(HideRanges.begin(), HideRanges.end(), range) != HideRanges.end()) return;
  HideRanges.push_back(range);
  NotifyHideRangeChanged();
}

void SceneScript::RemoveHideRange(const RangeZPtr& range) {
  auto it = std::find(HideRanges.begin(), HideRanges.end(), range);
  if (it == HideRanges.end()) return;
  HideRanges.erase(it);
  NotifyHideRangeChanged();
}

// Lets a callback add or remove listeners, itself included. raisingHide_ counts nested calls, as a
// callback may change the ranges again, and deferred changes are settled when the outermost call
// ends: from 2 the inner Done lowers it to 1 and leaves, the outer one reaches 0 and applies them.
// Because this sits in a destructor, it also happens when a callback throws.
void SceneScript::NotifyHideRangeChanged() {
  OnHideRangeChangedEvent.Raise();
  ++raisingHide_;
  struct Done {
    SceneScript& script;
    ~Done() {
      if (--script.raisingHide_ > 0) return;
      // What was removed during the call lets its callback go; what was added takes a slot.
      for (HideListener& l : script.hideListeners_)
        if (!l.key) l.callback = nullptr;
      // Moved out first: adding looks the key up there too.
      std::vector<HideListener> added = std::move(script.addedWhileRaising_);
      script.addedWhileRaising_.clear();
      // raisingHide_ is 0 by now, so AddHideRangeListener takes its direct path and does not queue
      // the entry again.
      for (HideListener& l : added) script.AddHideRangeListener(l.key, std::move(l.callback));
    }
  } done{*this};
  // By index over the slots there were: the list neither grows nor moves during the call.
  const size_t count = hideListeners_.size();
  for (size_t i = 0; i < count; ++i)
    if (hideListeners_[i].key && hideListeners_[i].callback) hideListeners_[i].callback();
}

void SceneScript::Initialize() {
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
  HideRanges.reserve(8);  // tones announce a few at a time all the ride long
  // Every building on the road listens while it stands: room for a full street up front.
  hideListeners_.reserve(256);
  addedWhileRaising_.reserve(64);
  if (!hideHandler_) hideHandler_ = std::make_unique<SceneScriptHandleEvent>();
  // The lambdas capture this; the script owns the handler and disposes it in OnDestroyed. They
  // call virtual methods, so an override in a derived script receives the notice.
  hideHandler_->Initialize([this](const RangeZPtr& r) { AddHideRange(r); },
                           [this](const RangeZPtr& r) { RemoveHideRange(r); });
  if (!Level.Buildings) {
    engine::Log::Error("scene script ", Owner().Name(), ": the style has no building database");
    return;
  }
  for (const std::string& name : Level.Buildings->Names()) {
    if (BuildingPools.HasPool(name)) continue;
    engine::SceneObject* source = FindTemplate(*Level.Buildings, name);
    if (!source) continue;
    BuildingPools.AddPool(name, Halden::MonoPool::BuildPool<BuildingObjectV2>(source, false,
                                                                                kBuildingPoolName));
  }
}

void SceneScript::AddHideRangeListener(const void* key, Callback callback) {
  if (!key) return;
  // Removing first keeps one entry per key: a repeated add replaces the callback, also when the
  // old entry is still waiting in addedWhileRaising_.
  RemoveHideRangeListener(key);
  if (raisingHide_ > 0) {
    addedWhileRaising_.push_back({key, std::move(callback)});
    return;
  }
  for (HideListener& l : hideListeners_)
    if (!l.key) {
      l = {key, std::move(callback)};
      return;
    }
  hideListeners_.push_back({key, std::move(callback)});
}

void SceneScript::RemoveHideRangeListener(const void* key) {
  for (HideListener& l : hideListeners_)
    if (l.key == key) {
      l.key = nullptr;
      // A callback that is running stays alive until the call is over.
      if (raisingHide_ == 0) l.callback = nullptr;
      return;
    }
  std::erase_if(addedWhileRaising_, [key](const HideListener& l) { return l.key == key; });
}

bool SceneScript::IsHidden(const engine::Transform& transform) const {
  const float z = transform.Position().z;
  for (const RangeZPtr& range : HideRanges)
    if (range->Holds(z)) return true;
  return false;
}

bool SceneScript::IsHidden(const BuildingObjectV2& building) const {
  return IsHidden(building.GetTransform());
}

std::vector<BuildingPlacement> SceneScript::BuildPlacements(const RoadSampleData* road, float gap,
                                                            float roll,
                                                            const std::vector<std::string>& names) {
  std::vector<BuildingPlacement> out;
  if (!road || !(road->ClipLength > 0.f) || names.empty()) return out;
  const float step = gap / static_cast<float>(GameConfig::SpeedRate);
  // Written as a negated comparison so that a NaN step fails too; a zero or negative step would
  // not reach the end of the clip.
  if (!(step > 0.f) || !std::isfinite(step)) {
    engine::Log::Error("scene script: building gap ", gap, " places nothing");
    return out;
  }
  // Each time is i * step, not a running sum, so rounding errors do not build up along the road.
  // With a step of 4 s and a clip of 10 s the times are 0, 4 and 8, and 12 ends the loop; two
  // names would then be used as first, second, first.
  for (size_t i = 0;; ++i) {
    const float t = static_cast<float>(i) * step;
    if (!(t < road->ClipLength)) break;
    engine::Vec3 position;
    engine::Quat rotation;
    road->Sample(t, position, rotation);
    const float angle = static_cast<float>(i) * roll * engine::kDeg2Rad;
    // The roll is multiplied on the right, so it turns about the road's own forward axis at this
    // point, not the world's. With a roll of 30, placement 3 is turned by 90 degrees.
    rotation = rotation * glm::angleAxis(angle, engine::vec3::Forward());
    out.emplace_back(names[i % names.size()], position, rotation);
  }
  return out;
}

BuildingObjectV2* SceneScript::SpawnBuilding(const std::string& name) {
  if (!BuildingPools.HasPool(name)) {
    if (missingBuildings_.insert(name).second)
      engine::Log::Error("scene script ", Owner().Name(), ": no building \"", name,
                         "\"; its buildings are left out");
    return nullptr;
  }
  auto* building = dynamic_cast<BuildingObjectV2*>(BuildingPools.GetPoolObjectFromPool(name));
  if (building) building->SetOwner(this);
  return building;
}

BuildingObjectV2* SceneScript::SpawnBuilding(const BuildingPlacement& placement) {
  BuildingObjectV2* building = SpawnBuilding(placement.Name);
  if (building) building->GetTransform().SetPositionAndRotation(placement.Position, placement.Rotation);
  return building;
}

engine::SceneObject* SceneScript::GetBuildingTemplate(const std::string& name) const {
  return Level.Buildings ? FindTemplate(*Level.Buildings, name) : nullptr;
}

// Needs placements sorted by rising z, since both loops stop at the first building that does not
// qualify. At z = 1000 it spawns what lies before 2200 and recycles what lies before 900. A
// placement whose building cannot be spawned is dropped from the queue, not retried.
void SceneScript::StreamBuildings(std::deque<BuildingPlacement>& placements, StandingBuildings& appeared,
                                  float z) {
  // Room for the most that stand at once, made on the first call so the ride adds none.
  if (appeared.capacity() == 0) appeared.reserve(MostStanding(placements) + 1);
  while (!placements.empty() && placements.front().Position.z < z + kAppearAhead) {
    const BuildingPlacement placement = std::move(placements.front());
    placements.pop_front();
    if (BuildingObjectV2* building = SpawnBuilding(placement)) {
      building->Appear();
      appeared.emplace_back(building);
    }
  }
  size_t behind = 0;
  for (; behind < appeared.size(); ++behind) {
    BuildingObjectV2* building = appeared[behind].Get();
    if (!building) continue;  // gone with its scene
    if (!(building->GetTransform().Position().z < z - kDisappearBehind)) break;
    building->Disappear();
    building->RecycleToPool();
  }
  appeared.erase(appeared.begin(), appeared.begin() + static_cast<std::ptrdiff_t>(behind));
}

// The span is 1200 + 100 + 200 = 1500, wider than the 1300 over which StreamBuildings keeps a
// building, so the count errs on the high side.
size_t SceneScript::MostStanding(const std::deque<BuildingPlacement>& row) {
  std::vector<float> zs;
  zs.reserve(row.size());
  for (const BuildingPlacement& placement : row) zs.push_back(placement.Position.z);
  return static_cast<size_t>(Halden::MostWithinSpan(zs, kStanding));
}

void SceneScript::PreloadBuildings(std::initializer_list<const std::deque<BuildingPlacement>*> rows) {
  // The keys are views into the names held by the rows, so the rows have to stay unchanged until
  // the loop below is done. A name may occur in several rows; their depths are merged here and
  // therefore sorted again.
  std::map<std::string_view, std::vector<float>> depths;
  size_t standing = 0;
  for (const auto* row : rows) {
    for (const BuildingPlacement& placement : *row) depths[placement.Name].push_back(placement.Position.z);
    standing += MostStanding(*row) + 1;
  }
  // Every standing building listens for hide-range changes; a few more for the ones placed
  // outside the rows.
  hideListeners_.reserve(standing + 16);
  for (auto& [name, zs] : depths) {
    const std::string key(name);
    if (!BuildingPools.HasPool(key)) continue;
    std::sort(zs.begin(), zs.end());
    BuildingPools.PreLoad(key, Halden::MostWithinSpan(zs, kStanding) + 1);
  }
}

std::deque<BuildingPlacement> SceneScript::ByDepth(std::vector<BuildingPlacement> placements) {
  // The sort is stable, so placements at the same depth keep the order in which they were built.
  std::stable_sort(placements.begin(), placements.end(),
                   [](const BuildingPlacement& a, const BuildingPlacement& b) {
                     return a.Position.z < b.Position.z;
                   });
  return std::deque<BuildingPlacement>(std::make_move_iterator(placements.begin()),
                                       std::make_move_iterator(placements.end()));
}

void SceneScript::OnDestroyed() {
  if (hideHandler_) hideHandler_->Dispose();
  if (listener_) listener_->Dispose();
  hideListeners_.clear();
  addedWhileRaising_.clear();
}

}  // namespace Korvane
