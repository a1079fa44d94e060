/*
 * Reads the text of a score in a single pass and stops at the first fault with a ScoreError that
 * carries the file and line. Parser::Run hands each cleaned line to Line, which either applies a
 * directive to score_ or adds steps to the open pattern. An open pattern is kept apart until the
 * next directive or the end of the text closes it, and only then is it checked and stored. Names
 * become vector indices as they are read, so instruments must come before their tracks, patterns
 * before the sections that use them and sections before the play lines.
 */
#include "tools/song_synth/score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace song_synth {
namespace {

constexpr std::string_view kChartTrack = "chart";
// These words are reserved: a line that starts with one is never a track line, even inside an open
// pattern. A word added here also needs its own branch in Parser::Line.
constexpr std::string_view kDirectives[] = {"song", "tempo",      "beats",   "steps",   "rate",
                                            "tail", "instrument", "pattern", "section", "play"};

// Bounds that keep a typo from asking for hours of audio (or gigabytes of memory: the
// synthesiser holds a few clip-long buffers).
constexpr int kMaxBars = 400;
// At the highest rate the parser takes, 48000 Hz, this is 28.8 million samples, about 115 MB for
// each float buffer.
constexpr double kMaxClipSeconds = 600.0;

struct WaveName {
  std::string_view name;
  Wave wave;
};
constexpr WaveName kWaves[] = {
    {"sine", Wave::Sine},         {"saw", Wave::Saw},     {"square", Wave::Square},
    {"triangle", Wave::Triangle}, {"noise", Wave::Noise}, {"kick", Wave::Kick},
    {"snare", Wave::Snare},       {"hat", Wave::Hat},     {"openhat", Wave::OpenHat},
    {"clap", Wave::Clap},
};

struct ChartKey {
  char mark;
  std::string_view presskey;
};
constexpr ChartKey kChartKeys[] = {
    {'L', "light"},   {'H', "heavy"},     {'[', "startLong"},
    {']', "endLong"}, {'^', "startHigh"}, {'v', "endHigh"},
};

// The carriage return counts as a blank because Run splits at newlines only, and Words would
// otherwise leave it stuck to the last word of a line.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// A comment starts with '#' at the start of a line or after a space (F#3 is a note).
std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

// The words are views into s, so the text must outlive them. Runs of blanks give no empty words.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The whole word has to be used up, so "120x" is refused. from_chars ignores the locale, takes no
// leading '+', and accepts "inf" and "nan", which is why the result is also tested for being
// finite.
std::optional<double> Number(std::string_view s) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool IsDirective(std::string_view word) {
  return std::find(std::begin(kDirectives), std::end(kDirectives), word) != std::end(kDirectives);
}

// Serves one parse: Run moves the score out at the end. The text and the file name are referred
// to, not copied, so both must outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  Score Run() {
    size_t pos = 0;
    // The test is <= so that a last line without a newline is still read. For "a\nb" the lines
    // start at 0 and 2, then pos becomes 4 and the loop ends; a start equal to the size just gives
    // an empty line.
    while (pos <= text_.size()) {
      const size_t end = std::min(text_.find('\n', pos), text_.size());
      ++line_;
      std::string_view content = text_.substr(pos, end - pos);
      // Comments go before trimming, so that the blanks in front of a '#' are trimmed as well.
      content = StripComment(content);
      content = Trim(content);
      if (!content.empty()) Line(content);
      pos = end + 1;
    }
    // A pattern at the very end of the text has no directive after it to close it.
    ClosePattern();
    Finish();
    return std::move(score_);
  }

 private:
  // Reports the line being read. Since it never returns, callers can use a value right after
  // testing it.
  [[noreturn]] void Fail(const std::string& message) const {
    throw ScoreError(file_ + ":" + std::to_string(line_) + ": " + message);
  }

  double NumberOrFail(std::string_view word, std::string_view what) const {
    const auto value = Number(word);
    if (!value) Fail(std::string(what) + " is not a number: '" + std::string(word) + "'");
    return *value;
  }

  int PositiveInt(std::string_view word, std::string_view what, int max) const {
    const double value = NumberOrFail(word, what);
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. "4.0" passes as 4, "4.5" does not.
    if (value < 1 || value > max || value != std::floor(value))
      Fail(std::string(what) + " must be a whole number from 1 to " + std::to_string(max));
    return static_cast<int>(value);
  }

  void Line(std::string_view content) {
    const auto words = Words(content);
    const std::string_view head = words.front();
    if (!IsDirective(head)) {
      if (!pattern_) Fail("unknown directive '" + std::string(head) + "'");
      // The steps are passed as raw text, not as words, because drum and chart tracks are read
      // character by character.
      TrackLine(head, Trim(content.substr(head.size())));
      return;
    }
    // Must happen before the directive takes effect: a `section` line looks up the pattern just
    // finished, and `beats` or `steps` must see it in order to be refused.
    ClosePattern();
    const auto args = std::vector<std::string_view>(words.begin() + 1, words.end());
    if (head == "pattern") return OpenPattern(args);
    if (head == "instrument") return AddInstrument(args);
    if (head == "section") return AddSection(args);
    if (head == "play") return AddPlay(args);
    if (args.size() != 1) Fail("'" + std::string(head) + "' takes one value");
    if (head == "song") {
      if (!score_.musicId.empty()) Fail("the song is named twice");
      score_.musicId = std::string(args[0]);
      return;
    }
    // Patterns are checked against the bar length when they close. If it changed later, a 16-step
    // pattern that filled one bar of 4 x 4 would no longer fill whole bars of 3 x 4.
    if ((head == "beats" || head == "steps") && !score_.patterns.empty())
      Fail("'" + std::string(head) + "' must come before the first pattern");
    if (head == "tempo") {
      score_.tempo = NumberOrFail(args[0], "the tempo");
      if (score_.tempo < 30 || score_.tempo > 300) Fail("the tempo must be 30 to 300 BPM");
    } else if (head == "beats") {
      score_.beatsPerBar = PositiveInt(args[0], "beats per bar", 16);
    } else if (head == "steps") {
      score_.stepsPerBeat = PositiveInt(args[0], "steps per beat", 16);
    } else if (head == "rate") {
      score_.rate = PositiveInt(args[0], "the sample rate", 48000);
      if (score_.rate < 8000) Fail("the sample rate must be at least 8000 Hz");
    } else if (head == "tail") {
      score_.tail = NumberOrFail(args[0], "the tail");
      if (score_.tail < 0 || score_.tail > 30) Fail("the tail must be 0 to 30 seconds");
    }
  }

  void AddInstrument(const std::vector<std::string_view>& args) {
    if (args.size() < 2) Fail("an instrument needs a name and a wave");
    if (args[0] == kChartTrack || FindInstrument(args[0]) >= 0)
      Fail("the instrument name '" + std::string(args[0]) + "' is taken");
    Instrument in;
    in.name = std::string(args[0]);
    const auto wave = std::find_if(std::begin(kWaves), std::end(kWaves),
                                   [&](const WaveName& w) { return w.name == args[1]; });
    if (wave == std::end(kWaves)) Fail("unknown wave '" + std::string(args[1]) + "'");
    in.wave = wave->wave;
    // Each key points at a member of `in`, so values are written straight into it. Settings left
    // out keep the defaults of Instrument, and a key given twice keeps its last value.
    const std::map<std::string_view, double*> fields = {
        {"attack", &in.attack},     {"decay", &in.decay},         {"sustain", &in.sustain},
        {"release", &in.release},   {"gain", &in.gain},           {"cutoff", &in.cutoff},
        {"sweep", &in.sweep},       {"resonance", &in.resonance}, {"detune", &in.detune},
        {"width", &in.width},       {"vibrato", &in.vibrato},     {"vibrato_rate", &in.vibratoRate},
        {"tone", &in.tone},         {"echo", &in.echo},           {"echo_beats", &in.echoBeats},
        {"feedback", &in.feedback},
    };
    for (size_t i = 2; i < args.size(); ++i) {
      const auto eq = args[i].find('=');
      if (eq == std::string_view::npos)
        Fail("expected key=value, got '" + std::string(args[i]) + "'");
      const std::string_view key = args[i].substr(0, eq);
      const auto field = fields.find(key);
      if (field == fields.end()) Fail("unknown instrument setting '" + std::string(key) + "'");
      *field->second = NumberOrFail(args[i].substr(eq + 1), key);
    }
    // The synthesiser relies on these limits: it divides by decay, feedback below 1 makes echoes
    // die away, and resonance up to 0.9 leaves the filter some damping.
    const auto inRange = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    if (!inRange(in.attack, 0, 10) || !inRange(in.decay, 0.001, 10) ||
        !inRange(in.release, 0, 10) || !inRange(in.sustain, 0, 1) || !inRange(in.gain, 0, 4) ||
        !inRange(in.resonance, 0, 0.9) || !inRange(in.width, 0.05, 0.95) ||
        !inRange(in.echo, 0, 1) || !inRange(in.feedback, 0, 0.9) ||
        !inRange(in.echoBeats, 0.05, 8) || in.cutoff < 0 || in.sweep < 0 || in.tone < 0)
      Fail("a setting of instrument '" + in.name + "' is out of range");
    // Tracks store the position in this vector, so instruments may be appended but not reordered
    // or removed.
    score_.instruments.push_back(in);
  }

  void OpenPattern(const std::vector<std::string_view>& args) {
    if (args.size() != 1) Fail("a pattern takes one name");
    if (FindPattern(args[0]) >= 0)
      Fail("the pattern '" + std::string(args[0]) + "' is defined twice");
    pattern_ = Pattern{};
    pattern_->name = std::string(args[0]);
    patternLine_ = line_;
    trackSteps_.clear();
  }

  void TrackLine(std::string_view track, std::string_view steps) {
    // The count starts at 0 and lives as long as the pattern is open, so a second line of the same
    // track goes on at the step where the first stopped.
    int& count = trackSteps_[std::string(track)];
    if (track == kChartTrack) return ChartSteps(steps, count);
    const int index = FindInstrument(track);
    if (index < 0) Fail("unknown instrument '" + std::string(track) + "'");
    Track* t = nullptr;
    for (Track& existing : pattern_->tracks)
      if (existing.instrument == index) t = &existing;
    // The pointer is taken after the push_back, which may move the tracks already there.
    if (!t) {
      pattern_->tracks.push_back(Track{index, {}});
      t = &pattern_->tracks.back();
    }
    if (IsDrum(score_.instruments[index].wave))
      DrumSteps(steps, *t, count);
    else
      PitchedSteps(steps, *t, count);
  }

  // Rests store nothing but still advance the count: "x.o|X" gives hits at steps 0, 2 and 3 with
  // velocities 0.75, 0.45 and 1.0, and a count of 4.
  void DrumSteps(std::string_view steps, Track& track, int& count) {
    for (char c : steps) {
      if (c == ' ' || c == '\t' || c == '|') continue;
      double velocity = 0.0;
      switch (c) {
        case '.':
          break;
        case 'o':
          velocity = 0.45;
          break;
        case 'x':
          velocity = 0.75;
          break;
        case 'X':
          velocity = 1.0;
          break;
        default:
          Fail(std::string("unexpected drum step '") + c + "'");
      }
      if (velocity > 0) track.hits.push_back(Hit{count, 1, {}, velocity});
      ++count;
    }
  }

  // "A2 - . C3" gives a hit at step 0 of length 2 and one at step 3 of length 1, with a count of
  // 4. A '|' must stand as a word of its own here.
  void PitchedSteps(std::string_view steps, Track& track, int& count) {
    for (std::string_view word : Words(steps)) {
      if (word == "|") continue;
      if (word == "-") {
        // A hold only extends a note that is still sounding on the step before.
        if (track.hits.empty() || track.hits.back().step + track.hits.back().length != count)
          Fail("'-' holds nothing");
        // The count and the hits carry over between lines, so a hold may open a continuation line,
        // but it cannot reach back into another pattern.
        ++track.hits.back().length;
      } else if (word != ".") {  // a rest just lets the note before end
        Hit hit{count, 1, {}, 1.0};
        size_t start = 0;
        // The test is <= so that a trailing '+' yields an empty last piece: "A3+" is refused by
        // NoteFrequency and not read as "A3".
        while (start <= word.size()) {
          const size_t plus = std::min(word.find('+', start), word.size());
          double hz = 0.0;
          if (!NoteFrequency(word.substr(start, plus - start), hz))
            Fail("not a note: '" + std::string(word) + "'");
          hit.freqs.push_back(hz);
          start = plus + 1;
        }
        track.hits.push_back(std::move(hit));
      }
      ++count;
    }
  }

  // A group takes one step however many keys it holds: "L.(^L)]" puts light at step 0, startHigh
  // and light at step 2 and endLong at step 3, with a count of 4. The pairing of starts and ends
  // is not checked here.
  void ChartSteps(std::string_view steps, int& count) {
    ChartMark* group = nullptr;
    for (char c : steps) {
      if (c == ' ' || c == '\t' || c == '|') continue;
      if (c == '(') {
        if (group) Fail("'(' inside a group");
        pattern_->chart.push_back(ChartMark{count, {}});
        // This pointer stays valid because nothing else is added to the chart until the group
        // closes.
        group = &pattern_->chart.back();
        continue;
      }
      if (c == ')') {
        if (!group || group->keys.empty()) Fail("')' closes no group of chart marks");
        group = nullptr;
        ++count;
        continue;
      }
      if (c == '.') {
        if (group) Fail("'.' inside a group");
        ++count;
        continue;
      }
      const auto key = std::find_if(std::begin(kChartKeys), std::end(kChartKeys),
                                    [c](const ChartKey& k) { return k.mark == c; });
      if (key == std::end(kChartKeys)) Fail(std::string("unexpected chart mark '") + c + "'");
      if (group) {
        group->keys.emplace_back(key->presskey);
      } else {
        pattern_->chart.push_back(ChartMark{count, {std::string(key->presskey)}});
        ++count;
      }
    }
    // `group` is local to the call, so a group cannot run on into the next line of the track.
    if (group) Fail("a group of chart marks is not closed");
  }

  void ClosePattern() {
    if (!pattern_) return;
    const int perBar = score_.StepsPerBar();
    // -1 means that no track has been seen, so a pattern without tracks is refused below along
    // with one of zero steps. With 16 steps to a bar, tracks of 32 and 32 pass as two bars, 32 and
    // 16 differ, and 24 and 24 fill no whole bars.
    int steps = -1;
    for (const auto& [track, count] : trackSteps_) {
      if (steps >= 0 && count != steps)
        Fail("pattern '" + pattern_->name + "' (line " + std::to_string(patternLine_) +
             "): track '" + track + "' has " + std::to_string(count) + " steps, another has " +
             std::to_string(steps));
      steps = count;
    }
    if (steps <= 0 || steps % perBar != 0)
      Fail("pattern '" + pattern_->name + "' (line " + std::to_string(patternLine_) +
           ") must fill whole bars of " + std::to_string(perBar) + " steps");
    // Steps are above zero from here on. AddSection takes a remainder by them, and
    // ForEachPatternStart advances by them and would never finish with zero.
    pattern_->steps = steps;
    score_.patterns.push_back(std::move(*pattern_));
    // A moved-from optional still holds a value. Without the reset, a later unknown word would be
    // taken for a track line.
    pattern_.reset();
  }

  void AddSection(const std::vector<std::string_view>& args) {
    if (args.size() < 3) Fail("a section needs a name, its bars and at least one pattern");
    for (const Section& s : score_.sections)
      if (s.name == args[0]) Fail("the section '" + std::string(args[0]) + "' is defined twice");
    Section section;
    section.name = std::string(args[0]);
    section.bars = PositiveInt(args[1], "the bars of a section", kMaxBars);
    // The last repeat has to end with the section. Four bars of 16 steps are 64, so a 32-step
    // pattern sounds twice and a 48-step one is refused.
    for (size_t i = 2; i < args.size(); ++i) {
      const int p = FindPattern(args[i]);
      if (p < 0) Fail("unknown pattern '" + std::string(args[i]) + "'");
      if ((section.bars * score_.StepsPerBar()) % score_.patterns[p].steps != 0)
        Fail("pattern '" + std::string(args[i]) + "' does not repeat a whole number of times in " +
             std::to_string(section.bars) + " bars");
      section.patterns.push_back(p);
    }
    score_.sections.push_back(std::move(section));
  }

  // A section may be played any number of times; each mention adds its index again.
  void AddPlay(const std::vector<std::string_view>& args) {
    for (std::string_view name : args) {
      const auto it = std::find_if(score_.sections.begin(), score_.sections.end(),
                                   [&](const Section& s) { return s.name == name; });
      if (it == score_.sections.end()) Fail("unknown section '" + std::string(name) + "'");
      score_.play.push_back(static_cast<int>(it - score_.sections.begin()));
    }
  }

  void Finish() {
    if (score_.musicId.empty()) Fail("the score names no song ('song ID')");
    if (score_.play.empty()) Fail("nothing is played ('play SECTION...')");
    // The tail counts towards the limit. At 120 BPM a bar of 4 beats lasts 2 s, so with a 2 s tail
    // 299 bars come to exactly 600 s and still pass.
    if (score_.TotalBars() > kMaxBars || score_.ClipSeconds() > kMaxClipSeconds)
      Fail("the song is too long");
  }

  int FindInstrument(std::string_view name) const {
    for (size_t i = 0; i < score_.instruments.size(); ++i)
      if (score_.instruments[i].name == name) return static_cast<int>(i);
    return -1;
  }
  int FindPattern(std::string_view name) const {
    for (size_t i = 0; i < score_.patterns.size(); ++i)
      if (score_.patterns[i].name == name) return static_cast<int>(i);
    return -1;
  }

  std::string_view text_;
  const std::string& file_;
  int line_ = 0;
  Score score_;
  // Holds a value from a `pattern` line until ClosePattern; Line uses this to tell a track line
  // from an unknown directive.
  std::optional<Pattern> pattern_;
  int patternLine_ = 0;
  // Steps read so far for each track of the open pattern, the chart track included, so the chart
  // must be as long as the music.
  std::map<std::string, int> trackSteps_;
};

}  // namespace

// Decides both how a track's steps are read and which routine renders them, so a new drum wave
// must be listed here.
bool IsDrum(Wave wave) {
  return wave == Wave::Kick || wave == Wave::Snare || wave == Wave::Hat || wave == Wave::OpenHat ||
         wave == Wave::Clap;
}

// A section counts once for each time it is played: 4 and 8 bars played as first, second, first
// make 16.
int Score::TotalBars() const {
  int bars = 0;
  for (int s : play) bars += sections[s].bars;
  return bars;
}

// Leaves hz untouched when it returns false.
bool NoteFrequency(std::string_view name, double& hz) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semitone = kSemitones[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // The octave is one digit and must end the name. The length is tested first, so that "C#" is
  // refused before a character past its end is read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
  // Octaves start at C: A4 gives (4 + 1) * 12 + 9 = 69, hence 440 Hz. An accidental may cross the
  // octave, so Cb4 gives 59, the same as B3.
  const int midi = (name[i] - '0' + 1) * 12 + semitone;
  hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

Score ParseScore(std::string_view text, const std::string& file) {
  return Parser(text, file).Run();
}

}  // namespace song_synth
