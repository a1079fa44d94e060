/*
 * Drives a row of bars from the audio spectrum, once per late update. The first half of the bars
 * follows the low band and the second half the high band, each bar reading one bin found from the
 * band's offset and scale. SetBarList supplies the bars and the source and sizes the spectrum
 * buffers; CheckBins verifies that the band settings stay inside them. While switched off, the
 * controller lets its own transforms sink to the minimum height.
 */
#include "gameplay/scenery/music_bar_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

namespace Korvane {

// Copies settings only. The bar lists and the audio source are left out, so a clone does nothing
// in OnLateUpdate until SetBarList is called on it.
MusicBarControllerBase::MusicBarControllerBase(const MusicBarControllerBase& other)
    : engine::Component(other),
      Channel(other.Channel),
      FFTMethod(other.FFTMethod),
      MinHeight(other.MinHeight),
      IsLimitHeight(other.IsLimitHeight),
      MaxHeight(other.MaxHeight),
      Level(other.Level),
      UpSpeed(other.UpSpeed),
      DownSpeed(other.DownSpeed),
      BassSensibility(other.BassSensibility),
      BassHeight(other.BassHeight),
      BassHorizontalScale(other.BassHorizontalScale),
      BassOffset(other.BassOffset),
      TrebleSensibility(other.TrebleSensibility),
      TrebleHeight(other.TrebleHeight),
      TrebleHorizontalScale(other.TrebleHorizontalScale),
      TrebleOffset(other.TrebleOffset),
      IsOn(other.IsOn) {}

std::string MusicBarControllerBase::Who() const { return "the music bars of \"" + Owner().Name() + "\""; }

void MusicBarControllerBase::CheckBins(size_t barCount, const std::string& who) const {
  const long long bins = static_cast<long long>(Channel);
  if (bins != 256 && bins != 512 && bins != 1024 && bins != 2048)
    throw MusicBarError(who + ": " + std::to_string(bins) + " is not a spectrum size (256, 512, 1024, 2048)");
  const long long n = static_cast<long long>(barCount / 2);
  // With fewer than two bars no bin is read, and n - 1 below would be negative.
  if (n == 0) return;
  auto check = [&](const char* band, long long offset, long long scale) {
    const long long first = offset;
    const long long last = offset + (n - 1) * scale;
    // Both ends are compared because a negative scale walks downwards. For 64 bars, n is 32:
    // offset 0 and scale 8 end at bin 248, which fits 256, while scale 9 ends at 279 and throws.
    if (std::min(first, last) < 0 || std::max(first, last) >= bins)
      throw MusicBarError(who + ": the " + band + " band reads bins " + std::to_string(first) + "–" +
                          std::to_string(last) + ", past the " + std::to_string(bins) + " of the spectrum");
  };
  check("low", BassOffset, BassHorizontalScale);
  check("high", TrebleOffset, TrebleHorizontalScale);
}

// Channel must be set before this call, since the buffers take their length from it here. The bars
// and transforms are held as raw pointers and must outlive their use.
void MusicBarControllerBase::SetBarList(std::vector<IMusicBar*> bars, std::vector<engine::Transform*> own,
                                        engine::AudioSource* source) {
  bars_ = std::move(bars);
  own_ = std::move(own);
  AudioSource = engine::Ref<engine::AudioSource>(source);
  const size_t bins = static_cast<size_t>(Channel);
  low_.assign(bins, 0.f);
  high_.assign(bins, 0.f);
}

void MusicBarControllerBase::DecayBars(float delta) {
  for (engine::Transform* t : own_) {
    engine::Vec3 s = t->LocalScale();
    s.y = engine::mathf::Lerp(s.y, MinHeight, delta * DownSpeed);
    t->SetLocalScale(s);
  }
}

void MusicBarControllerBase::StepBars(float delta, std::span<const float> low, std::span<const float> high) {
  const size_t n = bars_.size() / 2;
  auto next = [&](float current, float target) {
    // The limit applies to the target, not to the current height, so a bar already above MaxHeight
    // sinks gradually.
    if (IsLimitHeight) target = engine::mathf::Clamp(target, 0.f, MaxHeight);
    const float rise = engine::mathf::Lerp(current, target, delta * UpSpeed);
    // A falling bar heads for MinHeight, not for its target. With current 4, target 1, MinHeight
    // 0.5 and a rise step of 0.5, rise is 2.5, below 4; a fall step of 0.2 then gives 3.3.
    return rise >= current ? rise : engine::mathf::Lerp(current, MinHeight, delta * DownSpeed);
  };
  for (size_t i = 0; i < n; ++i) {
    IMusicBar* a = bars_[i];
    IMusicBar* b = bars_[n + i];
    engine::Vec3 sa = a->GetScale();
    engine::Vec3 sb = b->GetScale();
    // Indexed without a bounds check, so the settings must satisfy CheckBins for this bar count.
    // With offset 2 and scale 3, bar 4 reads bin 14.
    const size_t lowBin = static_cast<size_t>(BassOffset + static_cast<int>(i) * BassHorizontalScale);
    const size_t highBin = static_cast<size_t>(TrebleOffset + static_cast<int>(i) * TrebleHorizontalScale);
    const float tA = low[lowBin] * kSpectrumScale * BassSensibility * BassHeight * Level;
    const float tB = high[highBin] * kSpectrumScale * TrebleSensibility * TrebleHeight * Level;
    sa.y = next(sa.y, tA);
    sb.y = next(sb.y, tB);
    a->SetScale(sa);
    b->SetScale(sb);
  }
}

void MusicBarControllerBase::OnLateUpdate() {
  engine::AudioSource* source = AudioSource.Get();
  // Without bars or a live source even the decay stops, and the heights stay where they are.
  if (bars_.empty() || !source) return;
  const float delta = static_cast<float>(GetEngine().Time().Delta());
  if (!IsOn) {
    DecayBars(delta);
    return;
  }
  source->GetSpectrum(low_, 0, FFTMethod);
  source->GetSpectrum(high_, 1, FFTMethod);
  StepBars(delta, low_, high_);
}

}  // namespace Korvane
