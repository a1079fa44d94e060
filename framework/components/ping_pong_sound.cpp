/*
 * Bounces playback between two fractions of a clip by flipping the sign of the pitch, until the
 * duration has passed in unscaled time. Play must come after Initialize has given a source, or it
 * does nothing.
 */
#include "framework/components/ping_pong_sound.h"

#include "engine/core/engine.h"

namespace Halden {

void PingPongSound::Initialize(std::shared_ptr<IPingPongAudio> audioSource, float left, float right,
                               float pitch) {
  AudioSource = std::move(audioSource);
  RangeLeft = left;
  RangeRight = right;
  Pitch = pitch;
}

void PingPongSound::Play(float duration) {
  if (!AudioSource) return;
  AudioSource->SetPitch(Pitch);
  AudioSource->SetTime(RangeLeft * AudioSource->ClipLength());
  Duration = duration;
  _playingTime = 0.f;
  _isPlaying = true;
  AudioSource->Play();
}

void PingPongSound::Stop() {
  _isPlaying = false;
  if (AudioSource) AudioSource->Stop();
}

void PingPongSound::OnUpdate() {
  if (!_isPlaying || !AudioSource) return;
  _playingTime += static_cast<float>(GetEngine().Time().UnscaledDelta());
  if (_playingTime > Duration) {
    Stop();
    return;
  }
  const float length = AudioSource->ClipLength();
  if (length <= 0.f) return;
  const float f = AudioSource->Time() / length;
  const float pitch = AudioSource->Pitch();
  // The sign picks the end to test, so a turn happens once: past 0.6 at pitch 1 it becomes -1, and
  // then only RangeLeft counts.
  if ((pitch > 0.f && f > RangeRight) || (pitch <= 0.f && f < RangeLeft)) AudioSource->SetPitch(-pitch);
}

}  // namespace Halden
