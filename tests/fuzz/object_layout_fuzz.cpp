// An object layout: objects, children and their components, built into a scene.
#include "engine/assets/manifest.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initialiser runs on the first input only, so the components are registered once per
  // process and the log threshold is set before anything is built.
  static const bool registered = [] {
    engine::Log::SetThreshold(engine::LogLevel::Error);
    engine::ObjectLayout::RegisterEngineComponents();
    engine::ObjectLayout::RegisterUiComponents();
    return true;
  }();
  (void)registered;
  engine::Json document;
  try {
    document = engine::json::ParseBounded(fuzz_support::Text(data, size), "fuzz", engine::ObjectLayout::kMaxBytes);
  } catch (const engine::FormatError&) {
    return 0;
  }
  // The engine is local to the call, so it is destroyed before the next input and each layout
  // starts from a new one.
  engine::Engine eng;
  try {
    engine::ObjectLayout::Build(document, {"fuzz", nullptr});
  } catch (const engine::FormatError&) {
  } catch (const engine::AssetError&) {
  }
  return 0;
}
