/*
 * Moves a fractional frame position through one clip, and a separate one through each overlapping
 * one-shot, as the mixer hands over elapsed seconds. Play, Pause, Stop and PlayOneShot change the
 * playing, paused and voice state, then SyncMixer joins or leaves the mixer to match it. The mixer
 * calls back into Advance, which uses up any delay, moves the clip and the one-shots, and leaves
 * the mixer once nothing remains. GetSpectrum reads around those same positions without moving
 * them.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"

namespace engine {
namespace {

constexpr float kMaxPitch = 3.f;

}  // namespace

// A new setting has to be added to this list by hand, or copies fall back to its default. mixer_
// stays null here because the mixer's list holds the original's pointer, not the copy's.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      loop_(other.loop_),
      muted_(other.muted_),
      playOnEnable_(other.playOnEnable_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      stereoPan_(other.stereoPan_),
      priority_(other.priority_),
      timeMode_(other.timeMode_),
      spatial_(other.spatial_) {}

// The mixer keeps raw pointers, so the source must be off its list before the memory goes.
AudioSource::~AudioSource() { LeaveMixer(); }

void AudioSource::OnEnabled() {
  if (playOnEnable_ && clip_) Play();
}

void AudioSource::OnDisabled() { Stop(); }

void AudioSource::OnDestroyed() {
  Stop();
  LeaveMixer();
}

// --- Clip ----------------------------------------------------------------------------------

void AudioSource::SetClip(ClipPtr clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  playing_ = false;
  delay_ = 0.0;
  position_ = 0.0;
  // The pause flag is shared with the one-shots: while any remain, a clip change must not resume
  // them.
  if (voices_.empty()) paused_ = false;
  SyncMixer();
}

// --- Playback ------------------------------------------------------------------------------

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio source on \"", Owner().Name(),
                 "\" cannot play: it is not active and enabled");
    return;
  }
  if (!clip_ || clip_->SampleCount() == 0) return;
  paused_ = false;
  delay_ = 0.0;
  if (!playing_) {
    playing_ = true;
    // A backward start needs room below it: from 0 the first step would fall under 0 and end the
    // clip at once.
    if (pitch_ < 0.f && position_ <= 0.0) position_ = static_cast<double>(clip_->SampleCount());
  }
  SyncMixer();
}

void AudioSource::PlayDelayed(double seconds) {
  Play();
  // Set after Play, which resets the delay to 0.
  if (playing_ && seconds > 0.0) delay_ = seconds;
}

void AudioSource::Pause() {
  if (!playing_ && voices_.empty()) return;
  paused_ = true;
  SyncMixer();
}

void AudioSource::Unpause() {
  if (!paused_) return;
  paused_ = false;
  SyncMixer();
}

void AudioSource::Stop() {
  // Tested before the state is cleared, so stopping an idle source does not count.
  if (playing_ || !voices_.empty()) ++stops_;
  playing_ = false;
  paused_ = false;
  delay_ = 0.0;
  position_ = 0.0;
  voices_.clear();
  SyncMixer();
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio source on \"", Owner().Name(),
                 "\" cannot play a one-shot: it is not active and enabled");
    return;
  }
  if (!clip || clip->SampleCount() == 0) return;
  if (voices_.capacity() == 0) voices_.reserve(8);
  // A negative or NaN scale fails the comparison and becomes 0; values above 1 are kept.
  voices_.push_back(
      Voice{std::move(clip), 0.0, volumeScale > 0.f ? volumeScale : 0.f, oneShotsStarted_});
  ++oneShotsStarted_;
  SyncMixer();
}

// --- Position ------------------------------------------------------------------------------

double AudioSource::Position() const {
  if (!clip_ || clip_->Frequency() <= 0) return 0.0;
  return position_ / clip_->Frequency();
}

void AudioSource::SetPosition(double seconds) {
  // NaN would pass through clamp and then fail every end-of-clip comparison.
  if (!clip_ || std::isnan(seconds)) return;
  const double frames = static_cast<double>(clip_->SampleCount());
  position_ = std::clamp(seconds * clip_->Frequency(), 0.0, frames);
}

int64_t AudioSource::SamplePosition() const {
  return clip_ ? static_cast<int64_t>(std::floor(position_)) : 0;
}

void AudioSource::SetSamplePosition(int64_t frame) {
  if (!clip_) return;
  position_ = static_cast<double>(std::clamp<int64_t>(frame, 0, clip_->SampleCount()));
}

// --- Settings ------------------------------------------------------------------------------

void AudioSource::SetVolume(float volume) {
  if (!std::isnan(volume)) volume_ = std::clamp(volume, 0.f, 1.f);
}

void AudioSource::SetPitch(float pitch) {
  if (!std::isnan(pitch)) pitch_ = std::clamp(pitch, -kMaxPitch, kMaxPitch);
}

void AudioSource::SetStereoPan(float pan) {
  if (!std::isnan(pan)) stereoPan_ = std::clamp(pan, -1.f, 1.f);
}

float AudioSource::AudibleVolume() const {
  if (muted_ || paused_) return 0.f;
  const bool clipSounds = playing_ && delay_ <= 0.0;
  return clipSounds || !voices_.empty() ? volume_ : 0.f;
}

// --- Spectrum ------------------------------------------------------------------------------

void AudioSource::GetSpectrum(std::span<float> bins, int channel, SpectrumWindow window) const {
  std::fill(bins.begin(), bins.end(), 0.f);
  SpectrumAnalyzer& analyzer = AudioMixer::Of(GetEngine()).Analyzer(bins.size(), window);
  const float gain = AudibleVolume();
  if (gain <= 0.f) return;
  // The analyser is shared by sources asking for the same size and window, so earlier input must
  // go before this source adds its own.
  analyzer.Clear();
  std::span<float> input = analyzer.Input();
  const double half = static_cast<double>(bins.size());
  if (playing_ && delay_ <= 0.0 && clip_) {
    const double step = pitch_;
    // Starts one step per bin before the position: with 1024 bins, position 48000 and pitch 2,
    // reading begins at frame 45952. A negative pitch begins ahead and reads backwards.
    clip_->AccumulateChannel(position_ - half * step, step, channel, loop_, gain, input);
  }
  const double voiceStep = std::fabs(pitch_);
  for (const Voice& voice : voices_)
    voice.clip->AccumulateChannel(voice.position - half * voiceStep, voiceStep, channel, false,
                                  gain * voice.volume, input);
  analyzer.Compute(bins);
}

// --- Mixer ---------------------------------------------------------------------------------

void AudioSource::Advance(double seconds) {
  if (paused_ || seconds <= 0.0) return;
  if (playing_) {
    double left = seconds;
    // A delay ending mid-frame gives the rest to the clip: 0.010 s left in a 0.016 s frame moves
    // the clip by 0.006 s. One-shots below still get the full time.
    if (delay_ > 0.0) {
      const double waited = std::min(delay_, left);
      delay_ -= waited;
      left -= waited;
    }
    if (left > 0.0) AdvanceClip(left);
  }
  if (!voices_.empty()) {
    const double rate = std::fabs(pitch_);
    // A one-shot whose clip was unloaded has a count of 0, so it is dropped here too.
    std::erase_if(voices_, [&](Voice& voice) {
      voice.position += seconds * voice.clip->Frequency() * rate;
      return voice.position >= static_cast<double>(voice.clip->SampleCount());
    });
  }
  if (!playing_ && voices_.empty()) {
    paused_ = false;
    SyncMixer();
  }
}

void AudioSource::AdvanceClip(double seconds) {
  const int64_t count = clip_ ? clip_->SampleCount() : 0;
  if (count == 0) {  // no clip, or it was unloaded under the source
    playing_ = false;
    position_ = 0.0;
    return;
  }
  const double frames = static_cast<double>(count);
  position_ += seconds * clip_->Frequency() * pitch_;
  if (position_ >= frames || position_ < 0.0) {
    if (loop_) {
      // fmod keeps the sign, so with 48000 frames 48300 becomes 300, while -300 stays negative and
      // is lifted to 47700. A tiny negative can round up to exactly 48000 when lifted, hence the
      // last check.
      position_ = std::fmod(position_, frames);
      if (position_ < 0.0) position_ += frames;
      if (position_ >= frames) position_ = 0.0;
    } else {
      playing_ = false;
      position_ = 0.0;
    }
  }
}

// mixer_ doubles as the registered flag, which stops a second Add from listing the source twice
// and advancing it twice per frame.
void AudioSource::SyncMixer() {
  const bool wanted = !paused_ && (playing_ || !voices_.empty());
  if (wanted && !mixer_) {
    AudioMixer::Of(GetEngine()).Add(this);
  } else if (!wanted && mixer_) {
    LeaveMixer();
  }
}

void AudioSource::LeaveMixer() {
  // Remove clears mixer_, so repeated calls, as from OnDestroyed and then the destructor, do
  // nothing.
  if (mixer_) mixer_->Remove(this);
}

}  // namespace engine
