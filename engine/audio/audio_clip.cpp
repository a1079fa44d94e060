/*
 * Converts between encoded audio and clips of interleaved samples, with libsndfile doing the codec
 * work through callbacks on a MemoryFile. Decoding fills a clip with 16-bit samples chunk by
 * chunk, while a clip built from ready samples keeps them as floats. The readers work in frames,
 * one sample per channel, and treat a clip with no frames as silence. Encoding pulls frames back
 * out as floats and returns the finished bytes, which can then be written to disk. Failures from
 * libsndfile and from file access surface as AudioError.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/io/files.h"

namespace engine {
namespace {

// libsndfile reads and writes through these callbacks, so files in memory (downloads) and
// encodes to memory need no temporary file.
struct MemoryFile {
  // Borrowed, so the bytes must outlive every read through this object.
  std::string_view readView;  // decoding
  // Non-null switches the callbacks to this string, for size and reads as well as writes.
  std::string* output = nullptr;  // encoding
  // One cursor for reads and writes; a seek may leave it past the end.
  sf_count_t position = 0;

  sf_count_t Size() const {
    return static_cast<sf_count_t>(output ? output->size() : readView.size());
  }
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->Size(); }

// SEEK_SET keeps base at 0. With 100 bytes, SEEK_END and offset -4 give position 96. A negative
// target fails and leaves the cursor where it was, while a target past the end is accepted.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = m->position;
  if (whence == SEEK_END) base = m->Size();
  const sf_count_t target = base + offset;
  if (target < 0) return -1;
  m->position = target;
  return m->position;
}

// Reads are cut at the end: at position 90 of 100, a request for 16 bytes returns 10 and the next
// one returns 0.
sf_count_t MemRead(void* dst, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const sf_count_t size = m->Size();
  if (count <= 0 || m->position >= size) return 0;
  const sf_count_t n = std::min(count, size - m->position);
  const char* src = m->output ? m->output->data() : m->readView.data();
  std::memcpy(dst, src + m->position, static_cast<size_t>(n));
  m->position += n;
  return n;
}

sf_count_t MemWrite(const void* src, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  if (!m->output || count <= 0) return 0;
  // The string only ever grows, so seeking back to rewrite a header replaces those bytes and keeps
  // what follows. Writing past the end fills the gap with zeros.
  const size_t end = static_cast<size_t>(m->position + count);
  if (end > m->output->size()) m->output->resize(end);
  std::memcpy(m->output->data() + m->position, src, static_cast<size_t>(count));
  m->position += count;
  return count;
}

sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

SF_VIRTUAL_IO MemoryIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = &MemLength;
  io.seek = &MemSeek;
  io.read = &MemRead;
  io.write = &MemWrite;
  io.tell = &MemTell;
  return io;
}

struct SndFileCloser {
  void operator()(SNDFILE* f) const {
    if (f) sf_close(f);
  }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

// Counted in frames, so a stereo chunk holds 32768 samples.
constexpr sf_count_t kReadChunkFrames = 16384;

}  // namespace

// Decoding lives in one friend so the clip's fields stay private.
class AudioDecoder {
 public:
  // Checks channels and rate from the header before allocating sample memory, then enforces the
  // length limit on what is really decoded. The input bytes are needed only during the call.
  static ClipPtr Decode(std::string_view bytes, std::string name,
                        const AudioDecodeLimits& limits) {
    MemoryFile mem;
    mem.readView = bytes;
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    // Declared after mem and io so that it is destroyed first: closing the file may still use the
    // callbacks.
    SndFile file(sf_open_virtual(&io, SFM_READ, &info, &mem));
    // No handle exists after a failed open, so the error text is asked for with a null one.
    if (!file)
      throw AudioError("audio \"" + name + "\" cannot be decoded: " + sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > limits.maxChannels)
      throw AudioError("audio \"" + name + "\" has " + std::to_string(info.channels) +
                       " channels (at most " + std::to_string(limits.maxChannels) + ")");
    if (info.samplerate < limits.minFrequency || info.samplerate > limits.maxFrequency)
      throw AudioError("audio \"" + name + "\" has an unsupported sample rate of " +
                       std::to_string(info.samplerate) + " Hz");
    const auto maxFrames = static_cast<int64_t>(limits.maxSeconds * info.samplerate);

    // The name is moved into the clip here, so later messages must use clip->name_.
    ClipPtr clip(new AudioClip(std::move(name), info.channels, info.samplerate));
    clip->storage_ = AudioClip::Storage::Int16;
    std::vector<int16_t>& pcm = clip->pcm16_;
    const size_t channels = static_cast<size_t>(info.channels);
    // The header's frame count is only a hint (a cut-off MP3 claims its full length): reserve
    // from it only when it is plausible for the input size, and read until the data ends.
    if (info.frames > 0 && info.frames <= maxFrames &&
        static_cast<double>(info.frames) * channels * 2.0 <=
            static_cast<double>(bytes.size()) * 64.0 + 1e6)
      pcm.reserve(static_cast<size_t>(info.frames + kReadChunkFrames) * channels);
    int64_t frames = 0;
    for (;;) {
      // Makes room for a full chunk before each read, even the one that finds the end, which is
      // why the reserve above includes a spare chunk. Growing may move the buffer, so the read
      // pointer is computed afresh each time.
      pcm.resize(static_cast<size_t>(frames + kReadChunkFrames) * channels);
      const sf_count_t got = sf_readf_short(
          file.get(), pcm.data() + static_cast<size_t>(frames) * channels, kReadChunkFrames);
      if (got <= 0) break;
      frames += got;
      // Tested after every chunk, so an overlong input is stopped at most one chunk past the
      // limit.
      if (frames > maxFrames)
        throw AudioError("audio \"" + clip->name_ + "\" is longer than " +
                         std::to_string(static_cast<int>(limits.maxSeconds)) + " seconds");
    }
    // Drops the unused tail. For 20000 stereo frames the reads return 16384, 3616 and 0; the
    // buffer then holds 72768 samples and is cut to 40000.
    pcm.resize(static_cast<size_t>(frames) * channels);
    // Shrinking copies the samples, so it is worth it only for a real surplus (a header that
    // promised more than arrived).
    if (pcm.capacity() - pcm.size() > pcm.size() / 8 + static_cast<size_t>(kReadChunkFrames) * channels)
      pcm.shrink_to_fit();
    if (frames == 0) throw AudioError("audio \"" + clip->name_ + "\" holds no samples");
    clip->frames_ = frames;
    return clip;
  }
};

AudioClip::AudioClip(std::string name, int channels, int frequency)
    : name_(std::move(name)), channels_(channels), frequency_(frequency) {}

ClipPtr AudioClip::FromFile(const std::filesystem::path& path, const AudioDecodeLimits& limits) {
  std::string bytes;
  try {
    bytes = ReadFile(path);
  } catch (const IoError& e) {
    throw AudioError(e.what());
  }
  return AudioDecoder::Decode(bytes, path.filename().string(), limits);
}

ClipPtr AudioClip::FromBytes(std::string_view bytes, std::string name,
                             const AudioDecodeLimits& limits) {
  return AudioDecoder::Decode(bytes, std::move(name), limits);
}

// Takes over the samples without converting them. The channel check must come first because the
// modulo divides by it; 7 samples in 2 channels are rejected. An empty vector passes and gives a
// clip with no frames, whereas decoding rejects such input.
ClipPtr AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                               int frequency) {
  if (channels < 1) throw AudioError("audio \"" + name + "\": a clip needs at least one channel");
  if (frequency < 1) throw AudioError("audio \"" + name + "\": the sample rate must be positive");
  if (interleaved.size() % static_cast<size_t>(channels) != 0)
    throw AudioError("audio \"" + name + "\": " + std::to_string(interleaved.size()) +
                     " samples do not make whole frames of " + std::to_string(channels) +
                     " channels");
  ClipPtr clip(new AudioClip(std::move(name), channels, frequency));
  clip->storage_ = Storage::Float32;
  // Must be computed before the vector is moved away on the next line.
  clip->frames_ = static_cast<int64_t>(interleaved.size() / static_cast<size_t>(channels));
  clip->pcm32_ = std::move(interleaved);
  return clip;
}

size_t AudioClip::MemoryBytes() const {
  return pcm16_.size() * sizeof(int16_t) + pcm32_.size() * sizeof(float);
}

// Positions outside the clip read as silence. Samples are interleaved, so frame 10, channel 1 of a
// stereo clip is index 21.
float AudioClip::Sample(int64_t frame, int channel) const {
  if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.f;
  return RawAt(frame * channels_ + channel);
}

// Returns the number of frames copied; whatever part of out they don't cover stays zero, including
// a remainder too small for a whole frame.
size_t AudioClip::GetData(std::span<float> out, int64_t offsetFrame, bool wrap) const {
  const size_t channels = static_cast<size_t>(std::max(channels_, 1));
  const size_t wanted = out.size() / channels;
  std::fill(out.begin(), out.end(), 0.f);
  if (frames_ == 0) return 0;
  int64_t frame = offsetFrame;
  // The modulo keeps the sign, hence the correction: in a 5-frame clip offset -2 becomes 3, and
  // frames 3, 4, 0, 1 follow. The early return above keeps it from dividing by zero.
  if (wrap) {
    frame %= frames_;
    if (frame < 0) frame += frames_;
  }
  size_t written = 0;
  while (written < wanted) {
    // Without wrap, a negative offset copies nothing at all; it does not produce leading silence
    // followed by the clip.
    if (frame < 0 || frame >= frames_) {
      if (!wrap || frame < 0) break;
      frame = 0;
    }
    const int64_t base = frame * channels_;
    for (size_t c = 0; c < channels; ++c) out[written * channels + c] = RawAt(base + c);
    ++written;
    ++frame;
  }
  return written;
}

// Mixes one channel into out by adding, so the caller clears the buffer. Step is the distance in
// source frames between outputs: 0.5 plays at half speed. A mono clip serves whichever channel is
// asked for.
void AudioClip::AccumulateChannel(double startFrame, double step, int channel, bool wrap,
                                  float gain, std::span<float> out) const {
  if (frames_ == 0 || gain == 0.f) return;
  const int ch = channels_ == 1 ? 0 : channel;
  if (ch < 0 || ch >= channels_) return;
  const double frames = static_cast<double>(frames_);
  double pos = startFrame;
  for (float& value : out) {
    double p = pos;
    // Advances before any skip, so positions outside the clip still take up output time: starting
    // at -2 with step 1 leaves two values untouched before frame 0 sounds.
    pos += step;
    if (wrap) {
      p = std::fmod(p, frames);
      if (p < 0) p += frames;
    } else if (p < 0.0 || p >= frames) {
      continue;
    }
    const auto i0 = static_cast<int64_t>(p);
    const auto frac = static_cast<float>(p - static_cast<double>(i0));
    int64_t i1 = i0 + 1;
    float s1 = 0.f;
    // The last frame blends into the first when wrapping and into silence otherwise: a last sample
    // of 0.8 at fraction 0.25 gives 0.6 without wrap.
    if (i1 >= frames_) i1 = wrap ? 0 : -1;
    if (i1 >= 0) s1 = RawAt(i1 * channels_ + ch);
    const float s0 = RawAt(i0 * channels_ + ch);
    value += gain * (s0 + (s1 - s0) * frac);
  }
}

// Zeroing the frame count is what makes Sample, GetData and AccumulateChannel return early
// afterwards, so none of them index the emptied vectors.
void AudioClip::Unload() {
  pcm16_ = {};
  pcm32_ = {};
  frames_ = 0;
  unloaded_ = true;
}

// Quality is clamped to 0..1 and has no effect on WAV, which is written as 16-bit PCM.
std::string EncodeAudio(const AudioClip& clip, AudioFileFormat format, double quality) {
  if (clip.SampleCount() == 0)
    throw AudioError("audio \"" + clip.Name() + "\" has no samples to encode");
  SF_INFO info{};
  info.channels = clip.Channels();
  info.samplerate = clip.Frequency();
  switch (format) {
    case AudioFileFormat::Wav: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case AudioFileFormat::Ogg: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
    case AudioFileFormat::Mp3: info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III; break;
  }
  // MP3 knows nine rates and at most two channels. Checked here because the encoder leaks
  // its state when it refuses a clip at open time.
  static constexpr int kMp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  const bool mp3Refuses =
      format == AudioFileFormat::Mp3 &&
      (info.channels > 2 || std::find(std::begin(kMp3Rates), std::end(kMp3Rates), info.samplerate) ==
                                std::end(kMp3Rates));
  if (mp3Refuses || !sf_format_check(&info))
    throw AudioError("audio \"" + clip.Name() + "\" cannot be encoded with " +
                     std::to_string(info.channels) + " channels at " +
                     std::to_string(info.samplerate) + " Hz in this format");
  std::string bytes;
  MemoryFile mem;
  mem.output = &bytes;
  SF_VIRTUAL_IO io = MemoryIo();
  SndFile file(sf_open_virtual(&io, SFM_WRITE, &info, &mem));
  if (!file)
    throw AudioError("audio \"" + clip.Name() + "\" cannot be encoded: " + sf_strerror(nullptr));
  // Float samples may exceed full scale; clipping limits them instead of letting the integer
  // conversion wrap around.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  if (format != AudioFileFormat::Wav) {
    double q = std::clamp(quality, 0.0, 1.0);
    // Has to be set before the first samples are written.
    sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof(q));
  }
  std::vector<float> chunk(static_cast<size_t>(kReadChunkFrames) * clip.Channels());
  for (int64_t frame = 0; frame < clip.SampleCount();) {
    const size_t n = clip.GetData(chunk, frame);
    // Writes exactly the frames GetData reported, keeping its zero padding out of the result; a
    // short write counts as failure.
    if (sf_writef_float(file.get(), chunk.data(), static_cast<sf_count_t>(n)) !=
        static_cast<sf_count_t>(n))
      throw AudioError("audio \"" + clip.Name() + "\": encoding failed: " +
                       sf_strerror(file.get()));
    frame += static_cast<int64_t>(n);
  }
  file.reset();  // flushes the encoder and finishes the headers
  return bytes;
}

// Encoding completes before the path is touched, so a clip that cannot be encoded leaves an
// existing file as it was.
void WriteAudioFile(const std::filesystem::path& path, const AudioClip& clip,
                    AudioFileFormat format, double quality) {
  const std::string bytes = EncodeAudio(clip, format, quality);
  try {
    WriteFileAtomic(path, bytes);
  } catch (const IoError& e) {
    throw AudioError(e.what());
  }
}

}  // namespace engine
