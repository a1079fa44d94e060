/*
 * Loads the data the whole run shares, in dependency order: tables, save, song content, then the
 * save's song entries taken from the valid songs. A static flag makes later runs of the step
 * complete without loading again.
 */
#include "gameplay/world/load_core_sources_command.h"

#include <vector>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/save/tutorial_record.h"
#include "data/save/save_services.h"
#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/world/startup_step_times.h"

namespace Korvane {

void LoadCoreSourcesCommand::LoadNow(const SongSources* sources) {
  // Once loaded, a call returns here even with other `sources`. The flag is set last, so a load
  // that throws part way is repeated in full by the next call.
  if (loaded_) return;
  {
    const StartupStepTimes::Scope timed(StartupStep::Tables);
    Halden::Excel2Json::Export::TableHelper::Build();
  }
  {
    const StartupStepTimes::Scope timed(StartupStep::Save);
    SaveDataTool::Build();
    SaveServices::ConnectDataServices();
    // A tutorial marked done whose win a kill kept from the save comes again.
    TutorialRecord::Reconcile();
  }
  {
    const StartupStepTimes::Scope timed(StartupStep::SongContent);
    InstallSongContent(content_ ? *content_
                                : SongContent::Bundled(engine::Paths::PackagedFolder(),
                                                       engine::Paths::PackagedFolder()),
                       nullptr, sources);
  }
  const StartupStepTimes::Scope timed(StartupStep::Save);
  std::vector<SongSaveInfo> songs;
  // Needs the song content installed above, which is why this part of the save work comes
  // separately.
  for (const MusicInfo& info : MusicCenter::Instance()->ValidMusic)
    songs.push_back(SongSaveInfo::From(info));
  SaveData::UpdateData(songs);
  GameConfig::IsLoadResourceError = false;
  loaded_ = true;
}

void LoadCoreSourcesCommand::OnExecute() {
  try {
    LoadNow();
  } catch (const std::exception& e) {
    if (!IsPending()) throw;
    NoticeFailure(e.what());
    return;
  }
  // Outside the try block, so an error thrown by a following step is not taken for a failure of
  // this one.
  NoticeComplete();
}

}  // namespace Korvane
