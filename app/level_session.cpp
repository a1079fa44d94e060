/*
 * Brings a bundled song's level to the point where it can be built, one step after another.
 * Services, catalogue and core resources come first, then the song's clip, the level request and
 * finally the game scene. Asynchronous loads are waited for by stepping engine frames in place, so
 * the caller gets control back only when the level is ready or a step has failed. The catalogue
 * and the clip stay in the caller's LevelSession, while the request goes to the shared
 * GameManager.
 */
#include "app/level_session.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "app/game_setup.h"
#include "app/song_choice.h"
#include "engine/assets/audio_assets.h"
#include "engine/io/files.h"
#include "engine/render/render_assets.h"
#include "framework/behaviour/action_handler.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/play/level_components.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/songs/song_clips.h"
#include "data/tables/table_helper.h"
#include "gameplay/world/load_core_sources_command.h"
#include "startup/cover_icons.h"

namespace tonerun_app {

using namespace Korvane;

namespace {
// Real seconds a clip decode may take (it runs on a worker thread).
constexpr double kClipSecondsLimit = 60.0;
}  // namespace

std::optional<uint32_t> SeedOption(const Args& args) {
  if (!args.Has("--seed")) return std::nullopt;
  const long long seed = args.Integer("--seed", -1);
  // The range is checked in 64 bits, before the cast: 4294967296 is refused here, where narrowing
  // it first would give 0.
  if (seed < 0 || seed > 0xFFFFFFFFll) throw UsageError("--seed needs a number from 0 to 4294967295");
  return static_cast<uint32_t>(seed);
}

// The manifest is read last, after the asset kinds and level components are registered. If that
// throws, the half-built catalogue is freed and the caller receives nothing.
std::unique_ptr<engine::AssetCatalog> OpenContentCatalog(engine::Engine& eng) {
  engine::CatalogOptions options;
  options.manifest = engine::Paths::PackagedFolder() / "catalog.json";
  auto catalog = std::make_unique<engine::AssetCatalog>(eng, options);
  engine::RegisterRenderAssets(*catalog);
  engine::RegisterAudioAssets(*catalog);
  RegisterLevelComponents();
  RegisterLevelAssets(*catalog);
  RegisterCoreSourceAssets(*catalog, {GeneratedFolder() / "sounds"});
  RegisterSpriteDatabaseAsset(*catalog);  // song covers and motorbike icons
  catalog->LoadManifest();
  return catalog;
}

// Stops at the first step that fails and returns its message. What was set up by then stays in
// place, including session.catalog and the shared song content.
std::string PrepareBundledLevel(engine::Engine& eng, const std::string& musicId, LevelSession& session) {
  ConnectGameServices();
  StartPlatform();
  const auto content = engine::Paths::PackagedFolder();
  LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(content, GeneratedFolder()));
  // Exceptions from opening the catalogue or loading the core sources become the returned text
  // here.
  try {
    session.catalog = OpenContentCatalog(eng);
    LoadCoreSourcesCommand::LoadNow();
  } catch (const std::exception& e) {
    return e.what();
  }
  // The application's core set brings the sounds (the rest still comes from the folder reads).
  auto core = AppCoreSources::LoadAsync(*session.catalog);
  // A finished load may still have failed, so both are checked. The limit of 3600 frames at 1/60 s
  // comes to 60 seconds of game time.
  if (!StepFramesUntil(eng, [&] { return core.IsDone(); }, kBuildFrameLimit) || !core.Succeeded())
    return "the core resources cannot be loaded: " + core.Error();
  Sounds::Instance()->Initialize(AppCoreSources::Instance().SoundDatabase);

  if (!WhyNotPlayable(musicId).empty()) return NoSongMessage(musicId);

  bool answered = false;
  IProgressProvider* progress = nullptr;
  // Either handler ends the wait below. The failure handler leaves session.clip untouched, so a
  // failed load is told apart by the clip check after the loop.
  SongClips::Instance()->LoadClip(
      musicId,
      std::make_shared<Halden::ActionHandler<engine::ClipPtr>>([&](engine::ClipPtr c) {
        session.clip = std::move(c);
        answered = true;
      }),
      std::make_shared<Halden::ActionHandler<>>([&] { answered = true; }), progress);
  // Frames that take no game time while the decode runs: the level then starts at the same
  // game time however long the decode took, so a seeded run repeats to the fixed step.
  const auto start = std::chrono::steady_clock::now();
  while (!answered &&
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < kClipSecondsLimit) {
    eng.Step(0.0);
    // Gives the decoding thread room to run. At 200 microseconds or more a pass, the 60 s limit
    // allows at most 300,000 passes.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!answered) return "the clip of \"" + musicId + "\" did not load";
  // Written as a negated comparison so that a NaN length is refused along with zero and negative
  // ones.
  if (!session.clip || !(session.clip->Length() > 0.0))
    return "the clip of \"" + musicId + "\" cannot be loaded";

  GameManager& request = *GameManager::Instance();
  // The reset goes before the assignments, so nothing set for this level is cleared by it.
  request.ResetLevelData();
  request.LevelMusicId = musicId;
  request.LevelClip = session.clip;
  request.MusicJsonTxt = NoteJsonLibrary::Instance()->GetNoteJson(musicId);
  request.StartFromType = StartFromType::Test;
  if (!session.style.empty()) {
    std::string names;
    bool found = false;
    for (const auto& row : Halden::Excel2Json::Export::TableHelper::AllTables().sceneStyle.Data) {
      std::string name = row.Name, wanted = session.style;
      // tolower needs a value in unsigned char range; a plain char may be negative for non-ASCII
      // bytes.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      names += (names.empty() ? "" : ", ") + row.Name;
      // Names match without regard to case, ids as exact text: for a row with Id 3, "3" matches
      // and "03" does not.
      if (name == wanted || std::to_string(row.Id) == session.style) {
        request.IsOverrideSceneStyle = true;
        request.OverrideSceneStyle = static_cast<Halden::Excel2Json::Export::EnumSceneStyle>(row.Id);
        found = true;
        break;
      }
    }
    // Without a match the loop has passed over the whole table, so the message lists every style
    // name.
    if (!found) return "--style: no scene style \"" + session.style + "\" (" + names + ")";
  }

  // The scene is loaded last, when the request already holds the song, clip, chart and style.
  engine::SceneHandle scene = session.catalog->LoadSceneAsync(LevelTexts::GameSceneAddress);
  if (!StepFramesUntil(eng, [&] { return scene.IsDone(); }, kBuildFrameLimit) || !scene.Succeeded())
    return "the game scene cannot be loaded: " + scene.Error();
  return {};
}

}  // namespace tonerun_app
