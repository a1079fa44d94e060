/*
 * Renders a score to mono samples, one instrument at a time: its hits are summed into a clip-long
 * buffer, the echo is added and the result joins the mix. The finished mix is scaled by its loud
 * parts, softly limited and faded out. AddPitched and AddDrum add to what the buffer already
 * holds, so overlapping notes sum, and they stop at the frame count they are given. Decay and
 * feedback are used as they come, within the ranges ParseScore enforces.
 */
#include "tools/song_synth/synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace song_synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32: the same noise on every platform and standard library.
class Noise {
 public:
  // A state of zero would stay zero for ever, so that seed is replaced.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Uses the upper 24 bits: 0 gives -1 and the largest value falls just short of 1.
    return static_cast<double>(state_ >> 8) * (2.0 / 16777216.0) - 1.0;
  }

 private:
  uint32_t state_;
};

// The hash parameter lets calls be chained, which gives the hash of the texts joined together.
uint32_t Fnv1a(std::string_view text, uint32_t hash = 2166136261u) {
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// State-variable filter in the trapezoidal form: stable at every cutoff below Nyquist.
class Filter {
 public:
  // Changes the coefficients but keeps the filter's memory, so the cutoff can move during a note.
  // The upper clamp keeps tan away from half the sample rate, where it grows without bound; at
  // 22050 Hz the cutoff stops at 9922.5 Hz.
  void Set(double cutoff, double resonance, int rate) {
    const double fc = std::clamp(cutoff, 20.0, 0.45 * rate);
    const double g = std::tan(std::numbers::pi * fc / rate);
    k_ = 2.0 - 2.0 * resonance;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  struct Out {
    double low, band, high;
  };
  // Must be called once per sample, in order, since each call advances the memory in ic1_ and
  // ic2_.
  Out Tick(double in) {
    const double v3 = in - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, in - k_ * v1 - v2};
  }

 private:
  double k_ = 2.0, a1_ = 1.0, a2_ = 0.0, a3_ = 0.0, ic1_ = 0.0, ic2_ = 0.0;
};

// Band-limited step correction for the saw and square (removes most of their aliasing).
double PolyBlep(double phase, double dt) {
  // Only the samples within one step dt of the wrap are corrected. At phase 0 this gives -1, which
  // lifts the saw from -1 to 0, the middle of its jump.
  if (phase < dt) {
    const double t = phase / dt;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - dt) {
    const double t = (phase - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Oscillator(Wave wave, double phase, double dt, double width, Noise& noise) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Saw:
      return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    case Wave::Square: {
      // Moves the falling edge to phase 0 so that the same correction fits it: with width 0.25,
      // phase 0.25 becomes 0 and phase 0.1 becomes 0.85.
      const double shifted = phase + (1.0 - width) < 1.0 ? phase + (1.0 - width) : phase - width;
      return (phase < width ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
    }
    case Wave::Triangle:
      return 4.0 * std::abs(phase - 0.5) - 1.0;
    default:
      return noise.Next();
  }
}

// Attack, exponential decay to the sustain level while held, then a linear release.
class Envelope {
 public:
  Envelope(const Instrument& in, double gate)
      : in_(in),
        gate_(gate),
        attack_(std::max(in.attack, 0.002)),
        release_(std::max(in.release, 0.005)),
        atGate_(Held(gate)) {}
  double Length() const { return gate_ + release_; }
  double At(double t) const {
    if (t < gate_) return Held(t);
    // The release starts from the level reached at the gate, not from sustain. A note held 0.1 s
    // with a 0.2 s attack has reached 0.5 and falls from there without a jump.
    return atGate_ * std::max(0.0, 1.0 - (t - gate_) / release_);
  }

 private:
  double Held(double t) const {
    if (t < attack_) return t / attack_;
    return in_.sustain + (1.0 - in_.sustain) * std::exp(-(t - attack_) / in_.decay);
  }
  const Instrument& in_;
  // The order matters: members are initialised as declared, and atGate_ calls Held, which reads
  // attack_.
  double gate_, attack_, release_, atGate_;
};

void AddPitched(const Instrument& in, const Hit& hit, double gate, int rate, Noise& noise,
                float* out, int64_t frames) {
  const Envelope env(in, gate);
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(env.Length() * rate), frames);
  const int oscillators = in.detune != 0.0 ? 2 : 1;
  // With detune each frequency has two neighbouring entries, the odd one being the detuned copy,
  // so a three-note chord has six.
  std::vector<double> phases(hit.freqs.size() * oscillators, 0.0);
  // Detuned copies start half a cycle apart so that they do not cancel at the onset.
  for (size_t i = 1; i < phases.size(); i += 2) phases[i] = oscillators == 2 ? 0.5 : 0.0;
  // Dividing by the square root of the voice count keeps a chord from being much louder than a
  // single note.
  const double level = in.gain * hit.velocity / std::sqrt(static_cast<double>(phases.size()));
  const double detuneRatio = std::exp2(in.detune / 1200.0);
  Filter filter;
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double bend = in.vibrato > 0
                            ? std::exp2(in.vibrato / 1200.0 * std::sin(kTwoPi * in.vibratoRate * t))
                            : 1.0;
    double sum = 0.0;
    for (size_t v = 0; v < phases.size(); ++v) {
      const double detune = (v % 2 == 1 && oscillators == 2) ? detuneRatio : 1.0;
      // The cap of half a cycle per sample also means that one subtraction is enough to wrap the
      // phase below.
      const double dt = std::min(hit.freqs[v / oscillators] * detune * bend / rate, 0.5);
      sum += Oscillator(in.wave, phases[v], dt, in.width, noise);
      phases[v] += dt;
      if (phases[v] >= 1.0) phases[v] -= 1.0;
    }
    if (in.cutoff > 0) {
      // The coefficients need a tan, so they are renewed only every 16 samples. Sample 0 is
      // included, which sets the filter before its first Tick.
      if (i % 16 == 0)
        filter.Set(in.cutoff + in.sweep * std::exp(-t / in.decay), in.resonance, rate);
      sum = filter.Tick(sum).low;
    }
    out[i] += static_cast<float>(sum * env.At(t) * level);
  }
}

void AddDrum(const Instrument& in, const Hit& hit, int rate, Noise& noise, float* out,
             int64_t frames) {
  const double decay = in.decay;
  // After seven decay times the fade is below a thousandth. A decay of 0.2 s gives 1.43 s; the
  // hit's length plays no part.
  const double seconds = std::min(decay * 7.0 + 0.03, 3.0);
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(seconds * rate), frames);
  const double level = in.gain * hit.velocity;
  Filter filter;
  double phase = 0.0;
  switch (in.wave) {
    case Wave::Snare:
      filter.Set(in.tone > 0 ? in.tone * 6.0 : 1200.0, 0.1, rate);
      break;
    case Wave::Hat:
    case Wave::OpenHat:
      filter.Set(in.tone > 0 ? in.tone : 7000.0, 0.2, rate);
      break;
    case Wave::Clap:
      filter.Set(in.tone > 0 ? in.tone : 1300.0, 0.5, rate);
      break;
    default:
      break;
  }
  for (int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double fade = std::exp(-t / decay);
    double v = 0.0;
    switch (in.wave) {
      case Wave::Kick: {
        // A sine that falls from about four times its pitch, with a short click on top.
        const double base = in.tone > 0 ? in.tone : 48.0;
        // Adding up the phase step by step keeps the wave continuous while the pitch falls, from
        // 192 Hz towards 48 Hz by default.
        phase += (base + 3.0 * base * std::exp(-t / 0.03)) / rate;
        const double body = std::sin(kTwoPi * phase) * fade;
        const double click = noise.Next() * std::exp(-t / 0.002) * 0.35;
        v = std::tanh(1.6 * (body + click));
        break;
      }
      case Wave::Snare: {
        const double base = in.tone > 0 ? in.tone : 185.0;
        phase += base * (1.0 + 0.3 * std::exp(-t / 0.02)) / rate;
        v = filter.Tick(noise.Next()).high * fade +
            0.7 * std::sin(kTwoPi * phase) * std::exp(-t / 0.045);
        break;
      }
      case Wave::Hat:
      case Wave::OpenHat:
        v = filter.Tick(noise.Next()).high * fade;
        break;
      case Wave::Clap: {
        // Three quick bursts, then the room.
        double bursts = 0.0;
        for (int k = 0; k < 3; ++k)
          if (t >= k * 0.011) bursts += std::exp(-(t - k * 0.011) / 0.006);
        v = 2.5 * filter.Tick(noise.Next()).band * (bursts + 0.6 * fade);
        break;
      }
      default:
        break;
    }
    out[i] += static_cast<float>(v * level);
  }
}

// out[n] += echo × w[n], where w[n] = x[n − D] + feedback × w[n − D].
void AddEcho(const Instrument& in, double beatSeconds, int rate, std::vector<float>& track) {
  if (in.echo <= 0) return;
  const auto delay = static_cast<size_t>(std::lround(in.echoBeats * beatSeconds * rate));
  // A zero delay would make each wet sample depend on itself, and one as long as the clip would
  // never be heard.
  if (delay == 0 || delay >= track.size()) return;
  // The echo is built in its own buffer because the loop still needs the dry track; it is mixed in
  // only afterwards.
  std::vector<float> wet(track.size(), 0.0f);
  for (size_t i = delay; i < track.size(); ++i)
    wet[i] = track[i - delay] + static_cast<float>(in.feedback) * wet[i - delay];
  for (size_t i = 0; i < track.size(); ++i) track[i] += static_cast<float>(in.echo) * wet[i];
}

// The RMS covers the whole clip, silence included, so an instrument that plays rarely reads low.
TrackLevel LevelOf(std::string name, const std::vector<float>& samples) {
  TrackLevel level{std::move(name)};
  double sum = 0.0;
  for (float v : samples) {
    level.peak = std::max(level.peak, static_cast<double>(std::abs(v)));
    sum += static_cast<double>(v) * v;
  }
  level.rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
  return level;
}

}  // namespace

std::vector<float> Render(const Score& score, std::vector<TrackLevel>* levels) {
  const int rate = score.rate;
  const auto frames = static_cast<int64_t>(std::llround(score.ClipSeconds() * rate));
  const double step = score.StepSeconds();
  std::vector<float> mix(static_cast<size_t>(frames), 0.0f);
  std::vector<float> track(mix.size());
  for (size_t index = 0; index < score.instruments.size(); ++index) {
    const Instrument& in = score.instruments[index];
    std::fill(track.begin(), track.end(), 0.0f);
    // Restarts for each instrument, so adding an instrument leaves the noise of the others as it
    // was.
    uint32_t event = 0;
    ForEachPatternStart(score, [&](const Pattern& pattern, int firstStep) {
      for (const Track& t : pattern.tracks) {
        if (t.instrument != static_cast<int>(index)) continue;
        for (const Hit& hit : t.hits) {
          // Computed from the absolute step so that rounding does not add up. At 120 BPM and 22050
          // Hz a sixteenth is 2756.25 frames: step 4 falls on 11025, where four rounded steps
          // would give 11024.
          const auto start =
              static_cast<int64_t>(std::llround((firstStep + hit.step) * step * rate));
          if (start >= frames) continue;
          Noise noise(Fnv1a(in.name, Fnv1a(score.musicId)) ^ (++event * 0x9E3779B1u));
          if (IsDrum(in.wave))
            AddDrum(in, hit, rate, noise, track.data() + start, frames - start);
          else
            AddPitched(in, hit, hit.length * step, rate, noise, track.data() + start,
                       frames - start);
        }
      }
    });
    AddEcho(in, score.BeatSeconds(), rate, track);
    if (levels) levels->push_back(LevelOf(in.name, track));
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += track[i];
  }
  // The mix is measured before limiting, so its peak may be above 1.
  if (levels) levels->push_back(LevelOf("mix", mix));
  // Bring the loud parts to full scale (a high percentile, not the peak, so that one drum
  // roll does not make the whole song quiet), then round off what is over with a soft limiter.
  std::vector<float> magnitudes;
  magnitudes.reserve(mix.size() / 4 + 1);
  for (size_t i = 0; i < mix.size(); i += 4) magnitudes.push_back(std::abs(mix[i]));
  // Skips the loudest thousandth: of 10000 magnitudes it picks index 9989. Below 1000 magnitudes
  // it is simply the largest.
  const size_t rank = magnitudes.size() - 1 - magnitudes.size() / 1000;
  const auto at = magnitudes.begin() + static_cast<std::ptrdiff_t>(rank);
  std::nth_element(magnitudes.begin(), at, magnitudes.end());
  const float peak = magnitudes[rank];
  // Avoids dividing by zero when the measured level is silence.
  if (peak <= 0.0f) return mix;
  const double drive = 1.5;
  // A sample at the measured level comes out at 0.9, and louder ones approach 0.9 / tanh(1.5),
  // about 0.994, so the output stays below full scale.
  const double scale = 0.9 / std::tanh(drive);
  // The last 0.3 s fade in a straight line, 6615 frames at 22050 Hz, or the whole clip if it is
  // shorter.
  const int64_t fadeFrames = std::min<int64_t>(frames, rate * 3 / 10);
  for (int64_t i = 0; i < frames; ++i) {
    double v = scale * std::tanh(drive * mix[i] / peak);
    if (i >= frames - fadeFrames) v *= static_cast<double>(frames - i) / fadeFrames;
    mix[i] = static_cast<float>(v);
  }
  return mix;
}

}  // namespace song_synth
