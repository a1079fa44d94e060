#pragma once
// Pooled scenery buildings and what decides whether they show.
//
// A scene script takes a building from its pool, makes itself the building's owner, places it
// and calls Appear: the building's abilities appear, then it shows or hides as the owner's hide
// ranges say, and re-tests on every change of them until Disappear. The owner is held weakly:
// a building that outlives its script simply stops asking.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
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

class BuildingObjectV2 : public Halden::MonoPoolObject {
 public:
  std::vector<BuildingAbility*> Abilities;  // found once, when the pool makes the building
  std::vector<engine::Ref<engine::Renderer>> Renderers;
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

 protected:
  void OnDestroyed() override;

 private:
  void ApplyRenderers();

  IBuildingVisibility* owner_ = nullptr;
  engine::Ref<engine::Object> ownerLive_;  // the owner as an engine object, when it is one
  bool ownerIsObject_ = false;
  bool listening_ = false;
};

// Inside a ribbon building: the gaps and show ranges of its appearing segments, which the R5
// script sets.
class ColorBuildingGapAppearZ : public engine::Component {
 public:
  float MinHideGap = 0.f;
  float MaxHideGap = 0.f;
  float MinShowRange = 0.f;
  float MaxShowRange = 0.f;
};

}  // namespace Korvane
