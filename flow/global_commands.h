#pragma once
// The global commands: stateless actions bound for the life of the process to the notices
// that have no owner object when they are raised (entering a level from the start-up screen,
// before any level or screen object exists). The event centre runs a notice's command before
// its listeners.
//
// GlobalCommands::Install hands the binding step to the centre's EventBinder; the centre binds
// the four commands when it is created (or at once, when it exists already).

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "data/tables/table_rows.h"
#include "engine/audio/audio_clip.h"
#include "framework/events/event_interfaces.h"

namespace Halden {

// The base of every global command: does nothing.
class SimpleCommand : public ICommand {
 public:
  void Execute(const std::any& data) override;
};

// EntryTSplashRecommendLevel: enters the recommended song; the data, when it is a
// std::function<void()>, runs if the entry is cancelled.
class SplashRecommendLevelCommand : public SimpleCommand {
 public:
  void Execute(const std::any& data) override;
};

// The data of EntryTestLevel.
struct EntryTestLevelOption {
  std::string MusicId;
  int32_t MotorId = 0;
  Excel2Json::Export::EnumSceneStyle SceneStyle = Excel2Json::Export::EnumSceneStyle::R5;
};

// EntryTestLevel: enters a song with a chosen motorbike and scene style. ArgumentError when
// the data is not an EntryTestLevelOption.
class TestLevelCommand : public SimpleCommand {
 public:
  void Execute(const std::any& data) override;
};

// What the tutorial manager hands over once a tutorial level's resources are there.
struct TutorialLevelResource {
  std::string SongId;
  engine::ClipPtr Clip;  // null when the clip did not load
  std::string MusicJsonTxt;
};

// EntryTutorialLevel: loads the tutorial level (data: its int id), fills the level request
// itself and loads the game scene. ArgumentError when the data is not an int.
class TutorialLevelCommand : public SimpleCommand {
 public:
  using Complete = std::function<void(const TutorialLevelResource&)>;
  // The tutorial manager's LoadLevelResource.
  using ResourceLoader = std::function<void(int32_t levelId, Complete complete)>;

  void Execute(const std::any& data) override;

  // Where the tutorial level's resources come from. Default: the tutorial-level table row,
  // its chart from the chart library and its clip from the packaged clips (the clip's
  // failure still completes, without a clip). Empty restores the default.
  static void SetResourceLoader(ResourceLoader loader);
  static void LoadLevelResource(int32_t levelId, Complete complete);
};

class GlobalCommands {
 public:
  // Adds the binding of the four commands to the event centre's binder (once per process).
  static void Install();
};

}  // namespace Halden
