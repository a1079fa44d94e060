#pragma once
// The game scene's start-up. StartIn turns the level request into the world cache (hit points,
// difficulty, motorbike, song, chart, scene type), runs the level build queue, and when the
// queue completes sets up the cut-scenes and starts the game, first waiting for the level's
// loading task when one still runs. During the first levels of a run it also measures the
// frame rate over a fixed window and derives the render scale from it.
//
// The rules are static functions over plain inputs so that each can be checked on its own; the
// component gathers their inputs from the game's services.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/tables/table_rows.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/scenery/scene_script.h"
#include "gameplay/world/load_command.h"

namespace engine {
class SceneObject;
}

namespace Korvane {

class WorldCache;
class EntryCg;
class DriveStartCG;
class EndCG;
class FollowCamera;
class CameraRush;

struct StartInOptions {
  LevelDifficulty Difficulty = LevelDifficulty::Normal;
  Korvane::LoadSceneType LoadSceneType = Korvane::LoadSceneType::NormalScene;
  int32_t LevelHp = 3;
};

// What the difficulty choice looks at.
struct DifficultyInputs {
  bool IsTutorialLevel = false;
  bool IsReturningUser = false;
  bool FromSplashRecommend = false;
  std::string SrTutorialText;  // rc_is_sr_toturial
  LevelDifficulty StartValue = LevelDifficulty::Normal;
  std::optional<LevelDifficulty> TableValue;  // the song's row of the chart difficulty table
  std::string DifficultyTypeText;             // rc_difficulty_type
  int32_t ChangeDif1 = -1;                    // rc_change_dif_1 (-1: 3)
  int32_t ChangeDif2 = -1;                    // rc_change_dif_2 (-1 or -2: 6)
  int32_t SongPosition = 0;                   // in the valid song list
};

// What the new-motorbike offer looks at.
struct MotorOfferInputs {
  bool IsReturningUser = false;
  std::string OldUserIgnoreText;  // rc_old_user_moto_gift_is_ignore
  bool DeliveryFlag = false;      // the channel's NewMotorDeliveryFlag
  int32_t FirstRemote = -1;       // rc_num_moto_gift_show (-1: the channel's)
  int32_t FirstChannel = 0;       // NewMotorDeliveryFirstPopUpCount
  int32_t Gap = 0;                // NewMotorDeliveryPopUpGap
  int32_t AskCount = 0;           // NewMotorDeliveryAskPopUpCount (n)
  bool HasCandidate = false;
  bool FromSplashRecommend = false;
  std::string OldUserShowText;  // rc_old_user_moto_gift_show
};

struct MotorOfferDecision {
  bool Offer = false;
  std::optional<int32_t> NewAskCount;  // the count to store; unset: unchanged
};

// The screens, the map packs and the level flow the start-up calls on. Each is optional: an
// unset one does nothing (a headless run, a test), an unset map source reads as no saved map
// and an unset returning-user test as a new player.
struct StartInServices {
  // The map index to use for a loop-scene index: the index, the next saved above it, the
  // first saved, or -1 when none is saved.
  std::function<int32_t(int32_t loopSceneIndex)> AvailableMapIndex;
  std::function<void()> CloseAllPanels;
  std::function<void()> OpenGamePanel;
  // The tutorial level's first tip (language key, seconds; -1 no limit).
  std::function<void(int key, float seconds)> ShowNpcTip;
  // The locked motorbikes of grade 1 or 2 that may be offered, in table order.
  std::function<std::vector<int32_t>()> GiftMotors;
  // The channel's setting row; none: no offer.
  std::function<const Halden::Excel2Json::Export::TableChannelSetting*()> ChannelSetting;
  std::function<void(int32_t motorId)> OpenNewMotorDelivery;
  // Whether the player has played before (GameLogic::IsReturningUser).
  std::function<bool()> IsReturningUser;
  // Starts loading a song's clip ahead of its level (GameLogic::PreloadSongClip).
  std::function<void(const std::string& musicId)> PreloadSongClip;
  // Hides the loading view when it shows, as the game panel opens.
  std::function<void()> HideLoadingView;

  static StartInServices& Current();
};

class StartIn : public engine::Component {
 public:
  // The scene's marker objects by name.
  static constexpr const char* kModelStage = "ModelStage";
  static constexpr const char* kCurtain = "Curtain";
  static constexpr const char* kFollowCamera = "FollowCamera";
  // The rush push moves an object of the camera rig, between its shake and its camera.
  static constexpr const char* kCameraRush = "FollowCamera/Shake/Rush";
  static constexpr const char* kEntryCg = "EntryCg";
  static constexpr const char* kDriveStartCG = "DriveStartCG";
  // The end cut-scene stands below the road's end marker, which the road build moves there.
  static constexpr const char* kEndCG = "Env_End/EndCG";

  // Switch texts of the remote configuration.
  static constexpr std::string_view kSwitchOn = "on";
  static constexpr std::string_view kSwitchOff = "off";
  // rc_difficulty_type: Hard, Easy, Normal, Hard, by song position.
  static constexpr std::string_view kDifficultyTexts[5] = {"hard", "easy", "normal", "hard_all",
                                                           "by_position"};
  // rc_new_scene_show_type markers.
  static constexpr std::string_view kNormalSceneMarker = "normal";
  static constexpr std::string_view kLoopSceneMarker = "loop";
  // The preference that holds the loop-scene index (as text).
  static constexpr const char* kLoopSceneIndexKey = "LoopSceneIndex";
  static constexpr int kCurtainTextKey = 1021001;
  static constexpr int kTutorialTipKey = 1015001;
  static constexpr float kFrameMeasureWindow = 20.f;  // seconds

  // Scene fields.
  engine::ClipPtr Song;
  std::string MusicJsonText;
  LevelDifficulty DifficultyType = LevelDifficulty::Normal;
  int32_t MotoId = 1;
  engine::Ref<engine::SceneObject> Begin;
  engine::Ref<engine::SceneObject> End;
  engine::Ref<Korvane::EntryCg> EntryCg;
  engine::Ref<DriveStartCG> StartCg;
  engine::Ref<Korvane::EndCG> EndCg;
  engine::Ref<Korvane::FollowCamera> FollowCamera;
  engine::Ref<Korvane::CameraRush> CameraRush;
  engine::Ref<engine::SceneObject> ModelStage;
  bool IsTest = false;
  engine::Ref<engine::SceneObject> Curtain;
  std::string CurtainTxt;
  bool WaitingStart = false;

  // ---- Rules ----
  // 3, or a positive rc_max_heart_in_normal_level capped at 3 on a level without boss.
  static int32_t ChooseLevelHp();
  static LevelDifficulty ChooseDifficulty(const DifficultyInputs& in);
  // The difficulty of the song's row in the chart difficulty table; none when the song has no
  // row, and none (with the reason logged) when its row names no usable difficulty type.
  [[nodiscard]] static std::optional<LevelDifficulty> ReadTableDifficulty(const std::string& musicId);
  // From rc_new_scene_show_type's markers.
  static Korvane::LoadSceneType ChooseLoadSceneType();
  // GameConfig.LoopSceneIndex from the stored preference; a value that is not an integer
  // leaves it as it was.
  static void ReadLoopSceneIndex();
  // Due rule of the offer: at n = first, then every `gap` starts after; a gap of 0 or below
  // never repeats. An offer restarts n at 0 (the next is due at the first count again), but
  // with a gap of 0 or below it moves n past the first count, so that offer stays the only one.
  static bool IsOfferDue(int32_t n, int32_t first, int32_t gap);
  static MotorOfferDecision DecideMotorOffer(const MotorOfferInputs& in);
  // The motorbikes an offer may bring: the valid ones of the motor table that the save shows
  // locked, of grade 1 or 2, in table order.
  static std::vector<int32_t> GetGiftMotors();
  // The style database's buildings and the music road of the built level, as the style's
  // scene scripts are given them (what is missing stays empty).
  static SceneScriptLevel ScriptLevelOf(const WorldCache& cache);
  // While GameConfig::IsFirstLoad (the start-up loaded the application's core set): loads the
  // first-level core set in the background and hands its level UI to the screens. A load
  // that fails is logged and tried again at the next level start.
  static void LoadFirstLevelCoreSources();

  // ---- Without a scene component (tools, benchmarks, build tests) ----
  // Fills the world cache (engine::EngineError when the level request has no song and chart)
  // and runs the build queue; `completed` or `failed` answers (a queue may answer inside this
  // call). The caller keeps the returned queue alive while a step waits.
  static std::shared_ptr<LoadCommandQueue> Start(const StartInOptions& options,
                                                 std::function<void()> completed,
                                                 ILoadCommand::FailAction failed);
  static void FillWorldCache(WorldCache& cache, const StartInOptions& options);

  // ---- The component ----
  // Takes the markers of the loaded game scene by name.
  void FindSceneObjects();
  // The boot: hit points, cache, scene type and the build queue.
  void Boot();
  void OnLoadQueueComplete();
  void StartGame();
  void OpenGamePanel();
  void TryOfferNewMotor();
  // One frame of the frame-rate measurement.
  void MeasureFrame(float dt);

  bool Booted() const { return queue_ != nullptr; }
  bool Started() const { return started_; }
  bool FrameMeasureOn() const { return frameMeasureOn_; }
  const std::string& Failure() const { return failure_; }
  // Called once the game has started (after the loading task, if any).
  std::function<void()> OnGameStarted;
  // Called as each step of the build queue completes (set before the boot: the first steps
  // may complete inside it).
  std::function<void(const ILoadCommand& step)> OnBuildStep;

 protected:
  void OnAdded() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  float frameMeasureElapsed_ = 0.f;
  int32_t frameMeasureCount_ = 0;
  bool frameMeasureOn_ = true;
  bool started_ = false;
  bool panelPending_ = false;
  uint64_t panelFrame_ = 0;  // the frame the game started in
  std::shared_ptr<LoadCommandQueue> queue_;
  engine::Subscription buildSteps_;
  std::string failure_;
};

}  // namespace Korvane
