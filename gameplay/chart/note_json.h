#pragma once
// The typed, time-sorted notes of a level, generated from the parsed chart and the level's road
// spline: light, heavy, high, platform and rush notes, the road clips between long presses,
// the road's control points, the scene style and the seed. Held in memory only.
//
// Times are float milliseconds of song time; L below is the road spline's whole length and C
// the clip length in ms. Road position of a time t: L × clamp01(t / C); time of a road position
// d: C × clamp01(d / L).

#include <cstdint>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_component.h"
#include "framework/extensions/json_vectors.h"
#include "gameplay/chart/score_chart_parser.h"

namespace Korvane {

class RoadSampleData;

// Base of every note: its start time.
struct Note {
  float T = 0.f;  // ms
  float Seconds() const { return T * 0.001f; }

 protected:
  Note() = default;
  explicit Note(float t) : T(t) {}
};

struct LightNote : Note {
  LightNote() = default;
  explicit LightNote(float t) : Note(t) {}
};

struct HeavyNote : Note {
  HeavyNote() = default;
  explicit HeavyNote(float t) : Note(t) {}
};

// The high state switches on (IsOn) or off at T.
struct HighNote : Note {
  bool IsOn = false;
  HighNote() = default;
  HighNote(float t, bool isOn) : Note(t), IsOn(isOn) {}
};

// A stretch of road the bike jumps over: from a long press, around a high note, or before a
// long pause after a light note.
struct PlatformNote : Note {
  float D = 0.f;  // duration, ms
  PlatformNote() = default;
  PlatformNote(float t, float d) : Note(t), D(d) {}

  float EndTime() const { return T + D; }
  // Longer than GameConfig::PLATFORM_HEIGHT_MS_FACTOR: a high platform.
  bool IsHigh() const;
  // The length of road the platform covers on the given road table.
  float RoadDistance(const RoadSampleData& road) const;
};

struct RushNote : Note {
  RushNote() = default;
  explicit RushNote(float t) : Note(t) {}
};

// Kept for content that names it; no step makes one.
struct ObstacleNote : Note {
  ObstacleNote() = default;
  explicit ObstacleNote(float t) : Note(t) {}
};

enum class ChartSource : int32_t { Random = 0, Custom = 1 };

struct NoteJson {
  std::vector<Halden::JsonSplinePoint> SplinePoints;  // road control points, world space
  std::vector<LightNote> Light;                       // each list sorted by T
  std::vector<HeavyNote> Heavy;
  std::vector<HighNote> High;
  std::vector<PlatformNote> Platform;
  std::vector<RushNote> Rush;
  std::vector<Halden::JsonVector2> RoadClips;  // normalised stretches between long presses
  int32_t SceneStyle = 0;                      // EnumSceneStyle value
  int32_t Seed = 0;
};

class NoteJsonGenerator {
 public:
  // The spline is read during GenerateNoteJson only. `seed` is the level seed (already its
  // absolute value).
  NoteJsonGenerator(const engine::Spline& roadSpline, std::vector<ScoreNode> nodes,
                    float clipLength, std::vector<LongPressData> longPresses,
                    Halden::Excel2Json::Export::EnumSceneStyle sceneStyle, ChartSource source,
                    int32_t seed);
  NoteJsonGenerator(const engine::SplineComponent& roadSpline, std::vector<ScoreNode> nodes,
                    float clipLength, std::vector<LongPressData> longPresses,
                    Halden::Excel2Json::Export::EnumSceneStyle sceneStyle, ChartSource source,
                    int32_t seed)
      : NoteJsonGenerator(roadSpline.Curve(), std::move(nodes), clipLength,
                          std::move(longPresses), sceneStyle, source, seed) {}

  // Builds the notes; call once. Reads the scene style's row of the loaded tables (its CanJump
  // decides between platforms and rush notes); a style without a row is a table
  // KeyNotFoundError. Sorts the generator's long presses by StartNormalized.
  NoteJson GenerateNoteJson();

  // Whether the candidate platform [a, b] may be added next to `platforms`: a platform that
  // overlaps it only partly is no obstacle; one that starts or ends with it, lies inside it
  // or contains it is.
  static bool IsFreeForPlatform(float a, float b, const std::vector<PlatformNote>& platforms);
  // The normalised stretches between long presses (sorting them in place by start first).
  static std::vector<Halden::JsonVector2> CalculateRoadClips(std::vector<LongPressData>& presses);

  const std::vector<LongPressData>& LongPresses() const { return longPresses_; }
  // Accepted for the callers' sake; the notes never depend on it.
  ChartSource Source() const { return source_; }

 private:
  void CollectHighNotes(std::vector<HighNote>& out) const;
  void CollectHeavyNotes(std::vector<HeavyNote>& out) const;
  void CollectPlatformNotes(const std::vector<HighNote>& highs,
                            std::vector<PlatformNote>& out) const;
  void CollectRushNotes(const std::vector<HighNote>& highs, std::vector<RushNote>& out) const;
  void CollectLightNotes(const std::vector<PlatformNote>& platforms, std::vector<LightNote>& out,
                         std::vector<PlatformNote>& gaps) const;
  std::vector<Halden::JsonSplinePoint> CollectSplinePoints() const;
  // d(t) and its inverse, on this road and clip.
  float RoadPosition(float t) const;
  float TimeOfRoadPosition(float d) const;

  const engine::Spline& spline_;
  std::vector<ScoreNode> nodes_;
  float clipLength_;
  std::vector<LongPressData> longPresses_;
  Halden::Excel2Json::Export::EnumSceneStyle sceneStyle_;
  ChartSource source_;
  int32_t seed_;
  bool canJump_ = true;
  float roadLength_ = 0.f;
  float clipMs_ = 0.f;
};

}  // namespace Korvane
