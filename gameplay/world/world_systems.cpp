#include "gameplay/world/world_systems.h"

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/rider/role.h"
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

template <typename T>
const T* DataAs(const std::any& data) {
  return std::any_cast<T>(&data);
}

}  // namespace

// ---- PlayerDeathSystem ----

void PlayerDeathSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::Dead) return;
  if (GameManager::HasInstance() && GameManager::Instance()->LevelDone) return;
  WorldCache* cache = Cache();
  if (cache) {
    MusicRoad* road = cache->MusicRoad.Get();
    if (road && road->HasPlayClip) road->PauseSong();
    // The rider stays where it fell: on the carrier rather than on the motorbike.
    Character* carrier = cache->Character.Get();
    Role* rider = cache->Role.Get();
    if (carrier && rider) rider->GetTransform().SetParent(&carrier->GetTransform(), true);
  }
  CancelTimers();
  TimerManager* timers = TimerManager::Instance();
  for (const DeadSparkFxData& row : SparkFxData)
    sparkTimers_.push_back(timers->WaitUpdateTimeToDo(row.Delay, [row] { PlaySparkFx(row); }));
  followUp_ = timers->WaitUpdateTimeToDo(kFollowUpDelay, [] { FollowUp(); });
}

void PlayerDeathSystem::PlaySparkFx(const DeadSparkFxData& row) {
  WorldCache* cache = Cache();
  Character* carrier = cache ? cache->Character.Get() : nullptr;
  if (!carrier || !FxManager::HasInstance()) return;
  FxPoolObject* fx = FxManager::Instance()->GetFx(kSparkFxId);
  if (!fx) return;
  fx->Play();
  const engine::Transform& t = carrier->GetTransform();
  fx->PlayAt(t.TransformPoint(row.Offset), t.Rotation(), true);
}

void PlayerDeathSystem::FollowUp() {
  if (GameManager::HasInstance() && GameManager::Instance()->IsTutorialLevel) {
    LevelServices::ShowNpcTipsById(kTutorialTipKey, kTutorialTipSeconds);
    EventCenter::Instance()->Notice(EventID::GameRevivel);
    return;
  }
  WorldCache* cache = Cache();
  const Character* carrier = cache ? cache->Character.Get() : nullptr;
  const float progress = carrier ? carrier->Progress : 0.f;
  // The holder is made on first use, so an unset remote value reads as its default.
  const float revivalPercent = ABTest::Instance().rc_revival_percent;
  if (revivalPercent < progress) {
    LevelServices::OpenPanel(kRevivalPanel);
  } else {
    EventCenter::Instance()->Notice(EventID::GameFail, GameFailMessage{true});
  }
}

void PlayerDeathSystem::CancelTimers() {
  for (auto& timer : sparkTimers_)
    if (timer) timer->ClearAction();
  sparkTimers_.clear();
  if (followUp_) followUp_->ClearAction();
  followUp_.reset();
}

void PlayerDeathSystem::OnDispose() { CancelTimers(); }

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

MotoEngine* EngineSound(WorldCache& cache) {
  Moto* moto = cache.Moto.Get();
  return moto ? moto->MotoEngine.Get() : nullptr;
}

}  // namespace

void GamePauseSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::GamePause) return;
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
  const float speed = entry ? entry->MovingSpeed : 0.f;
  auto* center = EventCenter::Instance();
  switch (cache->LoadSceneType) {
    case LoadSceneType::LoopScene:
      if (drive) drive->PlayInPlace(speed);
      center->Notice(EventID::StartMoving);
      break;
    case LoadSceneType::NormalScene:
      if (entry) entry->FinishEntry();
      if (drive) {
        Character* carrier = cache->Character.Get();
        const engine::Vec3 from = carrier ? carrier->GetTransform().Position() : engine::Vec3(0.f);
        drive->Play(speed, from, engine::Vec3(0.f));
      } else {
        // Without the run-up the ride starts at once.
        center->Notice(EventID::StartMoving);
      }
      break;
  }
  center->Notice(EventID::TutorialNotice, TutorialNoticeType::OnGameStart);
  if (Pet* pet = cache->Pet.Get()) {
    pet->InitializeBehaviour();
    pet->EnableBehaviour();
  }
  center->Notice(EventID::OnStartGame);
  LevelServices::ReportLevelStart();
}

void BackToMainSystem::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::OnBackMain) return;
  WorldCache* cache = Cache();
  if (!cache) return;
  if (Character* carrier = cache->Character.Get()) carrier->StopMoving();
  if (MusicRoad* road = cache->MusicRoad.Get()) road->PauseSong();
  if (Moto* moto = cache->Moto.Get()) moto->DisableSteering();
  SwitchFollowCameraOff(*cache);
}

// ---- SongProgressTriggerSystem ----

void TriggerProcessData::Trigger() {
  IsTrigger = true;
  if (OnTrigger) OnTrigger();
}

void SongProgressTriggerSystem::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::OnSongProgressChanged) return;
  float progress = 0.f;
  if (const float* f = DataAs<float>(data)) progress = *f;
  else if (const double* d = DataAs<double>(data)) progress = static_cast<float>(*d);
  else return;
  // Index walk: a trigger may add rows.
  for (size_t i = 0; i < TriggerProcessDatas.size(); ++i) {
    std::shared_ptr<TriggerProcessData> row = TriggerProcessDatas[i];
    if (row && !row->IsTrigger && row->Process <= progress) row->Trigger();
  }
}

void SongProgressTriggerSystem::OnDispose() {
  for (auto& row : TriggerProcessDatas)
    if (row) row->Dispose();
  TriggerProcessDatas.clear();
}

// ---- MotorSwapSystem ----

namespace {

// What a swap captured when the request arrived.
struct SwapRequest {
  const TableMoto* row = nullptr;
  std::function<void()> callback;
  engine::Ref<Moto> oldMoto;
  engine::Ref<Role> role;
  engine::Ref<Character> character;
  engine::Ref<EntryCg> entryCg;
  engine::Ref<DriveStartCG> driveStart;
  engine::Ref<Pet> pet;
};

void CompleteSwap(const SwapRequest& r, Moto* moto) {
  WorldCache* cache = Cache();
  Character* carrier = r.character.Get();
  if (carrier) moto->GetTransform().SetParent(&carrier->GetTransform(), false);
  ObjectChores::Reset(moto->GetTransform());
  ObjectChores::SetLayer(moto->Owner(), LoadPlayerCommand::kPlayerLayer);
  if (cache) cache->Moto = moto;
  if (Role* rider = r.role.Get()) {
    rider->OnMotorChanged(*r.row);
    engine::SceneObject* body = moto->RiderSeat();
    rider->GetTransform().SetParent(&body->GetTransform(), false);
    ObjectChores::Reset(rider->GetTransform());
    ObjectChores::SetLayer(rider->Owner(), r.row->IsShowRole ? LoadPlayerCommand::kPlayerLayer
                                                                    : LoadPlayerCommand::kHiddenRiderLayer);
  }
  if (Pet* pet = r.pet.Get()) {
    pet->GetTransform().SetParent(&moto->GetTransform(), false);
    pet->GetTransform().SetLocalPosition(GameConfig::PetOffset);
  }
  if (carrier) carrier->Moto = moto;
  if (EntryCg* entry = r.entryCg.Get()) entry->RestoreRideState();
  if (DriveStartCG* drive = r.driveStart.Get()) drive->OnMotorChanged(MotoTarget::Of(moto));
  if (Moto* old = r.oldMoto.Get()) {
    // The pet and rider moved already; the old motorbike goes alone.
    if (old != moto) old->GetEngine().Destroy(&old->Owner());
  }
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
    request->row = &TableHelper::AllTables().FindTableMotoById(msg->MotorId);
  } catch (const std::exception& e) {
    engine::Log::Error("motor swap: ", e.what());
    return;
  }
  request->callback = msg->CallBack;
  request->oldMoto = cache->Moto;
  request->role = cache->Role;
  request->character = cache->Character;
  request->entryCg = cache->EntryCg;
  request->driveStart = cache->DriveStartCG;
  request->pet = cache->Pet;
  engine::InstanceHandle handle = MotorBuilder::BuildMotorAsync(
      msg->MotorId, cache->GetMotoCurveData(), [request](Moto* moto) { CompleteSwap(*request, moto); });
  cache->AddHandle(handle);
}

// ---- SongResultReportSystem ----

namespace {

SongEntryScene EntryScene(StartFromType from) {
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

}  // namespace

void SongResultReportSystem::OnCreate() {
  WorldCache* cache = WorldCache::Instance();
  cache->SongResultReportData = std::make_shared<SongResultEventReportData>();
  if (GameManager::HasInstance()) cache->SongResultReportData->TriggerScene = EntryScene(GameManager::Instance()->StartFromType);
}

void SongResultReportSystem::HandleEvent(EventID eventId, const std::any&) {
  WorldCache* cache = Cache();
  if (!cache || !cache->SongResultReportData) return;
  SongResultEventReportData& data = *cache->SongResultReportData;
  switch (eventId) {
    case EventID::GameRevivel:
      ++data.ReviveNum;
      return;
    case EventID::OnPauseRetry:
    case EventID::OnPauseBackMain:
      data.IsBreakReturn = true;
      break;
    case EventID::OnGameWin:
      data.IsWin = true;
      break;
    case EventID::OnGameFail:
      data.IsWin = false;
      break;
    default:
      return;
  }
  Report(*cache, data);
}

void SongResultReportSystem::Report(WorldCache& cache, SongResultEventReportData& data) {
  if (GameManager::HasInstance()) data.MusicId = GameManager::Instance()->LevelMusicId;
  if (const Character* carrier = cache.Character.Get()) {
    data.CurrentDuration = carrier->FollowTime;
    data.TotalDuration = carrier->Duration;
  }
  if (cache.ScoreBlackboard) data.MissRate = cache.ScoreBlackboard->MissRate();
  LevelServices::ReportLevelResult(data);
}

// ---- PetChangeSystem ----

bool PetChangeSystem::ShowPet(int32_t petId) {
  auto it = pets_->find(petId);
  Pet* pet = it == pets_->end() ? nullptr : it->second.Get();
  if (!pet) return false;
  WorldCache* cache = WorldCache::Instance();
  Pet* shown = cache->Pet.Get();
  if (shown && shown != pet) shown->Owner().SetActive(false);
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
  const int32_t petId = msg->Pet;
  if (ShowPet(petId)) return;
  int32_t level = 1;
  try {
    level = SaveData::GetPetData(petId).Level;
  } catch (const std::exception& e) {
    engine::Log::Error("pet change: ", e.what());
    return;
  }
  std::weak_ptr<PetCache> cacheOfPets = pets_;
  engine::InstanceHandle handle;
  // The system may be gone when the pet arrives: the build then leaves the pet where it is.
  PetBuilder::BuildPetAsync(petId, level, [this, cacheOfPets, petId](Pet* pet) {
    auto pets = cacheOfPets.lock();
    if (!pets) return;
    (*pets)[petId] = pet;
    ShowPet(petId);
  }, handle);
  WorldCache::Instance()->AddHandle(handle);
}

}  // namespace Korvane
