/*
 * Runs small scene animators on the frame's time, mostly as a clock that reaches a limit, acts and
 * starts again at 0. OnStart fills in a missing material or renderer from the same object, so one
 * set earlier is kept. EmissionEffect and EnvSpotLight draw from generators seeded by
 * SceneAnimatorSeed, whereas MatEffect and TextureEffect draw from the shared one.
 */
#include "gameplay/effects/scene_animators.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "gameplay/effects/effect_texts.h"

namespace Korvane {

namespace {

float Delta(const engine::Component& c) { return static_cast<float>(c.GetEngine().Time().Delta()); }

// The renderer's own material on the same object, when there is a renderer.
engine::MaterialRef OwnMaterial(engine::Component& c) {
  engine::Renderer* renderer = c.Owner().Get<engine::Renderer>();
  return renderer ? renderer->GetMaterial() : nullptr;
}

}  // namespace

int32_t SceneAnimatorSeed() {
  // The sequence starts alike in each process, so a seed depends only on how many were taken
  // before it. The unsigned arithmetic wraps, and the shift keeps the result from going negative.
  static uint32_t next = 0x5CE9Eu;
  next = next * 1664525u + 1013904223u;
  return static_cast<int32_t>(next >> 1);
}

// ---- EmissionEffect ----

EmissionEffect::EmissionEffect(const EmissionEffect& other)
    : engine::Component(other),
      Left(other.Left),
      Right(other.Right),
      Intensity(other.Intensity),
      DurationMin(other.DurationMin),
      DurationMax(other.DurationMax),
      IsOn(other.IsOn) {}

void EmissionEffect::OnStart() {
  if (!Material) Material = OwnMaterial(*this);
}

void EmissionEffect::OnRemapAfterClone(const engine::CloneMap&) {
  // The copy constructor leaves Material empty, so a copy recolours its own object's material, not
  // the template's.
  if (!Material) Material = OwnMaterial(*this);
}

void EmissionEffect::OnUpdate() {
  if (!IsOn) return;
  elapsed_ += Delta(*this);
  const float t = duration_ > 0.f ? engine::mathf::Clamp01(elapsed_ / duration_) : 1.f;
  engine::Color c = forward_ ? engine::Lerp(Left, Right, t) : engine::Lerp(Right, Left, t);
  c.r *= Intensity;
  c.g *= Intensity;
  c.b *= Intensity;
  if (Material) Material->SetColor(EffectTexts::EMISSION_COLOR_PROPERTY, c);
  // Comes after the colour is set: a 3 s leg reaching 3.02 s still shows its end colour, and the
  // extra 0.02 s is dropped.
  if (elapsed_ > duration_) {
    duration_ = random_.Range(DurationMin, DurationMax);
    elapsed_ = 0.f;
    forward_ = !forward_;
  }
}

// ---- MatEffect ----

void MatEffect::OnStart() {
  if (!Renderer) Renderer = Owner().Get<engine::Renderer>();
}

void MatEffect::OnUpdate() {
  if (!IsOn) return;
  elapsed_ += Delta(*this);
  // interval_ starts at 0, so the first update that adds time already switches to entry 1. With
  // fewer than two materials nothing is drawn from the shared generator.
  if (!(elapsed_ > interval_) || Mats.size() < 2) return;
  elapsed_ = 0.f;
  index_ = (index_ + 1) % static_cast<int>(Mats.size());
  interval_ = engine::Random::Shared().Range(TimeMin, TimeMax);
  if (engine::Renderer* r = Renderer.Get()) r->SetSharedMaterial(Mats[static_cast<size_t>(index_)]);
}

// ---- TextureEffect ----

void TextureEffect::OnStart() {
  if (!Material) Material = OwnMaterial(*this);
}

void TextureEffect::OnUpdate() {
  if (!IsOn) return;
  elapsed_ += Delta(*this);
  if (!(elapsed_ > interval_) || (Textures.size() < 2 && Emissions.size() < 2)) return;
  elapsed_ = 0.f;
  if (!Textures.empty()) index_ = (index_ + 1) % static_cast<int>(Textures.size());
  interval_ = engine::Random::Shared().Range(TimeMin, TimeMax);
  if (!Material) return;
  const size_t i = static_cast<size_t>(index_);
  if (i < Textures.size()) Material->SetMainTexture(Textures[i]);
  // Both lists share index_: with 3 textures and 2 emissions, entry 2 changes the texture and
  // leaves the emission as it was.
  if (i < Emissions.size()) Material->SetTexture(EffectTexts::EMISSION_TEXTURE_PROPERTY, Emissions[i]);
}

// ---- TextureExchange ----

void TextureExchange::OnStart() {
  if (!Material) Material = OwnMaterial(*this);
}

// ---- EnvSpotLight ----

void EnvSpotLight::PickCurve() {
  elapsed_ = 0.f;
  if (Curves.empty()) {
    // -1 idles OnUpdate, so curves added later take effect only at the next Restart.
    curve_ = -1;
    length_ = 0.f;
    return;
  }
  curve_ = random_.Range(0, static_cast<int>(Curves.size()));
  const auto& keys = Curves[static_cast<size_t>(curve_)].Keys();
  length_ = keys.empty() ? 0.f : keys.back().time;
}

void EnvSpotLight::Restart() {
  if (random_.Value() > 0.5f) direction_ = -direction_;
  PickCurve();
}

float EnvSpotLight::Angle() const { return GetTransform().LocalEulerAngles().z; }

void EnvSpotLight::OnUpdate() {
  if (curve_ < 0) return;
  elapsed_ += Delta(*this);
  float angle;
  if (elapsed_ <= length_) {
    // With limits -30 and 30, a value of 0.25 gives -15 on the way up and 15 on the way down.
    const float v = Curves[static_cast<size_t>(curve_)].Evaluate(elapsed_);
    angle = direction_ > 0 ? engine::mathf::LerpUnclamped(AngleMin, AngleMax, v)
                           : engine::mathf::LerpUnclamped(AngleMax, AngleMin, v);
  } else {
    // Lands exactly on the end angle, from which the reversed direction starts a new curve.
    angle = direction_ > 0 ? AngleMax : AngleMin;
    direction_ = -direction_;
    PickCurve();
  }
  GetTransform().SetLocalEulerAngles(engine::Vec3(0.f, 0.f, angle));
}

// ---- RawImageUVScroll ----

void RawImageUVScroll::Reset() { Raw = Owner().Get<engine::RawImage>(); }

void RawImageUVScroll::OnUpdate() {
  if (!Raw) Reset();  // a copy of a template finds its own raw image
  engine::RawImage* raw = Raw.Get();
  if (!IsOn || !raw) return;
  engine::UiRect uv = raw->UvRect();
  uv.x += Delta(*this) * SpeedX;
  raw->SetUvRect(uv);
}

// ---- spins ----

void RotaAroundUp::OnUpdate() {
  if (!IsOn) return;
  engine::Transform& t = GetTransform();
  // Multiplying on the left turns about a world-space axis; this one is the object's own up, so it
  // stays fixed.
  t.SetRotation(engine::rotation::AngleAxis(RotaSpeed * Delta(*this), t.Up()) * t.Rotation());
}

void RotaLocalZ::OnUpdate() {
  if (!IsOn) return;
  engine::Transform& t = GetTransform();
  t.SetRotation(engine::rotation::AngleAxis(RotaSpeed * Delta(*this), engine::vec3::Forward()) * t.Rotation());
}

}  // namespace Korvane
