#pragma once
// The 23 systems of the level world, in their registration order (which is their dispatch
// order for an event several of them listen to), with the events each one listens to. Systems
// whose behaviour is not built yet are shells: they register for their events and ignore
// them, so the dispatch order of the world is already the final one.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/world/base_world.h"

namespace Korvane {

class Pet;
class WorldCache;
struct SongResultEventReportData;

// Crash effects on Dead, then the 2-second follow-up (revival, tip or failure).
struct DeadSparkFxData {
  engine::Vec3 Offset{0.f};  // in the carrier's local space
  float Delay = 0.f;         // seconds after the death
  DeadSparkFxData(const engine::Vec3& offset, float delay) : Offset(offset), Delay(delay) {}
};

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

  // One spark at the carrier's transform applied to the row's offset.
  static void PlaySparkFx(const DeadSparkFxData& row);
  // What happens 2 s after the death.
  static void FollowUp();

 private:
  void CancelTimers();
  std::vector<Halden::TimerManager::Handle> sparkTimers_;
  Halden::TimerManager::Handle followUp_;
};

class PlayerReviveSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::GameRevivel}; }
};
class LevelFailSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::GameFail}; }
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
class JumpLandingFxSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::PlayMotoJumpDoneFx}; }
};
class RoadFollowPlaneSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::PlayRoadFollowPlaneEffect}; }
};
class RimEffectSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::PlayRimEffect}; }
};
class ToneFxSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::PlayToneFx}; }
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

// Rides another motorbike (TryMotor with a TryMotorMsg).
class MotorSwapSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override { return {EventID::TryMotor}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
};

// The level's result report: created in the world cache with the level, it counts revivals
// and is filled and reported at a win, a failure, and a retry or leave from the pause screen
// (each event its own report with the values of that moment).
class SongResultReportSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override {
    return {EventID::GameRevivel, EventID::OnPauseRetry, EventID::OnPauseBackMain,
            EventID::OnGameWin, EventID::OnGameFail};
  }
  void OnCreate() override;
  void HandleEvent(EventID eventId, const std::any& data) override;

 private:
  static void Report(WorldCache& cache, SongResultEventReportData& data);
};

class RoleSkinChangeSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::ChangeRoleSkin}; }
};
class PlayerHitSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::HitPlayer}; }
};

// Shows pets on the motorbike (ChangePet with a ChangePetMessage), building each once.
class PetChangeSystem final : public BaseSystem {
 public:
  using PetCache = std::map<int32_t, engine::Ref<Pet>>;

  std::vector<EventID> EventList() override { return {EventID::ChangePet}; }
  void HandleEvent(EventID eventId, const std::any& data) override;
  // Shows the cached pet on WorldCache.Moto at GameConfig::PetOffset, makes it the world
  // cache's pet and notices OnChangedPetLoadingEnd. False when the id is not cached.
  bool ShowPet(int32_t petId);
  const PetCache& Pets() const { return *pets_; }

 private:
  // Shared with the builds under way, which may finish after the system is disposed.
  std::shared_ptr<PetCache> pets_ = std::make_shared<PetCache>();
};

class BossDeadSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override { return {EventID::BossDead}; }
};
class RushToneSystem final : public BaseSystem {  // a shell
 public:
  std::vector<EventID> EventList() override {
    return {EventID::OnTriggerRushTone, EventID::FinishCG, EventID::Dead};
  }
};
// Listens to the boss phases and does nothing with them.
class BossPhaseSystem final : public BaseSystem {
 public:
  std::vector<EventID> EventList() override {
    return {EventID::OnBossAppear, EventID::OnBossDisappear, EventID::GameWin, EventID::GameFail};
  }
};

}  // namespace Korvane
