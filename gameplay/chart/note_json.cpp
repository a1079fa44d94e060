/*
 * Turns parsed chart nodes and long presses into the note lists the layout reads. GenerateNoteJson
 * first fixes the road length, clip length and jump flag, since the private collectors work from
 * these members. High notes are gathered next because platforms or rush notes are derived from
 * them, and light notes come last because a light may turn into a platform only where the laid
 * platforms allow it. The lists are then sorted by time, and the road clips, spline points, style
 * and seed are filled in.
 */
#include "gameplay/chart/note_json.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "framework/singleton/errors.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {
namespace {

using Halden::Excel2Json::Export::TableHelper;

// Length of the platform laid before a long pause after a light note (at most the pause).
constexpr float kGapPlatformMs = 500.f;

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

template <typename N>
void SortByTime(std::vector<N>& notes) {
  // Stable, so notes with equal times keep their collection order on every platform.
  std::stable_sort(notes.begin(), notes.end(), [](const N& a, const N& b) { return a.T < b.T; });
}

}  // namespace

bool PlatformNote::IsHigh() const { return D > GameConfig::PLATFORM_HEIGHT_MS_FACTOR; }

// Both ends are clamped to the clip, so only the part on the road counts. With a 1000 long road
// and a 100 s clip, T = 99000 and D = 2000 give 1000 - 990 = 10, not 20.
float PlatformNote::RoadDistance(const RoadSampleData& road) const {
  const float c = road.ClipLength * 1000.f;
  const float end = road.RoadLength * Clamp01((T + D) / c);
  const float start = road.RoadLength * Clamp01(T / c);
  return end - start;
}

NoteJsonGenerator::NoteJsonGenerator(const engine::Spline& roadSpline,
                                     std::vector<ScoreNode> nodes, float clipLength,
                                     std::vector<LongPressData> longPresses,
                                     Halden::Excel2Json::Export::EnumSceneStyle sceneStyle,
                                     ChartSource source, int32_t seed)
    : spline_(roadSpline),
      nodes_(std::move(nodes)),
      clipLength_(clipLength),
      longPresses_(std::move(longPresses)),
      sceneStyle_(sceneStyle),
      source_(source),
      seed_(seed) {
  // Written as a negated comparison so that NaN is refused too; clipMs_ is a divisor later.
  if (!(clipLength > 0.f) || !std::isfinite(clipLength))
    throw Halden::ArgumentError("note generation: the clip length must be a positive number of "
                                "seconds, not " + std::to_string(clipLength));
}

float NoteJsonGenerator::RoadPosition(float t) const { return roadLength_ * Clamp01(t / clipMs_); }

// A road without length maps every position to 0 instead of dividing by zero.
float NoteJsonGenerator::TimeOfRoadPosition(float d) const {
  return roadLength_ > 0.f ? clipMs_ * Clamp01(d / roadLength_) : 0.f;
}

NoteJson NoteJsonGenerator::GenerateNoteJson() {
  roadLength_ = static_cast<float>(spline_.Length());
  clipMs_ = clipLength_ * 1000.f;
  canJump_ =
      TableHelper::AllTables().FindTableSceneStyleById(static_cast<int32_t>(sceneStyle_)).CanJump;

  NoteJson json;
  CollectHighNotes(json.High);
  CollectHeavyNotes(json.Heavy);
  if (canJump_) CollectPlatformNotes(json.High, json.Platform);
  if (!canJump_) CollectRushNotes(json.High, json.Rush);
  std::vector<PlatformNote> gaps;
  // Gaps go to a list of their own, so candidates are tested against long-press and high-note
  // platforms but not against each other. In a style without jumps json.Platform is still empty
  // here, so no candidate is refused.
  CollectLightNotes(json.Platform, json.Light, gaps);
  // Gap platforms come whatever the style: a style without jumps still gets them.
  json.Platform.insert(json.Platform.end(), gaps.begin(), gaps.end());

  // Needed because platforms come from up to three sources in turn and chart nodes are in file
  // order, which need not be time order.
  SortByTime(json.Platform);
  SortByTime(json.Light);
  SortByTime(json.Heavy);
  SortByTime(json.High);
  SortByTime(json.Rush);
  // Reorders longPresses_ itself, so it runs after the collectors that read the presses in chart
  // order.
  json.RoadClips = CalculateRoadClips(longPresses_);
  json.SplinePoints = CollectSplinePoints();
  json.SceneStyle = static_cast<int32_t>(sceneStyle_);
  json.Seed = seed_;
  return json;
}

void NoteJsonGenerator::CollectHighNotes(std::vector<HighNote>& out) const {
  // Starts and ends are taken one by one, without pairing.
  for (const ScoreNode& n : nodes_) {
    if (n.presskey == PressKeys::startHigh)
      out.emplace_back(n.time, true);
    else if (n.presskey == PressKeys::endHigh)
      out.emplace_back(n.time, false);
  }
}

void NoteJsonGenerator::CollectHeavyNotes(std::vector<HeavyNote>& out) const {
  for (const ScoreNode& n : nodes_)
    if (n.presskey == PressKeys::heavy) out.emplace_back(n.time);
}

void NoteJsonGenerator::CollectPlatformNotes(const std::vector<HighNote>& highs,
                                             std::vector<PlatformNote>& out) const {
  for (const LongPressData& p : longPresses_) out.emplace_back(p.StartTime, p.EndTime - p.StartTime);
  // A high note sits on a platform reaching a fixed road distance to either side of it.
  const float offset = GameConfig::HIGH_TONE_PLATFORM_OFFSET;
  for (const HighNote& h : highs) {
    // The reach is measured in road distance and converted back to time. On a 1000 long road with
    // a 100000 ms clip, an offset of 10 around T = 50000 would give 49000 to 51000, so D = 2000.
    // Near either end of the road the clamp shortens the platform.
    const float d = RoadPosition(h.T);
    const float start = TimeOfRoadPosition(d - offset);
    out.emplace_back(start, TimeOfRoadPosition(d + offset) - start);
  }
}

void NoteJsonGenerator::CollectRushNotes(const std::vector<HighNote>& highs,
                                         std::vector<RushNote>& out) const {
  for (const LongPressData& p : longPresses_) out.emplace_back(p.StartTime);
  // The same start a platform for this high note would have, held at 0 near the beginning of the
  // road.
  for (const HighNote& h : highs)
    out.emplace_back(TimeOfRoadPosition(RoadPosition(h.T) - GameConfig::HIGH_TONE_PLATFORM_OFFSET));
}

void NoteJsonGenerator::CollectLightNotes(const std::vector<PlatformNote>& platforms,
                                          std::vector<LightNote>& out,
                                          std::vector<PlatformNote>& gaps) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const ScoreNode& n = nodes_[i];
    if (n.presskey != PressKeys::light) continue;
    // A light before a long pause (to the next node of any kind) becomes a short platform,
    // unless that would clash with a platform already laid.
    if (i + 1 < nodes_.size()) {
      // Negative when the next node in file order is earlier; the light then stays a light note,
      // as does a light that is the last node.
      const float gap = nodes_[i + 1].time - n.time;
      if (gap > GameConfig::LIGHT_TONE_PLATFORM_GENERATE_TIME) {
        const float a = n.time;
        // A light at 2000 whose next node is at 5000 gives the platform 2000 to 2500, if that
        // pause is over the threshold.
        const float b = n.time + std::min(kGapPlatformMs, gap);
        if (IsFreeForPlatform(a, b, platforms)) {
          gaps.emplace_back(a, b - a);
          // The platform replaces the light, so one node never yields both.
          continue;
        }
      }
    }
    out.emplace_back(n.time);
  }
}

bool NoteJsonGenerator::IsFreeForPlatform(float a, float b,
                                          const std::vector<PlatformNote>& platforms) {
  for (const PlatformNote& p : platforms) {
    const float end = p.EndTime();
    // These tests also pass a candidate wholly before or after the platform. Against 1000 to 2000,
    // 500 to 1500 is free, while 1200 to 1800, 500 to 2500 and 1000 to 1500 are refused.
    const bool partlyBefore = a < p.T && b < end;
    const bool partlyAfter = a > p.T && b > end;
    if (!partlyBefore && !partlyAfter) return false;
  }
  return true;
}

std::vector<Halden::JsonVector2> NoteJsonGenerator::CalculateRoadClips(
    std::vector<LongPressData>& presses) {
  std::stable_sort(presses.begin(), presses.end(),
                   [](const LongPressData& a, const LongPressData& b) {
                     return a.StartNormalized < b.StartNormalized;
                   });
  std::vector<Halden::JsonVector2> clips;
  clips.reserve(presses.size() + 1);
  float previousEnd = 0.f;
  for (const LongPressData& p : presses) {
    // Each clip runs from the previous press's end to this one's start: presses 0.2 to 0.3 and 0.5
    // to 0.6 give 0 to 0.2, 0.3 to 0.5 and, after the loop, 0.6 to 1. A press starting at 0 still
    // adds an empty first clip.
    clips.emplace_back(previousEnd, p.StartNormalized);
    previousEnd = p.EndNormalized;
  }
  // No closing clip when the last press reaches the clip's end; without presses this gives the
  // whole road, 0 to 1.
  if (previousEnd < 1.f) clips.emplace_back(previousEnd, 1.f);
  return clips;
}

std::vector<Halden::JsonSplinePoint> NoteJsonGenerator::CollectSplinePoints() const {
  std::vector<Halden::JsonSplinePoint> points;
  points.reserve(spline_.PointCount());
  for (const engine::SplinePoint& p : spline_.Points())
    points.emplace_back(p.position.x, p.position.y, p.position.z, p.normal.x, p.normal.y,
                        p.normal.z);
  return points;
}

}  // namespace Korvane
