#pragma once
// The headless player: plays a built level from its start to its finish without a screen,
// with a stand-in for the player's finger.
//
// It boots the game scene's start-up (StartIn), which builds the level, sets up the
// cut-scenes and the element generator. While the entry cut-scene plays, the player looks at
// the start prompt; after EntrySeconds the driver taps (StartGame; with the in-game screen's
// input node, the tap goes to its start tip, which notices it): the run-up carries the rider
// onto the level road and StartMoving starts the ride. At the road's end FinishCG starts the
// end cut-scene, and GameWin follows 1.5 s later; the world then settles the win. A rider out
// of hit points crashes (Dead); 2 s later the level fails (GameFail, settled by the world) or
// the revival screen offers to ride on (GameRevivel, then the start tips resume the ride). The
// input drivers act at the start of each frame, before its fixed steps, and steer as a
// touch does: a finger pressed on the in-game screen's touch area and moved, through the
// engine's event system, the area's drag handlers, OnDragInput, the motorbike's steering.
//   autoplay  steers onto the lane of the next light tone and clear of obstacles
//   steer     replays a recording of (song time, drag) events
//   none      leaves the motorbike where it is
// A retry reloads the game scene; the player then builds and starts the level again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/math/types.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/chart/score_blackboard.h"
#include "gameplay/play/start_in.h"
#include "gameplay/world/load_command.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace Korvane {

class RideTrace;
class BossTrace;

class PointerHandleEvent;
class InputController;

// One event of a steering recording: at song time Time (seconds) a drag of Drag screen widths
// (right positive).
struct SteerEvent {
  float Time = 0.f;
  float Drag = 0.f;
};

// A recording that cannot be read: the file and line are in the message.
class SteerFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SteerRecording {
 public:
  static constexpr size_t kMaxBytes = 4u << 20;
  static constexpr size_t kMaxEvents = 1'000'000;
  // One "time drag" pair per line (seconds, screen widths); blank lines and lines starting
  // with '#' are skipped. Times must be finite, not negative and never decreasing; drags
  // finite, within ±100 screen widths.
  static std::vector<SteerEvent> Parse(std::string_view text, std::string_view source);
  static std::vector<SteerEvent> Read(const std::filesystem::path& file);
};

enum class PlayInput { None, Autoplay, Steer };

// One judgement as it happened.
struct PlayJudgement {
  float Time = 0.f;      // seconds of song
  const char* Result = "";  // "perfect", "great", "miss" or "hit" (an obstacle)
  int32_t Combo = 0;
  float RiderX = 0.f;
};

// A moment of the level's start or finish, for a trace.
struct PlayMoment {
  double Time = 0.0;  // seconds of level time since the boot
  std::string What;
};

struct PlayResult {
  int32_t Perfect = 0;
  int32_t Great = 0;
  int32_t Miss = 0;
  int32_t MaxCombo = 0;
  int32_t ObstacleHits = 0;
  int32_t BossHits = 0;  // by a boss's missile or mine
  size_t Elements = 0;      // of the level
  size_t LightTones = 0;    // of the level
  size_t Drags = 0;         // drag steps the driver made
  uint32_t Runs = 0;        // builds started (a retry adds one)
  bool Finished = false;    // the song's end was reached
  bool Lost = false;        // GameFail: the level is lost
  int32_t Deaths = 0;
  int32_t Revivals = 0;
  float Progress = 0.f;     // 0..1 of the song reached
  // The effects the ride played: tone hit effects, road planes, rim flashes, rushes.
  int32_t ToneEffects = 0;
  int32_t Planes = 0;
  int32_t RimFlashes = 0;
  int32_t Rushes = 0;

  // The judgement counters as a score board (the level flow's rules score it).
  ScoreBlackboard Board() const {
    ScoreBlackboard board;
    board.Perfect = Perfect;
    board.Great = Great;
    board.Miss = Miss;
    board.MaxCombo = MaxCombo;
    return board;
  }
};

class LevelPlayer {
 public:
  struct Options {
    PlayInput Input = PlayInput::None;
    std::vector<SteerEvent> Steer;  // for PlayInput::Steer
    // Seconds of the entry cut-scene before the tap that starts the run (at least one frame).
    float EntrySeconds = 6.f;
    // The tap comes from the player (TapToStart) instead of after EntrySeconds, and so does
    // the tap on the start tip after a revival.
    bool WaitForTap = false;
    // Tell what the motorbike and the rider do (RideMoment and Moment; see ride_trace.h).
    bool TraceRide = false;
    // The in-game screen's input node, asked at each build. When it gives one, the taps and
    // the drags go to it through the event system (its screen runs the start and steers);
    // otherwise the player makes its own touch area and notices StartGame itself.
    std::function<PointerHandleEvent*()> InputNode;
  };

  LevelPlayer(engine::Engine& eng, Options options);
  ~LevelPlayer();
  LevelPlayer(const LevelPlayer&) = delete;
  LevelPlayer& operator=(const LevelPlayer&) = delete;

  // Boots the loaded game scene from the level request (the scene's start-up builds the level
  // and starts the game), then taps to start the run.
  void Begin();

  // The input from now on (a walk switches autoplay on and off during a ride).
  void SetInput(PlayInput input) { options_.Input = input; }
  // The steering recording from now on, replayed from its start (give it before the tap).
  void SetSteer(std::vector<SteerEvent> events) {
    options_.Steer = std::move(events);
    steerCursor_ = 0;
  }

  bool IsBuilding() const { return building_; }
  // The entry cut-scene plays, the tap has not come yet.
  bool IsInEntry() const { return inEntry_; }
  bool IsPlaying() const { return playing_; }
  // The road's end was reached (FinishCG).
  bool IsFinished() const { return finished_; }
  // GameWin has been noticed: the level is won and settled.
  bool HasWon() const { return won_; }
  // GameFail has been noticed: the level is lost and settled.
  bool HasLost() const { return lost_; }
  const std::string& Failure() const;
  // 0..1 of the song.
  float Progress() const;
  PlayResult Result() const;
  // The carrier's song time, as the judge reads it (0 before the ride).
  float SongTime() const;

  // --- A person's hands (the window) ---
  // The tap at the start prompt; false when the prompt is not showing.
  bool TapToStart();
  // One drag step on the in-game screen's drag area, in screen pixels, while the ride runs.
  void Drag(float x, float y, float dx, float dy);
  // Pauses or resumes the level through its pause system: the game's time scale goes to 0 and
  // GamePause is noticed; resuming notices GameResume and restores the time scale.
  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }

  // Raised for every judgement (and obstacle hit) while playing.
  engine::Event<const PlayJudgement&> Judged;
  // Raised when a run has started: StartGame has been noticed.
  engine::Event<> Started;
  // Raised for each moment of the start and the finish: the build steps, the entry
  // cut-scene and its views, the tap, the run-up, StartMoving, FinishCG, the slide, GameWin;
  // and of a loss: the hit points after each change, Dead, the crash's sparks, GameRevivel,
  // the resumed ride, GameFail.
  engine::Event<const PlayMoment&> Moment;
  // With Options::TraceRide: the motorbike's, the rider's and the boss's moments, at song time
  // (seconds).
  engine::Event<const PlayMoment&> RideMoment;

 private:
  class Listener;
  friend class RideTrace;
  struct PlanEntry {
    float TimeMs;
    bool IsObstacle;
    float Lane;
  };

  void OnBuilt();
  // The player's own touch area with its drag input (no screen's input node).
  void MakeDragArea();
  // Tells the build and the start prompt.
  void ToldBuilt();
  void Tap();
  // The run has started (StartGame).
  void OnStarted();
  // A tap of a finger of its own on the screen's input node.
  void TapScreen();
  void OnInput();
  // Follows the cut-scenes' state once a frame and tells the moments it sees.
  void WatchCutScenes();
  // Raises a moment; its text is made only when someone listens.
  void Tell(std::string_view what);
  void OnSceneLoaded(engine::Scene& scene);
  void Autoplay();
  void ReplaySteer();
  // Moves the motorbike's lateral target to `x` with one drag on the drag area.
  void DragTo(float x);
  void DragBy(float screenWidths);
  // Takes the drag area off the screen once the level is won or lost.
  void PutDragAreaAway();
  // One move of the finger on the drag area, in screen pixels; the first presses it.
  void MoveFinger(float dx, float dy);
  // The same move straight on the screen's input node: a screen a walk left open over the
  // level does not take the driver's finger.
  void DragNode(float dx, float dy);
  void MakePlan();
  float SafeLane(float wanted, size_t obstacle) const;

  engine::Engine& eng_;
  Options options_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<RideTrace> rideTrace_;
  std::unique_ptr<BossTrace> bossTrace_;
  engine::Subscription input_;
  engine::Subscription sceneLoaded_;
  engine::Ref<PointerHandleEvent> dragArea_;
  // The finger's pointer (the window's mouse is pointer 0) and where it is on the screen.
  static constexpr int kFingerId = 1;
  static constexpr int kTapFingerId = 2;
  static constexpr double kTapAgainSeconds = 1.0;  // a tap the screen ignored is tried again
  bool screenInput_ = false;   // the taps and drags go to the screen's input node
  bool tipTapDue_ = false;     // the screen shows a start tip after a revival
  static constexpr int kDragCanvasOrder = -100;
  engine::Vec2 finger_{0.f};
  bool fingerDown_ = false;
  engine::Ref<StartIn> startIn_;
  std::vector<PlanEntry> plan_;  // lights and obstacles by time
  size_t planCursor_ = 0;
  size_t steerCursor_ = 0;
  std::vector<float> lanes_;     // the light lanes of the tables
  bool building_ = false;
  bool inEntry_ = false;
  bool playing_ = false;
  bool finished_ = false;
  bool won_ = false;
  bool lost_ = false;
  double deadTime_ = 0.0;   // level time of the last Dead
  int32_t missAtDead_ = 0;  // misses counted when the rider crashed
  engine::Subscription sparks_;
  bool paused_ = false;
  double pausedScale_ = 1.0;
  double bootTime_ = 0.0;
  double entryElapsed_ = 0.0;  // summed frame times: the same however late the boot came
  double finishTime_ = 0.0;
  int viewIndex_ = -1;       // the entry view last told
  bool runUpTold_ = false;   // the run-up's start
  bool wheelieTold_ = false;
  bool slideTold_ = false;   // the slide's end
  std::string failure_;
  PlayResult totals_;
};

}  // namespace Korvane
