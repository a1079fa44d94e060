#pragma once
// The headless mixer: one per engine, made on first use. At the start of every frame (the
// engine's input phase, once the frame's time is known) it advances each playing source by
// the frame's unscaled or scaled delta, as the source's time mode says. A source started
// during a frame therefore sits at its start position for the rest of that frame and moves
// from the next one, as it would on a device.
//
// The mixer keeps only the sources that have something to advance (a playing, unpaused
// clip or one-shot), so silent sources cost nothing per frame. Main thread only.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/spectrum.h"
#include "engine/core/event.h"

namespace engine {

class Engine;
class AudioSource;

class AudioMixer {
 public:
  // The mixer of this engine (made and hooked into its frame loop on first use).
  static AudioMixer& Of(Engine& engine);

  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;
  ~AudioMixer();

  // Sources advanced each frame.
  size_t ActiveSourceCount() const { return active_.size(); }
  // The sources advanced each frame, in the order they started (for a device back end that
  // renders what they play; read it outside the frame's input phase).
  std::span<AudioSource* const> ActiveSources() const { return active_; }
  // A shared analyser of this size and window, made on first request and kept.
  SpectrumAnalyzer& Analyzer(size_t bins, SpectrumWindow window);

 private:
  friend class AudioSource;
  explicit AudioMixer(Engine& engine);

  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  void Advance(double scaledDelta, double unscaledDelta);

  Engine* engine_;
  Subscription frameHook_;
  std::vector<AudioSource*> active_;
  std::vector<std::unique_ptr<SpectrumAnalyzer>> analyzers_;
  bool advancing_ = false;
};

}  // namespace engine
