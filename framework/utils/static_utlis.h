#pragma once
// The framework's grab-bag of static helpers: file routines, Unix time stamps, small number
// and geometry functions, scene-object chores and curve chores. No state of its own.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/math/curve.h"
#include "engine/math/types.h"
#include "engine/routine/task.h"
#include "framework/components/animation_clips.h"
#include "framework/singleton/errors.h"
#include "framework/utils/date_time.h"
#include "framework/utils/type_registry.h"

namespace Halden {

class StaticUtlis {
 public:
  // ---- Files ----
  // Appends the bytes to the file, creating it and its folders when missing. The task fails
  // with the I/O error; nothing else reports it.
  static engine::Task<void> WriteByteToFile(const std::filesystem::path& fileName,
                                            std::string_view bytes);
  // Copies `from` over `to`. False (both files untouched) when `to` exists and `overWrite` is
  // false, and false on any failure; no error leaves the task.
  static engine::Task<bool> CopyFileToAsync(const std::filesystem::path& from,
                                            const std::filesystem::path& to, bool overWrite);

  // ---- Time (Unix seconds, truncated toward zero) ----
  static int64_t TimeStampNow();
  // Local and unspecified values are taken as local time.
  static int64_t DateTimeToTimeStamp(const DateTime& dateTime);
  // The local date-time of the instant, with the zone offset in force at that instant.
  static DateTime TimeStampToDateTime(int64_t timeStamp);
  static DateTime ZeroTimeStampDateTime() { return TimeStampToDateTime(0); }
  // Same year, month and day of the values as they are (no zone conversion).
  static bool IsSameDay(const DateTime& dateTime1, const DateTime& dateTime2);
  static double CalculateTimeSpanDoubleValue(const DateTime& from, const DateTime& to);
  static float CalculateTimeSpanFloatValue(const DateTime& from, const DateTime& to);
  // Truncated toward zero; clamped to the 32-bit range.
  static int32_t CalculateTimeSpanIntValue(const DateTime& from, const DateTime& to);

  // ---- Numbers and lists (ArgumentError for an empty array) ----
  static float Max(std::span<const float> nums);
  static int Max(std::span<const int> nums);
  static float Min(std::span<const float> nums);
  static int MIn(std::span<const int> nums);
  static float Max(std::initializer_list<float> nums) { return Max(std::span<const float>(nums.begin(), nums.size())); }
  static int Max(std::initializer_list<int> nums) { return Max(std::span<const int>(nums.begin(), nums.size())); }
  static float Min(std::initializer_list<float> nums) { return Min(std::span<const float>(nums.begin(), nums.size())); }
  static int MIn(std::initializer_list<int> nums) { return MIn(std::span<const int>(nums.begin(), nums.size())); }
  // value^pow in float; false only when the result is infinite.
  static bool TryPow(float value, int pow, float& result);
  // Into [-180, 180].
  static float AngleTo180(float angle);
  // Into [0, 360).
  static float AngleTo360(float angle);
  static bool IsMatch(std::span<const int> tiers1, std::span<const int> tiers2);
  // Each number followed by the separator, the last one too.
  static std::string ToLogString(std::span<const int> array);
  // Reseeds the engine's shared random generator from a fresh seed (engine::FreshSeed: the
  // system's entropy, or the seeded run's reseed stream).
  static void ResetRandomState();
  // A registered type by full name ("Halden.StyleType"); nothing when none has it.
  static std::optional<TypeInfo> GetType(const std::string& typeName);

  // ---- Geometry ----
  // Offsets from the centre, scaled: (p - center) * scale.
  static std::vector<engine::Vec3> ScalePosition(const engine::Vec3& center, float scale,
                                                 std::span<const engine::Vec3> points);
  static std::vector<engine::Vec3> ScalePositionFromCenter(float scale,
                                                           std::span<const engine::Vec3> points);
  // Only z is scaled about the centre; x and y stay.
  static std::vector<engine::Vec3> ScalePositionZ(const engine::Vec3& center, float scale,
                                                  std::span<const engine::Vec3> points);
  static std::vector<engine::Vec3> ScalePositionZFromCenter(float scale,
                                                            std::span<const engine::Vec3> points);
  // Strictly inside: edges, corners and degenerate triangles are outside.
  static bool IsInTriangle2D(const engine::Vec2& p, const engine::Vec2& p0, const engine::Vec2& p1,
                             const engine::Vec2& p2);
  static bool IsInTriangle3DPlaneXZ(const engine::Vec3& p, const engine::Vec3& p0,
                                    const engine::Vec3& p1, const engine::Vec3& p2);
  static float DistanceInPlaneXZ(const engine::Vec3& p1, const engine::Vec3& p2);
  // Degrees, negative when `to` lies counter-clockwise of `from`.
  static float Vector2Angle(const engine::Vec2& from, const engine::Vec2& to);
  // Signed degrees from `from` to `to` about the axis `n`, in [-180, 180].
  static float Vector3Angle(const engine::Vec3& from, const engine::Vec3& to, const engine::Vec3& n);
  static engine::Mat4 CreateMatrix4X4(const engine::Vec3& pos, const engine::Quat& rotation,
                                      const engine::Vec3& scale);
  static engine::Vec3 LocalToWorldPoint(const engine::Mat4& matrix4, const engine::Vec3& localPosition);
  static engine::Vec3 WorldToLocalPoint(const engine::Mat4& matrix4, const engine::Vec3& worldPosition);
  static engine::Vec3 LocalToWorldDirection(const engine::Mat4& matrix4, const engine::Vec3& direction);
  static engine::Vec3 WorldToLocalDirection(const engine::Mat4& matrix4, const engine::Vec3& direction);

  // ---- Scene objects ----
  // Local position and rotation zero, scale one.
  static void Reset(engine::Transform& target);
  static void ResetTransform(engine::Transform& target) { Reset(target); }
  // `target` and its whole subtree on `layer`, except the subtrees of the direct children
  // listed in `ignoreObj` (deeper levels are never skipped).
  static void SetLayer(engine::SceneObject& target, int layer,
                       std::initializer_list<const engine::SceneObject*> ignoreObj = {});
  static void SetLayer(engine::SceneObject& target, int layer,
                       std::span<const engine::SceneObject* const> ignoreObj);
  static void SetTag(engine::SceneObject& target, const std::string& tag);
  // Object i at ((i / column) * gap, 0, (i % column) * gap); a column count below 1 counts as 1.
  static void TidyGameObjects(int column, float gap, std::span<engine::SceneObject* const> objs);
  static void TidyGameObjects(int column, float gap, std::span<engine::Component* const> coms);
  // Names from the outermost ancestor below the root down to the node.
  static std::string GetGameObjectHierarchyPath(const engine::Transform& tran);
  // `curStr` after the names of the ancestors that have at least two ancestors of their own.
  static std::string GetUICompentPath(const engine::Transform& tran, const std::string& curStr);

  // ---- Animation clips ----
  // Every clip in effect under its name; ArgumentError when two share a name.
  static std::map<std::string, ClipRef> GetAnimatorClipsToDic(const engine::Animator& animator);
  // Every clip in effect; the layer is not looked at.
  static std::vector<ClipRef> GetAnimatorClips(const engine::Animator& animator, int layerIndex);
  // Seconds; 0 when there is no such clip.
  static float GetClipLength(const LegacyAnimationData& animation, const std::string& clipName);
  // 0 without an animator, a name, or clips; else the first clip of that name, 0 when none.
  static float GetClipLength(const engine::Animator* animator, const std::string& clipName);
  // Whether the first clip the layer plays now has that name.
  static bool IsPlayingAnimClip(const engine::Animator& animator, const std::string& clipName, int layer);
  static void RebuildInstantiateAnimationClips(LegacyAnimationData& animation, bool allClips,
                                               const std::string& clipName) {
    AnimationClipChores::RebuildInstantiateAnimationClips(animation, allClips, clipName);
  }
  static void RebuildInstantiateAnimatorClips(engine::Animator& animator, bool allClips,
                                              const std::string& clipName) {
    AnimationClipChores::RebuildInstantiateAnimatorClips(animator, allClips, clipName);
  }

  // ---- Curves ----
  // Piecewise linear: each key's tangents become the slopes to its neighbours (0 at the ends).
  static void BothLiner(engine::Curve& curve);
};

}  // namespace Halden
