/*
 * Builds world-space boxes, spheres and capsules with their bounds, and tests them for overlap and
 * for the entry point of a ray. Spheres and capsules are treated as a segment with a radius, so
 * Overlap needs just three tests: segment to segment, segment to box, and box to box. RayCast
 * picks a helper by kind, then applies the distance limit and normalizes the normal. The helpers
 * solve for distance along the ray on the assumption that the direction has unit length. Nothing
 * is kept between calls.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/math/golden_section.h"

namespace engine::physics {

namespace {

constexpr float kEps = 1e-6f;

float Length2(const Vec3& v) { return glm::dot(v, v); }

// Squared distance from x to a box (0 inside it).
float PointBoxDistance2(const Shape& box, const Vec3& x) {
  const Vec3 d = x - box.center;
  float out = 0.f;
  for (int i = 0; i < 3; ++i) {
    // The offset is measured along each box axis, and only the part beyond the half extent counts.
    // With half 1, an offset of 3 adds 4 and an offset of 0.5 adds nothing.
    const float l = glm::dot(d, box.axes[i]);
    const float excess = l - std::clamp(l, -box.half[i], box.half[i]);
    out += excess * excess;
  }
  return out;
}

// Squared distance from a segment to a box. The distance from a point moving along the
// segment to a convex set is a convex function of the point's parameter, so a golden-section
// search finds its minimum; 40 rounds narrow the parameter to a few billionths.
float SegmentBoxDistance2(const Vec3& p, const Vec3& q, const Shape& box, float enough) {
  if (p == q) return PointBoxDistance2(box, p);
  auto f = [&](float t) { return PointBoxDistance2(box, p + (q - p) * t); };
  const float fp = f(0.f), fq = f(1.f);
  // The caller only compares the result with `enough`, so an end already that close settles the
  // question. The value returned may then be larger than the true minimum.
  if (fp <= enough || fq <= enough) return std::min(fp, fq);
  const GoldenSection<float> best = GoldenSectionSearch(f, 0.f, 1.f, 40, enough);
  return std::min({best.fx, fp, fq});
}

// Separating axes: the six face normals and the nine edge cross products.
bool BoxBox(const Shape& a, const Shape& b) {
  const Vec3* A = a.axes;
  const Vec3* B = b.axes;
  const Vec3& ha = a.half;
  const Vec3& hb = b.half;
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // R holds b's axes in a's frame and t below holds the centre offset in that frame, so every
      // test that follows is plain arithmetic on these two.
      R[i][j] = glm::dot(A[i], B[j]);
      AbsR[i][j] = std::fabs(R[i][j]) + kEps;  // keeps parallel edges from a zero axis
    }
  const Vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, A[0]), glm::dot(d, A[1]), glm::dot(d, A[2])};
  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
    // The boxes are apart along an axis when the centre distance exceeds the sum of both projected
    // half extents. Aligned cubes with half 1 and centres 3 apart give 3 > 2 (the tiny epsilon
    // aside) and are separate; at 2 they touch, which counts as overlap.
    if (std::fabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    // For the axis A[i] × B[j], a's extent along A[i] and b's along B[j] project to nothing, so
    // only the other two of each box enter. The axis is not normalized: both sides of the
    // comparison scale with its length.
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
      const float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// The round shapes seen as a segment with a radius (a sphere's segment is a point).
bool IsRound(const Shape& s) { return s.kind != ShapeKind::Box; }
Vec3 SegStart(const Shape& s) { return s.kind == ShapeKind::Sphere ? s.center : s.p0; }
Vec3 SegEnd(const Shape& s) { return s.kind == ShapeKind::Sphere ? s.center : s.p1; }

// Solves t² + 2bt + k = 0, which has no leading factor because d is unit length, and takes the
// smaller root. For radius 1 at the origin and a ray from x = -3 along +x, b = -3, k = 8 and disc
// = 1, so t = 2. A negative t puts the entry behind the origin.
bool RaySphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t) {
  const Vec3 oc = o - c;
  const float b = glm::dot(oc, d);
  const float k = glm::dot(oc, oc) - r * r;
  if (k < 0.f) return false;  // inside
  const float disc = b * b - k;
  if (disc < 0.f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.f;
}

// Each pair of opposite faces limits the ray to an interval of t; the box is entered at the latest
// of the three starts, provided it does not come after the earliest end. The axis that supplied
// that start gives the normal.
bool RayBox(const Shape& box, const Vec3& o, const Vec3& d, float& t, Vec3& normal) {
  const Vec3 rel = o - box.center;
  float tmin = -INFINITY, tmax = INFINITY;
  int enterAxis = -1;
  float enterSign = 0.f;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const float lo = glm::dot(rel, box.axes[i]);
    const float ld = glm::dot(d, box.axes[i]);
    const float h = box.half[i];
    // An origin exactly on a face does not count as inside, so a ray starting there can still hit
    // at distance 0.
    if (std::fabs(lo) >= h) inside = false;
    // A ray parallel to this pair of faces never crosses them: it either misses outright or gets
    // no limit from this axis. Dividing by ld would be meaningless here.
    if (std::fabs(ld) < kEps) {
      if (lo < -h || lo > h) return false;
      continue;
    }
    float t1 = (-h - lo) / ld, t2 = (h - lo) / ld;
    float sign = -1.f;  // entering through the face at -h
    // Travelling against the axis reaches the +h face first, so the interval is swapped and the
    // normal points along the axis.
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.f;
    }
    if (t1 > tmin) {
      tmin = t1;
      enterAxis = i;
      enterSign = sign;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (inside || enterAxis < 0 || tmin < 0.f) return false;
  t = tmin;
  normal = box.axes[enterAxis] * enterSign;
  return true;
}

bool RayCapsule(const Shape& s, const Vec3& o, const Vec3& d, float& t) {
  const float r = s.radius;
  if (Length2(o - ClosestOnSegment(s.p0, s.p1, o)) < r * r) return false;  // inside
  bool found = false;
  float best = INFINITY;
  const Vec3 ba = s.p1 - s.p0;
  const Vec3 oa = o - s.p0;
  const float baba = glm::dot(ba, ba);
  if (baba > kEps) {
    // The side of the cylinder around the segment.
    const float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
    // Equals baba times the squared sine of the angle between ray and segment. Near zero the ray
    // runs along the capsule, where it can only enter through a cap, so the side is skipped.
    const float a = baba - bard * bard;
    if (a > kEps * baba) {
      const float b = baba * glm::dot(d, oa) - baoa * bard;
      const float c = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
      const float h = b * b - a * c;
      if (h >= 0.f) {
        const float tc = (-b - std::sqrt(h)) / a;
        // Position of the hit along the segment, scaled by baba: 0 is p0 and baba is p1. Hits on
        // the infinite cylinder beyond either end are dropped and left to the caps.
        const float y = baoa + tc * bard;
        if (tc >= 0.f && y > 0.f && y < baba) {
          best = tc;
          found = true;
        }
      }
    }
  }
  // The end caps; the first hit of a union is the nearest of its parts' first hits.
  for (const Vec3& end : {s.p0, s.p1}) {
    float te = 0.f;
    if (RaySphere(end, r, o, d, te) && te < best) {
      best = te;
      found = true;
    }
  }
  if (found) t = best;
  return found;
}

}  // namespace

Shape Shape::MakeBox(const Vec3& center, const Vec3 (&axes)[3], const Vec3& half) {
  Shape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  Vec3 ext(0.f);
  for (int i = 0; i < 3; ++i) {
    s.axes[i] = axes[i];
    // Along each world axis the bounds reach the sum of the box axes' absolute components times
    // their half extents. A cube with half 1 turned 45° about z reaches about 1.414 in x and y.
    // The axes are used as given, so they must already be unit length.
    ext += glm::abs(axes[i]) * half[i];
  }
  s.half = half;
  s.min = center - ext;
  s.max = center + ext;
  return s;
}

Shape Shape::MakeSphere(const Vec3& center, float radius) {
  Shape s;
  s.kind = ShapeKind::Sphere;
  s.center = s.p0 = s.p1 = center;
  s.radius = radius;
  s.min = center - Vec3(radius);
  s.max = center + Vec3(radius);
  return s;
}

Shape Shape::MakeCapsule(const Vec3& p0, const Vec3& p1, float radius) {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.center = (p0 + p1) * 0.5f;
  s.p0 = p0;
  s.p1 = p1;
  s.radius = radius;
  s.min = glm::min(p0, p1) - Vec3(radius);
  s.max = glm::max(p0, p1) + Vec3(radius);
  return s;
}

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& q, const Vec3& x) {
  const Vec3 pq = q - p;
  const float len2 = glm::dot(pq, pq);
  // A segment of zero length would divide by zero below; its one point is the answer.
  if (len2 <= 0.f) return p;
  return p + pq * std::clamp(glm::dot(x - p, pq) / len2, 0.f, 1.f);
}

float SegmentSegmentDistance2(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  if (a <= kEps && e <= kEps) return Length2(p1 - p2);
  if (a <= kEps) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // s is the closest point on the first segment to the second one's infinite line; t then
      // follows from s.
      s = denom > 0.f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;  // parallel: any s
      t = (b * s + f) / e;
      // When t leaves the second segment it is pinned to that end and s is recomputed for the end
      // point. For (0,0,0)-(2,0,0) and (3,1,0)-(5,1,0), s starts at 0 and t at -1.5; pinning t to
      // 0 moves s to 1, giving squared distance 2.
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  return Length2((p1 + d1 * s) - (p2 + d2 * t));
}

bool Overlap(const Shape& a, const Shape& b) {
  if (IsRound(a) && IsRound(b)) {
    const float r = a.radius + b.radius;
    return SegmentSegmentDistance2(SegStart(a), SegEnd(a), SegStart(b), SegEnd(b)) <= r * r;
  }
  // The squared radius is both the overlap limit and the `enough` that lets the distance search
  // stop early.
  if (IsRound(a)) return SegmentBoxDistance2(SegStart(a), SegEnd(a), b, a.radius * a.radius) <= a.radius * a.radius;
  if (IsRound(b)) return SegmentBoxDistance2(SegStart(b), SegEnd(b), a, b.radius * b.radius) <= b.radius * b.radius;
  return BoxBox(a, b);
}

bool RayCast(const Shape& s, const Vec3& origin, const Vec3& direction, float maxDistance,
             RayHit& hit) {
  float t = 0.f;
  Vec3 normal(0.f);
  switch (s.kind) {
    case ShapeKind::Sphere:
      if (!RaySphere(s.center, s.radius, origin, direction, t)) return false;
      normal = origin + direction * t - s.center;
      break;
    case ShapeKind::Capsule:
      if (!RayCapsule(s, origin, direction, t)) return false;
      {
        const Vec3 p = origin + direction * t;
        normal = p - ClosestOnSegment(s.p0, s.p1, p);
      }
      break;
    case ShapeKind::Box:
      if (!RayBox(s, origin, direction, t, normal)) return false;
      break;
  }
  // The helpers know no limit, so it is applied here; `hit` is written only on success.
  if (t > maxDistance) return false;
  const float len = glm::length(normal);
  hit.distance = t;
  // A sphere or capsule of zero radius can leave a zero-length normal; the reversed ray direction
  // stands in for it.
  hit.normal = len > 0.f ? normal / len : -direction;
  return true;
}

}  // namespace engine::physics
