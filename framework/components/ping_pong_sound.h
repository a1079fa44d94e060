#pragma once
// A sound that plays back and forth between two points of its clip for a while: the pitch
// is turned round whenever playback passes the far end of the range.
//
// The audio source is reached through IPingPongAudio, which the sound manager implements
// over its own audio source. RangeLeft and RangeRight are fractions of the clip's length,
// both where playback starts and where it turns.

#include <memory>

#include "engine/core/component.h"

namespace Halden {

class IPingPongAudio {
 public:
  virtual ~IPingPongAudio() = default;
  virtual float Pitch() const = 0;
  virtual void SetPitch(float pitch) = 0;
  // Playback position and clip length, seconds.
  virtual float Time() const = 0;
  virtual void SetTime(float seconds) = 0;
  virtual float ClipLength() const = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
};

class PingPongSound : public engine::Component {
 public:
  void Initialize(std::shared_ptr<IPingPongAudio> audioSource, float left, float right, float pitch);
  void Play(float duration);
  void Stop();
  bool IsPlaying() const { return _isPlaying; }

  std::shared_ptr<IPingPongAudio> AudioSource;
  float RangeLeft = 0.f;
  float RangeRight = 1.f;
  float Pitch = 1.f;
  float Duration = 0.f;

 protected:
  void OnUpdate() override;

 private:
  bool _isPlaying = false;
  float _playingTime = 0.f;
};

}  // namespace Halden
