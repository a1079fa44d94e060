#pragma once
// Audio sources: a component that plays a clip, plus overlapping one-shots, through the
// engine's headless mixer.
//
// Nothing is heard: the mixer (audio_mixer.h) advances each playing source's position with
// the frame clock at the start of every frame, so game code reads positions, states and
// spectra exactly as it would against a sound device, and every run is repeatable.
//
// Playback:
//   Play        plays from the current position (0 after Stop or the end of the clip, the
//               paused position after Pause, or wherever SetPosition put it); on a playing
//               source it changes nothing but ends a pause. With a negative pitch a source
//               at position 0 starts from the clip's end.
//   PlayDelayed the same after a delay, counted in the source's time mode
//   Pause       freezes the position (the clip and the one-shots); Unpause or Play resumes
//   Stop        ends playback and the one-shots and rewinds to 0
// The end of a non-looping clip (its end going forward, its start going backward) stops the
// source and rewinds it. Pitch scales the advance: 2 plays twice as fast, −1 backwards, 0
// holds the position. Mute and volume change what is heard, never the position.
//
// Time mode: an Unscaled source (the default) runs in real time, like a device, so interface
// sounds go on while the game is paused by a time scale of 0. A Scaled source follows game
// time: a song that must stay in step with the road stops when the game is paused and runs
// slower in slow motion.
//
// A source that is disabled (or whose object is deactivated) stops; Play is refused with a
// warning while it is not active and enabled. Template copies carry the settings and the
// clip, never the playback state.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/spectrum.h"
#include "engine/core/component.h"

namespace engine {

class AudioMixer;

enum class AudioTimeMode { Unscaled, Scaled };

enum class AudioRolloff { Logarithmic, Linear, Custom };

// 3-D sound settings, kept as records for the game to set and read; the headless mixer does
// not place sounds in space.
struct AudioSpatial {
  float spatialBlend = 0.f;  // 0: plain stereo, 1: fully 3-D
  float dopplerLevel = 1.f;
  float spread = 0.f;         // degrees
  float minDistance = 1.f;
  float maxDistance = 500.f;
  AudioRolloff rolloff = AudioRolloff::Logarithmic;
};

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  // --- Clip ---
  const ClipPtr& Clip() const { return clip_; }
  // A different clip stops the source and rewinds it (the one-shots go on).
  void SetClip(ClipPtr clip);

  // --- Playback ---
  void Play();
  void PlayDelayed(double seconds);
  void Pause();
  void Unpause();
  void Stop();
  // The clip is playing (or waiting out a PlayDelayed delay) and not paused.
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  // Plays `clip` once over whatever else the source plays: one-shots overlap, none cuts
  // another. They follow the source's pitch magnitude, pause, stop and mute.
  void PlayOneShot(ClipPtr clip, float volumeScale = 1.f);
  size_t ActiveOneShotCount() const { return voices_.size(); }
  // Room for `count` overlapping one-shots, so playing that many allocates nothing.
  void ReserveOneShots(size_t count) { voices_.reserve(count); }
  // One-shots started since the source was made (for checks and diagnostics).
  uint64_t OneShotsStarted() const { return oneShotsStarted_; }

  // --- Position in the clip ---
  // Seconds from the clip's start; 0 without a clip.
  double Position() const;
  // Clamped to the clip; ignored without a clip.
  void SetPosition(double seconds);
  // Whole frames from the clip's start.
  int64_t SamplePosition() const;
  void SetSamplePosition(int64_t frame);

  // --- Settings ---
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0…1
  bool Muted() const { return muted_; }
  void SetMuted(bool muted) { muted_ = muted; }
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);  // clamped to −3…3
  // Plays the clip whenever the source becomes active and enabled; off by default.
  bool PlayOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool on) { playOnEnable_ = on; }
  AudioTimeMode TimeMode() const { return timeMode_; }
  void SetTimeMode(AudioTimeMode mode) { timeMode_ = mode; }
  float StereoPan() const { return stereoPan_; }
  void SetStereoPan(float pan);  // clamped to −1…1
  int Priority() const { return priority_; }
  void SetPriority(int priority) { priority_ = priority; }
  AudioSpatial& Spatial() { return spatial_; }
  const AudioSpatial& Spatial() const { return spatial_; }

  // The gain of what the source sends out now: volume, or 0 when muted, paused or silent.
  float AudibleVolume() const;

  // --- What a sound device back end reads ---
  // A one-shot playing now: its clip, its position in frames, its volume scale and a serial
  // (the count of one-shots started before it), so a reader can follow it across frames.
  struct Voice {
    ClipPtr clip;
    double position = 0.0;  // frames
    float volume = 1.f;
    uint64_t serial = 0;
  };
  std::span<const Voice> Voices() const { return voices_; }
  // Seconds of a PlayDelayed delay still to wait (0 once the clip sounds).
  double DelayLeft() const { return delay_; }
  // How often Stop ended playback: a reader tells a stopped one-shot from one that ended.
  uint64_t StopCount() const { return stops_; }

  // The amplitude spectrum of one output channel (0 left, 1 right; a mono clip feeds both)
  // over the samples around the current position, as heard: after pitch and volume, with the
  // one-shots mixed in. `bins` holds N values (a power of two, 64…8192): see spectrum.h.
  // All zero when nothing is audible. Allocates nothing once an analyser of that size and
  // window exists.
  void GetSpectrum(std::span<float> bins, int channel, SpectrumWindow window) const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  friend class AudioMixer;

  // Advances by `seconds` of this source's time; called by the mixer only.
  void Advance(double seconds);
  void AdvanceClip(double seconds);
  void SyncMixer();
  void LeaveMixer();

  ClipPtr clip_;
  double position_ = 0.0;  // frames, fractional
  double delay_ = 0.0;     // seconds still to wait before the clip plays
  bool playing_ = false;
  bool paused_ = false;
  bool loop_ = false;
  bool muted_ = false;
  bool playOnEnable_ = false;
  float volume_ = 1.f;
  float pitch_ = 1.f;
  float stereoPan_ = 0.f;
  int priority_ = 128;
  AudioTimeMode timeMode_ = AudioTimeMode::Unscaled;
  AudioSpatial spatial_;
  std::vector<Voice> voices_;
  uint64_t oneShotsStarted_ = 0;
  uint64_t stops_ = 0;
  AudioMixer* mixer_ = nullptr;  // set while the mixer advances this source
};

}  // namespace engine
