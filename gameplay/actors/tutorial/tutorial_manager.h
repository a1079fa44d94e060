#pragma once
// The tutorial level: whether it is still to be played, and its song clip and chart, loaded
// before the game scene is. Lives for the whole run (it survives scene loads) and keeps at most
// one loaded tutorial clip.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "framework/singleton/singletons.h"

namespace Korvane {

class ClipAssetHandle;

class TutorialManager final : public Halden::MonoSingleton<TutorialManager> {
 public:
  std::string SongId;
  engine::ClipPtr Clip;
  std::string MusicJsonTxt;

  // True while the stored tutorial progress is None.
  static bool NeedTutorial();

  // Loads the song and chart of a tutorial-level row; `complete` runs on a later frame when
  // the clip load has finished (Clip stays empty when it failed). A level id missing from the
  // table is a Halden::Excel2Json::Export key error, and nothing changes. A new load releases
  // the previous clip first; a load still pending then never completes.
  void LoadLevelResource(int levelId, std::function<void()> complete);
  // Releases the clip handle and forgets the clip.
  void ReleaseClip();

  bool IsLoading() const { return static_cast<bool>(pending_); }

 protected:
  void Init() override;
  void OnUpdate() override;

 private:
  std::shared_ptr<ClipAssetHandle> handle_;
  std::shared_ptr<ClipAssetHandle> pending_;  // the handle whose completion is awaited
  std::function<void()> complete_;
};

}  // namespace Korvane
