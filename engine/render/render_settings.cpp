#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

namespace {

struct RenderState {
  Subscription alive;  // to the engine's scene-unloaded event: inactive once the engine is gone
  RenderSettings settings;
  RenderPipelineSettings pipeline;
};

// One state per live engine. An engine has no place for facilities to keep their state, so
// the state is found by the engine's address and known to be stale once the engine's event
// has gone (a new engine may reuse the address).
RenderState& StateOf(Engine& engine) {
  static std::vector<std::pair<Engine*, std::unique_ptr<RenderState>>> states;
  std::erase_if(states, [](const auto& s) { return !s.second->alive.Active(); });
  for (auto& [e, state] : states)
    if (e == &engine) return *state;
  auto state = std::make_unique<RenderState>();
  RenderState* raw = state.get();
  state->alive = engine.SceneUnloaded.Subscribe([raw](Scene&) { raw->settings.Reset(); });
  states.emplace_back(&engine, std::move(state));
  return *raw;
}

}  // namespace

RenderSettings& RenderSettings::Of(Engine& engine) { return StateOf(engine).settings; }
RenderSettings& RenderSettings::Current() { return Of(Engine::Current()); }

RenderPipelineSettings& RenderPipelineSettings::Of(Engine& engine) { return StateOf(engine).pipeline; }
RenderPipelineSettings& RenderPipelineSettings::Current() { return Of(Engine::Current()); }

bool RenderPipelineSettings::SetRenderScale(float scale) {
  if (!scalable || !std::isfinite(scale)) return false;
  renderScale_ = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
  return true;
}

}  // namespace engine
