#pragma once
// The text score of a bundled song: tempo, instruments, patterns of steps, sections and the
// order they play in. The synthesiser renders it to audio and the chart writer takes the
// chart track from it, so the notes of the chart sit on the same grid as the music.
//
// Format (one directive per line; `#` at the start of a line or after a space starts a
// comment):
//   song ID                      music id; must be the score file's name
//   tempo BPM | beats N | steps N | rate HZ | tail SECONDS
//   instrument NAME WAVE key=value...
//   pattern NAME                 then track lines: `TRACK steps...` (a track may take several
//                                lines; they join); every track of a pattern has the same
//                                whole number of bars
//   section NAME BARS PATTERN... the patterns sound together, each repeated over the bars
//   play SECTION...              the arrangement, in order (several lines join)
// Steps of a pitched track are whitespace-separated: `.` rest, `-` hold the step before,
// a note (`A2`, `C#4`, `Bb3`) or a chord (`A3+C4+E4`). Drum and chart tracks take one
// character per step, `|` and spaces ignored: drums `.` rest, `o` soft, `x` hit, `X` accent;
// the chart track `chart` takes `L` light, `H` heavy, `[` start and `]` end of a long press,
// `^` start and `v` end of the high state, several at one step grouped as `(^L)`.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace song_synth {

// A score that cannot be read; the message names the file and the line.
class ScoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Saw, Square, Triangle, Noise, Kick, Snare, Hat, OpenHat, Clap };

bool IsDrum(Wave wave);

struct Instrument {
  std::string name;
  Wave wave = Wave::Sine;
  // Envelope, seconds (sustain is a level 0..1); drums use only `decay` and `gain`.
  double attack = 0.005;
  double decay = 0.2;
  double sustain = 0.7;
  double release = 0.1;
  double gain = 0.3;
  // Low-pass filter: cutoff in Hz (0: none), plus `sweep` Hz at the note's start that falls
  // away with the decay; `resonance` 0..0.9.
  double cutoff = 0.0;
  double sweep = 0.0;
  double resonance = 0.1;
  double detune = 0.0;       // cents of a second oscillator (0: one oscillator)
  double width = 0.5;        // pulse width of a square
  double vibrato = 0.0;      // depth in cents
  double vibratoRate = 5.0;  // Hz
  double tone = 0.0;         // drum pitch in Hz (0: the drum's own)
  // Echo: wet level, delay in beats, feedback.
  double echo = 0.0;
  double echoBeats = 0.75;
  double feedback = 0.35;
};

// One sounding event of a track inside its pattern.
struct Hit {
  int step = 0;
  int length = 1;             // steps held (pitched tracks)
  std::vector<double> freqs;  // Hz; empty for drums
  double velocity = 1.0;
};

// Chart marks at one step, in the order written.
struct ChartMark {
  int step = 0;
  std::vector<std::string> keys;
};

struct Track {
  int instrument = -1;
  std::vector<Hit> hits;
};

struct Pattern {
  std::string name;
  int steps = 0;
  std::vector<Track> tracks;
  std::vector<ChartMark> chart;
};

struct Section {
  std::string name;
  int bars = 0;
  std::vector<int> patterns;
};

struct Score {
  std::string musicId;
  double tempo = 120.0;
  int beatsPerBar = 4;
  int stepsPerBeat = 4;
  int rate = 22050;
  double tail = 2.0;
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
  std::vector<Section> sections;
  std::vector<int> play;  // section indices

  int StepsPerBar() const { return beatsPerBar * stepsPerBeat; }
  double BeatSeconds() const { return 60.0 / tempo; }
  double StepSeconds() const { return BeatSeconds() / stepsPerBeat; }
  int TotalBars() const;
  // The music, then the tail in which the last notes ring out.
  double MusicSeconds() const { return TotalBars() * StepsPerBar() * StepSeconds(); }
  double ClipSeconds() const { return MusicSeconds() + tail; }
};

// Calls fn(pattern, firstStep) each time a pattern starts in the arrangement: section after
// section, and within a section pattern after pattern, each through its repeats.
template <class Fn>
void ForEachPatternStart(const Score& score, Fn&& fn) {
  int sectionStart = 0;
  for (int s : score.play) {
    const Section& section = score.sections[s];
    const int steps = section.bars * score.StepsPerBar();
    for (int p : section.patterns) {
      const Pattern& pattern = score.patterns[p];
      for (int start = 0; start < steps; start += pattern.steps) fn(pattern, sectionStart + start);
    }
    sectionStart += steps;
  }
}

// Parses and checks a score; ScoreError names `file` and the line at fault.
Score ParseScore(std::string_view text, const std::string& file);

// The frequency of a note name such as "A4" (440 Hz), "C#3" or "Bb2"; false when malformed.
bool NoteFrequency(std::string_view name, double& hz);

}  // namespace song_synth
