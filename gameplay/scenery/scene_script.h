#pragma once
// Scene scripts: the component of a scene style that places the style's buildings along the
// road, streams them in and out as the rider advances, and hides buildings in depth ranges
// that tones announce (HideBuilding / RemoveHideBuildingRange).
//
//   auto* script = engine.Clone(*styleScriptTemplate)->Get<SceneScript>();
//   script->Initialize();
//   script->AfterInitialize();
//
// Level holds what the script reads of the level: the style's building templates and the
// music road. Initialize takes them from the world cache when nobody set them. A building name without a template is logged once and its buildings are left
// out; the level goes on without them.

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/render/material.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/pools/pool_group.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/effects/template_database.h"
#include "gameplay/scenery/building_object.h"
#include "gameplay/scenery/scenery_messages.h"

namespace Korvane {

class RoadSampleData;

// The level as a scene script sees it, handed over by the game scene's start-up before the
// script is initialised.
struct SceneScriptLevel {
  const TemplateDatabase* Buildings = nullptr;  // the style's buildings by name
  const RoadSampleData* Road = nullptr;         // the music road's pose table
  engine::SceneObject* RoadObject = nullptr;    // the music road's object
  engine::MaterialRef BlueMat;                  // the road's own materials
  engine::MaterialRef RedMat;
  engine::AudioSource* Audio = nullptr;         // the song's source (the music bars follow it)
};

// The buildings of a row standing along the road, nearest first.
using StandingBuildings = std::vector<engine::Ref<BuildingObjectV2>>;

class SceneScript : public engine::Component,
                    public Halden::IHandleEvent,
                    public IBuildingVisibility {
 public:
  using RangeZ = Korvane::RangeZ;

  // Listens for the hide notices and hands their ranges to two callbacks.
  class SceneScriptHandleEvent : public Halden::IHandleEvent, public Halden::IDispose {
   public:
    using RangeDelegate = std::function<void(const RangeZPtr&)>;
    RangeDelegate HideBuildingDelegate;
    RangeDelegate RemoveHideBuildingRangeDelegate;

    ~SceneScriptHandleEvent() override { Dispose(); }
    void Initialize(RangeDelegate hide, RangeDelegate remove);
    void Dispose() override;
    std::vector<Halden::EventID> EventList() override;
    void HandleEvent(Halden::EventID eventId, const std::any& data) override;

   private:
    std::unique_ptr<Halden::EventListener> listener_;
  };

  static constexpr const char* kBuildingPoolName = "BuildingPool";

  Halden::PoolGroup<std::string> BuildingPools;
  SceneScriptLevel Level;
  std::vector<RangeZPtr> HideRanges;  // by identity, in the order they came
  engine::Event<> OnHideRangeChangedEvent;

  SceneScript() = default;
  // A copy from a template carries the settings, none of the state.
  SceneScript(const SceneScript& other) : engine::Component(other) {}
  ~SceneScript() override;

  // --- In slot order ---
  // Adds the range; a range already there changes nothing.
  virtual void AddHideRange(const RangeZPtr& range);
  virtual void AfterInitialize() {}
  virtual void NotifyHideRangeChanged();
  // Registers for its events and the hide notices, takes the level from the world cache unless
  // it was given, and builds a pool per building template.
  virtual void Initialize();
  // Removes the range; a range that was not there changes nothing.
  virtual void RemoveHideRange(const RangeZPtr& range);

  // IBuildingVisibility
  void AddHideRangeListener(const void* key, Callback callback) override;
  void RemoveHideRangeListener(const void* key) override;
  const std::vector<RangeZPtr>& GetHideRanges() const override { return HideRanges; }
  bool IsHidden(const engine::Transform& transform) const override;
  bool IsHidden(const BuildingObjectV2& building) const override;

  // Placements along the road every `gap` road units (gap / SpeedRate seconds of song) from
  // time 0 while within the clip, rolled by i × roll degrees about the road's forward axis,
  // named from `names` in turn. None without a road, a clip, a positive gap or a name.
  static std::vector<BuildingPlacement> BuildPlacements(const RoadSampleData* road, float gap,
                                                        float roll,
                                                        const std::vector<std::string>& names);
  std::vector<BuildingPlacement> BuildPlacements(float gap, float roll,
                                                 const std::vector<std::string>& names) const {
    return BuildPlacements(Level.Road, gap, roll, names);
  }
  // A building of that name from its pool, owned by this script; null (logged once) when the
  // style has no such building.
  BuildingObjectV2* SpawnBuilding(const std::string& name);
  // The same, placed at the placement's pose.
  BuildingObjectV2* SpawnBuilding(const BuildingPlacement& placement);
  engine::SceneObject* GetBuildingTemplate(const std::string& name) const;

  Halden::EventListener* Listener() const { return listener_.get(); }

 protected:
  void OnDestroyed() override;
  // Spawns, makes appear and queues the placements ahead of z; recycles the queued buildings
  // that have fallen behind.
  void StreamBuildings(std::deque<BuildingPlacement>& placements, StandingBuildings& appeared, float z);
  static std::deque<BuildingPlacement> ByDepth(std::vector<BuildingPlacement> placements);
  // Tops each building pool up to the most buildings of its name standing at once along these
  // rows (each sorted by depth), so the ride makes no building.
  void PreloadBuildings(std::initializer_list<const std::deque<BuildingPlacement>*> rows);

  // Buildings spawn this far ahead of the rider and go back this far behind.
  static constexpr float kAppearAhead = 1200.f;
  static constexpr float kDisappearBehind = 100.f;
  // The depth over which one building stands: the stream runs on the rider's notices, so some
  // travel more is allowed.
  static constexpr float kStanding = kAppearAhead + kDisappearBehind + 200.f;
  // The most buildings of a row (sorted by depth) standing at once.
  static size_t MostStanding(const std::deque<BuildingPlacement>& row);

 private:
  std::unique_ptr<Halden::EventListener> listener_;
  std::unique_ptr<SceneScriptHandleEvent> hideHandler_;
  // The hide-range listeners by owner, in a list that keeps its slots: buildings come and go
  // all the ride long, and a freed slot is taken again without allocating. Changes made while
  // the list is being called wait until the call is over.
  struct HideListener {
    const void* key = nullptr;  // null: a free slot
    Callback callback;
  };
  std::vector<HideListener> hideListeners_;
  std::vector<HideListener> addedWhileRaising_;
  int raisingHide_ = 0;
  std::set<std::string, std::less<>> missingBuildings_;
};

}  // namespace Korvane
