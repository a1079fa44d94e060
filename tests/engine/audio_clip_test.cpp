// Audio clips: decoding WAV, OGG and MP3 from files and bytes, raw sample clips, limits and
// broken input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "tests/engine/audio_tones.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioDecodeLimits;
using engine::AudioError;
using engine::AudioFileFormat;

// Root mean square of one channel. For a sine of amplitude A over whole periods it is A / sqrt(2),
// which lets a test check loudness without comparing samples. An empty clip would divide by zero
// and give NaN.
double Rms(const AudioClip& clip, int channel) {
  double sum = 0.0;
  for (int64_t i = 0; i < clip.SampleCount(); ++i) {
    const double s = clip.Sample(i, channel);
    sum += s * s;
  }
  return std::sqrt(sum / static_cast<double>(clip.SampleCount()));
}

struct FormatCase {
  // Becomes the end of the test's name, so only letters, digits and underscores will do.
  const char* name;
  AudioFileFormat format;
  int64_t frameTolerance;  // lossy coders may pad or trim a little
  double rmsTolerance;
};

class AudioRoundTrip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AudioRoundTrip, DecodesWhatWasEncoded) {
  const FormatCase c = GetParam();
  // Left and right differ in loudness, so a swap or a mono fold shows.
  auto source = audio_test::Tones("song", 1.0, 44100, {440.0, 660.0}, {0.5f, 0.25f});
  const std::string bytes = engine::EncodeAudio(*source, c.format);
  // The format is not passed along, so the decoder has to recognise it from the bytes.
  auto clip = AudioClip::FromBytes(bytes, "downloaded");

  EXPECT_EQ(clip->Name(), "downloaded");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frequency(), 44100);
  EXPECT_EQ(clip->GetStorage(), AudioClip::Storage::Int16);
  EXPECT_NEAR(static_cast<double>(clip->SampleCount()), 44100.0,
              static_cast<double>(c.frameTolerance));
  EXPECT_NEAR(clip->Length(), 1.0, static_cast<double>(c.frameTolerance) / 44100.0);
  // The expected values are about 0.354 on the left and 0.177 on the right. They lie much further
  // apart than the widest tolerance, 0.02.
  EXPECT_NEAR(Rms(*clip, 0), 0.5 / std::sqrt(2.0), c.rmsTolerance);
  EXPECT_NEAR(Rms(*clip, 1), 0.25 / std::sqrt(2.0), c.rmsTolerance);
}

// WAV and OGG must give back the exact number of frames; only MP3 gets a margin, 1152 frames or
// about 0.026 s at 44100 Hz. The loudness of WAV is held much tighter because it loses nothing but
// rounding.
INSTANTIATE_TEST_SUITE_P(
    Formats, AudioRoundTrip,
    ::testing::Values(FormatCase{"wav", AudioFileFormat::Wav, 0, 1e-4},
                      FormatCase{"ogg", AudioFileFormat::Ogg, 0, 0.02},
                      FormatCase{"mp3", AudioFileFormat::Mp3, 1152, 0.02}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, WavKeepsSamplesToSixteenBits) {
  auto source = audio_test::Tones("t", 0.1, 8000, {100.0}, {0.9f});
  auto clip = AudioClip::FromBytes(engine::EncodeAudio(*source, AudioFileFormat::Wav), "t");
  // The loop uses one index for both clips, so their lengths must agree first.
  ASSERT_EQ(clip->SampleCount(), source->SampleCount());
  for (int64_t i = 0; i < clip->SampleCount(); ++i)
    ASSERT_NEAR(clip->Sample(i, 0), source->Sample(i, 0), 1.0 / 32768.0 + 1e-6) << "frame " << i;
}

class AudioFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("tonerun-audio-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by a run that was killed may still be here.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(AudioFiles, FromFileNamesTheClipAfterTheFile) {
  auto source = audio_test::Tones("t", 0.5, 22050, {300.0}, {0.5f});
  engine::WriteAudioFile(dir / "engine.ogg", *source, AudioFileFormat::Ogg);
  auto clip = AudioClip::FromFile(dir / "engine.ogg");
  // The name keeps the extension but drops the folder.
  EXPECT_EQ(clip->Name(), "engine.ogg");
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_NEAR(clip->Length(), 0.5, 1e-3);
}

TEST_F(AudioFiles, AMissingFileIsAnAudioErrorNamingIt) {
  try {
    AudioClip::FromFile(dir / "nothing.wav");
    FAIL() << "no error";
  } catch (const AudioError& e) {
    EXPECT_NE(std::string(e.what()).find("nothing.wav"), std::string::npos) << e.what();
  }
}

// Broken or hostile bytes give a clear error, never a crash or an unbounded allocation.
struct BadInput {
  const char* name;
  // May hold zero bytes, which is why this is a std::string and not a char pointer.
  std::string bytes;
  AudioDecodeLimits limits;
  const char* message;
};

std::string WavOf(const engine::ClipPtr& clip) {
  return engine::EncodeAudio(*clip, AudioFileFormat::Wav);
}

// Called while the tests are being registered, before any test body runs. An exception here would
// not be reported as a failure of one case.
std::vector<BadInput> BadInputs() {
  // One second at 8000 Hz, a sound file in itself. The cases built on it fail only through a cut
  // or through a limit: 1 s against at most 0.5 s, 8000 Hz against at least 16000.
  const std::string wav = WavOf(audio_test::Tones("t", 1.0, 8000, {100.0}, {0.5f}));
  const std::string tenChannels =
      WavOf(audio_test::Tones("t", 0.01, 8000, std::vector<double>(10, 100.0),
                              std::vector<float>(10, 0.5f)));
  AudioDecodeLimits shortLimit;
  shortLimit.maxSeconds = 0.5;
  AudioDecodeLimits highRate;
  highRate.minFrequency = 16000;
  // The header takes 44 bytes: 12 for RIFF, 24 for the format and 8 for the start of the data.
  // What remains is a well-formed file without a single sample.
  std::string headerOnly = wav.substr(0, 44);
  return {
      {"empty", "", {}, "cannot be decoded"},
      {"garbage", std::string(4096, '\x17'), {}, "cannot be decoded"},
      {"cutInTheHeader", wav.substr(0, 20), {}, "cannot be decoded"},
      {"headerWithoutSamples", headerOnly, {}, "holds no samples"},
      {"tooManyChannels", tenChannels, {}, "10 channels"},
      {"tooLong", wav, shortLimit, "longer than"},
      {"rateOutOfRange", wav, highRate, "sample rate"},
  };
}

class AudioBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(AudioBadInput, IsRefusedWithAClearError) {
  const BadInput& c = GetParam();
  try {
    AudioClip::FromBytes(c.bytes, "input", c.limits);
    FAIL() << "decoded without an error";
  } catch (const AudioError& e) {
    const std::string text = e.what();
    // The name given by the caller must stand in quotes in the message, so that a failure among
    // many clips can be traced.
    EXPECT_NE(text.find("\"input\""), std::string::npos) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioBadInput, ::testing::ValuesIn(BadInputs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, AFileCutShortDecodesOnlyWhatArrived) {
  // A cut download is caught by the transfer (its length does not match); the decoder must
  // neither crash nor invent samples for the missing part.
  auto source = audio_test::Tones("t", 1.0, 22050, {440.0}, {0.5f});
  for (AudioFileFormat format : {AudioFileFormat::Wav, AudioFileFormat::Mp3}) {
    const std::string bytes = engine::EncodeAudio(*source, format);
    // The header still promises the full length while half the bytes are missing. For WAV about
    // 11000 of 22050 frames remain; the upper bound, 16537, leaves room for the coarser cut of
    // MP3.
    auto clip = AudioClip::FromBytes(bytes.substr(0, bytes.size() / 2), "half");
    EXPECT_GT(clip->SampleCount(), 0);
    EXPECT_LT(clip->SampleCount(), source->SampleCount() * 3 / 4);
  }
}

TEST(AudioClip, RawSamplesAreCheckedAndKeptExactly) {
  // Three samples cannot be shared between two channels. The next two calls show that zero
  // channels and a zero frequency are refused even when there are no samples.
  EXPECT_THROW(AudioClip::FromSamples("x", {0.f, 0.f, 0.f}, 2, 8000), AudioError);
  EXPECT_THROW(AudioClip::FromSamples("x", {}, 0, 8000), AudioError);
  EXPECT_THROW(AudioClip::FromSamples("x", {}, 1, 0), AudioError);

  // Samples are interleaved: six values in two channels make three frames, or 0.003 s at 1000 Hz.
  // Frame 2 of channel 1 is the value at 2 * 2 + 1 = 5, which is -0.6.
  auto clip = AudioClip::FromSamples("beep", {0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f}, 2, 1000);
  EXPECT_EQ(clip->GetStorage(), AudioClip::Storage::Float32);
  EXPECT_EQ(clip->SampleCount(), 3);
  EXPECT_DOUBLE_EQ(clip->Length(), 0.003);
  EXPECT_FLOAT_EQ(clip->Sample(2, 1), -0.6f);
  EXPECT_FLOAT_EQ(clip->Sample(3, 0), 0.f);   // past the end
  EXPECT_FLOAT_EQ(clip->Sample(0, 2), 0.f);   // no such channel
  EXPECT_FLOAT_EQ(clip->Sample(-1, 0), 0.f);
}

TEST(AudioClip, GetDataStopsAtTheEndOrWraps) {
  auto clip = AudioClip::FromSamples("ramp", {0.f, 0.1f, 0.2f, 0.3f}, 1, 1000);
  // Filled with 9 so that a place GetData leaves untouched would show.
  std::vector<float> out(6, 9.f);
  // Only frames 2 and 3 are left, so two are reported and the rest of the buffer is silenced. With
  // wrapping, reading from frame 3 goes on at frame 0 until all six places are filled, and the
  // count is 6.
  EXPECT_EQ(clip->GetData(out, 2), 2u);
  EXPECT_EQ(out, (std::vector<float>{0.2f, 0.3f, 0.f, 0.f, 0.f, 0.f}));
  EXPECT_EQ(clip->GetData(out, 3, true), 6u);
  EXPECT_EQ(out, (std::vector<float>{0.3f, 0.f, 0.1f, 0.2f, 0.3f, 0.f}));
}

TEST(AudioClip, UnloadFreesTheSamples) {
  auto clip = audio_test::Tones("t", 1.0, 8000, {100.0}, {0.5f});
  // A generated clip keeps its samples as floats: 8000 samples of 4 bytes are 32000 bytes.
  EXPECT_EQ(clip->MemoryBytes(), 8000u * sizeof(float));
  clip->Unload();
  EXPECT_FALSE(clip->IsLoaded());
  EXPECT_EQ(clip->MemoryBytes(), 0u);
  EXPECT_EQ(clip->SampleCount(), 0);
  EXPECT_EQ(clip->Length(), 0.0);
  // The name outlives the samples, but encoding an unloaded clip is an error and does not write an
  // empty file.
  EXPECT_EQ(clip->Name(), "t");
  EXPECT_THROW(engine::EncodeAudio(*clip, AudioFileFormat::Wav), AudioError);
}

TEST(AudioClip, TheEncoderRefusesWhatTheFormatCannotHold) {
  // MP3 has no 96 kHz mode.
  auto clip = audio_test::Tones("t", 0.1, 96000, {100.0}, {0.5f});
  EXPECT_THROW(engine::EncodeAudio(*clip, AudioFileFormat::Mp3), AudioError);
}

TEST(AudioClip, CorruptedFilesNeverCrashTheDecoder) {
  // Deterministic byte damage: each damaged file decodes to something or is refused with an
  // AudioError. OGG is left out: the Vorbis reader leaks its state on a broken header (a
  // leak inside the system library, not a crash), which the leak checker would report.
  auto source = audio_test::Tones("t", 0.3, 22050, {440.0, 220.0}, {0.5f, 0.5f});
  // A fixed seed gives the same damage on every run, so a failing variant can be repeated.
  uint32_t state = 12345;
  // The multiplication is meant to wrap at 32 bits. Unsigned arithmetic defines that, while a
  // signed type would not.
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  for (AudioFileFormat format : {AudioFileFormat::Wav, AudioFileFormat::Mp3}) {
    const std::string clean = engine::EncodeAudio(*source, format);
    for (int variant = 0; variant < 40; ++variant) {
      std::string bytes = clean;
      // Between 1 and 16 bytes are damaged, all within a window at the front that grows from 512
      // bytes to 3008 in the last variant. Early variants thus hit mostly headers, later ones
      // reach more of the sound. The window is cut to the file's size to keep the index in range.
      const int damage = 1 + static_cast<int>(next() % 16);
      for (int d = 0; d < damage; ++d)
        bytes[next() % std::min<size_t>(bytes.size(), 512 + variant * 64)] =
            static_cast<char>(next() & 0xff);
      try {
        // Either outcome is accepted, but a clip that does come back must be usable: at least one
        // sample and at most 8 channels. An exception other than AudioError escapes and fails the
        // test.
        auto clip = AudioClip::FromBytes(bytes, "damaged");
        EXPECT_GT(clip->SampleCount(), 0);
        EXPECT_LE(clip->Channels(), 8);
      } catch (const AudioError&) {
      }
    }
  }
}

}  // namespace
