#pragma once
// The behaviours a tone template carries beside its tone (see tone_ability.h):
//
//   ChooseFx         plays the blue or the red particle set, decided once per appearance
//   ChangeMat        swaps its renderers between the blue and the red tone material with the
//                    high state
//   NodesFollowRoad  poses its nodes on the road where the rider will be OffsetZ / SpeedRate s
//                    after the tone's time (inactive in loop scenes)
//   HideBuilding     announces one hidden depth range of scenery around the tone and withdraws
//                    that same range object
//
// Blue is the normal look, red the high state's (or a high tone's that switches it on).

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/events/event_id.h"
#include "gameplay/effects/scenery_messages.h"
#include "gameplay/songs/object_database.h"
#include "gameplay/tones/tone_ability.h"

namespace Korvane {

// What the behaviours read of the level: the tone material database of its core resources and
// whether it runs in a loop scene. Filled by the game's composition; empty in a bare scene
// (no materials, a normal scene).
struct ToneBehaviourServices {
  std::function<const MaterialDatabase*()> ToneMaterials;
  std::function<bool()> IsLoopScene;
  static ToneBehaviourServices& Current();
};

class ChooseFx final : public ToneAbility {
 public:
  enum class Mode : int32_t { HighTone = 1, HighState = 2 };

  std::vector<engine::Ref<engine::ParticleSystem>> Blue;
  std::vector<engine::Ref<engine::ParticleSystem>> Red;
  Mode UseMode = Mode::HighTone;

  ChooseFx() = default;
  ChooseFx(const ChooseFx& other) : ToneAbility(other), Blue(other.Blue), Red(other.Red), UseMode(other.UseMode) {}
  void OnInitialize() override;
  void OnAppear() override;
  // Whether this appearance shows the red set.
  bool ChoosesRed() const;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

class ChangeMat final : public ToneAbility {
 public:
  std::vector<engine::Ref<engine::Renderer>> Renderers;
  std::string Blue;
  std::string Red;
  engine::MaterialRef BlueMat;
  engine::MaterialRef RedMat;

  ChangeMat() = default;
  ChangeMat(const ChangeMat& other) : ToneAbility(other), Renderers(other.Renderers), Blue(other.Blue), Red(other.Red) {}
  void OnInitialize() override;
  void OnAppear() override { UpdateMaterials(); }
  void OnHighStateChanged() override { UpdateMaterials(); }
  void UpdateMaterials();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

class NodesFollowRoad final : public ToneAbility {
 public:
  struct NodeData {
    float OffsetZ = 0.f;
    engine::Ref<engine::SceneObject> Node;
  };

  std::vector<engine::Ref<engine::SceneObject>> Nodes;
  engine::Ref<engine::SceneObject> FramePrefab;
  std::vector<NodeData> Data;

  NodesFollowRoad() = default;
  NodesFollowRoad(const NodesFollowRoad& other)
      : ToneAbility(other), Nodes(other.Nodes), FramePrefab(other.FramePrefab) {}
  void OnInitialize() override;
  void OnAppear() override;
  // Authoring: Nodes = the direct children, in order.
  void Load();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

class HideBuilding final : public ToneAbility {
 public:
  enum class Mode : int32_t { Relative = 0, Nodes = 1 };
  enum class RecoveryType : int32_t { RecoveryOnDisappear = 1, RecoveryBeforeTrigger = 2 };

  Mode UseMode = Mode::Relative;
  engine::Vec2 RelativeRange{-100.f, 100.f};
  engine::Ref<engine::SceneObject> From;
  engine::Ref<engine::SceneObject> To;
  RangeZPtr Range;  // the range announced, if any
  std::vector<RecoveryType> Recovery;

  HideBuilding() = default;
  HideBuilding(const HideBuilding& other)
      : ToneAbility(other), UseMode(other.UseMode), RelativeRange(other.RelativeRange), From(other.From),
        To(other.To), Recovery(other.Recovery) {}

  bool IsRelative() const { return UseMode == Mode::Relative; }
  bool IsNodes() const { return UseMode == Mode::Nodes; }
  bool CanRecovery() const { return Range != nullptr; }

  void OnInitialize() override;
  void OnAppear() override;
  void OnDisappear() override;
  void BeforeTrigger(IToneJudge& judge) override;
  // Withdraws the range announced, then announces (min, max).
  void Hide(float min, float max);
  void ClearHide();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  bool Recovers(RecoveryType type) const;
  // Sends the range in this tone's own box of that message, emptied again afterwards.
  template <typename Message>
  void Announce(Halden::EventID eventId, std::any& box, RangeZPtr range);

  // A tone hides on every appearance: the range object and the notices' boxes are made once
  // and refilled (the object when the pool makes the tone). The object is taken again only when
  // nothing else holds it.
  std::shared_ptr<RangeZ> own_;
  std::any hideBox_{HideBuildingMessage{}};
  std::any removeBox_{RemoveHideBuildingRangeMessage{}};
  bool announcing_ = false;
};

}  // namespace Korvane
