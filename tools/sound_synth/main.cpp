// sound_synth: renders the game's one-shot sound clips from the recipes of a sound database.
//
//   sound_synth [--quiet] --out DIR DATABASE.json
//
// Each clip of the database ({"name", "file", "tone": {"wave", "from", "to", "seconds",
// "decay", "noise", "gain"}}) becomes DIR/<file>, a 22.05 kHz mono 16-bit WAV: a sine, square
// or saw wave gliding from one frequency to another, mixed with noise and faded out
// exponentially. The noise is seeded by the clip's place in the list, so every build renders
// the same bytes. The build runs it on assets/sounds/sound_database.json (see CMakeLists.txt
// beside this file). Exit status: 0 done, 1 a recipe at fault, 2 usage.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/math/random.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 10.0;

struct Tone {
  std::string wave = "sine";
  double from = 440.0, to = 440.0, seconds = 0.2, decay = 5.0, noise = 0.0, gain = 0.5;
};

double Number(const engine::Json& tone, const char* key, double fallback, double lo, double hi,
              const std::string& where) {
  auto it = tone.find(key);
  if (it == tone.end()) return fallback;
  if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi))
    throw std::runtime_error(where + ": \"" + key + "\" must be a number from " + std::to_string(lo) + " to " +
                             std::to_string(hi));
  return it->get<double>();
}

std::vector<float> Render(const Tone& t, int seed) {
  engine::Random noise(seed);
  const auto frames = static_cast<size_t>(t.seconds * kRate);
  std::vector<float> out(frames);
  double phase = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(frames);
    const double freq = t.from * std::pow(t.to / t.from, x);
    phase += freq / kRate;
    phase -= std::floor(phase);
    double v = 0.0;
    if (t.wave == "square") v = phase < 0.5 ? 1.0 : -1.0;
    else if (t.wave == "saw") v = 2.0 * phase - 1.0;
    else v = std::sin(2.0 * kPi * phase);
    const double n = static_cast<double>(noise.Range(-1.f, 1.f));
    const double envelope = std::exp(-t.decay * x * t.seconds) * std::min(1.0, (1.0 - x) * 40.0) *
                            std::min(1.0, static_cast<double>(i) / 64.0);
    out[i] = static_cast<float>(t.gain * envelope * ((1.0 - t.noise) * v + t.noise * n));
  }
  return out;
}

int Run(const fs::path& database, const fs::path& outDir, bool quiet) {
  const std::string where = database.string();
  const engine::Json doc = engine::json::Parse(engine::ReadFile(database), where);
  if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array())
    throw std::runtime_error(where + ": no \"clips\" list");
  fs::create_directories(outDir);
  int index = 0;
  for (const engine::Json& clip : doc["clips"]) {
    const std::string at = where + ": clip " + std::to_string(index);
    if (!clip.is_object() || !clip.contains("name") || !clip.contains("file") || !clip["file"].is_string())
      throw std::runtime_error(at + ": needs a \"name\" and a \"file\"");
    const std::string file = clip["file"].get<std::string>();
    if (file.find('/') != std::string::npos || file.find("..") != std::string::npos)
      throw std::runtime_error(at + ": the file must be a plain file name");
    const engine::Json tone = clip.value("tone", engine::Json::object());
    Tone t;
    t.wave = tone.value("wave", std::string("sine"));
    if (t.wave != "sine" && t.wave != "square" && t.wave != "saw")
      throw std::runtime_error(at + ": \"wave\" is sine, square or saw");
    t.from = Number(tone, "from", t.from, 20.0, 10000.0, at);
    t.to = Number(tone, "to", t.from, 20.0, 10000.0, at);
    t.seconds = Number(tone, "seconds", t.seconds, 0.01, kMaxSeconds, at);
    t.decay = Number(tone, "decay", t.decay, 0.0, 100.0, at);
    t.noise = Number(tone, "noise", t.noise, 0.0, 1.0, at);
    t.gain = Number(tone, "gain", t.gain, 0.0, 1.0, at);
    auto audio = engine::AudioClip::FromSamples(clip["name"].get<std::string>(), Render(t, index + 1), 1, kRate);
    engine::WriteAudioFile(outDir / file, *audio, engine::AudioFileFormat::Wav);
    if (!quiet) std::printf("%s: %s, %.2f s\n", file.c_str(), audio->Name().c_str(), t.seconds);
    ++index;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, database;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0) quiet = true;
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
    else if (argv[i][0] != '-' && database.empty()) database = argv[i];
    else {
      std::fprintf(stderr, "usage: sound_synth [--quiet] --out DIR DATABASE.json\n");
      return 2;
    }
  }
  if (out.empty() || database.empty()) {
    std::fprintf(stderr, "usage: sound_synth [--quiet] --out DIR DATABASE.json\n");
    return 2;
  }
  try {
    return Run(database, out, quiet);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sound_synth: %s\n", e.what());
    return 1;
  }
}
