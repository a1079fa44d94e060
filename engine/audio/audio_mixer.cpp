#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <unordered_map>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

// One mixer per live engine. An entry whose engine has gone (its frame hook no longer
// connected) is dropped the next time a mixer is looked up, so a new engine that happens to
// reuse the address gets a fresh mixer.
std::unordered_map<Engine*, std::unique_ptr<AudioMixer>>& Mixers() {
  static std::unordered_map<Engine*, std::unique_ptr<AudioMixer>> mixers;
  return mixers;
}

}  // namespace

AudioMixer& AudioMixer::Of(Engine& engine) {
  auto& mixers = Mixers();
  std::erase_if(mixers, [&](const auto& entry) {
    return !entry.second->frameHook_.Active() && entry.second->active_.empty();
  });
  auto it = mixers.find(&engine);
  if (it == mixers.end())
    it = mixers.emplace(&engine, std::unique_ptr<AudioMixer>(new AudioMixer(engine))).first;
  return *it->second;
}

AudioMixer::AudioMixer(Engine& engine) : engine_(&engine) {
  active_.reserve(32);
  frameHook_ = engine.InputPhase.Subscribe([this] {
    const FrameTime& time = engine_->Time();
    Advance(time.Delta(), time.UnscaledDelta());
  });
}

AudioMixer::~AudioMixer() {
  for (AudioSource* source : active_)
    if (source) source->mixer_ = nullptr;
}

SpectrumAnalyzer& AudioMixer::Analyzer(size_t bins, SpectrumWindow window) {
  for (auto& analyzer : analyzers_)
    if (analyzer->Bins() == bins && analyzer->Window() == window) return *analyzer;
  analyzers_.push_back(std::make_unique<SpectrumAnalyzer>(bins, window));
  return *analyzers_.back();
}

void AudioMixer::Add(AudioSource* source) {
  active_.push_back(source);
  source->mixer_ = this;
}

void AudioMixer::Remove(AudioSource* source) {
  source->mixer_ = nullptr;
  auto it = std::find(active_.begin(), active_.end(), source);
  if (it == active_.end()) return;
  if (advancing_) {
    *it = nullptr;  // compacted when the walk ends
  } else {
    active_.erase(it);
  }
}

void AudioMixer::Advance(double scaledDelta, double unscaledDelta) {
  advancing_ = true;
  // Sources are advanced in the order they started; a source never starts another here.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    AudioSource* source = active_[i];
    if (!source) continue;
    source->Advance(source->TimeMode() == AudioTimeMode::Scaled ? scaledDelta : unscaledDelta);
  }
  advancing_ = false;
  std::erase(active_, nullptr);
}

}  // namespace engine
