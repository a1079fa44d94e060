#pragma once
// The tutorial level's pool of pick tips: the animated hints that the element generator hangs
// over the light tones of a tutorial level. Level scoped: made by the tutorial preparation
// step of the level build, gone with the game scene.

#include "engine/core/object.h"
#include "framework/pools/mono_pool.h"
#include "framework/singleton/singletons.h"
#include "gameplay/tones/tone_interfaces.h"

namespace engine {
class SceneObject;
}

namespace Korvane {

// One pick tip, as a light tone holds it: placed on the tone, it plays its pointing clip
// (looping) with its shadow drawn only for a tone on the road, and stops when it goes back.
class TutorialPickTipsPoolObject : public Halden::MonoPoolObject, public ITonePickTips {
 public:
  static constexpr const char* PLAY_CLIP = "Tutorial_PickTips";
  static constexpr const char* SHADOW_NODE = "Shadow";

  bool IsPlaying = false;
  bool ShadowShown = false;

  engine::Transform& TipTransform() override { return GetTransform(); }
  // Plays PLAY_CLIP on the tip's clip player and shows the SHADOW_NODE child when `shadow`.
  void Play(bool shadow) override;
  void ReturnToPool() override { RecycleToPool(); }
  void OnBeforeRecycle() override;
};

class TutorialWorkShop final : public Halden::MonoSingleton<TutorialWorkShop> {
 public:
  static constexpr int PRELOAD_COUNT = 10;
  static constexpr const char* POOL_NAME = "TutorialPickTipsPool";

  engine::Ref<Halden::MonoPool> PickTIpsPool;

  // Builds the pool from the pick-tips template of the level's core resources and preloads
  // PRELOAD_COUNT tips. Without a template the pool stays empty and GetPickTips gives none.
  void Initialize(engine::SceneObject* pickTipsTemplate);
  // A pick tip from the pool, or none.
  TutorialPickTipsPoolObject* GetPickTips();
  // Initialize has run (with or without a template).
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

}  // namespace Korvane
