#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

namespace {

// The render state of one engine, an engine service. Scene settings go back to the defaults
// when a scene is unloaded, before the next scene's builder runs.
struct RenderState {
  explicit RenderState(Engine& engine)
      : sceneUnloaded(engine.SceneUnloaded.Subscribe([this](Scene&) { settings.Reset(); })) {}
  RenderState(const RenderState&) = delete;
  RenderState& operator=(const RenderState&) = delete;

  RenderSettings settings;
  RenderPipelineSettings pipeline;
  Subscription sceneUnloaded;
};

RenderState& StateOf(Engine& engine) { return engine.Service<RenderState>(); }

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
