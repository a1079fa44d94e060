#pragma once
// A spline curve with its arc-length table: the geometry of the spline facility, free of any
// scene object (SplineComponent puts one on a scene object).
//
// Building. The curve is cut into segments (one per pair of neighbouring control points; a
// closed spline has one more, from the last point back to the first). Each segment is split
// into `SampleRate` equal steps of the curve parameter; the table keeps, for every step
// boundary, the position, the distance from the start and the curve's speed. Step lengths are
// integrated with 5-point Gauss-Legendre quadrature of the speed, so Length() is accurate
// whatever the sample rate. Within a step, distance and curve parameter are mapped onto each
// other by monotone cubic Hermite interpolation with the speeds at the step's ends, so a walk
// by distance runs at an even pace (to about 1e-6 of the step's length at the default rate)
// and never goes back. Every evaluation is exact on the curve itself: the table only tells
// where along the curve a distance or a uniform percent lies.
//
// The spline builds itself on first use after any change of points or settings (Rebuild()
// builds at once). Queries are const but may build: a spline is used from one thread at a time.
//
// Cost. Evaluate by percent: O(1) in the default sample mode, one binary search of the table
// in the uniform mode. Evaluate by distance: one binary search; SplineCursor makes a series of
// nearby queries (a walk along the road) O(1) each. Project: a walk over the table. No query
// allocates.
//
// Percents and distances out of range: an open spline clamps them to [0, 1] and
// [0, Length()]; a closed spline wraps them around (1.25 is 0.25; a percent of exactly 1 stays
// 1, the end of the loop, which lies where 0 does). NaN reads as 0.
//
// Degenerate splines: no points gives the origin; one point gives that point; zero length
// (all points in one place) gives the first point. Directions stay unit vectors in every case:
// where the curve does not move (a repeated point) the direction of the nearest moving stretch
// is used, and +Z when nothing moves at all.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/spline/spline_types.h"

namespace engine {

class Spline {
 public:
  // Table steps per segment when none is set, and the bounds of SetSampleRate.
  static constexpr int kDefaultSampleRate = 10;
  static constexpr int kMaxSampleRate = 1000;

  Spline() = default;
  explicit Spline(SplineType type, std::vector<SplinePoint> points = {}, bool closed = false);

  // --- Settings (each change rebuilds on next use) ---
  SplineType Type() const { return type_; }
  void SetType(SplineType type);
  SplineSampleMode SampleMode() const { return sampleMode_; }
  void SetSampleMode(SplineSampleMode mode);
  // Table steps per segment; values below 1 count as 1, above kMaxSampleRate as that.
  int SampleRate() const { return sampleRate_; }
  void SetSampleRate(int rate);
  // A closed spline runs from its last point back to its first.
  bool IsClosed() const { return closed_; }
  void SetClosed(bool closed);

  // --- Control points ---
  const std::vector<SplinePoint>& Points() const { return points_; }
  size_t PointCount() const { return points_.size(); }
  void SetPoints(std::vector<SplinePoint> points);
  // Index beyond the end: EngineError.
  void SetPoint(size_t index, const SplinePoint& point);
  void AddPoint(const SplinePoint& point);
  void Clear();

  // --- Building ---
  // Builds the table now (otherwise it is built on the first query after a change).
  void Rebuild();
  // Counts the builds: a change of this number means the curve may have changed.
  uint64_t BuildVersion() const;
  // Segments of the curve: points − 1 for an open spline, points for a closed one (none for a
  // single point).
  size_t SegmentCount() const;
  // Entries of the arc-length table: SegmentCount() × SampleRate() + 1.
  size_t SampleCount() const;
  // Position and distance from the start of table entry `index` (clamped to the table).
  Vec3 SamplePosition(size_t index) const;
  double SampleDistance(size_t index) const;

  // --- Measures ---
  double Length() const;
  // Length of the curve between two percents (in either order).
  double CalculateLength(double from = 0.0, double to = 1.0) const;
  double DistanceAtPercent(double percent) const;
  double PercentAtDistance(double distance) const;

  // --- Evaluation (world units of the points) ---
  void Evaluate(double percent, SplineSample& out) const;
  SplineSample Evaluate(double percent) const;
  Vec3 EvaluatePosition(double percent) const;
  void EvaluateAtDistance(double distance, SplineSample& out) const;
  SplineSample EvaluateAtDistance(double distance) const;
  Vec3 EvaluatePositionAtDistance(double distance) const;

  // Moves `distance` along the curve from percent `start` and returns the percent reached. A
  // negative distance moves the other way. An open spline stops at its ends; a closed one goes
  // round. `moved` (when given) receives the distance actually covered (≥ 0).
  double Travel(double start, double distance, SplineDirection direction = SplineDirection::Forward,
                double* moved = nullptr) const;

  // The percent of the point of the curve nearest to `point`, searched between the percents
  // `from` and `to` (in either order).
  double Project(const Vec3& point, double from = 0.0, double to = 1.0) const;
  void Project(const Vec3& point, SplineSample& out, double from = 0.0, double to = 1.0) const;

  // Percent and distance brought into range as described above.
  double NormalizePercent(double percent) const;
  double NormalizeDistance(double distance) const;

 private:
  friend class SplineCursor;
  using DVec3 = glm::dvec3;

  void MarkDirty() { built_ = false; }
  void EnsureBuilt() const {
    if (!built_) Build();
  }
  void Build() const;

  // What one segment's evaluation reads, gathered at build time: its four control positions
  // (B-spline and Catmull-Rom: the points around it; Bezier: the ends and their handles;
  // linear: the two ends) and the point attributes it blends (B-spline: the four around it;
  // the other types: the two ends, in slots 0 and 1).
  struct SegmentData {
    DVec3 control[4];
    DVec3 normal[4];
    double size[4];
    glm::dvec4 color[4];
  };

  // Curve parameter u runs over [0, SegmentCount()]; segment i covers [i, i + 1].
  DVec3 ControlPosition(long index) const;
  void GatherSegments() const;
  void CurveAt(size_t segment, double t, DVec3* position, DVec3* derivative) const;
  void SegmentOf(double u, size_t& segment, double& t) const;
  DVec3 PositionAtU(double u) const;
  void FillSample(double u, double percent, SplineSample& out) const;
  // Position and rotation only, exactly as FillSample gives them.
  void FillPose(double u, Vec3& position, Quat& rotation) const;
  // The point at u and its frame; the segment and its parameter when on a curve (false: a
  // single point). Both samplers build on it, so the two give the same pose.
  struct Frame {
    DVec3 position, forward, up, right;
  };
  bool FrameAt(double u, Frame& f, size_t& segment, double& t) const;
  static Quat RotationOf(const Frame& f);

  // The table interval (0 … intervals − 1) that holds `distance`: the last one starting at or
  // before it. `hint` is where to start looking (a cursor's last interval).
  size_t IntervalAtDistance(double distance, size_t hint, bool useHint) const;
  double UAtDistance(double distance, size_t* hint, bool useHint) const;
  double UAtPercent(double percent) const;
  double DistanceAtU(double u) const;
  double PercentAtU(double u) const;
  size_t Intervals() const { return distances_.size() - 1; }

  std::vector<SplinePoint> points_;
  SplineType type_ = SplineType::BSpline;
  SplineSampleMode sampleMode_ = SplineSampleMode::Default;
  int sampleRate_ = kDefaultSampleRate;
  bool closed_ = false;

  // The table (built lazily, hence mutable).
  mutable bool built_ = false;
  mutable uint64_t version_ = 0;
  mutable size_t segments_ = 0;
  mutable std::vector<SegmentData> segmentData_;
  mutable std::vector<double> distances_{0.0};
  mutable std::vector<DVec3> positions_{DVec3(0.0)};
  // Unit direction at each entry, used where the curve itself stands still.
  mutable std::vector<DVec3> directions_{DVec3(0.0, 0.0, 1.0)};
  // Speed (distance per unit of curve parameter) at the start and the end of each interval,
  // each taken in the interval's own segment (a corner has two).
  mutable std::vector<double> startSpeeds_;
  mutable std::vector<double> endSpeeds_;
};

// Evaluation by distance for a series of queries that move little from one to the next (a
// walk along the curve, forward or backward): each query starts from the table interval of the
// previous one, so monotone walks cost O(1) per query; a far jump falls back to a binary
// search. Gives exactly the results of Spline::EvaluateAtDistance. A cursor refers to its
// spline and must not outlive it.
class SplineCursor {
 public:
  explicit SplineCursor(const Spline& spline) : spline_(&spline) {}

  void Evaluate(double distance, SplineSample& out);
  SplineSample Evaluate(double distance);
  Vec3 EvaluatePosition(double distance);
  // The position and rotation of Evaluate, without the rest of the sample.
  void EvaluatePose(double distance, Vec3& position, Quat& rotation);
  double PercentAtDistance(double distance);
  // Forgets the last interval (the next query searches the whole table).
  void Reset() { hasHint_ = false; }

  const Spline& GetSpline() const { return *spline_; }

 private:
  const Spline* spline_;
  size_t hint_ = 0;
  bool hasHint_ = false;
};

}  // namespace engine
