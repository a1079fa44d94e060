/*
 * Prepares a level from the pending request, remote settings and scene markers, puts the result in
 * the shared WorldCache and runs a queue of build commands on it. Boot fills the cache and starts
 * the queue; its completion sets up the camera sequences, scene script and elements, then starts
 * the game or waits for a loading task. OnUpdate ends that wait, opens the game panel on a later
 * frame than the start and measures the frame rate. Start does the cache and queue part from given
 * options alone. Boot copies the component's scene references as they are, so these have to be set
 * before it runs.
 */
#include "gameplay/play/start_in.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/math/random.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/cameras/actor_targets.h"
#include "gameplay/cameras/camera_rush.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/end_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/loading_task_interface.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/scenery/scene_script.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/next_song_selector.h"
#include "gameplay/world/element_generator.h"
#include "gameplay/world/level_build_queue.h"
#include "gameplay/world/music_road.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

namespace {

engine::SceneObject* FindMarker(std::string_view name) { return engine::Engine::Current().Find(name); }

template <typename T>
T* FindOn(const char* name) {
  // Null means either that no object has this name or that the object lacks the component; callers
  // cannot tell the two apart.
  engine::SceneObject* object = FindMarker(name);
  return object ? object->Get<T>() : nullptr;
}

using Halden::Excel2Json::Export::TableHelper;

// Null when no instance exists, in which case callers keep their built-in defaults.
ABTest* Remote() { return ABTest::HasInstance() ? &ABTest::Instance() : nullptr; }

bool Contains(std::string_view text, std::string_view marker) {
  // An empty marker would be found in every text, so it is refused and counts as not contained.
  return !marker.empty() && text.find(marker) != std::string_view::npos;
}

}  // namespace

// Collects pointers into the cache's style and road without taking ownership. Whatever is missing
// leaves its fields at their defaults, and OnLoadQueueComplete hands the result to scene script
// parts.
SceneScriptLevel StartIn::ScriptLevelOf(const WorldCache& cache) {
  SceneScriptLevel level;
  if (cache.LevelStyleDatabase) level.Buildings = &cache.LevelStyleDatabase->Buildings;
  if (MusicRoad* road = cache.MusicRoad.Get()) {
    level.Road = road->SampleData.get();
    level.RoadObject = &road->Owner();
    level.BlueMat = road->BlueMat;
    level.RedMat = road->RedMat;
    level.Audio = road->AudioSource.Get();
  }
  return level;
}

StartInServices& StartInServices::Current() {
  // One shared set of callbacks for the whole program. Some may be unset, so each is tested before
  // it is called.
  static StartInServices services;
  return services;
}

// ---- Rules ----

std::optional<LevelDifficulty> StartIn::ReadTableDifficulty(const std::string& musicId) {
  if (musicId.empty() || !TableHelper::IsLoaded()) return std::nullopt;
  const auto& table = TableHelper::AllTables().noteJsonDifficulty;
  // Most songs have no row: their start value stands, and that is nothing to report.
  if (!table.Has(Halden::Excel2Json::Export::TableColumns::Name, musicId)) return std::nullopt;
  const auto& row = table(Halden::Excel2Json::Export::TableColumns::Name, musicId);
  try {
    // The type's Id is used directly as the enum value, so the table's ids have to agree with the
    // numbers of LevelDifficulty.
    if (const auto* type = row.__DifficultyType()) return static_cast<LevelDifficulty>(type->Id);
    engine::Log::Warning("start-up: the chart difficulty row of ", musicId,
                         " names no difficulty type; the level's start value is used");
  } catch (const std::exception& e) {
    engine::Log::Error("start-up: the chart difficulty row of ", musicId, " cannot be followed (",
                       e.what(), "); the level's start value is used");
  }
  return std::nullopt;
}

// The remote value can lower the hearts but not raise them: 2 gives 2, 5 is cut to 3, and zero or
// less leaves 3. Boss levels skip the remote value and keep 3.
int32_t StartIn::ChooseLevelHp() {
  int32_t hp = 3;
  int32_t bossId = 0;
  if (!GameConfig::IsBossLevel(GameConfig::GetComingLevelNumber(), bossId)) {
    const ABTest* remote = Remote();
    if (remote && remote->rc_max_heart_in_normal_level > 0) hp = remote->rc_max_heart_in_normal_level;
    hp = std::min(hp, 3);
  }
  return hp;
}

// The first matching rule wins: a tutorial level, then a returning user coming from the splash
// recommendation with the switch on, then the remote text, and last the table's value or the
// level's own start value.
LevelDifficulty StartIn::ChooseDifficulty(const DifficultyInputs& in) {
  if (in.IsTutorialLevel) return LevelDifficulty::Tutorial;
  if (in.IsReturningUser && in.FromSplashRecommend && in.SrTutorialText == kSwitchOn)
    return LevelDifficulty::Tutorial;
  const LevelDifficulty start = in.TableValue.value_or(in.StartValue);
  const std::string_view text = in.DifficultyTypeText;
  // A recognised remote text overrides the table. A text that matches none of the five falls
  // through to the start value at the end.
  if (text == kDifficultyTexts[0]) return LevelDifficulty::Hard;
  if (text == kDifficultyTexts[1]) return LevelDifficulty::Easy;
  if (text == kDifficultyTexts[2]) return LevelDifficulty::Normal;
  if (text == kDifficultyTexts[3]) return LevelDifficulty::Hard;
  if (text == kDifficultyTexts[4]) {
    // With both bounds at their defaults, song positions 0 to 2 are Easy, 3 to 5 Normal and 6
    // upwards Hard. A second bound not above the first leaves no position for Normal.
    const int32_t first = in.ChangeDif1 == -1 ? 3 : in.ChangeDif1;
    // The remote default of the second bound is -2: it means 6 like -1, or no song would be Normal.
    const int32_t second = in.ChangeDif2 == -1 || in.ChangeDif2 == -2 ? 6 : in.ChangeDif2;
    if (in.SongPosition < first) return LevelDifficulty::Easy;
    if (in.SongPosition < second) return LevelDifficulty::Normal;
    return LevelDifficulty::Hard;
  }
  return start;
}

LoadSceneType StartIn::ChooseLoadSceneType() {
  const ABTest* remote = Remote();
  const std::string text = remote ? remote->rc_new_scene_show_type : std::string();
  // The normal marker is looked for first, so a text holding both markers gives the normal scene,
  // as does a text with neither or a missing remote.
  if (Contains(text, kNormalSceneMarker)) return LoadSceneType::NormalScene;
  if (Contains(text, kLoopSceneMarker)) return LoadSceneType::LoopScene;
  return LoadSceneType::NormalScene;
}

// Takes over the stored index only when the whole text is a valid integer; otherwise
// GameConfig::LoopSceneIndex keeps its current value.
void StartIn::ReadLoopSceneIndex() {
  const std::string text = Halden::PlayerPrefTools::GetString(kLoopSceneIndexKey, std::string());
  if (text.empty()) return;
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end check refuses trailing text: "12a" parses as 12 but stops before the end. A number too
  // large for int32_t is reported through ec.
  if (ec != std::errc() || ptr != end) {
    engine::Log::Warning("start-up: loop-scene index \"", text, "\" is not an integer; ignored");
    return;
  }
  GameConfig::LoopSceneIndex = value;
}

bool StartIn::IsOfferDue(int32_t n, int32_t first, int32_t gap) {
  // With first 3 and gap 2, offers are due at 3, 5, 7 and so on; with a gap of zero or less, only
  // at 3. Testing the gap first also keeps the modulo from dividing by zero.
  if (n > first) return gap > 0 && (n - first) % gap == 0;
  return n == first;
}

// Decides without side effects; TryOfferNewMotor saves the count and opens the offer. An empty
// result means no offer and an unchanged count, while the other results carry the count to store.
MotorOfferDecision StartIn::DecideMotorOffer(const MotorOfferInputs& in) {
  if (in.IsReturningUser && in.OldUserIgnoreText == kSwitchOn) return {};
  if (!in.DeliveryFlag) return {};
  const int32_t first = in.FirstRemote == -1 ? in.FirstChannel : in.FirstRemote;
  // A due count without a candidate is passed over and not held: with first 3 and gap 2, asking at
  // 3 stores 4, and the next due count is 5.
  if (!IsOfferDue(in.AskCount, first, in.Gap) || !in.HasCandidate) return {false, in.AskCount + 1};
  // The count is left alone here, so the offer stays due and can appear at a later start that does
  // not come from the splash recommendation.
  if (in.FromSplashRecommend && in.OldUserShowText == kSwitchOff) return {};
  // The count restarts so the next offer falls due at the first count again; without a gap
  // there is no next offer, so the count moves past the first count, where nothing is due.
  if (in.Gap <= 0) return {true, first < std::numeric_limits<int32_t>::max() ? first + 1 : first};
  // With a first count of 3, the next three asks store 1, 2 and 3, and the fourth one offers
  // again.
  return {true, 0};
}

// Lists the valid motors that are still locked and have grade id 1 or 2, in table order. The
// result may be empty.
std::vector<int32_t> StartIn::GetGiftMotors() {
  std::vector<int32_t> locked;
  for (const MotoData& motor : SaveData::GetLockedMotors()) locked.push_back(motor.MotoId);
  std::vector<int32_t> gifts;
  for (const auto* row : Halden::Excel2Json::Export::TableExtension::GetValidMotors(TableHelper::AllTables().moto)) {
    const auto* grade = row->__Grade();
    // A row without a grade is skipped before its id is read.
    if (!grade || (grade->Id != 1 && grade->Id != 2)) continue;
    if (std::find(locked.begin(), locked.end(), row->Id) != locked.end()) gifts.push_back(row->Id);
  }
  return gifts;
}

// ---- Without a scene component ----

void StartIn::FillWorldCache(WorldCache& cache, const StartInOptions& options) {
  GameManager& request = *GameManager::Instance();
  request.LevelHp = options.LevelHp;
  // Checked before the first write to the cache, so a request without song data leaves the cache
  // as it was. LevelHp has already been set on the request by then.
  if (!request.HasLevelData())
    throw engine::EngineError("the level request has no song clip and chart");
  cache.SongClip = request.LevelClip;
  cache.ChartText = request.MusicJsonTxt;
  cache.MotorId = request.LevelMotoId;
  // A tutorial request overrides the difficulty given in the options.
  cache.Difficulty = request.IsTutorialLevel ? LevelDifficulty::Tutorial : options.Difficulty;
  cache.PetId = SaveData::CurrentEquipPet();
  cache.Begin = FindMarker(GameConfig::ENV_BEGIN);
  cache.End = FindMarker(GameConfig::ENV_FINISH);
  cache.ModelStage = FindMarker(kModelStage);
  cache.FollowCamera = FindOn<Korvane::FollowCamera>(kFollowCamera);
  cache.CameraRush = FindOn<Korvane::CameraRush>(kCameraRush);
  cache.EntryCg = FindOn<Korvane::EntryCg>(kEntryCg);
  cache.DriveStartCG = FindOn<DriveStartCG>(kDriveStartCG);
  cache.LoadSceneType = options.LoadSceneType;
}

std::shared_ptr<LoadCommandQueue> StartIn::Start(const StartInOptions& options,
                                                 std::function<void()> completed,
                                                 ILoadCommand::FailAction failed) {
  WorldCache& cache = *WorldCache::Instance();
  // This can throw before a queue exists; the exception then reaches the caller and not the failed
  // callback.
  FillWorldCache(cache, options);
  std::shared_ptr<LoadCommandQueue> queue = LevelBuildQueue::Create(cache);
  // Set before Execute, so that a failure during that call already finds its handler.
  queue->SetFailureHandler(std::move(failed));
  queue->Execute(std::move(completed));
  return queue;
}

// ---- The component ----

void StartIn::OnAdded() {
  if (LanguageManager::HasInstance()) CurtainTxt = LanguageManager::Instance().GetValue(kCurtainTextKey);
}

void StartIn::OnStart() { Boot(); }

void StartIn::FindSceneObjects() {
  Begin = FindMarker(GameConfig::ENV_BEGIN);
  End = FindMarker(GameConfig::ENV_FINISH);
  ModelStage = FindMarker(kModelStage);
  FollowCamera = FindOn<Korvane::FollowCamera>(kFollowCamera);
  CameraRush = FindOn<Korvane::CameraRush>(kCameraRush);
  EntryCg = FindOn<Korvane::EntryCg>(kEntryCg);
  StartCg = FindOn<DriveStartCG>(kDriveStartCG);
  EndCg = FindOn<EndCG>(kEndCG);
  Curtain = FindMarker(kCurtain);
}

void StartIn::Boot() {
  // An existing queue means that the build has been started, so a second call changes nothing.
  if (queue_) return;
  // MeasureFrame raises RecordDurdationLvNum after each measurement, so this limits how many
  // levels are measured: with a start value of 2, a count of 3 switches measuring off.
  if (GameConfig::StartDurdationLv < GameConfig::RecordDurdationLvNum) frameMeasureOn_ = false;

  GameManager& request = *GameManager::Instance();
  request.LevelHp = ChooseLevelHp();
  WorldCache& cache = *WorldCache::Instance();

  // One flag picks the source of song, chart and motor together, so the request's values are not
  // mixed with the component's own. IsTest forces the component's values even when a request is
  // present.
  const bool fromRequest = request.HasLevelData() && !IsTest;
  cache.SongClip = fromRequest ? request.LevelClip : Song;
  cache.ChartText = fromRequest ? request.MusicJsonTxt : MusicJsonText;
  cache.MotorId = fromRequest ? request.LevelMotoId : MotoId;

  const ABTest* remote = Remote();
  DifficultyInputs in;
  in.IsTutorialLevel = request.IsTutorialLevel;
  const StartInServices& services = StartInServices::Current();
  in.IsReturningUser = services.IsReturningUser && services.IsReturningUser();
  in.FromSplashRecommend = request.StartFromType == StartFromType::SplashRecommend;
  in.StartValue = DifficultyType;
  in.TableValue = ReadTableDifficulty(request.LevelMusicId);
  if (remote) {
    in.SrTutorialText = remote->rc_is_sr_toturial;
    in.DifficultyTypeText = remote->rc_difficulty_type;
    in.ChangeDif1 = remote->rc_change_dif_1;
    in.ChangeDif2 = remote->rc_change_dif_2;
  }
  // Without a music centre the position is 0, which counts as the first song for the
  // position-based difficulty.
  in.SongPosition = MusicCenter::HasInstance() ? MusicCenter::Instance()->GetMusicIndex(request.LevelMusicId) : 0;
  cache.Difficulty = ChooseDifficulty(in);

  if (!request.IsTutorialLevel && !request.LevelMusicId.empty())
    SaveData::AddLevelEnterTimes(request.LevelMusicId, true);

  cache.EntryCg = EntryCg;
  cache.DriveStartCG = StartCg;
  cache.Begin = Begin;
  cache.End = End;
  cache.ModelStage = ModelStage;
  cache.FollowCamera = FollowCamera;
  cache.CameraRush = CameraRush;
  cache.PetId = SaveData::CurrentEquipPet();

  ReadLoopSceneIndex();
  // The stored index is translated by the service, and -1 stands for no usable map, also when the
  // service is unset. A loop scene further needs the first tutorial level completed; otherwise the
  // scene stays normal and LoopSceneIndex is not replaced.
  const int32_t mapIndex =
      services.AvailableMapIndex ? services.AvailableMapIndex(GameConfig::LoopSceneIndex) : -1;
  cache.LoadSceneType = LoadSceneType::NormalScene;
  if (mapIndex != -1 && Halden::LocalSettings::IsTutorialLevel1Completed()) {
    GameConfig::LoopSceneIndex = mapIndex;
    cache.LoadSceneType = ChooseLoadSceneType();
  }

  queue_ = LevelBuildQueue::Create(cache);
  queue_->SetFailureHandler([this](const std::string& reason) {
    failure_ = reason;
    engine::Log::Error("level build: ", reason);
  });
  // The step and completion callbacks reach the component through this Ref and do nothing when it
  // yields null.
  engine::Ref<StartIn> self(this);
  buildSteps_ = queue_->StepCompleted.Subscribe([self](const ILoadCommand& step) {
    StartIn* start = self.Get();
    if (start && start->OnBuildStep) start->OnBuildStep(step);
  });
  queue_->Execute([self] {
    if (StartIn* start = self.Get()) start->OnLoadQueueComplete();
  });
}

// Runs when the queue reports completion. It reads the built objects from the cache, and each
// sequence is set up only if the component has it.
void StartIn::OnLoadQueueComplete() {
  GameManager::Instance()->LevelDone = false;
  WorldCache& cache = *WorldCache::Instance();
  const float speed = cache.FollowSpeed;
  CarrierTarget* carrier = CarrierTarget::Of(cache.Character.Get());
  Korvane::FollowCamera* camera = cache.FollowCamera.Get();
  Moto* moto = cache.Moto.Get();
  const LevelStyleDatabase* style = cache.LevelStyleDatabase.get();
  const bool normal = cache.LoadSceneType == LoadSceneType::NormalScene;

  if (Korvane::EntryCg* entry = EntryCg.Get()) {
    // Only the normal scene gets the road material and is switched on here; without a style an
    // empty material is passed. The loop scene needs just the camera and the carrier.
    if (normal) {
      entry->Setup(speed, carrier, camera, style ? style->RoadStyle.RoadMatBlue : engine::MaterialRef());
      entry->SwitchOn();
    } else {
      entry->SetupLoopScene(camera, carrier);
    }
  }
  if (DriveStartCG* drive = StartCg.Get()) {
    drive->Initialize();
    drive->Setup(carrier ? carrier->CarrierObject() : nullptr, MotoTarget::Of(moto), speed, camera);
  }
  if (EndCG* end = EndCg.Get()) {
    end->Initialize();
    if (carrier) end->Character = carrier;
  }

  if (normal && style && style->SceneScript) {
    // The style's scene script: its copy is initialised from the built level, then started.
    engine::SceneObject* script = GetEngine().Clone(*style->SceneScript);
    const SceneScriptLevel level = ScriptLevelOf(cache);
    for (SceneScript* part : script->GetAllInChildren<SceneScript>(true))
      if (!part->Level.Buildings && !part->Level.Road) part->Level = level;
    // The order matters: all parts have their level data first, then every IInitialize part is
    // initialised, and only then do the scene scripts run, each finishing AfterInitialize before
    // the next one starts.
    for (auto* part : script->GetAllInChildren<Halden::IInitialize<>>(true)) part->Initialize();
    for (SceneScript* part : script->GetAllInChildren<SceneScript>(true)) {
      part->Initialize();
      part->AfterInitialize();
    }
  }
  // The elements ahead are laid out before the ride starts.
  ElementGenerator::StartLevel(cache);

  const StartInServices& services = StartInServices::Current();
  if (services.CloseAllPanels) services.CloseAllPanels();
  // LoadingTask is a weak pointer, so an expired one means that there is nothing to wait for.
  // Otherwise OnUpdate polls the task and calls StartGame.
  if (GameManager::Instance()->LoadingTask.expired()) StartGame();
  else WaitingStart = true;
}

void StartIn::StartGame() {
  WaitingStart = false;
  GameManager& request = *GameManager::Instance();
  // Dropped so that the next level does not wait for a task that belongs to this one.
  request.LoadingTask.reset();
  GameConfig::IsFirstPlayGame = false;
  started_ = true;
  panelPending_ = true;  // opens on the next frame
  // OnUpdate compares the current frame number with this one, so the panel cannot open in the
  // frame in which the game starts.
  panelFrame_ = GetEngine().Time().FrameCount();
  // The next song's clip loads while this level plays, so the next level starts sooner.
  if (!request.IsTutorialLevel && !IsTest && MusicCenter::HasInstance())
    if (const NextSongSelector* next = MusicCenter::Instance()->NextSongSelector) {
      const std::string song = next->GetNextSong();
      if (const StartInServices& services = StartInServices::Current(); !song.empty() && services.PreloadSongClip)
        services.PreloadSongClip(song);
    }
  Halden::LocalSettings::SetString(Halden::StringPrefKey::lastMusicId, request.LevelMusicId, true);
  LoadFirstLevelCoreSources();
  if (OnGameStarted) OnGameStarted();
}

void StartIn::LoadFirstLevelCoreSources() {
  if (!GameConfig::IsFirstLoad) return;
  engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull();
  // Without a content catalogue there is nothing to load from; the next start asks again.
  if (!catalog) return;
  // Cleared before the load begins, so a level start during the load does not begin a second one.
  // A failed load sets it again.
  GameConfig::IsFirstLoad = false;
  auto handle = FirstLevelCoreSources::LoadAsync(*catalog);
  // The callback keeps its own copy of the handle and uses only shared objects, so it does not
  // depend on this component still existing.
  handle.OnCompleted([handle] {
    if (!handle.Succeeded()) {
      engine::Log::Warning("level start: the first-level core resources cannot be loaded (", handle.Error(),
                           "); they are tried again at the next level start");
      GameConfig::IsFirstLoad = true;
      return;
    }
    const FirstLevelCoreSources& sources = FirstLevelCoreSources::Instance();
    // Without an initialised UI manager the screens are skipped, and the load still counts as
    // succeeded.
    if (sources.loadLevelUIData && UIManager::HasInstance() && UIManager::Instance().IsInitialized()) {
      try {
        UIManager::Instance().InitializeLevelLoad(sources.loadLevelUIData);
      } catch (const std::exception& e) {
        engine::Log::Warning("level start: the first-level screens cannot be built (", e.what(), ")");
        // Leaves before the notice, so LoadResourceSucceed is not sent when building the screens
        // throws.
        return;
      }
    }
    GameConfig::IsLoadResourceError = false;
    Halden::EventCenter::Instance()->Notice(Halden::EventID::LoadResourceSucceed);
  });
}

// Takes away the loading view and the curtain before the game panel opens. A tutorial level then
// shows its tip, and any other level may offer a motor instead.
void StartIn::OpenGamePanel() {
  const StartInServices& services = StartInServices::Current();
  if (services.HideLoadingView) services.HideLoadingView();
  if (engine::SceneObject* curtain = Curtain.Get()) curtain->SetActive(false);
  if (services.OpenGamePanel) services.OpenGamePanel();
  if (GameManager::Instance()->IsTutorialLevel) {
    if (services.ShowNpcTip) services.ShowNpcTip(kTutorialTipKey, -1.f);
  } else {
    TryOfferNewMotor();
  }
}

// Gathers the inputs, lets DecideMotorOffer choose and carries out the result. Without remote
// settings or a channel setting, the matching inputs keep their defaults.
void StartIn::TryOfferNewMotor() {
  const StartInServices& services = StartInServices::Current();
  const ABTest* remote = Remote();
  MotorOfferInputs in;
  in.IsReturningUser = services.IsReturningUser && services.IsReturningUser();
  in.FromSplashRecommend = GameManager::Instance()->StartFromType == StartFromType::SplashRecommend;
  if (remote) {
    in.OldUserIgnoreText = remote->rc_old_user_moto_gift_is_ignore;
    in.FirstRemote = remote->rc_num_moto_gift_show;
    in.OldUserShowText = remote->rc_old_user_moto_gift_show;
  }
  if (const auto* channel = services.ChannelSetting ? services.ChannelSetting() : nullptr) {
    in.DeliveryFlag = channel->NewMotorDeliveryFlag;
    in.FirstChannel = channel->NewMotorDeliveryFirstPopUpCount;
    in.Gap = channel->NewMotorDeliveryPopUpGap;
  }
  in.AskCount = Halden::LocalSettings::GetInt(Halden::IntPrefKey::NewMotorDeliveryAskPopUpCount);
  const std::vector<int32_t> candidates = services.GiftMotors ? services.GiftMotors() : std::vector<int32_t>{};
  in.HasCandidate = !candidates.empty();
  const MotorOfferDecision decision = DecideMotorOffer(in);
  // Saved also when no offer is made, since the count is what brings the next offer closer.
  if (decision.NewAskCount)
    Halden::LocalSettings::SetInt(Halden::IntPrefKey::NewMotorDeliveryAskPopUpCount, *decision.NewAskCount, true);
  if (decision.Offer && services.OpenNewMotorDelivery) {
    // Offer is set only when HasCandidate was true, so the list has at least one entry to pick
    // from.
    const int pick = engine::Random::Shared().Range(0, static_cast<int>(candidates.size()));
    services.OpenNewMotorDelivery(candidates[static_cast<size_t>(pick)]);
  }
}

void StartIn::MeasureFrame(float dt) {
  frameMeasureElapsed_ += dt;
  ++frameMeasureCount_;
  // Measures once, after the window has filled, and passes on the average rate: 120 frames in 2
  // seconds give 60. The counters run on afterwards, but the cleared flag keeps them from being
  // used again.
  if (frameMeasureElapsed_ >= kFrameMeasureWindow && frameMeasureOn_) {
    frameMeasureOn_ = false;
    GameConfig::SetRenderScale(static_cast<float>(frameMeasureCount_) / frameMeasureElapsed_);
    ++GameConfig::RecordDurdationLvNum;
  }
}

void StartIn::OnUpdate() {
  // Comes before the waiting check below, so a game started there opens its panel in a later
  // update.
  if (panelPending_ && GetEngine().Time().FrameCount() > panelFrame_) {
    panelPending_ = false;
    OpenGamePanel();
  }
  if (WaitingStart) {
    const std::shared_ptr<ILoadingTask> task = GameManager::Instance()->LoadingTask.lock();
    // A task that has gone away locks to null and counts as done, so the level does not wait
    // forever.
    if (!task || task->IsDone()) StartGame();
  }
  MeasureFrame(static_cast<float>(GetEngine().Time().Delta()));
}

}  // namespace Korvane
