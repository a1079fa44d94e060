#pragma once
// The headless player: plays a built level from its start to its finish without a screen,
// with a stand-in for the player's finger.
//
// It does what the game scene's start-up does once the level build queue has answered: the
// elements and tone pools when the build made none, the element generator with its first
// horizon, the in-game screen's drag area and input, then StartGame. The input drivers act at
// the start of each frame, before its fixed steps, and steer through the same drag path as a
// touch: a drag on the drag area, OnDragInput, the motorbike's steering.
//   autoplay  steers onto the lane of the next light tone and clear of obstacles
//   steer     replays a recording of (song time, drag) events
//   none      leaves the motorbike where it is
// A retry reloads the game scene; the player then builds and starts the level again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/level/start_in.h"
#include "gameplay/world/load_command.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace Korvane {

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

struct PlayResult {
  int32_t Perfect = 0;
  int32_t Great = 0;
  int32_t Miss = 0;
  int32_t MaxCombo = 0;
  int32_t Score = 0;
  int32_t ObstacleHits = 0;
  size_t Elements = 0;      // of the level
  size_t LightTones = 0;    // of the level
  size_t Drags = 0;         // drag steps the driver made
  uint32_t Runs = 0;        // builds started (a retry adds one)
  bool Finished = false;    // the song's end was reached
};

class LevelPlayer {
 public:
  struct Options {
    PlayInput Input = PlayInput::None;
    std::vector<SteerEvent> Steer;  // for PlayInput::Steer
  };

  LevelPlayer(engine::Engine& eng, Options options);
  ~LevelPlayer();
  LevelPlayer(const LevelPlayer&) = delete;
  LevelPlayer& operator=(const LevelPlayer&) = delete;

  // Boots the loaded game scene from the level request (the scene's start-up builds the level
  // and starts the game), then taps to start the run.
  void Begin();

  bool IsBuilding() const { return building_; }
  bool IsPlaying() const { return playing_; }
  bool IsFinished() const { return finished_; }
  const std::string& Failure() const;
  // 0..1 of the song.
  float Progress() const;
  PlayResult Result() const;

  // Raised for every judgement (and obstacle hit) while playing.
  engine::Event<const PlayJudgement&> Judged;
  // Raised when a run has started: StartGame has been noticed.
  engine::Event<> Started;

 private:
  class Listener;
  struct PlanEntry {
    float TimeMs;
    bool IsObstacle;
    float Lane;
  };

  void OnBuilt();
  void OnInput();
  void OnSceneLoaded(engine::Scene& scene);
  void Autoplay();
  void ReplaySteer();
  // Moves the motorbike's lateral target to `x` with one drag on the drag area.
  void DragTo(float x);
  void DragBy(float screenWidths);
  void MakePlan();
  float SafeLane(float wanted, size_t obstacle) const;

  engine::Engine& eng_;
  Options options_;
  std::unique_ptr<Listener> listener_;
  engine::Subscription input_;
  engine::Subscription sceneLoaded_;
  engine::Ref<PointerHandleEvent> dragArea_;
  engine::Ref<StartIn> startIn_;
  std::vector<PlanEntry> plan_;  // lights and obstacles by time
  size_t planCursor_ = 0;
  size_t steerCursor_ = 0;
  std::vector<float> lanes_;     // the light lanes of the tables
  bool building_ = false;
  bool playing_ = false;
  bool finished_ = false;
  std::string failure_;
  PlayResult totals_;
};

}  // namespace Korvane
