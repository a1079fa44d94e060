#pragma once
// The render settings of the active scene (sky material, ambient light, fog) and the render
// pipeline's settings (render scale), one set per engine.
//
// Scene settings belong to the scene: a single-mode scene load starts the new scene from the
// defaults, before its builder runs. Pipeline settings last as long as the engine.

#include <array>
#include <cstdint>

#include "engine/math/color.h"
#include "engine/render/material.h"

namespace engine {

class Engine;

enum class AmbientMode { Skybox = 0, Gradient = 1, Flat = 2, Custom = 3 };
enum class FogMode { Linear = 0, Exponential = 1, ExponentialSquared = 2 };

class RenderSettings {
 public:
  static RenderSettings& Of(Engine& engine);
  // Of the current engine.
  static RenderSettings& Current();

  MaterialRef skybox;
  Color subtractiveShadowColor{0.42f, 0.48f, 0.63f, 1.f};
  AmbientMode ambientMode = AmbientMode::Skybox;
  float ambientIntensity = 1.f;
  Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.f};
  Color ambientEquatorColor{0.11f, 0.13f, 0.13f, 1.f};
  Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.f};
  Color ambientLight{0.21f, 0.23f, 0.26f, 1.f};  // the flat ambient colour
  std::array<float, 27> ambientProbe{};        // nine coefficients for each of red, green, blue
  float reflectionIntensity = 1.f;
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
  float fogDensity = 0.01f;
  float fogStartDistance = 0.f;
  float fogEndDistance = 300.f;

  // Asks for the environment lighting to be recomputed from the settings; counted.
  void UpdateEnvironment() { ++environmentUpdates_; }
  uint64_t EnvironmentUpdates() const { return environmentUpdates_; }
  // Back to the defaults of a new scene.
  void Reset() { *this = RenderSettings(); }

 private:
  uint64_t environmentUpdates_ = 0;
};

class RenderPipelineSettings {
 public:
  static RenderPipelineSettings& Of(Engine& engine);
  static RenderPipelineSettings& Current();

  static constexpr float kMinRenderScale = 0.1f;
  static constexpr float kMaxRenderScale = 2.f;

  // Whether the active pipeline settings take a render scale at all.
  bool scalable = true;
  float RenderScale() const { return renderScale_; }
  // Clamped to [0.1, 2]; ignored (false) when the settings are not scalable.
  bool SetRenderScale(float scale);
  // Re-assigns the settings so that changes take effect; counted.
  void Apply() { ++applied_; }
  uint64_t ApplyCount() const { return applied_; }

 private:
  float renderScale_ = 1.f;
  uint64_t applied_ = 0;
};

}  // namespace engine
