#pragma once
// The 23 systems of the level world, in their registration order (which is their dispatch
// order for an event several of them listen to), with the events each one listens to.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/world/base_world.h"
#include "gameplay/world/ring_queue.h"

namespace Halden {
class MonoPool;
}

namespace Korvane {

class Pet;
class RoadFollowPlane;
class RoadFollowPlaneAsset;
class ToneFxPoolObject;
class CameraRushFx;
class Character;
class WorldCache;
struct SongResultEventReportData;

// One spark of the crash: where it lands and when.
struct DeadSparkFxData {
  engine::Vec3 Offset{0.f};  // in the carrier's local space
  float Delay = 0.f;         // seconds after the death
  DeadSparkFxData(const engine::Vec3& offset, float delay) : Offset(offset), Delay(delay) {}
};

// The crash on Dead (sound, the run stopped, the crash clip, sparks, the rider thrown), then
// the 2-second follow-up (revival, tip or failure).
class PlayerDeathSystem final : public BaseSystem {
 public:
  static constexpr int32_t kSparkFxId = 7;
  static constexpr float kFollowUpDelay = 2.f;
  static constexpr int32_t kTutorialTipKey = 1015002;
  static constexpr float kTutorialTipSeconds = 3.f;
  static constexpr int32_t kRevivalPanel = 9;

  std::vector<DeadSparkFxData> SparkFxData{
      {{0.f, 0.f, 3.88f}, 0.67f},   {{-0.95f, 0.f, 5.83f}, 0.83f}, {{-0.42f, 0.f, 8.31f}, 1.f},
      {{-0.93f, 0.f, 9.84f}, 1.1f}, {{-1.17f, 0.f, 11.27f}, 1.216f}, {{-0.66f, 0.f, 13.09f}, 1.33f}};

  std::vector<EventID> EventList() override { return {EventID::Dead}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
  void OnDispose() override;

  // Stops the carrier, the song and the steering (the crash and the failure both do).
  static void StopRun();
  // One spark at the carrier's transform applied to the row's offset.
  static void PlaySparkFx(const DeadSparkFxData& row);
  // Raised for each spark as it plays (traces and tests).
  static engine::Event<const DeadSparkFxData&>& SparkPlayed();
  // What happens 2 s after the death.
  static void FollowUp();

 private:
  void CancelTimers();
  std::vector<Halden::TimerManager::Handle> sparkTimers_;
  Halden::TimerManager::Handle followUp_;
};

// Puts bike and rider back on the road after a revival: the tones of the crash pause are
// silent misses, one more hit point, and ShowStartTips with the action that resumes the ride.
class PlayerReviveSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::GameRevivel}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
  // What the start tips run when the player goes on: the ride, the song, the steering.
  static void Resume();
};

// Settles a failed level once (GameManager::LevelDone): stops the run and hands the level, as
// the world cache holds it, to the level flow's fail settlement.
class LevelFailSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::GameFail}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};
// Hands the won level, as the world cache holds it, to the level flow's settlement (through
// LevelServices).
class GameWinSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::GameWin}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};
// Pauses the song (once it has started) and the engine sound, and opens the pause screen,
// which stops game time.
class GamePauseSystem final : public BaseSystem {
 public:
  static constexpr int32_t kPausePanel = 11;
  std::vector<EventID> EventList() override { return {EventID::GamePause}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};
// Plays the song on from the carrier's song time (once it has started) and unmutes the
// engine sound.
class GameResumeSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::GameResume}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};
// Switches the follow camera off and has the level flow retry the level (GameRetry with a
// RetryFrom).
class GameRetrySystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::GameRetry}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};
// The carrier starts riding and the song plays.
class StartMovingSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::StartMoving}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};
// Starts the run: the drive-start run-up (at once in a loop scene, which then starts
// moving), the pet, and the start notices.
class GameStartSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::StartGame}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};
// Stops the ride, the song and the steering, and switches the follow camera off.
class BackToMainSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::OnBackMain}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};
// The landing burst of a jump at the landing point: effect 16 in the high state, else 10.
class JumpLandingFxSystem final : public BaseSystem {
 public:
  static constexpr int32_t kNormalFx = 10;
  static constexpr int32_t kHighFx = 16;
  std::vector<EventID> EventList() override { return {EventID::PlayMotoJumpDoneFx}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};

// Light planes along the road; the planes of the last kKeptPlays plays keep running.
class RoadFollowPlaneSystem final : public BaseSystem {
 public:
  static constexpr int kPreload = 10;
  static constexpr int32_t kKeptPlays = 4;
  std::vector<EventID> EventList() override { return {EventID::PlayRoadFollowPlaneEffect}; }
  // Reads the textures, the grid and the template of the level's core set and fills the pool.
  void OnCreate() override;
  void HandleEvent(EventID eventId, const std::any& data) override;
  void OnDispose() override;
  int32_t PlayCount() const { return playCount_; }
  Halden::MonoPool* Pool() const;
  // The planes in the playing queue, oldest first (some may have ended on their own).
  std::vector<RoadFollowPlane*> Playing() const;

 private:
  std::vector<engine::TextureRef> textures_;  // by RoadFollowPlaneTexture
  std::shared_ptr<const RoadFollowPlaneAsset> asset_;
  engine::Ref<Halden::MonoPool> pool_;
  RingQueue<engine::Ref<RoadFollowPlane>> playing_{8};
  int32_t playCount_ = 0;
};

// Flashes the rim of rider and motorbike: red in the high state, else blue.
class RimEffectSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::PlayRimEffect}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
  int32_t FlashCount() const { return flashes_; }

 private:
  int32_t flashes_ = 0;
};

// Tone hit effects; the effects of the last kKeptPlays plays stay alive.
class ToneFxSystem final : public BaseSystem {
 public:
  static constexpr int32_t kKeptPlays = 2;
  std::vector<EventID> EventList() override { return {EventID::PlayToneFx}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
  int32_t PlayCount() const { return playCount_; }
  std::vector<ToneFxPoolObject*> Playing() const;

 private:
  RingQueue<engine::Ref<ToneFxPoolObject>> playing_{4};
  int32_t playCount_ = 0;
};

// Runs callbacks once when the song passes given fractions.
class TriggerProcessData final : public Halden::IDispose {
 public:
  TriggerProcessData(float process, std::function<void()> onTrigger)
      : Process(process), OnTrigger(std::move(onTrigger)) {}
  bool IsTrigger = false;
  float Process = 0.f;  // song progress 0..1 at which it fires
  std::function<void()> OnTrigger;
  // Marks it fired, then calls OnTrigger when set.
  void Trigger();
  void Dispose() override { OnTrigger = nullptr; }
};

class SongProgressTriggerSystem final : public BaseSystem {
 public:
  // Empty in the level build.
  std::vector<std::shared_ptr<TriggerProcessData>> TriggerProcessDatas;

  std::vector<EventID> EventList() override { return {EventID::OnSongProgressChanged}; }
  // Fires every row not fired yet whose Process <= the progress (a float).
  void HandleEvent(EventID eventId, const std::any& data) override;
  void OnDispose() override;
};

// Rides another motorbike (TryMotor with a TryMotorMsg). The last request wins: a motorbike
// built for an older request is destroyed when it arrives.
class MotorSwapSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::TryMotor}; }
  void HandleEvent(EventID eventId, const std::any& data) override;

 private:
  // The number of the latest request, shared with the builds under way.
  std::shared_ptr<uint64_t> latest_ = std::make_shared<uint64_t>(0);
};

// The level's result report: made in the world cache with where the song was started from,
// counting revivals, and sent with the values of the moment on each way out of the level.
class SongResultReportSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override {
    return {EventID::GameRevivel, EventID::OnPauseRetry, EventID::OnPauseBackMain,
            EventID::OnGameWin, EventID::OnGameFail};
  }
  void OnCreate() override;
  void HandleEvent(EventID eventId, const std::any& data) override;
  static SongEntryScene TriggerSceneOf(StartFromType from);

 private:
  void Report();
};

// Puts the skin's material on the rider and clears its rim (ChangeRoleSkin with a skin id).
class RoleSkinChangeSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::ChangeRoleSkin}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};

// A hit on the rider becomes damage unless a listener of BeforeTriggerDamagePlayer vetoes it.
class PlayerHitSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::HitPlayer}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};

// Shows pets on the motorbike (ChangePet with a ChangePetMessage; a negative id takes the pet
// away). Every pet built or put away is kept, hidden, so each id is built once; the latest
// request wins: a pet arriving for an older one is kept hidden.
class PetChangeSystem final : public BaseSystem {
 public:
  using PetCache = std::map<int32_t, engine::Ref<Pet>>;

  std::vector<EventID> EventList() override { return {EventID::ChangePet}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
  const PetCache& Pets() const { return state_->pets; }

 private:
  struct State {
    PetCache pets;
    std::set<int32_t> building;  // ids whose build is under way
    int32_t wanted = -1;         // the id of the latest request
  };
  // Shows the kept pet on WorldCache.Moto at GameConfig::PetOffset, makes it the world
  // cache's pet and notices OnChangedPetLoadingEnd. False when the id is not kept.
  static bool ShowPet(State& state, int32_t petId);
  // Shared with the builds under way, which may finish after the system is disposed.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The beaten boss: its abilities muted, it disappears and, when it has a break-apart
// template, bursts into debris with an effect, a shake and a bang.
class BossDeadSystem final : public BaseSystem {
 public:
  static constexpr int32_t kBurstFx = 21;
  static constexpr float kDebrisKeep = 3.f;
  std::vector<EventID> EventList() override { return {EventID::BossDead}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};

// The rush of a rush tone for GameConfig::MotorRushDuration: the power rush, the camera push,
// the screen effect and a shake; FinishCG or Dead ends it.
class RushToneSystem final : public BaseSystem {
 public:
  static constexpr int32_t kRushFx = 24;
  std::vector<EventID> EventList() override {
    return {EventID::OnTriggerRushTone, EventID::FinishCG, EventID::Dead};
  }
  void OnCreate() override;
  void HandleEvent(EventID eventId, const std::any& data) override;
  void OnDispose() override;
  CameraRushFx* Holder() const;
  int32_t RushCount() const { return rushes_; }

 private:
  engine::Ref<CameraRushFx> holder_;
  int32_t rushes_ = 0;
};
// Listens to the boss phases and does nothing with them.
class BossPhaseSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override {
    return {EventID::OnBossAppear, EventID::OnBossDisappear, EventID::GameWin, EventID::GameFail};
  }
};

}  // namespace Korvane
