#pragma once
// What `tonerun level` and `tonerun play` share: a bundled song's level made ready to build,
// as the level loading task makes it (the catalogue and the core resources, the song's clip,
// the level request, the game scene).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/cli.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace tonerun_app {

struct LevelSession {
  std::unique_ptr<engine::AssetCatalog> catalog;
  engine::ClipPtr clip;
  // --style: a scene style by its table name or id that overrides the song's own (empty: none).
  std::string style;
};

// Frames of 1/60 s stepped while loading.
inline constexpr double kSessionFrame = 1.0 / 60.0;
// Frames a build may take before it counts as stuck (its steps answer within a few frames).
inline constexpr long kBuildFrameLimit = 3600;

// The --seed option: the seed given (0 to 4294967295) or none; UsageError out of range. A
// seeded run (engine::SeedRun) repeats exactly.
std::optional<uint32_t> SeedOption(const Args& args);

// The catalogue of the bundled content (the level's assets and the game scene), its manifest
// read. Errors of the manifest reach the caller.
std::unique_ptr<engine::AssetCatalog> OpenContentCatalog(engine::Engine& eng);

// Sets up the catalogue and the core resources, finds the song, its chart and its clip through
// the song catalogue, loads the clip, fills the level request and loads the game scene. An
// empty text on success, else what went wrong (a song that is not listed or left out for this
// channel, has no chart, or whose clip is not on this device), with the songs that can play.
std::string PrepareBundledLevel(engine::Engine& eng, const std::string& musicId, LevelSession& session);

// Steps frames until `done` holds or the limit is reached; true when it held.
template <typename Pred>
bool StepFramesUntil(engine::Engine& eng, Pred done, long limit) {
  for (long i = 0; i < limit && !done(); ++i) eng.Step(kSessionFrame);
  return done();
}

}  // namespace tonerun_app
