#pragma once
// A row of bars dancing to a playing sound: the left half follows the low frequencies of the
// first output channel, the right half higher ones of the second (a mono source feeds both).
// Bars rise toward their target at UpSpeed and, when the target is lower, sink toward
// MinHeight at DownSpeed; switched off, they all sink. The spectrum buffers are kept between
// frames, so a frame allocates nothing once the analyser of the source exists.

#include <span>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/spectrum.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/gradient.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace Korvane {

enum class SpectrumSize : int { N256 = 256, N512 = 512, N1024 = 1024, N2048 = 2048 };

// What every bar type shares: the settings and the per-frame rule over the bars' transforms.
class MusicViewBase : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> SoundSource;
  SpectrumSize Channel = SpectrumSize::N1024;
  engine::SpectrumWindow FFTMethod = engine::SpectrumWindow::Blackman;
  engine::Ref<engine::SceneObject> Bar;
  int BarCount = 128;
  engine::Gradient Gradient;
  float MinHeight = 1.f;
  bool isLimitHeight = false;
  float MaxHeight = 500.f;
  float Level = 4.f;
  float UpSpeed = 30.f;
  float DownSpeed = 3.f;
  float BassSensibility = 60.f;
  float BassHeight = 1.5f;
  int BassHorizontalScale = 1;
  int BassOffset = 10;
  float TrebleSensibility = 120.f;
  float TrebleHeight = 1.35f;
  int TrebleHorizontalScale = 3;
  int TrebleOffset = 40;
  int BarWidth = 1;
  float BarSpacing = 1.5f;
  float PaddingLeft = 0.f;
  bool IsOn = false;
  bool PlayOnAwake = false;

  // Makes the bars from the bar template now (a view that sets the layout up in code).
  void Build() {
    if (!built_) BuildBars();
  }
  void TurnOn() { IsOn = true; }
  void TurnOff() { IsOn = false; }
  bool Built() const { return built_; }
  // One frame's step with the frame's game time (the engine runs it after the frame's updates).
  void Step(float deltaSeconds);

 protected:
  // The spectrum of one channel of the source into `bins` (its size is the sample count).
  virtual void ReadSpectrum(std::span<float> bins, int channel);
  virtual size_t BarTotal() const = 0;
  virtual engine::Transform* BarTransform(size_t index) const = 0;
  void OnStart() override;
  void OnLateUpdate() override { Step(static_cast<float>(GetEngine().Time().Delta())); }
  void OnRemapAfterClone(const engine::CloneMap& map) override {
    SoundSource = map.Map(SoundSource);
    Bar = map.Map(Bar);
  }
  virtual void BuildBars() = 0;
  bool built_ = false;

 private:
  static float Sample(const std::vector<float>& s, long long index);
  std::vector<float> s0_, s1_;
};

template <typename T>
class MusicView : public MusicViewBase {
 public:
  std::vector<engine::Ref<T>> Bars;

  // Makes BarCount copies of Bar under this object, spaced BarSpacing apart around the centre
  // and shifted by PaddingLeft, at MinHeight, coloured along the gradient; hides the template.
  void Build() {
    if (!built_) BuildBars();
  }

 protected:
  virtual void ApplyBarColor(const engine::Color&, T*) {}
  size_t BarTotal() const override { return Bars.size(); }
  engine::Transform* BarTransform(size_t index) const override {
    T* bar = Bars[index].Get();
    return bar ? &bar->GetTransform() : nullptr;
  }
  void BuildBars() override {
    engine::SceneObject* templ = Bar.Get();
    if (!templ) return;
    const int count = BarCount > 0 ? BarCount : 0;
    const int half = count / 2;
    Bars.assign(static_cast<size_t>(count), engine::Ref<T>());
    for (int c = 0; c < count; ++c) {
      engine::SceneObject* copy = GetEngine().Clone(*templ, &GetTransform());
      copy->SetActive(true);
      T* bar = copy->Get<T>();
      Bars[static_cast<size_t>(c)] = bar;
      const float x = BarSpacing * static_cast<float>(c - half) + PaddingLeft;
      // A bar laid out by its rectangle keeps its place through the layout passes.
      if (auto* rect = copy->Get<engine::RectTransform>()) rect->SetAnchoredPosition(engine::Vec2(x, 0.f));
      copy->GetTransform().SetLocalPosition(engine::Vec3(x, 0.f, 0.f));
      copy->GetTransform().SetLocalScale(engine::Vec3(static_cast<float>(BarWidth), MinHeight, 0.f));
      if (bar) ApplyBarColor(Gradient.Evaluate(static_cast<float>(c) / static_cast<float>(count)), bar);
    }
    templ->SetActive(false);
    built_ = true;
  }
};

// The row used by the screens: image bars coloured along the gradient.
class MusicViewImageBar : public MusicView<engine::Image> {
 protected:
  void ApplyBarColor(const engine::Color& color, engine::Image* bar) override {
    MusicView<engine::Image>::ApplyBarColor(color, bar);
    bar->SetColor(color);
  }
};

// The object-layout maker "MusicViewImageBar" ("bar" and "soundSource" are paths; "gradient"
// is a list of [time, "#RRGGBB"] keys).
void RegisterMusicViewComponent();

}  // namespace Korvane
