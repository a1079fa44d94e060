#pragma once
// What the level benchmarks share: one engine with the bundled catalogue and the level's
// assets, the core resources loaded, and a bundled song's chart with a silent clip of its
// length (the build and the ride read the clip's length and positions, not its samples).

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/effects/sounds.h"
#include "gameplay/level/core_sources.h"
#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/render_assets.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/play/level_components.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/world/load_core_sources_command.h"

namespace bench_level {

struct BenchLevel {
  BenchLevel(const std::string& name, const char* song, double clipSeconds) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("tonerun-bench-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(root);
    engine::Paths::SetPersistentFolder(root);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    engine::Log::SetSink(nullptr);
    Korvane::LoadCoreSourcesCommand::SetSongContent(
        Korvane::SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    engine::CatalogOptions options;
    options.manifest = fs::path(TONERUN_CONTENT_DIR) / "catalog.json";
    catalog = std::make_unique<engine::AssetCatalog>(eng, options);
    engine::RegisterRenderAssets(*catalog);
    engine::RegisterAudioAssets(*catalog);
    Korvane::RegisterLevelComponents();
    Korvane::RegisterLevelAssets(*catalog);
    Korvane::RegisterCoreSourceAssets(*catalog, {fs::path(TONERUN_GENERATED_DIR) / "sounds"});
    Korvane::LoadCoreSourcesCommand::LoadNow();
    // The sounds come from the application's core set, as in the game.
    auto core = Korvane::AppCoreSources::LoadAsync(*catalog);
    for (int i = 0; i < 100 && !core.IsDone(); ++i) eng.Step(1.0 / 60.0);
    if (core.Succeeded()) Korvane::Sounds::Instance()->Initialize(Korvane::AppCoreSources::Instance().SoundDatabase);
    chart = Korvane::NoteJsonLibrary::Instance()->GetNoteJson(song);
    clip = engine::AudioClip::FromSamples(song, std::vector<float>(size_t(clipSeconds * 1000), 0.f), 1, 1000);
  }
  ~BenchLevel() {
    catalog.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  BenchLevel(const BenchLevel&) = delete;
  BenchLevel& operator=(const BenchLevel&) = delete;

  std::filesystem::path root;
  engine::Engine eng;
  std::unique_ptr<engine::AssetCatalog> catalog;
  std::string chart;
  engine::ClipPtr clip;
};

}  // namespace bench_level
