/*
 * Turns level events into changes of the ride and into further notices. Handlers check the event
 * and its payload, find the actors through the running level's world cache, and skip whatever part
 * is absent. A crash shows the chain: HitPlayer becomes DamagePlayer unless vetoed, Dead halts the
 * run and starts timers, and the follow-up leads to GameRevivel, the revival panel or GameFail,
 * which is then settled through LevelServices. Work that ends later (timers, motorbike and pet
 * builds) must expect actors to have gone or a newer request to have come, so it holds checked
 * references, request numbers or a weak state. Effects come from pools, where play ids tell a new
 * use of an object from an old one.
 */
#include "gameplay/world/world_systems.h"

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/event_messages.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/rider/role_actions.h"
#include "gameplay/actors/rider/role_anim_controller.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/actors/vehicle/rim_effect.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/cameras/camera_rush.h"
#include "gameplay/effects/effect_messages.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/effects/road_follow_plane.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/player_board.h"
#include "gameplay/scenery/broken_object.h"
#include "gameplay/world/tone_trigger.h"
#include "framework/pools/mono_pool.h"
#include "data/rules/rule_types.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/cameras/actor_targets.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/chart/score_blackboard.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/world/level_services.h"
#include "gameplay/world/load_player_command.h"
#include "gameplay/world/motor_builder.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/object_chores.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::TimerManager;
using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TableMoto;

namespace {

// The world cache of the running level, without making one.
WorldCache* Cache() { return WorldCache::HasInstance() ? WorldCache::Instance() : nullptr; }

// The pointer form of any_cast gives null for an empty box or another type instead of throwing, so
// handlers can drop a wrong payload. The type must match exactly: a boxed double is not found by
// DataAs<float>.
template <typename T>
const T* DataAs(const std::any& data) {
  return std::any_cast<T>(&data);
}

}  // namespace

// ---- PlayerHitSystem ----

void PlayerHitSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::HitPlayer) return;
  // A fresh token per hit: a veto (a pet's shield) stops this hit only.
  auto message = std::make_shared<BeforeEventMessage>();
  // The token travels as a shared pointer, so copies of the box still point to the same message
  // and a listener's change to Allow can be read here once the first notice returns.
  auto* center = EventCenter::Instance();
  center->Notice(EventID::BeforeTriggerDamagePlayer, std::any(message));
  if (message->Allow) center->Notice(EventID::DamagePlayer);
}

// ---- PlayerDeathSystem ----

void PlayerDeathSystem::StopRun() {
  // Shared with LevelFailSystem, so it runs a second time when a crash ends in a failure. It needs
  // no state of the death system, and each part is skipped when the cache does not hold it.
  WorldCache* cache = Cache();
  if (!cache) return;
  if (Character* carrier = cache->Character.Get()) carrier->StopMoving();
  MusicRoad* road = cache->MusicRoad.Get();
  if (road && road->HasPlayClip) road->PauseSong();
  if (Moto* moto = cache->Moto.Get()) moto->DisableSteering();
}

void PlayerDeathSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::Dead) return;
  // A settled level ignores a late crash: neither the effects nor the follow-up timer may start,
  // or a second outcome could follow the first.
  if (GameManager::HasInstance() && GameManager::Instance()->LevelDone) return;
  Sounds::Instance()->Play(SoundNames::explode, 0.f);
  StopRun();
  if (WorldCache* cache = Cache()) {
    Moto* moto = cache->Moto.Get();
    if (moto) {
      if (MotoDead* crash = moto->MotoDead.Get()) crash->Play();
      if (MotoTrail* trail = moto->MotoTrail.Get()) trail->StopAfter(0.f);
      if (MotoEngine* sound = moto->MotoEngine.Get()) sound->Idle();
    }
    // The rider stays where it fell: on the carrier rather than on the motorbike.
    Character* carrier = cache->Character.Get();
    // Needs the carrier as well as the rider. PlayerReviveSystem undoes this change of parent by
    // hanging the rider on the motorbike's seat again.
    Role* rider = cache->Role.Get();
    if (carrier && rider) {
      rider->GetTransform().SetParent(&carrier->GetTransform(), true);
      if (RoleActions* actions = rider->RoleActions.Get(); actions && actions->RoleDead)
        actions->RoleDead->Execute({});
    }
  }
  // A second death before the earlier timers have fired starts over. Without this the old sparks
  // would mix with the new ones and two follow-ups could run for one crash.
  CancelTimers();
  TimerManager* timers = TimerManager::Instance();
  // One timer for each row. The callback copies its row, so it does not depend on the loop
  // variable by the time it fires, and the handle is kept so that the timer can be cancelled.
  for (const DeadSparkFxData& row : SparkFxData)
    sparkTimers_.push_back(timers->WaitUpdateTimeToDo(row.Delay, [row] { PlaySparkFx(row); }));
  followUp_ = timers->WaitUpdateTimeToDo(kFollowUpDelay, [] { FollowUp(); });
}

// A function-local static, so the event is made at the first call and shared by all users,
// whichever death system is running.
engine::Event<const DeadSparkFxData&>& PlayerDeathSystem::SparkPlayed() {
  static engine::Event<const DeadSparkFxData&> played;
  return played;
}

void PlayerDeathSystem::PlaySparkFx(const DeadSparkFxData& row) {
  // Raised before the checks below, so listeners hear of each due row even when there is no
  // carrier or effect to show it with.
  SparkPlayed().Raise(row);
  WorldCache* cache = Cache();
  Character* carrier = cache ? cache->Character.Get() : nullptr;
  if (!carrier || !FxManager::HasInstance()) return;
  FxPoolObject* fx = FxManager::Instance()->GetFx(kSparkFxId);
  if (!fx) return;
  fx->Play();
  // The row's offset is in the carrier's own space and is turned into a world point when the timer
  // fires, not when the crash happened. The spark thus appears relative to wherever the carrier
  // stands at that moment.
  const engine::Transform& t = carrier->GetTransform();
  fx->PlayAt(t.TransformPoint(row.Offset), t.Rotation(), true);
}

void PlayerDeathSystem::FollowUp() {
  // A tutorial run is revived at once after showing a tip: no panel opens and the progress reached
  // plays no part.
  if (GameManager::HasInstance() && GameManager::Instance()->IsTutorialLevel) {
    LevelServices::ShowNpcTipsById(kTutorialTipKey, kTutorialTipSeconds);
    EventCenter::Instance()->Notice(EventID::GameRevivel);
    return;
  }
  // Progress is the share of the ride's time already covered, and the comparison below is strict.
  // With FollowTime 90 and Duration 180 it is 0.5: a threshold of 0.3 opens the revival panel,
  // while a threshold of exactly 0.5 fails the level. A missing carrier or a Duration of 0 gives
  // progress 0, which also avoids the division.
  WorldCache* cache = Cache();
  const Character* carrier = cache ? cache->Character.Get() : nullptr;
  const float progress =
      carrier && carrier->Duration > 0.f ? carrier->FollowTime / carrier->Duration : 0.f;
  // The holder is made on first use, so an unset remote value reads as its default.
  const float revivalPercent = ABTest::Instance().rc_revival_percent;
  if (revivalPercent < progress) {
    LevelServices::OpenPanel(kRevivalPanel);
  } else {
    EventCenter::Instance()->Notice(EventID::GameFail, GameFailMessage{true});
  }
}

// Clears the actions before letting go of the handles, so a pending timer has nothing left to run.
// With no timers set it does nothing, which lets both a new death and the disposal call it.
void PlayerDeathSystem::CancelTimers() {
  for (auto& timer : sparkTimers_)
    if (timer) timer->ClearAction();
  sparkTimers_.clear();
  if (followUp_) followUp_->ClearAction();
  followUp_.reset();
}

void PlayerDeathSystem::OnDispose() { CancelTimers(); }

// ---- PlayerReviveSystem ----

void PlayerReviveSystem::HandleEvent(EventID eventId, const std::any&) {
  // Puts rider and motorbike back together but leaves the run halted. Motion, song and steering
  // come back in Resume, which is handed on with the ShowStartTips notice at the end.
  if (eventId != EventID::GameRevivel) return;
  WorldCache* cache = Cache();
  if (!cache) return;
  // FollowTime is in seconds while SkipUntil takes milliseconds, hence the factor in the call
  // below: a carrier at 42.5 s skips the tones up to 42500 ms.
  Character* carrier = cache->Character.Get();
  // The tones of the crash pause are silent misses; the road ahead is clear again.
  if (cache->ToneTrigger && carrier) cache->ToneTrigger->SkipUntil(carrier->FollowTime * 1000.f);
  Moto* moto = cache->Moto.Get();
  if (moto) {
    if (MotoDead* crash = moto->MotoDead.Get())
      if (engine::ClipPlayer* clip = crash->Anim.Get()) clip->Stop();
    // The motorbike returns to the carrier first and the rider to the motorbike's seat after it.
    // Each is hung up without keeping its world pose and then reset, so whatever offset or tilt
    // the crash left is dropped.
    if (carrier) moto->GetTransform().SetParent(&carrier->GetTransform(), false);
    ObjectChores::Reset(moto->GetTransform());
    if (MotoBody* body = moto->MotoBody.Get()) body->SetPitch(0.f);
    if (Role* rider = cache->Role.Get()) {
      if (engine::SceneObject* seat = moto->RiderSeat())
        rider->GetTransform().SetParent(&seat->GetTransform(), false);
      ObjectChores::Reset(rider->GetTransform());
      if (RoleAnimController* anim = rider->AnimController.Get()) anim->TriggerRide();
    }
    // The wheel stands still while the start tips show; Resume gives it the carrier's speed again.
    if (MotoWheel* wheel = moto->MotoWheel.Get()) wheel->Speed = 0.f;
    if (MotoEngine* sound = moto->MotoEngine.Get()) sound->ResetPitch();
  }
  // Adds one hit point to what is left, so a rider who was down to 0 goes on with 1.
  if (PlayerBoard* board = cache->PlayerBoard.Get()) board->SetHp(board->Hp + 1);
  // The lambda is wrapped in std::function<void()> before boxing because a listener can unbox only
  // the exact type stored; a bare lambda would be boxed under a type nobody else can name.
  EventCenter::Instance()->Notice(EventID::ShowStartTips, std::function<void()>([] { Resume(); }));
}

void PlayerReviveSystem::Resume() {
  // Looks everything up afresh, since any amount of time may pass between the revival and this
  // call, and the level may have ended meanwhile.
  WorldCache* cache = Cache();
  if (!cache) return;
  Character* carrier = cache->Character.Get();
  // The carrier starts before the song, and the song is then taken up at the carrier's time, so
  // that what is heard matches the time the ride stands at. The value -1 is passed when there is
  // no carrier to ask.
  if (carrier) carrier->StartMoving();
  MusicRoad* road = cache->MusicRoad.Get();
  if (road && road->HasPlayClip) road->PlaySongFrom(carrier ? carrier->FollowTime : -1.f);
  if (Moto* moto = cache->Moto.Get()) {
    moto->EnableSteering();
    if (MotoTrail* trail = moto->MotoTrail.Get()) trail->Play();
    if (MotoWheel* wheel = moto->MotoWheel.Get())
      wheel->Speed = carrier ? static_cast<float>(carrier->FollowSpeed()) : 0.f;
    if (MotoEngine* sound = moto->MotoEngine.Get()) sound->Cruise();
  }
  EventCenter::Instance()->Notice(EventID::TutorialNotice, TutorialNoticeType::OnResumeByRevival);
}

// ---- LevelFailSystem ----

void LevelFailSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::GameFail) return;
  GameManager* request = GameManager::Instance();
  if (request->LevelDone) return;  // a level is settled once
  // Set before anything below can return early, so a further GameFail is ignored and
  // PlayerDeathSystem drops a later Dead, even if this failure ends up not being settled.
  request->LevelDone = true;
  // A GameFail may come without a crash before it, so the halt is not left to the death handler.
  PlayerDeathSystem::StopRun();
  WorldCache* cache = Cache();
  if (!cache || !cache->ScoreBlackboard || !cache->NoteJson) {
    engine::Log::Error("game fail: the level has no counters or no chart; nothing to settle");
    return;
  }
  const LevelServices& services = LevelServices::Current();
  if (!services.SettleFail) {
    engine::Log::Info("game fail: no level flow is bound; the failure is not settled");
    return;
  }
  // The carrier may be gone by now. The time reached then counts as 0, and so does the song's
  // length when no clip is loaded; the counters and the chart were checked above because they are
  // dereferenced or handed on.
  const Character* character = cache->Character.Get();
  services.SettleFail(LostLevel{*cache->ScoreBlackboard, cache->NoteJson.get(), SaveData::DriveMotoId(),
                                character ? character->FollowTime : 0.f,
                                cache->SongClip ? static_cast<float>(cache->SongClip->Length()) : 0.f});
}

// ---- GameWinSystem ----

void GameWinSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::GameWin) return;
  WorldCache* cache = Cache();
  if (!cache || !cache->ScoreBlackboard || !cache->NoteJson) {
    engine::Log::Error("game win: the level has no counters or no chart; nothing to settle");
    return;
  }
  const LevelServices& services = LevelServices::Current();
  if (!services.SettleWin) {
    engine::Log::Info("game win: no level flow is bound; the win is not settled");
    return;
  }
  // The id is taken from the motorbike in the scene when there is one, so a motorbike swapped in
  // during the level is the one reported; the cache's id serves only as the fallback.
  const Moto* moto = cache->Moto.Get();
  const Character* character = cache->Character.Get();
  services.SettleWin(WonLevel{*cache->ScoreBlackboard, cache->NoteJson.get(),
                              moto ? moto->MotorId : cache->MotorId,
                              character ? character->FollowTime : 0.f,
                              cache->SongClip ? static_cast<float>(cache->SongClip->Length()) : 0.f});
}

// ---- The level's life: pause, resume, retry, start, the way back ----

namespace {

void SwitchFollowCameraOff(WorldCache& cache) {
  if (FollowCamera* camera = cache.FollowCamera.Get()) camera->Owner().SetActive(false);
}

// Null when either the motorbike or its engine sound is absent, so callers need one check instead
// of two.
MotoEngine* EngineSound(WorldCache& cache) {
  Moto* moto = cache.Moto.Get();
  return moto ? moto->MotoEngine.Get() : nullptr;
}

}  // namespace

void GamePauseSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::GamePause) return;
  // Without a world cache there is nothing to silence, but the pause panel still opens.
  if (WorldCache* cache = Cache()) {
    MusicRoad* road = cache->MusicRoad.Get();
    if (road && road->HasPlayClip) road->PauseSong();
    if (MotoEngine* sound = EngineSound(*cache)) sound->Mute();
  }
  LevelServices::OpenPanel(kPausePanel);
}

void GameResumeSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::GameResume) return;
  WorldCache* cache = Cache();
  if (!cache) return;
  MusicRoad* road = cache->MusicRoad.Get();
  Character* carrier = cache->Character.Get();
  // The song goes on exactly at the carrier's song time, not where the audio stopped.
  if (road && road->HasPlayClip) road->PlaySongFrom(carrier ? carrier->FollowTime : -1.f);
  if (MotoEngine* sound = EngineSound(*cache)) sound->Unmute();
}

void GameRetrySystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::GameRetry) return;
  // Checked before the camera is switched off, so a request with a missing or wrong payload leaves
  // the running level as it is.
  const RetryFrom* from = DataAs<RetryFrom>(data);
  if (!from) {
    engine::Log::Error("game retry: no RetryFrom given");
    return;
  }
  if (WorldCache* cache = Cache()) SwitchFollowCameraOff(*cache);
  const LevelServices& services = LevelServices::Current();
  if (services.RetryLevel) services.RetryLevel(*from);
  else engine::Log::Info("game retry: no level flow is bound; the level is not entered again");
}

void StartMovingSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::StartMoving) return;
  WorldCache* cache = Cache();
  if (!cache) return;
  if (Character* carrier = cache->Character.Get()) carrier->StartMoving();
  if (MusicRoad* road = cache->MusicRoad.Get()) road->PlaySong();
}

void GameStartSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::StartGame) return;
  WorldCache* cache = Cache();
  if (!cache) return;
  EntryCg* entry = cache->EntryCg.Get();
  DriveStartCG* drive = cache->DriveStartCG.Get();
  // Read up front, before FinishEntry runs in the normal scene, and handed to the run-up in either
  // scene. Without an entry shot the run-up starts with speed 0.
  const float speed = entry ? entry->MovingSpeed : 0.f;
  auto* center = EventCenter::Instance();
  // The loop scene sends StartMoving right here, even while its run-up plays in place. In the
  // normal scene it is sent here only when there is no run-up; with one, this handler starts the
  // run-up and sends no StartMoving itself.
  switch (cache->LoadSceneType) {
    case LoadSceneType::LoopScene:
      if (drive) drive->PlayInPlace(speed);
      center->Notice(EventID::StartMoving);
      break;
    case LoadSceneType::NormalScene:
      if (entry) entry->FinishEntry();
      if (drive) {
        Character* carrier = cache->Character.Get();
        // Taken after FinishEntry, so the run-up is given the carrier's position as the ended
        // entry left it, or the origin when there is no carrier.
        const engine::Vec3 from = carrier ? carrier->GetTransform().Position() : engine::Vec3(0.f);
        drive->Play(speed, from, engine::Vec3(0.f));
      } else {
        // Without the run-up the ride starts at once.
        center->Notice(EventID::StartMoving);
      }
      break;
  }
  // The boss's abilities come alive, and it keeps turning toward the rider.
  if (Boss* boss = cache->Boss.Get()) {
    // The abilities are enabled before the moving one is asked to follow its target. Without a
    // motorbike it is given a null target.
    boss->EnableAbilities();
    if (auto* moving = boss->FindAbility<BossMoving>()) {
      Moto* moto = cache->Moto.Get();
      moving->StartLookAt(moto ? &moto->Owner() : nullptr);
    }
  }
  center->Notice(EventID::TutorialNotice, TutorialNoticeType::OnGameStart);
  // The pet's skill comes alive, and the in-game screen shows its counters.
  if (Pet* pet = cache->Pet.Get()) {
    // The order matters: the pet knows its level before its behaviour is initialised, and the
    // behaviour is initialised before it is enabled.
    pet->Cache = cache;
    pet->InitializeBehaviour();
    pet->EnableBehaviour();
    if (PetBlackboard* board = pet->Blackboard)
      center->Notice(EventID::ShowPetSkillInfo,
                     std::any(ShowPetSkillInfoMessage{board->GetTableProto().SkillInfoStyle, board}));
  }
  // Sent after boss and pet have been woken, so listeners find both already active. A StartMoving
  // sent above has gone out before it, because notices are synchronous.
  center->Notice(EventID::OnStartGame);
  LevelServices::ReportLevelStart();
}

void BackToMainSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::OnBackMain) return;
  WorldCache* cache = Cache();
  if (!cache) return;
  // Halts the ride without settling it: LevelDone is not touched and no result is handed to the
  // level flow here.
  if (Character* carrier = cache->Character.Get()) carrier->StopMoving();
  if (MusicRoad* road = cache->MusicRoad.Get()) road->PauseSong();
  if (Moto* moto = cache->Moto.Get()) moto->DisableSteering();
  SwitchFollowCameraOff(*cache);
}

// ---- Effects of the ride ----

void JumpLandingFxSystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::PlayMotoJumpDoneFx) return;
  // The payload is itself a pointer, so two nulls are possible: the outer one means a wrong or
  // empty box, the inner one a missing landing point. Both end the handler.
  engine::SceneObject* const* point = DataAs<engine::SceneObject*>(data);
  if (!point || !*point || !FxManager::HasInstance()) return;
  FxPoolObject* fx = FxManager::Instance()->GetFx(HighState::CurrentIsHigh() ? kHighFx : kNormalFx);
  if (!fx) return;
  // The effect is hung on the carrier first, so it travels along with the ride, and then placed at
  // the landing point. Without a carrier it still plays, under whatever parent it has.
  WorldCache* cache = Cache();
  if (Character* carrier = cache ? cache->Character.Get() : nullptr)
    fx->GetTransform().SetParent(&carrier->GetTransform(), true);
  const engine::Transform& at = (*point)->GetTransform();
  fx->PlayAt(at.Position(), at.Rotation(), true);
}

void RoadFollowPlaneSystem::OnCreate() {
  // If the template or its asset is absent, pool_ stays empty, and HandleEvent then drops each
  // request at its pool check.
  WorldCache* cache = Cache();
  const LevelCoreSources* sources = cache ? cache->LevelCoreSources.get() : nullptr;
  if (!sources || !sources->RoadFollowPlane || !sources->RoadFollowPlaneAsset) {
    engine::Log::Warning("road planes: the level's core set has no plane template; no plane plays");
    return;
  }
  asset_ = sources->RoadFollowPlaneAsset;
  // The list is indexed by the enum's value, so a missing texture is stored as null rather than
  // skipped; skipping it would shift all later textures by one. The loop ends at Road_Rush7, so a
  // value added after that needs a new bound here.
  for (int32_t i = 0; i <= static_cast<int32_t>(RoadFollowPlaneTexture::Road_Rush7); ++i) {
    const engine::TextureRef* texture =
        sources->RoadFollowPlaneTextureDatabase.Get(RoadFollowPlaneTextureName(static_cast<RoadFollowPlaneTexture>(i)));
    textures_.push_back(texture ? *texture : nullptr);
  }
  Halden::MonoPool* pool =
      Halden::MonoPool::BuildPool<RoadFollowPlane>(sources->RoadFollowPlane.Get(), false, "RoadFollowPlanePool");
  pool->PreLoad(kPreload);
  pool_ = pool;
}

void RoadFollowPlaneSystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::PlayRoadFollowPlaneEffect) return;
  const PlayRoadFollowPlaneEffectMsg* msg = DataAs<PlayRoadFollowPlaneEffectMsg>(data);
  Halden::MonoPool* pool = pool_.Get();
  WorldCache* cache = Cache();
  MusicRoad* road = cache ? cache->MusicRoad.Get() : nullptr;
  if (!msg || !pool || !road || !road->SampleData) return;
  // Numbered before the pool is asked, so a play that fails afterwards still uses up its number.
  // Ids therefore grow with the requests, not with the planes shown.
  const int32_t playId = ++playCount_;
  auto* plane = pool->GetObjectFromPool<RoadFollowPlane>();
  if (!plane) return;
  // A value beyond the loaded list gives a null texture instead of reading past its end.
  const size_t index = static_cast<size_t>(msg->PlaneTexture);
  const engine::TextureRef texture = index < textures_.size() ? textures_[index] : nullptr;
  try {
    plane->Play(texture, msg->StartTime, msg->Duration, msg->Length, msg->Width, msg->TimeScale,
                *road->SampleData, asset_, playId);
  } catch (const RoadPlaneError& e) {
    engine::Log::Error("road planes: ", e.what());
    // The plane is stopped and never enters playing_, so the queue holds only plays that got under
    // way.
    plane->Stop();
    return;
  }
  playing_.Push(plane);
  // Only the planes of the last few plays keep running.
  if (playing_.Size() > static_cast<size_t>(kKeptPlays)) {
    // The oldest entries leave the queue, but a pooled plane may have been given out again since
    // it was queued. The id check protects that newer play: if the limit were 3 and the count
    // stood at 10, entries with ids up to 7 would be stopped, while an old entry whose plane now
    // carries id 9 would be left running.
    const size_t drop = playing_.Size() - kKeptPlays;
    for (size_t i = 0; i < drop; ++i) {
      engine::Ref<RoadFollowPlane> old = playing_.Pop();
      RoadFollowPlane* p = old.Get();
      if (p && p->PlayId <= playCount_ - kKeptPlays) p->Stop();
    }
  }
}

void RoadFollowPlaneSystem::OnDispose() { playing_.Clear(); }

Halden::MonoPool* RoadFollowPlaneSystem::Pool() const { return pool_.Get(); }

std::vector<RoadFollowPlane*> RoadFollowPlaneSystem::Playing() const {
  // Planes that no longer exist are left out, so the list can be shorter than the queue.
  std::vector<RoadFollowPlane*> planes;
  for (size_t i = 0; i < playing_.Size(); ++i)
    if (RoadFollowPlane* p = playing_.At(i).Get()) planes.push_back(p);
  return planes;
}

void RimEffectSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::PlayRimEffect) return;
  // Counts requests, not visible flashes: it goes up even when there is no level or no rim effect
  // to show one.
  ++flashes_;
  const RimColor color = HighState::CurrentIsHigh() ? RimColor::Red : RimColor::Blue;
  WorldCache* cache = Cache();
  if (!cache) return;
  if (Role* rider = cache->Role.Get())
    if (RimEffectPro* rim = rider->RimEffect.Get()) rim->Flash(color);
  if (Moto* moto = cache->Moto.Get())
    if (RimEffectPro* rim = moto->RimEffect.Get()) rim->Flash(color);
}

void ToneFxSystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::PlayToneFx) return;
  const PlayToneFxMsg* msg = DataAs<PlayToneFxMsg>(data);
  if (!msg || !FxManager::HasInstance()) return;
  // As with the road planes, the number is taken before the effect is looked up, so an unknown id
  // uses one up as well.
  const int32_t playId = ++playCount_;
  // An id without a tone effect pool plays nothing.
  ToneFxPoolObject* fx = FxManager::Instance()->GetToneFx(msg->FxId);
  if (!fx) return;
  if (msg->Parent) fx->GetTransform().SetParent(msg->Parent, true);
  fx->Play(msg->Position, msg->Rotation, msg->AutoRecycle, playId);
  playing_.Push(fx);
  if (playing_.Size() > static_cast<size_t>(kKeptPlays)) {
    // The same guard as for the road planes: an effect that was recycled and handed out again
    // carries a newer id and must not be cut off through its old entry.
    const size_t drop = playing_.Size() - kKeptPlays;
    for (size_t i = 0; i < drop; ++i) {
      engine::Ref<ToneFxPoolObject> old = playing_.Pop();
      ToneFxPoolObject* p = old.Get();
      if (p && p->PlayId <= playCount_ - kKeptPlays) p->StopAndRecycle();
    }
  }
}

std::vector<ToneFxPoolObject*> ToneFxSystem::Playing() const {
  std::vector<ToneFxPoolObject*> effects;
  for (size_t i = 0; i < playing_.Size(); ++i)
    if (ToneFxPoolObject* p = playing_.At(i).Get()) effects.push_back(p);
  return effects;
}

void RushToneSystem::OnCreate() {
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  if (!eng) return;
  // The holder outlives the single rushes: it is made once here and only moved and replayed later.
  // It is stored before the effect is fetched, so without an effect the holder still exists, with
  // no particle system set.
  engine::SceneObject* holder = eng->CreateObject("CameraRushFxHolder");
  auto* rushFx = holder->Add<CameraRushFx>();
  holder_ = rushFx;
  if (!FxManager::HasInstance()) return;
  FxPoolObject* fx = FxManager::Instance()->GetFx(kRushFx);
  if (!fx) return;
  // Stopped and cleared so that no particles show before the first rush, then fixed to the holder
  // with a neutral local pose so that it goes wherever the holder goes.
  fx->Stop(true);
  fx->Clear(true);
  fx->GetTransform().SetParent(&holder->GetTransform(), false);
  ObjectChores::Reset(fx->GetTransform());
  rushFx->Fx = fx->Owner().Get<engine::ParticleSystem>();
}

void RushToneSystem::HandleEvent(EventID eventId, const std::any&) {
  // There is no early return on the event id: whatever is not OnTriggerRushTone falls through to
  // the stop at the end. Subscribing this system to one more event would therefore end a running
  // rush unless it gets its own branch.
  WorldCache* cache = Cache();
  Moto* moto = cache ? cache->Moto.Get() : nullptr;
  MotorPowerRush* power = moto ? moto->MotorPowerRush.Get() : nullptr;
  CameraRush* camera = cache ? cache->CameraRush.Get() : nullptr;
  CameraRushFx* screen = holder_.Get();
  if (eventId == EventID::OnTriggerRushTone) {
    ++rushes_;
    // One duration drives the motorbike's power, the camera and the screen effect, so the three
    // are started with equal lengths.
    const float duration = GameConfig::MotorRushDuration;
    if (power) power->Play(duration);
    if (camera) {
      camera->Duration = duration;
      camera->Play();
    }
    if (screen) {
      // The holder is attached at each rush rather than at creation, so it follows the carrier
      // that is current at that moment.
      if (Character* carrier = cache ? cache->Character.Get() : nullptr) {
        screen->GetTransform().SetParent(&carrier->GetTransform(), false);
        ObjectChores::Reset(screen->GetTransform());
      }
      screen->Play(duration);
    }
    EventCenter::Instance()->Notice(EventID::ShakeCamera,
                                    ShakeCameraData({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0.3f));
    return;
  }
  // FinishCG or Dead: the rush ends.
  if (power) power->Stop();
  if (camera) camera->Stop();
  if (screen) screen->Stop();
}

void RushToneSystem::OnDispose() {
  // The holder was created by this system, so it is destroyed here too; clearing the reference
  // afterwards makes a second call harmless.
  if (CameraRushFx* holder = holder_.Get()) holder->Owner().GetEngine().Destroy(&holder->Owner());
  holder_ = nullptr;
}

CameraRushFx* RushToneSystem::Holder() const { return holder_.Get(); }

void BossDeadSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::BossDead) return;
  WorldCache* cache = Cache();
  Boss* boss = cache ? cache->Boss.Get() : nullptr;
  if (!boss) return;
  // The abilities stop listening before the boss is hidden, so later notices do not set off the
  // moves of a dead boss.
  for (BossAbility* ability : boss->Abilities)
    if (ability) ability->DisableListener();
  boss->Owner().SetActive(false);
  engine::SceneObject* broken = boss->Broken.Get();
  // Without a debris object the handler ends here: the boss just disappears, with no burst, shake
  // or sound.
  if (!broken) return;
  Character* carrier = cache->Character.Get();
  engine::Transform* parent = carrier ? &carrier->GetTransform() : nullptr;
  const engine::SceneObject* center = boss->BodyCenter.Get();
  // The debris appears at the body's centre when the boss has one, else at the boss's own
  // position. World position and rotation are set after cloning because the clone already hangs
  // under the carrier.
  const engine::Transform& from = center ? center->GetTransform() : boss->GetTransform();
  engine::SceneObject* debris = boss->Owner().GetEngine().Clone(*broken, parent);
  debris->GetTransform().SetPosition(from.Position());
  debris->GetTransform().SetRotation(from.Rotation());
  if (auto* pieces = debris->Get<BrokenObject>()) {
    // The chunks are reset before playing, so the fresh clone breaks apart from its starting
    // arrangement.
    pieces->ResetChunks();
    pieces->Play(parent, kDebrisKeep);
  }
  if (FxManager::HasInstance())
    if (FxPoolObject* fx = FxManager::Instance()->GetFx(kBurstFx)) {
      fx->GetTransform().SetParent(&debris->GetTransform(), true);
      // Scaled after it is hung on the debris, since the local scale counts relative to the
      // parent.
      fx->GetTransform().SetLocalScale({3.f, 3.f, 3.f});
      fx->PlayAt(debris->GetTransform().Position(), engine::IdentityQuat(), true);
    }
  EventCenter::Instance()->Notice(EventID::ShakeCamera,
                                  ShakeCameraData({0.1f, 0.1f, 0.1f}, {1.f, 1.f, 1.f}, 3.f));
  Sounds::Instance()->Play(SoundNames::explode, 0.f);
}

// ---- SongProgressTriggerSystem ----

void TriggerProcessData::Trigger() {
  // Marked before the callback runs, so a progress notice sent from inside the callback cannot
  // fire the same row again.
  IsTrigger = true;
  if (OnTrigger) OnTrigger();
}

void SongProgressTriggerSystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::OnSongProgressChanged) return;
  float progress = 0.f;
  // Both number types are tried because unboxing does not convert between them. A payload of
  // another type changes nothing.
  if (const float* f = DataAs<float>(data)) progress = *f;
  else if (const double* d = DataAs<double>(data)) progress = static_cast<float>(*d);
  else return;
  // Index walk: a trigger may add rows.
  for (size_t i = 0; i < TriggerProcessDatas.size(); ++i) {
    // Holds its own share of the row: if the callback adds rows, the vector may move its storage,
    // and a reference into it would dangle. Rows fire in list order, not by progress: a jump from
    // 0.4 to 0.8 fires rows at 0.7 and 0.5 in whichever order they stand.
    std::shared_ptr<TriggerProcessData> row = TriggerProcessDatas[i];
    if (row && !row->IsTrigger && row->Process <= progress) row->Trigger();
  }
}

void SongProgressTriggerSystem::OnDispose() {
  // Each row is disposed before the list lets go of it, since somebody else may still share it.
  for (auto& row : TriggerProcessDatas)
    if (row) row->Dispose();
  TriggerProcessDatas.clear();
}

// ---- MotorSwapSystem ----

namespace {

// What a swap captured when the request arrived.
struct SwapRequest {
  // Borrowed from the tables, not copied, so the tables must stay loaded until the build is done.
  const TableMoto* row = nullptr;
  std::function<void()> callback;
  uint64_t number = 0;                // of the request
  std::shared_ptr<uint64_t> latest;   // the system's latest request number
  // Checked references rather than raw pointers: the build ends later, and each of these may be
  // gone by then. CompleteSwap skips those that are.
  engine::Ref<Role> role;
  engine::Ref<Character> character;
  engine::Ref<EntryCg> entryCg;
  engine::Ref<DriveStartCG> driveStart;
};

// Puts the finished motorbike into the place of the old one, provided its request is still the
// latest. If request 4 arrives after request 5 was made, the numbers differ, so motorbike 4 is
// destroyed and its callback is never called. This holds whichever of the two builds ends first.
void CompleteSwap(const SwapRequest& r, Moto* moto) {
  // A newer request is under way or done: this motorbike is not needed.
  if (r.number != *r.latest) {
    moto->GetEngine().Destroy(&moto->Owner());
    return;
  }
  WorldCache* cache = Cache();
  // The motorbike in use when this one arrives goes (an older swap may have replaced the one
  // in use at the request).
  engine::Ref<Moto> oldMoto = cache ? cache->Moto : engine::Ref<Moto>();
  Character* carrier = r.character.Get();
  if (carrier) moto->GetTransform().SetParent(&carrier->GetTransform(), false);
  ObjectChores::Reset(moto->GetTransform());
  ObjectChores::SetLayer(moto->Owner(), LoadPlayerCommand::kPlayerLayer);
  // The cache points to the new motorbike before the rider, the pet and the cameras are told, so
  // code they run already finds it there.
  if (cache) cache->Moto = moto;
  if (Role* rider = r.role.Get()) {
    // The rider learns of the new motorbike's row before being seated. Where the row hides the
    // rider, it still sits on the motorbike but on another layer, so a later swap finds it and can
    // show it again.
    rider->OnMotorChanged(*r.row);
    engine::SceneObject* body = moto->RiderSeat();
    rider->GetTransform().SetParent(&body->GetTransform(), false);
    ObjectChores::Reset(rider->GetTransform());
    ObjectChores::SetLayer(rider->Owner(), r.row->IsShowRole ? LoadPlayerCommand::kPlayerLayer
                                                                    : LoadPlayerCommand::kHiddenRiderLayer);
  }
  // The pet shown now (a pet change may have come meanwhile).
  if (Pet* pet = cache ? cache->Pet.Get() : nullptr) {
    pet->GetTransform().SetParent(&moto->GetTransform(), false);
    pet->GetTransform().SetLocalPosition(GameConfig::PetOffset);
  }
  if (carrier) carrier->Moto = moto;
  if (EntryCg* entry = r.entryCg.Get()) entry->RestoreRideState();
  if (DriveStartCG* drive = r.driveStart.Get()) drive->OnMotorChanged(MotoTarget::Of(moto));
  if (Moto* old = oldMoto.Get()) {
    // The pet and rider moved already; the old motorbike goes alone.
    if (old != moto) old->GetEngine().Destroy(&old->Owner());
  }
  // Called last, when the old motorbike has been given up and everything hangs on the new one.
  if (r.callback) r.callback();
}

}  // namespace

void MotorSwapSystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::TryMotor) return;
  const TryMotorMsg* msg = DataAs<TryMotorMsg>(data);
  if (!msg) return;
  WorldCache* cache = Cache();
  if (!cache) return;
  auto request = std::make_shared<SwapRequest>();
  try {
    // An unknown id throws here, before the request number goes up, so a bad request neither
    // starts a build nor cancels a swap already under way.
    request->row = &TableHelper::AllTables().FindTableMotoById(msg->MotorId);
  } catch (const std::exception& e) {
    engine::Log::Error("motor swap: ", e.what());
    return;
  }
  request->callback = msg->CallBack;
  // Raising the shared number outdates earlier requests at once, while their motorbikes are still
  // being built.
  request->number = ++*latest_;
  request->latest = latest_;
  request->role = cache->Role;
  request->character = cache->Character;
  request->entryCg = cache->EntryCg;
  request->driveStart = cache->DriveStartCG;
  // The callback owns the request through its shared pointer and does not touch this system, so it
  // can still run after the system is gone; the latest number is shared for the same reason.
  engine::InstanceHandle handle = MotorBuilder::BuildMotorAsync(
      msg->MotorId, cache->GetMotoCurveData(), [request](Moto* moto) { CompleteSwap(*request, moto); });
  cache->AddHandle(handle);
}

// ---- SongResultReportSystem ----

SongEntryScene SongResultReportSystem::TriggerSceneOf(StartFromType from) {
  // Has no default label, so a compiler can point out an entry value that was added but not
  // mapped. Values that match no case reach the final return as unknown.
  switch (from) {
    case StartFromType::SplashRecommend: return SongEntryScene::splashRecommend;
    case StartFromType::Main: return SongEntryScene::songMain;
    case StartFromType::MusicList: return SongEntryScene::songList;
    case StartFromType::PauseRetry: return SongEntryScene::again;
    case StartFromType::FailRetry: return SongEntryScene::failagain;
    case StartFromType::WinNext: return SongEntryScene::winnext;
    case StartFromType::FailNext: return SongEntryScene::failnext;
    case StartFromType::Tutorial: return SongEntryScene::tutorial;
    case StartFromType::RandomOldLevel: return SongEntryScene::random_old;
    case StartFromType::Test:
    case StartFromType::Unknown: break;
  }
  return SongEntryScene::unknown;
}

void SongResultReportSystem::OnCreate() {
  // Uses Instance() rather than the Cache() helper, because the report needs a world cache to live
  // in from the start.
  WorldCache* cache = WorldCache::Instance();
  auto report = std::make_shared<SongResultEventReportData>();
  report->TriggerScene = TriggerSceneOf(GameManager::Instance()->StartFromType);
  cache->SongResultReportData = std::move(report);
}

void SongResultReportSystem::HandleEvent(EventID eventId, const std::any&) {
  WorldCache* cache = Cache();
  SongResultEventReportData* report = cache ? cache->SongResultReportData.get() : nullptr;
  if (!report) return;
  // A revival is only counted and returns. The other handled events set their flag and break,
  // which leads on to sending the report.
  switch (eventId) {
    case EventID::GameRevivel: ++report->ReviveNum; return;
    case EventID::OnPauseRetry:
    case EventID::OnPauseBackMain: report->IsBreakReturn = true; break;
    case EventID::OnGameWin: report->IsWin = true; break;
    case EventID::OnGameFail: report->IsWin = false; break;
    default: return;
  }
  Report();
}

void SongResultReportSystem::Report() {
  WorldCache* cache = Cache();
  SongResultEventReportData* report = cache ? cache->SongResultReportData.get() : nullptr;
  if (!report) return;
  // The figures are read at the moment of reporting, so the current duration is where the ride
  // ended. Without a carrier both durations are 0, and without counters the miss rate is 0.
  report->MusicId = GameManager::Instance()->LevelMusicId;
  const Character* carrier = cache->Character.Get();
  report->CurrentDuration = carrier ? carrier->FollowTime : 0.f;
  report->TotalDuration = carrier ? carrier->Duration : 0.f;
  report->MissRate = cache->ScoreBlackboard ? cache->ScoreBlackboard->MissRate() : 0.f;
  LevelServices::ReportLevelResult(*report);
}

// ---- RoleSkinChangeSystem ----

void RoleSkinChangeSystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::ChangeRoleSkin) return;
  const int32_t* skinId = DataAs<int32_t>(data);
  WorldCache* cache = Cache();
  Role* rider = cache ? cache->Role.Get() : nullptr;
  if (!skinId || !rider) return;
  const auto& skins = TableHelper::AllTables().roleSkin;
  // Skin id and material are both checked before the rider is touched, so a request that fails
  // leaves the current look unchanged.
  if (!skins.Has(Halden::Excel2Json::Export::TableColumns::Id, *skinId)) {
    engine::Log::Error("skin change: no skin ", *skinId, " in the tables");
    return;
  }
  const std::string& name = skins(Halden::Excel2Json::Export::TableColumns::Id, *skinId).Mat;
  const engine::MaterialRef* material = cache->RoleDatabase ? cache->RoleDatabase->MaterialDatabase.Get(name) : nullptr;
  if (!material) {
    engine::Log::Error("skin change: the rider has no material \"", name, "\"");
    return;
  }
  if (RoleSkin* skin = rider->RoleSkin.Get()) skin->SetMaterial(*material);
  // The new materials start without a flash.
  if (RimEffectPro* rim = rider->RimEffect.Get()) rim->Clear();
}

// ---- PetChangeSystem ----

bool PetChangeSystem::ShowPet(State& state, int32_t petId) {
  // Returns false when the pet was never built or its object has gone since; the caller then goes
  // on to a build. On success it also sends the notice that ends the loading.
  auto it = state.pets.find(petId);
  Pet* pet = it == state.pets.end() ? nullptr : it->second.Get();
  if (!pet) return false;
  WorldCache* cache = WorldCache::Instance();
  pet->Owner().SetActive(true);
  if (Moto* moto = cache->Moto.Get()) {
    pet->GetTransform().SetParent(&moto->GetTransform(), false);
    pet->GetTransform().SetLocalPosition(GameConfig::PetOffset);
  }
  cache->Pet = pet;
  EventCenter::Instance()->Notice(EventID::OnChangedPetLoadingEnd);
  return true;
}

void PetChangeSystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::ChangePet) return;
  const ChangePetMessage* msg = DataAs<ChangePetMessage>(data);
  if (!msg) return;
  // All negative ids mean that no pet rides. Folding them into -1 keeps the comparisons with
  // wanted simple: -7 and -1 are the same request.
  const int32_t petId = msg->Pet < 0 ? -1 : msg->Pet;
  WorldCache* cache = WorldCache::Instance();
  Pet* current = cache->Pet.Get();
  State& state = *state_;
  if (current && current->PetId == petId) {
    state.wanted = petId;  // an older build still under way no longer wins
    return;
  }
  auto* center = EventCenter::Instance();
  center->Notice(EventID::OnChangedPetLoadingStart);
  state.wanted = petId;
  if (current) {
    // Put away, hidden, for a later change back.
    current->Owner().SetActive(false);
    // Taken off the motorbike as well as hidden, so that a motorbike swap, which destroys the old
    // motorbike, does not reach a pet kept for later.
    current->GetTransform().SetParent(nullptr, true);
    state.pets[current->PetId] = current;
    cache->Pet = nullptr;
  }
  if (petId < 0) {
    // Going without a pet needs no build, so the loading that was just announced ends here.
    center->Notice(EventID::OnChangedPetLoadingEnd);
    return;
  }
  if (ShowPet(state, petId)) return;
  // A second build of the same pet is never started. Take requests for 3, 5 and 3 again while both
  // are being built: wanted ends at 3, pet 5 is stored hidden when it arrives, and pet 3 shows
  // itself.
  if (state.building.count(petId)) return;  // it shows when it arrives
  int32_t level = 1;
  try {
    level = SaveData::GetPetData(petId).Level;
  } catch (const std::exception& e) {
    engine::Log::Error("pet change: ", e.what());
    // The start of loading has been announced by now, so each failing path must also announce its
    // end, or listeners would wait on.
    center->Notice(EventID::OnChangedPetLoadingEnd);
    return;
  }
  std::weak_ptr<State> weak = state_;
  engine::InstanceHandle handle;
  // The system may be gone when the pet arrives: the build then leaves the pet where it is.
  try {
    PetBuilder::BuildPetAsync(petId, level, [weak, petId](Pet* pet) {
      auto shared = weak.lock();
      if (!shared) return;
      // The pet is filed under its id whether or not it still wins. ShowPet finds it there, and a
      // later change back needs no new build.
      shared->building.erase(petId);
      shared->pets[petId] = pet;
      if (shared->wanted == petId) ShowPet(*shared, petId);
      else pet->Owner().SetActive(false);  // a newer request won: kept for later
    }, handle);
  } catch (const std::exception& e) {
    // A pet the tables cannot build (a level outside its skills, a bad argument): none rides.
    engine::Log::Error("pet change: ", e.what());
    // The id is not yet marked as building at this point, so a later request for the same pet
    // tries again.
    center->Notice(EventID::OnChangedPetLoadingEnd);
    return;
  }
  state.building.insert(petId);
  cache->AddHandle(handle);
}

}  // namespace Korvane
