#pragma once
// Equaliser bars: a controller turns the playing song's spectrum into bar heights, each frame
// after all other per-frame work.
//
// The first half of the bars shows a low band of audio channel 0, the second half a higher band
// of channel 1: low bar i reads bin BassOffset + i × BassHorizontalScale, high bar i bin
// TrebleOffset + i × TrebleHorizontalScale. A bar rises quickly toward its target (lerp by
// Δ × UpSpeed) and, whenever the music would pull it down, decays toward MinHeight instead
// (lerp by Δ × DownSpeed); both factors are clamped to 1. Switched off, the local y scale of
// every bar's own object decays toward MinHeight.
//
// The gains (Sensibility × Height × Level) are tuned for small per-bin powers; this engine's
// analyser reports amplitudes (a sine of amplitude A reads A), so each bin is first brought
// to that scale by kSpectrumScale.
//
// The two spectra are read into two buffers of Channel floats made when the bars are set, so a
// frame allocates nothing. SetBars refuses bins the spectrum does not have.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/spectrum.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace Korvane {

// Bins read per channel.
enum class SpectrumSize : int32_t { N256 = 256, N512 = 512, N1024 = 1024, N2048 = 2048 };

// A set-up that would read bins past the spectrum (or holds no usable size).
class MusicBarError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One bar: only y is a height; x and z pass through.
class IMusicBar {
 public:
  virtual ~IMusicBar() = default;
  virtual engine::Vec3 GetScale() const = 0;
  virtual void SetScale(const engine::Vec3& scale) = 0;
};

// The controller's work on bars of any kind.
class MusicBarControllerBase : public engine::Component {
 public:
  // What a bin of this engine's spectrum is multiplied by before the gains.
  static constexpr float kSpectrumScale = 0.15f;

  SpectrumSize Channel = SpectrumSize::N1024;
  engine::SpectrumWindow FFTMethod = engine::SpectrumWindow::Blackman;
  float MinHeight = 1.f;
  bool IsLimitHeight = false;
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
  bool IsOn = false;
  engine::Ref<engine::AudioSource> AudioSource;

  MusicBarControllerBase() = default;
  MusicBarControllerBase(const MusicBarControllerBase& other);

  void TurnOn() { IsOn = true; }
  void TurnOff() { IsOn = false; }

  // MusicBarError naming `who` unless every bin the bars read lies inside Channel.
  void CheckBins(size_t barCount, const std::string& who) const;
  // "the music bars of "NAME"", for messages.
  std::string Who() const;

  // One frame of height changes over Δ seconds with the two spectra given (each Channel long).
  void StepBars(float delta, std::span<const float> low, std::span<const float> high);
  // One frame switched off: the local y scale of every bar's own object decays toward MinHeight.
  void DecayBars(float delta);

  std::span<const float> LowSpectrum() const { return low_; }
  std::span<const float> HighSpectrum() const { return high_; }

 protected:
  // After all per-frame work: read both spectra and move the bars.
  void OnLateUpdate() override;
  // The bars as the controller works them, in their order. They must live as long as the
  // controller (a derived controller keeps them below its own object).
  void SetBarList(std::vector<IMusicBar*> bars, std::vector<engine::Transform*> own, engine::AudioSource* source);
  std::vector<IMusicBar*> bars_;
  std::vector<engine::Transform*> own_;  // each bar's own object

 private:
  std::vector<float> low_;
  std::vector<float> high_;
};

// A controller of bars of one kind, a component that is an IMusicBar.
template <typename TBar>
class MusicBarController : public MusicBarControllerBase {
 public:
  std::vector<TBar*> Bars;

  MusicBarController() = default;
  MusicBarController(const MusicBarController& other) : MusicBarControllerBase(other) {}

  // The bars (low half first) and the source whose spectrum they follow. MusicBarError when the
  // bins they would read lie past Channel; nothing is set then.
  void SetBars(std::vector<TBar*> bars, engine::AudioSource* source) {
    CheckBins(bars.size(), Who());
    std::vector<IMusicBar*> list(bars.begin(), bars.end());
    std::vector<engine::Transform*> own;
    own.reserve(bars.size());
    for (TBar* bar : bars) own.push_back(&bar->GetTransform());
    Bars = std::move(bars);
    SetBarList(std::move(list), std::move(own), source);
  }
};

}  // namespace Korvane
