/*
 * Turns a block of samples into amplitudes through kissfft. The constructor checks the bin count,
 * tabulates the window, derives the scale from its sum and sets up the FFT, which leaves Compute
 * to multiply, transform and scale. The input must be refilled before each Compute, since
 * windowing overwrites it.
 */
#include "engine/audio/spectrum.h"

#include <kiss_fftr.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

struct SpectrumAnalyzer::FftState {
  kiss_fftr_cfg config = nullptr;
  std::vector<kiss_fft_cpx> output;
  ~FftState() {
    if (config) kiss_fftr_free(config);
  }
};

bool SpectrumAnalyzer::IsValidBinCount(size_t bins) {
  // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64 and
  // is refused.
  return bins >= 64 && bins <= 8192 && (bins & (bins - 1)) == 0;
}

SpectrumAnalyzer::SpectrumAnalyzer(size_t bins, SpectrumWindow window)
    : bins_(bins), window_(window), fft_(std::make_unique<FftState>()) {
  if (!IsValidBinCount(bins))
    throw AudioError("a spectrum has a power of two from 64 to 8192 bins, not " +
                     std::to_string(bins));
  const size_t n = 2 * bins;
  coefficients_.resize(n);
  input_.assign(n, 0.f);
  double sum = 0.0;
  const double denom = static_cast<double>(n - 1);
  for (size_t i = 0; i < n; ++i) {
    const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / denom;
    double w = 1.0;
    switch (window) {
      case SpectrumWindow::Rectangular: w = 1.0; break;
      case SpectrumWindow::Hann: w = 0.5 - 0.5 * std::cos(x); break;
      case SpectrumWindow::Blackman: w = 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x); break;
    }
    coefficients_[i] = static_cast<float>(w);
    sum += w;
  }
  // A rectangular window over 128 samples sums to 128, so the scale is 1/64: a sine of amplitude 1
  // centred on a bin has magnitude 64 and reads 1.
  scale_ = static_cast<float>(2.0 / sum);
  fft_->config = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
  if (!fft_->config) throw AudioError("the spectrum analyser could not be set up");
  // A real FFT of 2N samples yields N + 1 values; Compute leaves out the last.
  fft_->output.resize(bins + 1);
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

void SpectrumAnalyzer::Clear() { std::fill(input_.begin(), input_.end(), 0.f); }

void SpectrumAnalyzer::Compute(std::span<float> out) {
  if (out.size() != bins_)
    throw AudioError("spectrum output of " + std::to_string(out.size()) + " bins for an analyser of " +
                     std::to_string(bins_));
  for (size_t i = 0; i < input_.size(); ++i) input_[i] *= coefficients_[i];
  kiss_fftr(fft_->config, input_.data(), fft_->output.data());
  for (size_t k = 0; k < bins_; ++k) {
    const kiss_fft_cpx c = fft_->output[k];
    const float magnitude = std::sqrt(c.r * c.r + c.i * c.i);
    // The DC bin has no mirrored twin, so it takes half the scale.
    out[k] = magnitude * (k == 0 ? 0.5f * scale_ : scale_);
  }
}

}  // namespace engine
