/*
 * Does small jobs for the rest of the framework directly on the calling thread; the two file
 * routines also finish their work before returning and merely wrap the outcome in a task. Geometry
 * helpers return new values, while the scene and curve helpers change the object they are given.
 * Overloads and variants funnel into one worker: centred scaling goes through Mean, component
 * lists become object lists, and clip lookups on an animator go through GetAnimatorClips.
 */
#include "framework/utils/static_utlis.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/io/files.h"
#include "engine/math/random.h"
#include "engine/math/seeding.h"
#include "framework/singleton/errors.h"
#include "framework/utils/framework_texts.h"
#include "framework/utils/time_zone.h"

namespace Halden {

namespace fs = std::filesystem;

// ---- Files ----------------------------------------------------------------------------------

engine::Task<void> StaticUtlis::WriteByteToFile(const fs::path& fileName, std::string_view bytes) {
  // Errors are caught here and carried by the task, so the call itself does not throw them and a
  // caller that ignores the task never hears of them.
  try {
    // A bare name such as "log.bin" has no folder part, so there is nothing to create.
    if (fileName.has_parent_path()) fs::create_directories(fileName.parent_path());
    engine::AppendFile(fileName, bytes);
  } catch (...) {
    return engine::Task<void>::FromError(std::current_exception());
  }
  return engine::Task<void>::Completed();
}

engine::Task<bool> StaticUtlis::CopyFileToAsync(const fs::path& from, const fs::path& to,
                                                bool overWrite) {
  try {
    // The error_code overloads make a failed check answer false instead of throwing.
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return engine::Task<bool>::FromResult(false);
    std::ifstream in(from, std::ios::binary);
    if (!in) return engine::Task<bool>::FromResult(false);
    // This must come before the output stream is opened, because opening it empties an existing
    // target.
    if (!overWrite && fs::exists(to, ec)) return engine::Task<bool>::FromResult(false);
    // Copying a file onto itself would empty it first.
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) return engine::Task<bool>::FromResult(false);
    // From here on the target's old content is gone. Unlike WriteByteToFile, no folders are
    // created, so a missing target folder makes the open fail and gives false.
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) return engine::Task<bool>::FromResult(false);
    out << in.rdbuf();
    // Buffered bytes may hit a write error only when they are pushed out; flushing first lets the
    // check below see it, which the stream's destructor would not report.
    out.flush();
    const bool ok = static_cast<bool>(out) && !in.bad();
    return engine::Task<bool>::FromResult(ok);
  } catch (...) {
    return engine::Task<bool>::FromResult(false);
  }
}

// ---- Time -----------------------------------------------------------------------------------

int64_t StaticUtlis::TimeStampNow() {
  return (DateTime::UtcNow().Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
}

int64_t StaticUtlis::DateTimeToTimeStamp(const DateTime& dateTime) {
  // Ticks must be in UTC before the epoch is subtracted: 01:00 on 1 January 1970 in a UTC+1 zone
  // gives 0, not 3600.
  return (dateTime.ToUniversalTime().Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
}

DateTime StaticUtlis::TimeStampToDateTime(int64_t timeStamp) {
  return DateTime::FromUnixSeconds(timeStamp).ToLocalTime();
}

bool StaticUtlis::IsSameDay(const DateTime& a, const DateTime& b) {
  // Calendar fields are compared, not elapsed time: 23:59 and 00:01 two minutes later are
  // different days.
  return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

double StaticUtlis::CalculateTimeSpanDoubleValue(const DateTime& from, const DateTime& to) {
  // Negative when `to` is earlier than `from`; the float and int variants keep the same sign.
  return (to - from).TotalSeconds();
}

float StaticUtlis::CalculateTimeSpanFloatValue(const DateTime& from, const DateTime& to) {
  // A float holds whole seconds exactly up to 16,777,216, about 194 days; longer spans get
  // rounded.
  return static_cast<float>((to - from).TotalSeconds());
}

int32_t StaticUtlis::CalculateTimeSpanIntValue(const DateTime& from, const DateTime& to) {
  // The range checks must precede the cast, since converting an out-of-range double to an integer
  // is undefined. A span of -2.7 s gives -2.
  const double s = std::trunc((to - from).TotalSeconds());
  if (s >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (s <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}

// ---- Numbers and lists ----------------------------------------------------------------------

namespace {
// On an empty range max_element and min_element return the end iterator, which must not be
// dereferenced, so each caller checks here first.
template <typename T>
void RequireItems(std::span<const T> nums) {
  if (nums.empty()) throw ArgumentError("nums is empty");
}
}  // namespace

float StaticUtlis::Max(std::span<const float> nums) {
  RequireItems(nums);
  return *std::max_element(nums.begin(), nums.end());
}
int StaticUtlis::Max(std::span<const int> nums) {
  RequireItems(nums);
  return *std::max_element(nums.begin(), nums.end());
}
float StaticUtlis::Min(std::span<const float> nums) {
  RequireItems(nums);
  return *std::min_element(nums.begin(), nums.end());
}
int StaticUtlis::MIn(std::span<const int> nums) {
  RequireItems(nums);
  return *std::min_element(nums.begin(), nums.end());
}

bool StaticUtlis::TryPow(float value, int pow, float& result) {
  // The power is computed in double and then narrowed, so overflow shows up as infinity: 10^39
  // fits a double but not a float, giving false. Zero to a negative power is infinite too.
  // `result` is written in either case.
  result = static_cast<float>(std::pow(static_cast<double>(value), static_cast<double>(pow)));
  return !std::isinf(result);
}

float StaticUtlis::AngleTo180(float angle) {
  // fmod keeps the sign of its input and yields a value strictly between -360 and 360, so one
  // correction is enough: 270 becomes -90, -190 becomes 170, and 540 becomes 180 and stays.
  angle = std::fmod(angle, 360.f);
  if (angle > 180.f) angle -= 360.f;
  if (angle < -180.f) angle += 360.f;
  return angle;
}

float StaticUtlis::AngleTo360(float angle) {
  // For example 750 becomes 30, and -30 stays -30 here and is lifted to 330 by the next step.
  angle = std::fmod(angle, 360.f);
  if (angle < 0.f) angle += 360.f;
  // A tiny negative angle rounds up to 360 in float: that is 0 turned once.
  if (angle >= 360.f) angle = 0.f;
  return angle;
}

bool StaticUtlis::IsMatch(std::span<const int> a, std::span<const int> b) {
  // Passing both end iterators compares lengths as well, so {1, 2} does not match {1, 2, 3}. Order
  // matters, and two empty lists match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::string StaticUtlis::ToLogString(std::span<const int> array) {
  std::string out;
  for (int n : array) {
    out += std::to_string(n);
    out += FrameworkTexts::kLogListSeparator;
  }
  return out;
}

void StaticUtlis::ResetRandomState() {
  // A new generator from a fresh seed (the system's entropy, or the seeded run's reseed
  // stream) draws the shared one's seed in [-2147483648, 2147483647): the top value is never
  // drawn.
  engine::Random system(static_cast<int32_t>(engine::FreshSeed()));
  engine::Random::Shared().InitState(
      system.Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::optional<TypeInfo> StaticUtlis::GetType(const std::string& typeName) {
  TypeInfo type;
  if (TypeRegistry::Find(typeName, type)) return type;
  return std::nullopt;
}

// ---- Geometry -------------------------------------------------------------------------------

namespace {
// The plain average of the points; an empty list gives zero rather than a division by zero.
engine::Vec3 Mean(std::span<const engine::Vec3> points) {
  engine::Vec3 sum(0.f);
  for (const auto& p : points) sum += p;
  return points.empty() ? sum : sum / static_cast<float>(points.size());
}
}  // namespace

std::vector<engine::Vec3> StaticUtlis::ScalePosition(const engine::Vec3& center, float scale,
                                                     std::span<const engine::Vec3> points) {
  std::vector<engine::Vec3> out;
  out.reserve(points.size());
  // The centre is not added back, so the results are relative to it: centre (1, 0, 0), scale 2 and
  // point (3, 0, 0) give (4, 0, 0).
  for (const auto& p : points) out.push_back((p - center) * scale);
  return out;
}

std::vector<engine::Vec3> StaticUtlis::ScalePositionFromCenter(float scale,
                                                               std::span<const engine::Vec3> points) {
  return ScalePosition(Mean(points), scale, points);
}

std::vector<engine::Vec3> StaticUtlis::ScalePositionZ(const engine::Vec3& center, float scale,
                                                      std::span<const engine::Vec3> points) {
  std::vector<engine::Vec3> out;
  out.reserve(points.size());
  // Just center.z is used. The new z is relative to the centre while x and y stay absolute: z 3
  // about centre z 1 with scale 2 gives 4.
  for (const auto& p : points) out.emplace_back(p.x, p.y, (p.z - center.z) * scale);
  return out;
}

std::vector<engine::Vec3> StaticUtlis::ScalePositionZFromCenter(float scale,
                                                                std::span<const engine::Vec3> points) {
  return ScalePositionZ(Mean(points), scale, points);
}

bool StaticUtlis::IsInTriangle2D(const engine::Vec2& p, const engine::Vec2& p0,
                                 const engine::Vec2& p1, const engine::Vec2& p2) {
  // Signed area of the triangle; its sign depends on the winding. Multiplying by `sign` below
  // makes both windings give the same answer.
  const float area = 0.5f * (-p1.y * p2.x + p0.y * (p2.x - p1.x) + p0.x * (p1.y - p2.y) + p1.x * p2.y);
  const float sign = area < 0.f ? -1.f : 1.f;
  // s and t are the barycentric weights of p1 and p2, scaled by twice the absolute area. For
  // (0,0), (1,0), (0,1) and p = (0.25, 0.25) the area is 0.5, s and t are 0.25 each, and 0.5 < 1
  // puts p inside.
  const float s = sign * (p0.y * p2.x - p0.x * p2.y + (p2.y - p0.y) * p.x + (p0.x - p2.x) * p.y);
  const float t = sign * (p0.x * p1.y - p0.y * p1.x + (p0.y - p1.y) * p.x + (p1.x - p0.x) * p.y);
  // The last test requires the weight of p0 to be positive. With zero area it would need s + t <
  // 0, which the first two tests rule out.
  return s > 0.f && t > 0.f && (s + t) < 2.f * area * sign;
}

bool StaticUtlis::IsInTriangle3DPlaneXZ(const engine::Vec3& p, const engine::Vec3& p0,
                                        const engine::Vec3& p1, const engine::Vec3& p2) {
  // Height is dropped and z takes the place of y, so p may lie far above or below the triangle and
  // still count as inside.
  return IsInTriangle2D({p.x, p.z}, {p0.x, p0.z}, {p1.x, p1.z}, {p2.x, p2.z});
}

float StaticUtlis::DistanceInPlaneXZ(const engine::Vec3& a, const engine::Vec3& b) {
  return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

float StaticUtlis::Vector2Angle(const engine::Vec2& from, const engine::Vec2& to) {
  // Product of the squared lengths, so a single square root normalises both vectors. When it is
  // nearly zero the angle stays 0 instead of dividing by zero.
  const float product = glm::dot(from, from) * glm::dot(to, to);
  float angle = 0.f;
  if (product >= 1e-15f) {
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would return
    // NaN.
    const float cosine = std::clamp(glm::dot(from, to) / std::sqrt(product), -1.f, 1.f);
    angle = std::acos(cosine) * engine::kRad2Deg;
  }
  // acos gives no direction, so the sign comes from the cross product: from (1, 0) to (0, 1) it is
  // 1, and the result is -90.
  const float crossZ = from.x * to.y - from.y * to.x;
  return crossZ > 0.f ? -angle : angle;
}

float StaticUtlis::Vector3Angle(const engine::Vec3& from, const engine::Vec3& to,
                                const engine::Vec3& n) {
  // The lengths of `from` and `to` cancel out in atan2, but that of `n` does not, so `n` should be
  // a unit vector perpendicular to both. From x to y about z gives +90, the opposite sign to
  // Vector2Angle.
  return std::atan2(glm::dot(n, glm::cross(from, to)), glm::dot(from, to)) * engine::kRad2Deg;
}

engine::Mat4 StaticUtlis::CreateMatrix4X4(const engine::Vec3& pos, const engine::Quat& rotation,
                                          const engine::Vec3& scale) {
  // Read from right to left: a point is scaled, then rotated, then moved. Another order would make
  // the scale or rotation act on the translation too.
  return glm::translate(engine::Mat4(1.f), pos) * glm::mat4_cast(rotation) *
         glm::scale(engine::Mat4(1.f), scale);
}

engine::Vec3 StaticUtlis::LocalToWorldPoint(const engine::Mat4& m, const engine::Vec3& p) {
  // w = 1 makes the matrix's translation apply; the direction variants use w = 0 to leave it out.
  return engine::Vec3(m * engine::Vec4(p, 1.f));
}
engine::Vec3 StaticUtlis::WorldToLocalPoint(const engine::Mat4& m, const engine::Vec3& p) {
  // The inverse is computed on every call, and `m` must have one: a matrix with a zero scale on
  // some axis does not.
  return engine::Vec3(glm::inverse(m) * engine::Vec4(p, 1.f));
}
engine::Vec3 StaticUtlis::LocalToWorldDirection(const engine::Mat4& m, const engine::Vec3& d) {
  // The result is not normalised, so a scale in `m` changes its length.
  return engine::Vec3(m * engine::Vec4(d, 0.f));
}
engine::Vec3 StaticUtlis::WorldToLocalDirection(const engine::Mat4& m, const engine::Vec3& d) {
  return engine::Vec3(glm::inverse(m) * engine::Vec4(d, 0.f));
}

// ---- Scene objects --------------------------------------------------------------------------

void StaticUtlis::Reset(engine::Transform& target) {
  target.SetLocalPosition(engine::vec3::Zero());
  target.SetLocalEulerAngles(engine::vec3::Zero());
  target.SetLocalScale(engine::vec3::One());
}

namespace {
// Depth-first over the whole subtree with no ignore list, which is why listed objects below the
// first level still get the layer.
void SetLayerDeep(engine::SceneObject& object, int layer) {
  object.SetLayer(layer);
  for (engine::Transform* child : object.GetTransform().Children()) SetLayerDeep(child->Owner(), layer);
}
}  // namespace

void StaticUtlis::SetLayer(engine::SceneObject& target, int layer,
                           std::initializer_list<const engine::SceneObject*> ignoreObj) {
  // The span points into the list's own array, which outlives this call; nothing keeps it
  // afterwards.
  SetLayer(target, layer, std::span<const engine::SceneObject* const>(ignoreObj.begin(), ignoreObj.size()));
}

void StaticUtlis::SetLayer(engine::SceneObject& target, int layer,
                           std::span<const engine::SceneObject* const> ignoreObj) {
  // The target gets the layer even if it is itself in `ignoreObj`, as the list is compared with
  // its direct children alone.
  target.SetLayer(layer);
  for (engine::Transform* child : target.GetTransform().Children()) {
    const engine::SceneObject* object = &child->Owner();
    if (std::find(ignoreObj.begin(), ignoreObj.end(), object) != ignoreObj.end()) continue;
    SetLayerDeep(child->Owner(), layer);
  }
}

void StaticUtlis::SetTag(engine::SceneObject& target, const std::string& tag) { target.SetTag(tag); }

void StaticUtlis::TidyGameObjects(int column, float gap, std::span<engine::SceneObject* const> objs) {
  // Also keeps the division and remainder below from dividing by zero. With column 3 and gap 2,
  // object 4 lands at (2, 0, 2).
  const int perColumn = std::max(column, 1);
  for (size_t i = 0; i < objs.size(); ++i) {
    // A null entry still uses up its slot, leaving a gap in the grid.
    if (!objs[i]) continue;
    const int n = static_cast<int>(i);
    objs[i]->GetTransform().SetPosition(
        {static_cast<float>(n / perColumn) * gap, 0.f, static_cast<float>(n % perColumn) * gap});
  }
}

void StaticUtlis::TidyGameObjects(int column, float gap, std::span<engine::Component* const> coms) {
  std::vector<engine::SceneObject*> objs;
  objs.reserve(coms.size());
  // Null components become null objects so that later ones keep their index. An object listed
  // through two components is placed twice and ends in the later slot.
  for (engine::Component* c : coms) objs.push_back(c ? &c->Owner() : nullptr);
  TidyGameObjects(column, gap, std::span<engine::SceneObject* const>(objs));
}

std::string StaticUtlis::GetGameObjectHierarchyPath(const engine::Transform& tran) {
  std::string path;
  // The loop stops at the node without a parent, so the root's name is left out, and the root
  // itself yields an empty path.
  for (const engine::Transform* t = &tran; t->Parent(); t = t->Parent()) {
    path = path.empty() ? t->Owner().Name()
                        : t->Owner().Name() + std::string(FrameworkTexts::kHierarchySeparator) + path;
  }
  return path;
}

std::string StaticUtlis::GetUICompentPath(const engine::Transform& tran, const std::string& curStr) {
  std::string path = curStr;
  // Starts at the parent, so the node's own name appears only if `curStr` holds it. In
  // Root/Canvas/Panel/Box/Item, with "Item" passed for the last node, Box and Panel are prepended,
  // and Canvas ends the loop because it has one ancestor.
  for (const engine::Transform* p = tran.Parent(); p && p->Parent() && p->Parent()->Parent();
       p = p->Parent())
    path = p->Owner().Name() + std::string(FrameworkTexts::kHierarchySeparator) + path;
  return path;
}

// ---- Animation clips -----------------------------------------------------------------------

std::map<std::string, ClipRef> StaticUtlis::GetAnimatorClipsToDic(const engine::Animator& animator) {
  std::map<std::string, ClipRef> clips;
  for (const auto& clip : GetAnimatorClips(animator, 0)) {
    if (!clip) continue;
    // emplace leaves an existing entry alone and reports false, which is how a repeated name is
    // noticed.
    if (!clips.emplace(clip->name, clip).second)
      throw ArgumentError("an item with the same key has already been added: " + clip->name);
  }
  return clips;
}

std::vector<ClipRef> StaticUtlis::GetAnimatorClips(const engine::Animator& animator, int) {
  const auto controller = animator.Controller();
  // No controller gives an empty list, so callers can loop without a check of their own.
  return controller ? controller->Clips() : std::vector<ClipRef>();
}

float StaticUtlis::GetClipLength(const LegacyAnimationData& animation, const std::string& clipName) {
  const ClipRef clip = animation.GetClip(clipName);
  return clip ? clip->length : 0.f;
}

float StaticUtlis::GetClipLength(const engine::Animator* animator, const std::string& clipName) {
  if (!animator || clipName.empty()) return 0.f;
  // Unlike GetAnimatorClipsToDic, repeated names are no error here; the first match wins.
  for (const auto& clip : GetAnimatorClips(*animator, 0))
    if (clip && clip->name == clipName) return clip->length;
  return 0.f;
}

bool StaticUtlis::IsPlayingAnimClip(const engine::Animator& animator, const std::string& clipName, int layer) {
  const ClipRef clip = animator.CurrentClip(layer);
  return clip && clip->name == clipName;
}

// ---- Curves ---------------------------------------------------------------------------------

void StaticUtlis::BothLiner(engine::Curve& curve) {
  // Works on a copy of the keys. Just the tangents change, so each slope still reads the original
  // times and values. For (0, 0), (2, 4), (3, 4) the middle key gets 2 in and 0 out.
  std::vector<engine::CurveKey> keys = curve.Keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    auto slope = [&](size_t a, size_t b) {
      const float dt = keys[b].time - keys[a].time;
      // Two keys at the same time would give an infinite slope; 0 is used instead.
      return dt != 0.f ? (keys[b].value - keys[a].value) / dt : 0.f;
    };
    keys[i].inTangent = i == 0 ? 0.f : slope(i - 1, i);
    keys[i].outTangent = i + 1 == keys.size() ? 0.f : slope(i, i + 1);
  }
  // The curve is replaced as a whole below, so its wrap modes are saved first and put back
  // afterwards.
  const auto pre = curve.preWrap, post = curve.postWrap;
  curve = engine::Curve(std::move(keys));
  curve.preWrap = pre;
  curve.postWrap = post;
}

}  // namespace Halden
