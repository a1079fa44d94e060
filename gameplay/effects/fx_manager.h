#pragma once
// The level's effects as the level build and the world systems reach them. FxManager is given
// the effect templates of the level's core resources and hands out effects by effect table id;
// an FxPoolObject plays its particle systems where it is put and goes away after its recycle
// time. This is the least the level needs: every GetFx makes a fresh copy of the template
// (the effect pools, with preloading and reuse, come with the effects' own code).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "framework/singleton/singletons.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/songs/object_database.h"
#include "startup/level_assets.h"

namespace Korvane {

class FxPoolObject final : public engine::Component {
 public:
  // Where a free effect waits.
  static constexpr float kFarAway = -10000.f;

  int32_t FxId = 0;
  float RecycleTime = 0.f;  // seconds a played effect lasts when recycled
  bool IsPlaying() const { return playing_; }

  // Plays every particle system of the effect (with its children when asked).
  void Play(bool withChildren = true);
  void Stop();
  // Puts the effect at the pose and plays it; with `recycle` it goes away after RecycleTime
  // (scaled time). Cancels a pending return.
  void PlayAt(const engine::Vec3& position, const engine::Quat& rotation, bool recycle);

 protected:
  void OnDestroyed() override;

 private:
  bool playing_ = false;
  Halden::TimerManager::Handle recycle_;
};

class FxManager final : public Halden::MonoSingleton<FxManager> {
 public:
  // Takes the effect templates (by address, as the effect table's LoadPath names them).
  void Initialize(const TemplateDatabase& database);
  bool IsInitialized() const { return initialized_; }
  // An effect of that effect table id, out of sight and not playing; null when the id has no
  // row or no template.
  FxPoolObject* GetFx(int32_t id);

 private:
  TemplateDatabase database_;  // a copy: references to the templates
  bool initialized_ = false;
};

}  // namespace Korvane
