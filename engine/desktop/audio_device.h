#pragma once
// The sound device: SDL's default output at 48 kHz, stereo, 32-bit float, read from an
// AudioOutput by SDL's audio thread. SDL_AUDIODRIVER picks the driver ("disk" writes the
// stream to SDL_DISKAUDIOFILE in real time, "dummy" discards it).

#include <memory>
#include <string>

#include "engine/desktop/audio_output.h"

namespace engine::desktop {

class AudioDevice {
 public:
  // Opens and starts the device; nullptr with `error` set when there is none.
  static std::unique_ptr<AudioDevice> Open(std::string& error, size_t leadFrames = AudioOutput::kDefaultLead,
                                           size_t reserveFrames = AudioOutput::kDefaultReserve);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  AudioOutput& Output() { return *output_; }
  const std::string& Driver() const { return driver_; }

 private:
  AudioDevice() = default;
  static void Callback(void* user, unsigned char* stream, int bytes);

  std::unique_ptr<AudioOutput> output_;
  std::string driver_;
  unsigned device_ = 0;
};

// The frame clock of a window run: each frame's delta follows the device's playback while it
// plays, and the machine's clock when there is no device or it has stalled.
class FrameClock {
 public:
  explicit FrameClock(AudioOutput* output) : output_(output) {}
  // Seconds since the previous call (0 on the first).
  double Next();
  // The device frame heard at the last Next (0 without a device).
  double HeardFrame() const { return heard_; }
  bool FollowsDevice() const { return followsDevice_; }

 private:
  AudioOutput* output_;
  double lastSteady_ = -1.0;
  double heard_ = 0.0;
  bool followsDevice_ = false;
};

}  // namespace engine::desktop
