#include "gameplay/chart/score_chart_parser.h"

#include <cmath>
#include <string>

#include "engine/io/digest.h"
#include "engine/io/log.h"

namespace Korvane {
namespace {

// Reads the chart straight into score nodes, without building a document first: the shape is
// checked as it streams past, so a broken chart is refused at its first wrong element and
// nesting costs nothing but a counter.
class ChartReader : public nlohmann::json_sax<engine::Json> {
 public:
  ChartReader(std::string_view source, std::vector<ScoreNode>& nodes)
      : source_(source), nodes_(nodes) {}

  bool null() override { return Value(Kind::Null, 0.0, nullptr); }
  bool boolean(bool) override { return Value(Kind::Other, 0.0, nullptr); }
  bool number_integer(number_integer_t v) override {
    return Value(Kind::Number, static_cast<double>(v), nullptr);
  }
  bool number_unsigned(number_unsigned_t v) override {
    return Value(Kind::Number, static_cast<double>(v), nullptr);
  }
  bool number_float(number_float_t v, const string_t&) override {
    return Value(Kind::Number, v, nullptr);
  }
  bool string(string_t& v) override { return Value(Kind::Text, 0.0, &v); }
  bool binary(binary_t&) override { return Value(Kind::Other, 0.0, nullptr); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) Fail("a chart is a JSON array of node objects, not an object");
    if (depth_ == 1) {
      node_ = ScoreNode{};
      hasTime_ = false;
      member_ = Member::Other;
    } else {
      Enter();
    }
    ++depth_;
    return true;
  }
  bool key(string_t& k) override {
    if (depth_ == 2) member_ = k == "time" ? Member::Time : k == "presskey" ? Member::Key : Member::Other;
    return true;
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 1) {
      if (!hasTime_) Fail(Where() + " has no \"time\"");
      nodes_.push_back(std::move(node_));
    } else {
      Leave();
    }
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 1) Fail(Where() + " is an array, not a node object");
    if (depth_ >= 2) Enter();
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    if (depth_ >= 2) Leave();
    if (depth_ == 0) done_ = true;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    Fail("not valid JSON at byte " + std::to_string(position) + " (" + e.what() + ")");
  }

  bool Done() const { return done_; }

 private:
  enum class Kind { Null, Number, Text, Other };
  enum class Member { Time, Key, Other };

  // A scalar at the top, in the array, or as a member of a node.
  bool Value(Kind kind, double number, string_t* text) {
    if (depth_ == 0) Fail("a chart is a JSON array of node objects, not a single value");
    if (depth_ == 1) Fail(Where() + " is not a node object");
    if (depth_ > 2 || nested_ > 0 || member_ == Member::Other) return true;
    if (member_ == Member::Time) {
      if (kind != Kind::Number) Fail(Where() + ": \"time\" is not a number");
      const float t = static_cast<float>(number);
      if (!std::isfinite(t)) Fail(Where() + ": \"time\" is out of range");
      node_.time = t;
      hasTime_ = true;
    } else if (kind == Kind::Text) {
      node_.presskey = std::move(*text);
    } else if (kind == Kind::Null) {
      node_.presskey.clear();
    } else {
      Fail(Where() + ": \"presskey\" is not a text");
    }
    return true;
  }

  // A structure inside a node: only an unknown member may hold one, and it is skipped.
  void Enter() {
    if (depth_ == 2 && nested_ == 0 && member_ != Member::Other)
      Fail(Where() + ": \"" + std::string(member_ == Member::Time ? "time" : "presskey") +
           "\" is not a " + (member_ == Member::Time ? "number" : "text"));
    ++nested_;
  }
  void Leave() { --nested_; }

  std::string Where() const { return "element " + std::to_string(nodes_.size()); }
  [[noreturn]] void Fail(const std::string& what) const {
    throw ChartFormatError(std::string(source_) + ": " + what);
  }

  std::string_view source_;
  std::vector<ScoreNode>& nodes_;
  ScoreNode node_;
  int depth_ = 0;
  int nested_ = 0;
  Member member_ = Member::Other;
  bool hasTime_ = false;
  bool done_ = false;
};

bool IsKnownKey(std::string_view key) {
  for (std::string_view k : {PressKeys::light, PressKeys::heavy, PressKeys::startHigh, PressKeys::endHigh,
                             PressKeys::startLong, PressKeys::endLong})
    if (key == k) return true;
  return false;
}

// Nodes that make no tone (a key of no kind) and nodes the road never reaches (past the
// clip's end) are kept as the chart has them, but named, so a chart mistake is not taken
// silently. Node numbers count from 1 in file order; a flood is cut short.
void ReportStrayNodes(const std::vector<ScoreNode>& list, float clipMs, std::string_view source) {
  constexpr int kNamed = 5;
  int unknown = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (IsKnownKey(list[i].presskey)) continue;
    if (++unknown <= kNamed)
      engine::Log::Warning(source, ": node ", i + 1, " at ", list[i].time, " ms has ",
                           list[i].presskey.empty() ? std::string("no presskey")
                                                    : "the unknown presskey \"" + list[i].presskey + "\"",
                           "; it makes no tone");
  }
  if (unknown > kNamed)
    engine::Log::Warning(source, ": ", unknown, " nodes in all have no known presskey");
  size_t late = 0, first = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].time > clipMs && late++ == 0) first = i;
  if (late > 0)
    engine::Log::Warning(source, ": ", late, " node", late == 1 ? "" : "s", " past the clip's end (", clipMs,
                         " ms), the first node ", first + 1, " at ", list[first].time,
                         " ms; the chart is longer than its clip");
}

bool IsLightOrHeavy(const ScoreNode& n) {
  return n.presskey == PressKeys::light || n.presskey == PressKeys::heavy;
}

}  // namespace

void ScoreChartParser::Parse(std::string_view chart, float clipLength,
                             std::vector<ScoreNode>& nodes,
                             std::vector<LongPressData>& longPresses, std::string_view source) {
  if (!(clipLength > 0.f) || !std::isfinite(clipLength))
    throw ChartFormatError(std::string(source) + ": the clip length must be a positive number of "
                           "seconds, not " + std::to_string(clipLength));
  if (chart.size() > kMaxChartBytes)
    throw ChartFormatError(std::string(source) + ": chart of " + std::to_string(chart.size()) +
                           " bytes is larger than the limit of " + std::to_string(kMaxChartBytes));
  const float clipMs = clipLength * 1000.f;

  // The nodes in file order: the layout reads a chart as it was written, never sorted.
  std::vector<ScoreNode> list;
  ChartReader reader(source, list);
  engine::Json::sax_parse(chart.begin(), chart.end(), &reader);
  if (!reader.Done())
    throw ChartFormatError(std::string(source) + ": a chart is a JSON array of node objects");

  ReportStrayNodes(list, clipMs, source);

  // The last light node goes (the chart's closing beat carries no tone).
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].presskey == PressKeys::light) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }

  // Indices of alternating start and end nodes; a key out of turn is skipped, so a stray end
  // or a doubled start cannot pair the wrong nodes.
  std::vector<size_t> indices;
  std::string_view expected = PressKeys::startLong;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].presskey != expected) continue;
    indices.push_back(i);
    expected = expected == PressKeys::startLong ? PressKeys::endLong : PressKeys::startLong;
  }

  // Pairs in chart order; a trailing start without its end makes no long press.
  longPresses.clear();
  for (size_t k = 0; k + 1 < indices.size(); k += 2) {
    const ScoreNode& start = list[indices[k]];
    const ScoreNode& end = list[indices[k + 1]];
    LongPressData press;
    press.StartTime = start.time;
    press.EndTime = end.time;
    press.StartNormalized = start.time / clipMs;
    press.EndNormalized = end.time / clipMs;
    for (size_t i = indices[k] + 1; i < indices[k + 1] && !press.HasLightPress; ++i)
      press.HasLightPress = IsLightOrHeavy(list[i]);
    longPresses.push_back(press);
  }

  // The caller gets the list as it now stands (the dropped light node included).
  nodes = std::move(list);
}

int32_t ScoreChartParser::SeedOf(std::string_view musicId) {
  const auto d = engine::digest::Md5(musicId);
  const uint32_t bits = static_cast<uint32_t>(d[0]) | static_cast<uint32_t>(d[1]) << 8 |
                        static_cast<uint32_t>(d[2]) << 16 | static_cast<uint32_t>(d[3]) << 24;
  return static_cast<int32_t>(bits);
}

int32_t ScoreChartParser::AbsoluteSeed(int32_t seed) {
  if (seed >= 0) return seed;
  // Negation in unsigned arithmetic: −2147483648 maps onto itself instead of overflowing.
  return static_cast<int32_t>(0u - static_cast<uint32_t>(seed));
}

}  // namespace Korvane
