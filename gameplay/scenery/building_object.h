#pragma once
// Pooled scenery buildings and what decides whether they show.
//
// A scene script takes a building from its pool, makes itself the building's owner, places it
// and calls Appear: the building's abilities appear, then it shows or hides as the owner's hide
// ranges say, and re-tests on every change of them until Disappear. The owner is held weakly:
// a building that outlives its script simply stops asking.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/scenery/scenery_messages.h"

namespace Korvane {

class BuildingObjectV2;

// What a building asks of the script that placed it.
class IBuildingVisibility {
 public:
  using Callback = std::function<void()>;
  virtual ~IBuildingVisibility() = default;
  // Calls `callback` whenever the hide ranges change; a listener key given again replaces its
  // earlier callback (one subscription per key).
  virtual void AddHideRangeListener(const void* key, Callback callback) = 0;
  virtual void RemoveHideRangeListener(const void* key) = 0;
  virtual const std::vector<RangeZPtr>& GetHideRanges() const = 0;
  // True when some range holds the transform's world depth.
  virtual bool IsHidden(const engine::Transform& transform) const = 0;
  virtual bool IsHidden(const BuildingObjectV2& building) const = 0;
};

// The base of a building's small behaviours, on its object or its children.
class BuildingAbility : public engine::Component {
 public:
  virtual void OnDisappear() {}
  virtual void OnInitialize() {}
  virtual void OnAppear() {}
};

// A behaviour that may veto single renderers of its building (never switch one on against the
// building's own visibility).
class IRendererOverlay {
 public:
  virtual ~IRendererOverlay() = default;
  // Calls `state(renderer, may show)` for every renderer it has a say on.
  virtual void GetRendererStates(const std::function<void(engine::Renderer*, bool)>& state) const = 0;
};

// A building's show/hide switch: a renderer draws when the building shows and no overlay that
// names it says no (the overlays' answers for one renderer are combined with AND).
class BuildingRenderer : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Renderer>> Renderers;
  bool IsShow = true;
  std::vector<IRendererOverlay*> Overlay;  // a set: each overlay once

  static BuildingRenderer* Create(engine::SceneObject& object);
  // Every renderer on the object and below, inactive ones included.
  void CollectRenderers();
  void AddOverlay(IRendererOverlay* overlay);
  void RemoveOverlay(IRendererOverlay* overlay);
  void Apply();

 private:
  std::vector<std::pair<engine::Renderer*, bool>> states_;  // kept between calls: no allocation
};

class BuildingObjectV2 : public Halden::MonoPoolObject {
 public:
  static constexpr engine::Vec3 ParkPosition{-10000.f, -10000.f, -10000.f};

  std::vector<BuildingAbility*> Abilities;  // found once, when the pool makes the building
  engine::Ref<Korvane::BuildingRenderer> BuildingRenderer;  // made with the building
  bool IsShow = true;

  void SetOwner(IBuildingVisibility* owner);
  IBuildingVisibility* VisibilityOwner() const;
  // The abilities appear, then it shows or hides and follows the owner's range changes.
  void Appear();
  // The abilities disappear and it stops following the owner.
  void Disappear();
  void RefreshVisibility();

  virtual void Show();
  virtual void Hide();

  void OnPoolObjectInit() override;
  void OnPoolObjectReset() override;
  void OnBeforeRecycle() override;

 protected:
  void OnDestroyed() override;

 private:
  IBuildingVisibility* owner_ = nullptr;
  engine::Ref<engine::Object> ownerLive_;  // the owner as an engine object, when it is one
  bool ownerIsObject_ = false;
  bool listening_ = false;
};

// Closes its renderers in or out of the high state, as an overlay of its building.
class BuildingCloseRenderer : public BuildingAbility, public IRendererOverlay, public Halden::IHandleEvent {
 public:
  enum class ShowMode : int32_t { ShowInNormal = 1, ShowInHigh = 2 };

  ShowMode Mode = ShowMode::ShowInNormal;
  std::vector<engine::Ref<engine::Renderer>> Renderers;
  bool IsShow = true;
  engine::Ref<BuildingRenderer> Host;

  BuildingCloseRenderer() = default;
  BuildingCloseRenderer(const BuildingCloseRenderer& other)
      : BuildingAbility(other), Mode(other.Mode), Renderers(other.Renderers) {}

  void OnInitialize() override;
  void OnAppear() override;
  void OnDisappear() override;
  void SetHighState(bool high, bool apply);
  void GetRendererStates(const std::function<void(engine::Renderer*, bool)>& state) const override;

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnDestroyed() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
