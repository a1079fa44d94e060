/*
 * Turns a list of control points into a smooth, straight or Bezier curve and answers queries by
 * percent, by distance or by nearest point. Inside, a place on the curve is a parameter u: the
 * segment's index plus the fraction t within it. Build copies the points into per-segment data,
 * then tabulates cumulative distance, position, direction and end speeds at sampleRate_ steps per
 * segment. Setters mark these tables dirty and public queries call EnsureBuilt before reading
 * them; the private helpers rely on that having happened. SplineCursor runs the same lookups but
 * remembers the last table interval between calls.
 */
#include "engine/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/errors.h"
#include "engine/math/golden_section.h"

namespace engine {

namespace {

using DVec3 = glm::dvec3;
using DVec4 = glm::dvec4;

// A derivative or vector shorter than this counts as standing still.
constexpr double kTiny = 1e-9;
// Steps of a cursor walk before it gives up and searches the whole table.
constexpr int kCursorWalk = 4;
// Golden-section steps of a projection (shrinks the bracket by about 1e-10).
constexpr int kProjectSteps = 48;

// 5-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                               -0.9061798459386640, 0.9061798459386640};
// The weights add up to 2, the width of [-1, 1], so a sum over an interval of width h has to be
// scaled by h / 2.
constexpr double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                               0.2369268850561891, 0.2369268850561891};

// Curve arithmetic runs in double and goes back to float through F when a result is handed out, so
// that summed lengths and small steps keep their precision.
DVec3 D(const Vec3& v) { return DVec3(v.x, v.y, v.z); }
Vec3 F(const DVec3& v) {
  return Vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}
DVec4 D(const Color& c) { return DVec4(c.r, c.g, c.b, c.a); }

// Uniform cubic B-spline weights and their derivatives.
void BSplineWeights(double t, double w[4], double d[4]) {
  // The weights add up to 1. At t = 0 they are 1/6, 4/6, 1/6 and 0, so a segment starts at a blend
  // of three points and in general not on a control point.
  const double t2 = t * t, t3 = t2 * t, s = 1.0 - t;
  w[0] = s * s * s / 6.0;
  w[1] = (3.0 * t3 - 6.0 * t2 + 4.0) / 6.0;
  w[2] = (-3.0 * t3 + 3.0 * t2 + 3.0 * t + 1.0) / 6.0;
  w[3] = t3 / 6.0;
  // Derivatives by t, adding up to 0: moving all four control points together leaves the velocity
  // unchanged.
  d[0] = -s * s / 2.0;
  d[1] = (3.0 * t2 - 4.0 * t) / 2.0;
  d[2] = (-3.0 * t2 + 2.0 * t + 1.0) / 2.0;
  d[3] = t2 / 2.0;
}

// Catmull-Rom weights (tension 1/2) and their derivatives.
void CatmullRomWeights(double t, double w[4], double d[4]) {
  const double t2 = t * t, t3 = t2 * t;
  // At t = 0 the weights are 0, 1, 0, 0 and at t = 1 they are 0, 0, 1, 0, so the curve passes
  // through its control points. The velocity at a point is half the vector between its two
  // neighbours.
  w[0] = 0.5 * (-t + 2.0 * t2 - t3);
  w[1] = 0.5 * (2.0 - 5.0 * t2 + 3.0 * t3);
  w[2] = 0.5 * (t + 4.0 * t2 - 3.0 * t3);
  w[3] = 0.5 * (-t2 + t3);
  d[0] = 0.5 * (-1.0 + 4.0 * t - 3.0 * t2);
  d[1] = 0.5 * (-10.0 * t + 9.0 * t2);
  d[2] = 0.5 * (1.0 + 8.0 * t - 9.0 * t2);
  d[3] = 0.5 * (-2.0 * t + 3.0 * t2);
}

// A monotone cubic Hermite from (0, 0) to (1, 1) with end slopes a0 and a1 (as multiples of
// the secant's), each kept within [0, 3] so that the curve never turns back.
double MonotoneHermite(double x, double a0, double a1) {
  // With both slopes 1 the result is x itself. With a0 = 3 and a1 = 0, x = 0.5 gives 0.375 + 0.5 =
  // 0.875: a fast start that levels off.
  a0 = std::clamp(a0, 0.0, 3.0);
  a1 = std::clamp(a1, 0.0, 3.0);
  const double x2 = x * x, x3 = x2 * x;
  const double h = (x3 - 2.0 * x2 + x) * a0 + (-2.0 * x3 + 3.0 * x2) + (x3 - x2) * a1;
  return std::clamp(h, 0.0, 1.0);
}

// Slope ratio for the map from distance to parameter: the secant's speed over the end's speed
// (a standing end gets the steepest slope allowed).
double InverseSlope(double secantSpeed, double speed) {
  // Distance to parameter is the reciprocal map, hence the division this way round: a secant speed
  // of 10 over an end speed of 5 gives slope 2. Ratios above 3 are cut by MonotoneHermite.
  return speed > kTiny ? secantSpeed / speed : 3.0;
}

DVec3 SafeNormalize(const DVec3& v, const DVec3& fallback) {
  const double len = glm::length(v);
  return len > kTiny ? v / len : fallback;
}

}  // namespace

// Builds no tables; the first query that needs them does.
Spline::Spline(SplineType type, std::vector<SplinePoint> points, bool closed)
    : points_(std::move(points)), type_(type), closed_(closed) {}

void Spline::SetType(SplineType type) {
  // Setting the current value again leaves the tables as they are and so costs no rebuild.
  if (type_ != type) {
    type_ = type;
    MarkDirty();
  }
}

void Spline::SetSampleMode(SplineSampleMode mode) {
  if (sampleMode_ != mode) {
    sampleMode_ = mode;
    MarkDirty();
  }
}

void Spline::SetSampleRate(int rate) {
  // Clamped before the comparison, so a rate that clamps to the current one changes nothing. The
  // lower bound of 1 also keeps the divisions by the rate valid.
  rate = std::clamp(rate, 1, kMaxSampleRate);
  if (sampleRate_ != rate) {
    sampleRate_ = rate;
    MarkDirty();
  }
}

void Spline::SetClosed(bool closed) {
  if (closed_ != closed) {
    closed_ = closed;
    MarkDirty();
  }
}

void Spline::SetPoints(std::vector<SplinePoint> points) {
  points_ = std::move(points);
  MarkDirty();
}

void Spline::SetPoint(size_t index, const SplinePoint& point) {
  // Checked before anything is written, so a bad index leaves the points and the tables untouched.
  if (index >= points_.size())
    throw EngineError("spline point " + std::to_string(index) + " is out of range (" +
                      std::to_string(points_.size()) + " points)");
  points_[index] = point;
  MarkDirty();
}

void Spline::AddPoint(const SplinePoint& point) {
  points_.push_back(point);
  MarkDirty();
}

void Spline::Clear() {
  points_.clear();
  MarkDirty();
}

// Builds even when nothing changed, so the version goes up on each call.
void Spline::Rebuild() { Build(); }

uint64_t Spline::BuildVersion() const {
  // Pending edits are built first, so the number returned belongs to the current points. It counts
  // builds and not edits: three edits followed by one query raise it by one.
  EnsureBuilt();
  return version_;
}

size_t Spline::SegmentCount() const {
  const size_t n = points_.size();
  // Four points make three segments when open and four when closed. Two closed points make two
  // segments, there and back.
  if (n < 2) return 0;
  return closed_ ? n : n - 1;
}

size_t Spline::SampleCount() const {
  EnsureBuilt();
  // One more than the number of intervals: four open points at rate 10 give 31 entries. A spline
  // without segments still has one entry, which is what keeps back() and size() - 1 valid in the
  // queries.
  return distances_.size();
}

Vec3 Spline::SamplePosition(size_t index) const {
  EnsureBuilt();
  return F(positions_[std::min(index, positions_.size() - 1)]);
}

double Spline::SampleDistance(size_t index) const {
  EnsureBuilt();
  return distances_[std::min(index, distances_.size() - 1)];
}

// --- The curve ---

Spline::DVec3 Spline::ControlPosition(long index) const {
  // Signed, because the window around the first segment starts at index -1. With n = 4 the closed
  // wrap turns -1 into 3 and 4 into 0. The mirroring below reads a neighbour, so it needs at least
  // two points; GatherSegments asks only when there is a segment.
  const long n = static_cast<long>(points_.size());
  if (closed_) return D(points_[static_cast<size_t>(((index % n) + n) % n)].position);
  // Past the ends of an open spline: the end point mirrored through its neighbour, so that the
  // curve starts at the first point and ends at the last, heading toward their neighbours.
  if (index < 0) return 2.0 * D(points_[0].position) - D(points_[1].position);
  if (index >= n)
    return 2.0 * D(points_[static_cast<size_t>(n - 1)].position) -
           D(points_[static_cast<size_t>(n - 2)].position);
  return D(points_[static_cast<size_t>(index)].position);
}

void Spline::GatherSegments() const {
  const size_t n = points_.size();
  // Relies on segments_ being set already, which Build does just before the call.
  segmentData_.assign(segments_, SegmentData{});
  const long ln = static_cast<long>(n);
  for (size_t seg = 0; seg < segments_; ++seg) {
    SegmentData& g = segmentData_[seg];
    const SplinePoint& a = points_[seg];
    // The wrap matters for the closing segment: with four closed points, segment 3 runs from point
    // 3 to point 0.
    const SplinePoint& b = points_[(seg + 1) % n];
    switch (type_) {
      case SplineType::BSpline:
      case SplineType::CatmullRom:
        // The window is the points seg - 1 to seg + 2; the segment itself belongs to the middle
        // two, control[1] and control[2].
        for (int j = 0; j < 4; ++j) g.control[j] = ControlPosition(static_cast<long>(seg) - 1 + j);
        break;
      case SplineType::Bezier:
        g.control[0] = D(a.position);
        // Tangents are offsets from their own point: tangent2 shapes the curve leaving a, tangent
        // the curve arriving at b.
        g.control[1] = D(a.position) + D(a.tangent2);
        g.control[2] = D(b.position) + D(b.tangent);
        g.control[3] = D(b.position);
        break;
      case SplineType::Linear:
      default:
        g.control[0] = g.control[2] = D(a.position);
        g.control[1] = g.control[3] = D(b.position);
        break;
    }
    if (type_ == SplineType::BSpline) {
      // Attributes blend with the curve's own weights, mirrored past the ends like the
      // positions, so that they follow the curve as smoothly as it bends.
      for (int j = 0; j < 4; ++j) {
        const long idx = static_cast<long>(seg) - 1 + j;
        if (closed_) {
          const SplinePoint& p = points_[static_cast<size_t>(((idx % ln) + ln) % ln)];
          g.normal[j] = D(p.normal);
          g.size[j] = p.size;
          g.color[j] = D(p.color);
        } else if (idx < 0 || idx >= ln) {
          const SplinePoint& e = points_[idx < 0 ? 0 : n - 1];
          const SplinePoint& f = points_[idx < 0 ? 1 : n - 2];
          // A mirrored value may leave the usual range, yet the blend at the end comes out right:
          // end size 1 with neighbour size 3 mirrors to -1, and (-1 + 4 * 1 + 3) / 6 is 1 again.
          g.normal[j] = 2.0 * D(e.normal) - D(f.normal);
          g.size[j] = 2.0 * e.size - f.size;
          g.color[j] = 2.0 * D(e.color) - D(f.color);
        } else {
          const SplinePoint& p = points_[static_cast<size_t>(idx)];
          g.normal[j] = D(p.normal);
          g.size[j] = p.size;
          g.color[j] = D(p.color);
        }
      }
    } else {
      // The other types fill the first two slots, which FrameAt and FillSample blend linearly by
      // t.
      g.normal[0] = D(a.normal);
      g.normal[1] = D(b.normal);
      g.size[0] = a.size;
      g.size[1] = b.size;
      g.color[0] = D(a.color);
      g.color[1] = D(b.color);
    }
  }
}

void Spline::CurveAt(size_t segment, double t, DVec3* position, DVec3* derivative) const {
  // Either output may be null and is then skipped. The derivative is by t within the segment, so
  // its length is a speed in distance per segment.
  const DVec3* c = segmentData_[segment].control;
  switch (type_) {
    case SplineType::BSpline:
    case SplineType::CatmullRom: {
      double w[4], d[4];
      if (type_ == SplineType::BSpline)
        BSplineWeights(t, w, d);
      else
        CatmullRomWeights(t, w, d);
      if (position) *position = w[0] * c[0] + w[1] * c[1] + w[2] * c[2] + w[3] * c[3];
      if (derivative) *derivative = d[0] * c[0] + d[1] * c[1] + d[2] * c[2] + d[3] * c[3];
      return;
    }
    case SplineType::Bezier: {
      const double s = 1.0 - t;
      if (position)
        *position =
            s * s * s * c[0] + 3.0 * s * s * t * c[1] + 3.0 * s * t * t * c[2] + t * t * t * c[3];
      if (derivative)
        *derivative =
            3.0 * s * s * (c[1] - c[0]) + 6.0 * s * t * (c[2] - c[1]) + 3.0 * t * t * (c[3] - c[2]);
      return;
    }
    case SplineType::Linear:
    default:
      if (position) *position = c[0] + (c[1] - c[0]) * t;
      if (derivative) *derivative = c[1] - c[0];
      return;
  }
}

void Spline::SegmentOf(double u, size_t& segment, double& t) const {
  // Needs at least one segment. With three segments, u = 2.25 gives segment 2 and t = 0.25, while
  // u = 3 gives segment 2 and t = 1, because there is no segment 3 to start.
  const double s = static_cast<double>(segments_);
  u = std::clamp(u, 0.0, s);
  const double f = std::floor(u);
  if (f >= s) {
    segment = segments_ - 1;
    t = 1.0;
  } else {
    segment = static_cast<size_t>(f);
    t = u - f;
  }
}

Spline::DVec3 Spline::PositionAtU(double u) const {
  if (points_.empty()) return DVec3(0.0);
  if (segments_ == 0) return D(points_[0].position);
  size_t segment;
  double t;
  SegmentOf(u, segment, t);
  DVec3 p;
  CurveAt(segment, t, &p, nullptr);
  return p;
}

void Spline::Build() const {
  const size_t n = points_.size();
  // Set before GatherSegments, which sizes its data by it.
  segments_ = SegmentCount();
  const size_t rate = static_cast<size_t>(sampleRate_);
  const size_t intervals = segments_ * rate;
  GatherSegments();

  // One entry more than there are intervals, so distances_[k + 1] exists for every interval and
  // the table is not empty even without points. The speeds below belong to intervals and need no
  // extra entry.
  distances_.assign(intervals + 1, 0.0);
  positions_.assign(intervals + 1, n > 0 ? D(points_[0].position) : DVec3(0.0));
  directions_.assign(intervals + 1, DVec3(0.0));
  startSpeeds_.assign(intervals, 0.0);
  endSpeeds_.assign(intervals, 0.0);

  if (segments_ > 0) {
    const double r = static_cast<double>(rate);
    const double h = 1.0 / r;
    std::vector<bool> still(intervals + 1, false);
    for (size_t k = 0; k <= intervals; ++k) {
      // The last entry has no segment of its own: with 3 segments at rate 10, k = 30 becomes
      // segment 2, step 10, t = 1. At an inner joint the entry takes the segment that begins
      // there, so k = 10 is segment 1 at t = 0.
      const size_t segment = std::min(k / rate, segments_ - 1);
      const size_t j = k - segment * rate;  // step within the segment
      const double t = static_cast<double>(j) / r;
      DVec3 p, v;
      CurveAt(segment, t, &p, &v);
      positions_[k] = p;
      const double len = glm::length(v);
      if (len > kTiny)
        directions_[k] = v / len;
      else
        still[k] = true;
      if (k < intervals) {
        startSpeeds_[k] = len;
        DVec3 ve;
        // Taken from this same segment even at its end. At a corner the next segment may start at
        // another speed, and this interval's slopes must not pick that up.
        CurveAt(segment, static_cast<double>(j + 1) / r, nullptr, &ve);
        endSpeeds_[k] = glm::length(ve);
        if (type_ == SplineType::Linear) {
          // Straight: the step is its share of the segment, and the segment ends at exactly
          // the sum of the segments before it (so 25 of a 100-unit line is exactly a quarter).
          const double segmentStart = distances_[segment * rate];
          distances_[k + 1] = segmentStart + len * static_cast<double>(j + 1) / r;
          // Written without the multiplication and division by the rate, so no rounding creeps
          // into the joint.
          if (j + 1 == rate) distances_[k + 1] = segmentStart + len;
        } else {
          // Length of [t, t + h] of this segment: Gauss-Legendre over the speed.
          const double mid = t + 0.5 * h;
          double sum = 0.0;
          for (int g = 0; g < 5; ++g) {
            DVec3 dv;
            CurveAt(segment, mid + 0.5 * h * kGaussX[g], nullptr, &dv);
            sum += kGaussW[g] * glm::length(dv);
          }
          // A running sum of non-negative lengths: the table never decreases, which the binary
          // search in IntervalAtDistance depends on.
          distances_[k + 1] = distances_[k] + 0.5 * h * sum;
        }
      }
    }
    // Where the curve stands still, borrow the direction of the nearest moving entry: first
    // from ahead (a repeated point leads into the stretch after it), then from behind.
    for (size_t k = intervals; k-- > 0;)
      if (still[k] && !still[k + 1]) {
        // Walking downward lets one moving entry fill a whole run: with 4 and 5 still and 6
        // moving, 5 takes from 6 and then 4 takes from 5.
        directions_[k] = directions_[k + 1];
        still[k] = false;
      }
    // What is left still has nothing moving ahead of it, such as a repeated point at the end of
    // the curve; walking upward carries the last direction into it.
    for (size_t k = 1; k <= intervals; ++k)
      if (still[k] && !still[k - 1]) {
        directions_[k] = directions_[k - 1];
        still[k] = false;
      }
    // Nothing moves anywhere, as when the points all coincide: forward falls back to +Z.
    for (size_t k = 0; k <= intervals; ++k)
      if (still[k]) directions_[k] = DVec3(0.0, 0.0, 1.0);
  } else {
    directions_[0] = DVec3(0.0, 0.0, 1.0);
  }
  ++version_;
  built_ = true;
}

// --- Percents and distances ---

double Spline::Length() const {
  EnsureBuilt();
  return distances_.back();
}

double Spline::NormalizePercent(double percent) const {
  if (std::isnan(percent)) return 0.0;
  // Handled before the wrap, where infinity minus its floor would be NaN.
  if (std::isinf(percent)) return percent > 0.0 ? 1.0 : 0.0;
  if (closed_) {
    // On a closed spline 1.25 becomes 0.25 and -0.25 becomes 0.75, but exactly 1 stays 1, so the
    // end of the loop can still be asked for.
    if (percent < 0.0 || percent > 1.0) percent -= std::floor(percent);
    return std::clamp(percent, 0.0, 1.0);
  }
  return std::clamp(percent, 0.0, 1.0);
}

double Spline::NormalizeDistance(double distance) const {
  const double length = Length();
  if (std::isnan(distance)) return 0.0;
  if (std::isinf(distance)) return distance > 0.0 ? length : 0.0;
  // With a length of 40, 50 becomes 10 and -10 becomes 30, while 40 itself stays. The clamp
  // afterwards absorbs rounding in the wrap.
  if (closed_ && length > 0.0 && (distance < 0.0 || distance > length))
    distance -= std::floor(distance / length) * length;
  return std::clamp(distance, 0.0, length);
}

size_t Spline::IntervalAtDistance(double distance, size_t hint, bool useHint) const {
  const size_t intervals = Intervals();
  if (intervals == 0) return 0;
  // The answer: the last interval k with distances_[k] <= distance (0 when there is none).
  const auto holds = [&](size_t k) {
    // On equal distances the last interval wins: in the table 0, 5, 5, 8 a distance of 5 gives
    // interval 2, which has a length, and not the empty interval 1.
    return (k == 0 || distances_[k] <= distance) &&
           (k + 1 >= intervals || distances_[k + 1] > distance);
  };
  if (useHint) {
    // The hint may come from an earlier, longer table, so it is limited to the present one.
    size_t k = std::min(hint, intervals - 1);
    for (int step = 0; step < kCursorWalk; ++step) {
      if (holds(k)) return k;
      if (k + 1 < intervals && distances_[k + 1] <= distance)
        ++k;
      else if (k > 0)
        --k;
    }
    // The loop checks before it moves, so the place its last move reached is still to be checked.
    if (holds(k)) return k;
  }
  // The table's last entry is left out of the search, so a distance equal to the whole length
  // lands in the last interval and not one past it.
  const auto end = distances_.begin() + static_cast<std::ptrdiff_t>(intervals);
  const auto it = std::upper_bound(distances_.begin(), end, distance);
  const std::ptrdiff_t k = (it - distances_.begin()) - 1;
  return k < 0 ? 0 : static_cast<size_t>(k);
}

double Spline::UAtDistance(double distance, size_t* hint, bool useHint) const {
  const size_t intervals = Intervals();
  if (intervals == 0) return 0.0;
  const size_t k = IntervalAtDistance(distance, hint ? *hint : 0, useHint && hint);
  if (hint) *hint = k;
  const double span = distances_[k + 1] - distances_[k];
  // An interval without length has no inner place to find, and dividing by its span would fail;
  // its start is the answer.
  if (!(span > 0.0)) return static_cast<double>(k) / static_cast<double>(sampleRate_);
  const double x = std::clamp((distance - distances_[k]) / span, 0.0, 1.0);
  // The step's average speed over its end speeds gives the end slopes of parameter by distance.
  const double secant = span * static_cast<double>(sampleRate_);
  // Starts from the secant speed, in distance per unit of u: a span of 2 at rate 10 is 20. A start
  // speed of 10 then gives slope 2, an end speed of 40 gives 0.5.
  const double f = MonotoneHermite(x, InverseSlope(secant, startSpeeds_[k]),
                                   InverseSlope(secant, endSpeeds_[k]));
  // Interval 12 with f = 0.5 at rate 10 is u = 1.25, a quarter into segment 1.
  return (static_cast<double>(k) + f) / static_cast<double>(sampleRate_);
}

double Spline::DistanceAtU(double u) const {
  const size_t intervals = Intervals();
  if (intervals == 0) return 0.0;
  const double x = u * static_cast<double>(sampleRate_);
  // Limited to the last interval, so that u at the very end gives y = 1 there and not an interval
  // that does not exist.
  const double fk = std::clamp(std::floor(x), 0.0, static_cast<double>(intervals - 1));
  const size_t k = static_cast<size_t>(fk);
  const double y = std::clamp(x - fk, 0.0, 1.0);
  const double span = distances_[k + 1] - distances_[k];
  if (!(span > 0.0)) return distances_[k];
  const double secant = span * static_cast<double>(sampleRate_);
  // The slopes are the reciprocals of those in UAtDistance. The two maps agree at the table's
  // entries; between them one is a close inverse of the other, not an exact one.
  const double f = MonotoneHermite(y, startSpeeds_[k] / secant, endSpeeds_[k] / secant);
  return distances_[k] + f * span;
}

double Spline::PercentAtU(double u) const {
  if (segments_ == 0) return 0.0;
  // For segments 30 and 10 long, u = 1 is 0.75 in Uniform mode and 0.5 otherwise. A curve of no
  // length has no share of distance to give and uses the share of u.
  if (sampleMode_ == SplineSampleMode::Uniform) {
    const double length = distances_.back();
    if (length > 0.0) return std::clamp(DistanceAtU(u) / length, 0.0, 1.0);
  }
  return std::clamp(u / static_cast<double>(segments_), 0.0, 1.0);
}

double Spline::UAtPercent(double percent) const {
  // Expects a normalized percent and built tables; the callers see to both.
  if (sampleMode_ == SplineSampleMode::Uniform) {
    const double length = distances_.back();
    if (length > 0.0) return UAtDistance(percent * length, nullptr, false);
  }
  return percent * static_cast<double>(segments_);
}

double Spline::DistanceAtPercent(double percent) const {
  EnsureBuilt();
  const double p = NormalizePercent(percent);
  // In Uniform mode percent is the share of length itself, so the product is direct and avoids the
  // approximate trip through u.
  if (sampleMode_ == SplineSampleMode::Uniform) return p * distances_.back();
  return DistanceAtU(UAtPercent(p));
}

double Spline::PercentAtDistance(double distance) const {
  EnsureBuilt();
  const double d = NormalizeDistance(distance);
  const double length = distances_.back();
  if (sampleMode_ == SplineSampleMode::Uniform && length > 0.0) return d / length;
  return PercentAtU(UAtDistance(d, nullptr, false));
}

double Spline::CalculateLength(double from, double to) const {
  // Both ends are normalized first and the result is the stretch between them without crossing the
  // seam: on a closed spline, 0.9 to 0.1 gives 0.8 of the length, not 0.2.
  return std::fabs(DistanceAtPercent(to) - DistanceAtPercent(from));
}

// --- Samples ---

bool Spline::FrameAt(double u, Frame& f, size_t& segment, double& t) const {
  // Needs at least one point. With a single point the frame is still filled, but segment and t are
  // left alone and the result is false.
  f.position = D(points_[0].position);
  DVec3 velocity(0.0);
  DVec3 normal = D(points_[0].normal);
  const bool onCurve = segments_ > 0;
  if (onCurve) {
    SegmentOf(u, segment, t);
    CurveAt(segment, t, &f.position, &velocity);
    const SegmentData& g = segmentData_[segment];
    if (type_ == SplineType::BSpline) {
      double w[4], d[4];
      BSplineWeights(t, w, d);
      normal = w[0] * g.normal[0] + w[1] * g.normal[1] + w[2] * g.normal[2] + w[3] * g.normal[3];
    } else {
      normal = g.normal[0] + (g.normal[1] - g.normal[0]) * t;
    }
  }

  const double speed = glm::length(velocity);
  if (speed > kTiny) {
    f.forward = velocity / speed;
  } else {
    // No velocity to take a direction from: the nearest table entry supplies the one Build
    // borrowed for it.
    const double x = std::round(u * static_cast<double>(sampleRate_));
    const size_t k = static_cast<size_t>(std::clamp(x, 0.0, static_cast<double>(Intervals())));
    f.forward = directions_[k];
  }
  // Up: the blended normal without its part along the curve. A normal along the curve (or
  // none) gives no up; then world up is used, or world right for a vertical curve.
  DVec3 up = normal - glm::dot(normal, f.forward) * f.forward;
  if (glm::length(up) <= 1e-6) {
    // World up is dropped when forward is nearly parallel to it, since too little would remain
    // after removing the part along the curve.
    const DVec3 axis = std::fabs(f.forward.y) < 0.99 ? DVec3(0.0, 1.0, 0.0) : DVec3(1.0, 0.0, 0.0);
    up = axis - glm::dot(axis, f.forward) * f.forward;
  }
  f.up = SafeNormalize(up, DVec3(0.0, 1.0, 0.0));
  // Up and forward are perpendicular units, so right is one too: up +Y and forward +Z give right
  // +X.
  f.right = glm::cross(f.up, f.forward);
  return onCurve;
}

Quat Spline::RotationOf(const Frame& f) {
  // The axes are the matrix columns, so the rotation turns local X, Y and Z into right, up and
  // forward. It is normalized again after the narrowing to float.
  const glm::dquat q = glm::quat_cast(glm::dmat3(f.right, f.up, f.forward));
  return glm::normalize(Quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                             static_cast<float>(q.z)));
}

void Spline::FillSample(double u, double percent, SplineSample& out) const {
  // Everything from an earlier use of the sample is cleared; without points it keeps its defaults
  // and the percent.
  out = SplineSample{};
  out.percent = percent;
  if (points_.empty()) return;

  Frame f;
  size_t segment = 0;
  double t = 0.0;
  double size = points_[0].size;
  DVec4 color = D(points_[0].color);
  // False means a single point, whose own size and color, set above, then stand.
  if (FrameAt(u, f, segment, t)) {
    const SegmentData& g = segmentData_[segment];
    if (type_ == SplineType::BSpline) {
      double w[4], d[4];
      BSplineWeights(t, w, d);
      size = w[0] * g.size[0] + w[1] * g.size[1] + w[2] * g.size[2] + w[3] * g.size[3];
      color = w[0] * g.color[0] + w[1] * g.color[1] + w[2] * g.color[2] + w[3] * g.color[3];
    } else {
      size = g.size[0] + (g.size[1] - g.size[0]) * t;
      color = g.color[0] + (g.color[1] - g.color[0]) * t;
    }
  }

  out.position = F(f.position);
  out.forward = F(f.forward);
  out.up = F(f.up);
  out.right = F(f.right);
  out.rotation = RotationOf(f);
  out.size = static_cast<float>(size);
  out.color = Color(static_cast<float>(color.x), static_cast<float>(color.y),
                    static_cast<float>(color.z), static_cast<float>(color.w));
}

void Spline::FillPose(double u, Vec3& position, Quat& rotation) const {
  if (points_.empty()) {
    // The same defaults an empty spline gives through FillSample.
    const SplineSample none;
    position = none.position;
    rotation = none.rotation;
    return;
  }
  Frame f;
  size_t segment = 0;
  double t = 0.0;
  FrameAt(u, f, segment, t);
  position = F(f.position);
  rotation = RotationOf(f);
}

void Spline::Evaluate(double percent, SplineSample& out) const {
  EnsureBuilt();
  const double p = NormalizePercent(percent);
  // The sample reports the normalized percent: 1.25 on a closed spline comes back as 0.25.
  FillSample(UAtPercent(p), p, out);
}

SplineSample Spline::Evaluate(double percent) const {
  SplineSample s;
  Evaluate(percent, s);
  return s;
}

Vec3 Spline::EvaluatePosition(double percent) const {
  EnsureBuilt();
  return F(PositionAtU(UAtPercent(NormalizePercent(percent))));
}

void Spline::EvaluateAtDistance(double distance, SplineSample& out) const {
  EnsureBuilt();
  const double d = NormalizeDistance(distance);
  const double u = UAtDistance(d, nullptr, false);
  const double length = distances_.back();
  const double p =
      sampleMode_ == SplineSampleMode::Uniform && length > 0.0 ? d / length : PercentAtU(u);
  FillSample(u, p, out);
}

SplineSample Spline::EvaluateAtDistance(double distance) const {
  SplineSample s;
  EvaluateAtDistance(distance, s);
  return s;
}

Vec3 Spline::EvaluatePositionAtDistance(double distance) const {
  EnsureBuilt();
  return F(PositionAtU(UAtDistance(NormalizeDistance(distance), nullptr, false)));
}

double Spline::Travel(double start, double distance, SplineDirection direction,
                      double* moved) const {
  EnsureBuilt();
  // Set before the early return below, so a walk that goes nowhere reports 0.
  if (moved) *moved = 0.0;
  const double p = NormalizePercent(start);
  const double length = distances_.back();
  if (!(length > 0.0) || std::isnan(distance) || distance == 0.0) return p;
  // A negative distance reverses the direction, so going backward by -5 moves forward by 5.
  const double step = direction == SplineDirection::Backward ? -distance : distance;
  const double from = DistanceAtPercent(p);
  double to = from + step;
  if (closed_) {
    // Counts whole laps: on a loop of length 40, from 10 by 100 reports 100 and ends at 30. An
    // endless step reports one length.
    if (moved) *moved = std::isinf(step) ? length : std::fabs(step);
    to = NormalizeDistance(to);
  } else {
    // An open spline stops at its ends: from 35 by 10 on a length of 40 ends at 40 and reports 5.
    to = std::clamp(to, 0.0, length);
    if (moved) *moved = std::fabs(to - from);
  }
  if (sampleMode_ == SplineSampleMode::Uniform) return to / length;
  return PercentAtU(UAtDistance(to, nullptr, false));
}

double Spline::Project(const Vec3& point, double from, double to) const {
  EnsureBuilt();
  if (segments_ == 0) return 0.0;
  double pa = NormalizePercent(from), pb = NormalizePercent(to);
  // The range is put in order, so on a closed spline it does not run across the seam.
  if (pa > pb) std::swap(pa, pb);
  const double ua = UAtPercent(pa), ub = UAtPercent(pb);
  if (ub <= ua) return pa;

  const DVec3 target = D(point);
  const double rate = static_cast<double>(sampleRate_);
  const size_t intervals = Intervals();
  // An end of the range at the end of the curve would floor to one interval too many, hence the
  // limit.
  const size_t ka = std::min(intervals - 1, static_cast<size_t>(std::floor(ua * rate)));
  const size_t kb = std::min(intervals - 1, static_cast<size_t>(std::floor(ub * rate)));

  // Coarse: the nearest point of the table's chords.
  double bestU = ua, bestD2 = -1.0;
  for (size_t k = ka; k <= kb; ++k) {
    const DVec3 a = positions_[k], ab = positions_[k + 1] - a;
    const double len2 = glm::dot(ab, ab);
    // A chord without length is treated as its start point.
    const double t = len2 > 0.0 ? std::clamp(glm::dot(target - a, ab) / len2, 0.0, 1.0) : 0.0;
    const double u = std::clamp((static_cast<double>(k) + t) / rate, ua, ub);
    const DVec3 off = a + ab * t - target;
    const double d2 = glm::dot(off, off);
    // The negative start value means nothing found yet; on equal distances the earlier chord
    // stays.
    if (bestD2 < 0.0 || d2 < bestD2) {
      bestD2 = d2;
      bestU = u;
    }
  }

  // Fine: golden-section search on the curve itself around the best chord point.
  const auto dist2 = [&](double u) {
    const DVec3 off = PositionAtU(u) - target;
    return glm::dot(off, off);
  };
  // Golden section closes in on a single minimum, so the bracket is kept to one table interval on
  // either side of the coarse guess and within the asked range.
  const GoldenSection<double> fine = GoldenSectionSearch(
      dist2, std::max(ua, bestU - 1.0 / rate), std::min(ub, bestU + 1.0 / rate), kProjectSteps);
  double u = fine.x;
  double fu = fine.fx;
  // The bracket's ends and the coarse guess compete too (a minimum at the range's edge).
  for (const double c : {bestU, fine.lo, fine.hi, ua, ub}) {
    const double fc = dist2(c);
    if (fc < fu) {
      fu = fc;
      u = c;
    }
  }
  return PercentAtU(u);
}

void Spline::Project(const Vec3& point, SplineSample& out, double from, double to) const {
  const double p = Project(point, from, to);
  Evaluate(p, out);
}

// --- Cursor ---

void SplineCursor::Evaluate(double distance, SplineSample& out) {
  const Spline& s = *spline_;
  s.EnsureBuilt();
  const double d = s.NormalizeDistance(distance);
  // Reads the remembered interval and writes the new one back. The first call has none and
  // searches the whole table.
  const double u = s.UAtDistance(d, &hint_, hasHint_);
  hasHint_ = true;
  const double length = s.distances_.back();
  const double p =
      s.sampleMode_ == SplineSampleMode::Uniform && length > 0.0 ? d / length : s.PercentAtU(u);
  s.FillSample(u, p, out);
}

void SplineCursor::EvaluatePose(double distance, Vec3& position, Quat& rotation) {
  const Spline& s = *spline_;
  s.EnsureBuilt();
  const double u = s.UAtDistance(s.NormalizeDistance(distance), &hint_, hasHint_);
  hasHint_ = true;
  s.FillPose(u, position, rotation);
}

SplineSample SplineCursor::Evaluate(double distance) {
  SplineSample out;
  Evaluate(distance, out);
  return out;
}

Vec3 SplineCursor::EvaluatePosition(double distance) {
  const Spline& s = *spline_;
  s.EnsureBuilt();
  const double u = s.UAtDistance(s.NormalizeDistance(distance), &hint_, hasHint_);
  hasHint_ = true;
  return F(s.PositionAtU(u));
}

double SplineCursor::PercentAtDistance(double distance) {
  const Spline& s = *spline_;
  s.EnsureBuilt();
  const double d = s.NormalizeDistance(distance);
  const double length = s.distances_.back();
  // Looked up even where Uniform mode does not use u, so that the remembered interval keeps
  // following the distance.
  const double u = s.UAtDistance(d, &hint_, hasHint_);
  hasHint_ = true;
  if (s.sampleMode_ == SplineSampleMode::Uniform && length > 0.0) return d / length;
  return s.PercentAtU(u);
}

}  // namespace engine
