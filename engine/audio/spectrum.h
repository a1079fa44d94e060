#pragma once
// Frequency analysis of sound: the amplitude spectrum of a block of samples, with a window.
//
// For N bins the analyser takes 2N samples, applies the window and a real FFT (kissfft) and
// reports bins 0 … N − 1, bin k standing for the frequency k × (sample rate / 2N). Amplitudes
// are normalised by the window's sum, so a sine of amplitude A centred on a bin reads A there,
// whatever the window. Bin counts are powers of two from 64 to 8192.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace engine {

enum class SpectrumWindow { Rectangular, Hann, Blackman };

class SpectrumAnalyzer {
 public:
  SpectrumAnalyzer(size_t bins, SpectrumWindow window);
  ~SpectrumAnalyzer();
  SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
  SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

  static bool IsValidBinCount(size_t bins);

  size_t Bins() const { return bins_; }
  SpectrumWindow Window() const { return window_; }
  // The analyser's input block (2N samples): fill it, then Compute. Zeroed by Clear.
  std::span<float> Input() { return input_; }
  void Clear();
  // Windows the input and writes N amplitudes to `out` (out.size() must be N). The input
  // block is left windowed. Allocates nothing.
  void Compute(std::span<float> out);

 private:
  struct FftState;
  size_t bins_;
  SpectrumWindow window_;
  std::vector<float> coefficients_;
  std::vector<float> input_;
  float scale_ = 0.f;  // 2 / sum of the window
  std::unique_ptr<FftState> fft_;
};

}  // namespace engine
