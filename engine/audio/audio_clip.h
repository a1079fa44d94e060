#pragma once
// Audio clips: decoded sound held in memory, shared by the sources that play it.
//
// A clip is made by decoding a WAV, OGG (Vorbis or Opus) or MP3 file, from disk or from a
// byte buffer (a downloaded song), or from raw samples (generated sounds, tests). Decoded
// files keep 16-bit samples, which is what the formats carry and half the memory of floats
// for a three-minute song; raw float buffers keep their floats exactly.
//
// Frames: one sample per channel at one instant. Sample counts and positions are in frames.
// A clip is shared through ClipPtr; Unload frees its samples at once (the sources that still
// hold it then play nothing and stop).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A clip that cannot be made: unreadable or unsupported data, a limit exceeded, bad arguments.
class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The container formats the encoder writes (the decoder tells formats apart by their bytes).
enum class AudioFileFormat { Wav, Ogg, Mp3 };

// Bounds a decode checks before and while it allocates, so a hostile or broken file cannot
// exhaust memory.
struct AudioDecodeLimits {
  double maxSeconds = 30.0 * 60.0;
  int maxChannels = 8;
  int minFrequency = 1000;
  int maxFrequency = 384000;
};

class AudioClip;
using ClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
 public:
  enum class Storage { Int16, Float32 };

  // Decodes a whole file. AudioError names the file and the reason.
  static ClipPtr FromFile(const std::filesystem::path& path, const AudioDecodeLimits& limits = {});
  // Decodes a file held in memory; `name` becomes the clip's name and appears in errors.
  static ClipPtr FromBytes(std::string_view bytes, std::string name,
                           const AudioDecodeLimits& limits = {});
  // A clip over interleaved float samples (frames × channels values, nominally −1…1).
  static ClipPtr FromSamples(std::string name, std::vector<float> interleaved, int channels,
                             int frequency);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Frames per channel; 0 once unloaded.
  int64_t SampleCount() const { return frames_; }
  // Seconds; 0 once unloaded.
  double Length() const {
    return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0;
  }
  Storage GetStorage() const { return storage_; }
  bool IsLoaded() const { return !unloaded_; }
  // Bytes of sample memory held.
  size_t MemoryBytes() const;

  // One sample, −1…1; 0 outside the clip or for a channel it does not have.
  float Sample(int64_t frame, int channel) const;
  // Copies interleaved samples starting at `offsetFrame` into `out` (whole frames); with
  // `wrap` the read continues from the clip's start. Returns the frames written; the rest of
  // `out` is zeroed.
  size_t GetData(std::span<float> out, int64_t offsetFrame, bool wrap = false) const;

  // Reads one channel at fractional frame positions start, start + step, …, interpolating
  // linearly between frames, scaled by `gain` and added to `out`. A mono clip answers every
  // channel; a channel the clip lacks adds nothing. Outside the clip reads 0, or wraps
  // around when `wrap` (a looping source). Used by the spectrum; allocates nothing.
  void AccumulateChannel(double startFrame, double step, int channel, bool wrap, float gain,
                         std::span<float> out) const;

  // Frees the samples now. The clip keeps its name, channels and frequency.
  void Unload();

 private:
  AudioClip(std::string name, int channels, int frequency);
  float RawAt(int64_t index) const {
    return storage_ == Storage::Int16 ? static_cast<float>(pcm16_[index]) * (1.0f / 32768.0f)
                                      : pcm32_[index];
  }

  friend class AudioDecoder;

  std::string name_;
  int channels_ = 0;
  int frequency_ = 0;
  int64_t frames_ = 0;
  Storage storage_ = Storage::Float32;
  std::vector<int16_t> pcm16_;
  std::vector<float> pcm32_;
  bool unloaded_ = false;
};

// Encodes a clip as a complete file (16-bit PCM WAV, Vorbis OGG or MP3), for tests and for
// the content tools that synthesise songs. AudioError when the encoder refuses the clip.
std::string EncodeAudio(const AudioClip& clip, AudioFileFormat format, double quality = 0.6);
// The same, written to `path` (replacing it atomically).
void WriteAudioFile(const std::filesystem::path& path, const AudioClip& clip,
                    AudioFileFormat format, double quality = 0.6);

}  // namespace engine
