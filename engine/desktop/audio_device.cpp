/*
 * Opens SDL's audio device, serves its callback from an AudioOutput and derives frame deltas from
 * the playback position that output reports. Open builds the output before it unpauses the device,
 * so the callback finds it ready. FrameClock reads the same output and falls back to the steady
 * clock when there is no usable device position.
 */
#include "engine/desktop/audio_device.h"

#include <SDL.h>

#include <span>

#include "engine/desktop/steady_time.h"

namespace engine::desktop {

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& error, size_t leadFrames, size_t reserveFrames) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 480;  // 10 ms
  wanted.callback = &AudioDevice::Callback;
  // SDL keeps this raw pointer for the callback; the object is on the heap, so its address holds
  // when the unique_ptr is handed on.
  wanted.userdata = device.get();
  SDL_AudioSpec got{};
  // SDL converts anything the device wants from this format itself.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (id == 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  AudioFormat format;
  format.rate = got.freq;
  format.channels = 2;
  format.bufferFrames = got.samples;
  device->output_ = std::make_unique<AudioOutput>(format, leadFrames, reserveFrames);
  device->device_ = id;
  const char* driver = SDL_GetCurrentAudioDriver();
  device->driver_ = driver ? driver : "";
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  if (device_) {
    // Closed before the members are destroyed, because the callback uses output_ until then.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

void AudioDevice::Callback(void* user, unsigned char* stream, int bytes) {
  auto* self = static_cast<AudioDevice*>(user);
  std::span<float> out(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
  if (!self->output_) {
    std::fill(out.begin(), out.end(), 0.f);
    return;
  }
  self->output_->DeviceRead(out, SteadySeconds());
}

// The steady clock's delta is replaced when both this call and the previous one had the device:
// heard frames going from 4800 to 5600 at 48 kHz give 800 / 48000, about 16.7 ms. lastSteady_ is
// refreshed on each call, so a fallback spans just one frame.
double FrameClock::Next() {
  const double now = SteadySeconds();
  double delta = lastSteady_ < 0.0 ? 0.0 : now - lastSteady_;
  lastSteady_ = now;
  const bool followed = followsDevice_;
  followsDevice_ = false;
  if (output_ && !output_->Stalled(now)) {
    const double heard = output_->HeardFrame(now);
    if (output_->FramesRead() > 0) {
      // The first frame back on the device keeps the machine's delta: the gap is not replayed.
      if (followed) delta = (heard - heard_) / output_->Format().rate;
      followsDevice_ = true;
    }
    heard_ = heard;
  }
  return delta < 0.0 ? 0.0 : delta;
}

}  // namespace engine::desktop
