#pragma once
// Small self-running animators placed on scene objects, all in scaled frame time:
//
//   EmissionEffect   the emission colour swings between Left and Right (× Intensity) in legs of
//                    random length in [DurationMin, DurationMax]
//   MatEffect        the renderer cycles through Mats, every TimeMin–TimeMax seconds
//   TextureEffect    the material cycles through Textures (and Emissions) the same way
//   TextureExchange  holds the texture lists of a material (swapped by its owner)
//   EnvSpotLight     swings between AngleMin and AngleMax about z along a random curve, back
//                    and forth
//   RawImageUVScroll scrolls an interface image's UV rectangle by SpeedX texture widths a second
//   RotaAroundUp     spins about its own up axis; RotaLocalZ about the world forward axis
//
// Those with a material or a renderer take the one on their own object when none is set.
// Random draws come from the shared generator, so a seeded run repeats.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/random.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

namespace Korvane {

// The seed of a decorative animator's own generator: the scenery's swings and pulses draw from
// generators of their own, so the scenery a style shows never shifts the run's shared draws
// (its layout, its song picks). Successive animators take successive seeds.
int32_t SceneAnimatorSeed();

class EmissionEffect final : public engine::Component {
 public:
  engine::Color Left = engine::Color::Black();
  engine::Color Right = engine::Color::White();
  float Intensity = 1.5f;
  float DurationMin = 3.f;
  float DurationMax = 5.f;
  bool IsOn = true;
  engine::MaterialRef Material;

  EmissionEffect() = default;
  EmissionEffect(const EmissionEffect& other);
  float LegDuration() const { return duration_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;
  // A pooled copy takes its own material where it is made, not at its first appearance.
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  float duration_ = 0.f;
  float elapsed_ = 0.f;
  bool forward_ = false;
  engine::Random random_{SceneAnimatorSeed()};  // the 0 s first leg shows Left, then the flip runs Left → Right
};

class MatEffect final : public engine::Component {
 public:
  std::vector<engine::MaterialRef> Mats;
  float TimeMin = 1.f;
  float TimeMax = 3.f;
  engine::Ref<engine::Renderer> Renderer;
  bool IsOn = true;

  MatEffect() = default;
  MatEffect(const MatEffect& other)
      : engine::Component(other), Mats(other.Mats), TimeMin(other.TimeMin), TimeMax(other.TimeMax), IsOn(other.IsOn) {}
  int Index() const { return index_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  float elapsed_ = 0.f;
  float interval_ = 0.f;
  int index_ = 0;
};

class TextureEffect final : public engine::Component {
 public:
  std::vector<engine::TextureRef> Textures;
  std::vector<engine::TextureRef> Emissions;
  float TimeMin = 1.f;
  float TimeMax = 3.f;
  engine::MaterialRef Material;
  bool IsOn = true;

  TextureEffect() = default;
  TextureEffect(const TextureEffect& other)
      : engine::Component(other), Textures(other.Textures), Emissions(other.Emissions), TimeMin(other.TimeMin),
        TimeMax(other.TimeMax), IsOn(other.IsOn) {}
  int Index() const { return index_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  float elapsed_ = 0.f;
  float interval_ = 0.f;
  int index_ = 0;
};

class TextureExchange final : public engine::Component {
 public:
  std::vector<engine::TextureRef> Textures;
  std::vector<engine::TextureRef> Emissions;
  engine::MaterialRef Material;

  TextureExchange() = default;
  TextureExchange(const TextureExchange& other)
      : engine::Component(other), Textures(other.Textures), Emissions(other.Emissions) {}

 protected:
  void OnStart() override;
};

class EnvSpotLight final : public engine::Component {
 public:
  std::vector<engine::Curve> Curves;  // each from 0 to 1 over its own length
  float AngleMin = -30.f;
  float AngleMax = 30.f;

  EnvSpotLight() = default;
  EnvSpotLight(const EnvSpotLight& other)
      : engine::Component(other), Curves(other.Curves), AngleMin(other.AngleMin), AngleMax(other.AngleMax) {}
  int Direction() const { return direction_; }
  float CurveLength() const { return length_; }
  float Angle() const;
  // What enabling does: a coin flip may turn the direction, then a random curve from its start.
  void Restart();

 protected:
  void OnEnabled() override { Restart(); }
  void OnUpdate() override;

 private:
  void PickCurve();

  int curve_ = -1;
  float elapsed_ = 0.f;
  int direction_ = 1;
  float length_ = 0.f;
  engine::Random random_{SceneAnimatorSeed()};
};

class RawImageUVScroll final : public engine::Component {
 public:
  engine::Ref<engine::RawImage> Raw;
  float SpeedX = 3.f;
  bool IsOn = true;

  RawImageUVScroll() = default;
  RawImageUVScroll(const RawImageUVScroll& other) : engine::Component(other), SpeedX(other.SpeedX), IsOn(other.IsOn) {}
  // Authoring: the raw image on the same object.
  void Reset();

 protected:
  void OnUpdate() override;
};

class RotaAroundUp final : public engine::Component {
 public:
  float RotaSpeed = 30.f;
  bool IsOn = true;

 protected:
  void OnUpdate() override;
};

class RotaLocalZ final : public engine::Component {
 public:
  float RotaSpeed = 30.f;
  bool IsOn = true;
  void SwitchOn() { IsOn = true; }
  void SwitchOff() { IsOn = false; }

 protected:
  void OnUpdate() override;
};

}  // namespace Korvane
