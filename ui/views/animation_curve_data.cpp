/*
 * Reads curve lists from object layouts into an AnimationCurveData component and refuses malformed
 * input with a FormatError.
 */
#include "ui/views/animation_curve_data.h"

#include <cmath>
#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "ui/widgets/widget_fields.h"

namespace Halden::UI::GenerateCode {

namespace {

constexpr size_t kMaxCurves = 8;
constexpr size_t kMaxKeys = 64;

float Finite(const engine::Json& v) {
  // The type is tested first, so get is not called on a text or a list. A value such as 1e39 is a
  // valid JSON number but too large for a float, so it is refused as not finite.
  if (!v.is_number() || !std::isfinite(v.get<float>()))
    throw engine::FormatError("\"curves\": a key holds finite numbers");
  return v.get<float>();
}

// [[t, v], [t, v, inTangent, outTangent], ...]
engine::Curve ReadCurve(const engine::Json& keys) {
  if (!keys.is_array() || keys.empty() || keys.size() > kMaxKeys)
    throw engine::FormatError("\"curves\": each curve is 1 to 64 keys");
  engine::Curve curve;
  for (const engine::Json& k : keys) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4))
      throw engine::FormatError("\"curves\": a key is [time, value] or [time, value, in, out]");
    engine::CurveKey key;
    key.time = Finite(k[0]);
    key.value = Finite(k[1]);
    // A key such as [0.5, 1] leaves both tangents at CurveKey's defaults; [0.5, 1, 0, 2] sets them
    // to 0 and 2.
    if (k.size() == 4) {
      key.inTangent = Finite(k[2]);
      key.outTangent = Finite(k[3]);
    }
    curve.AddKey(key);
  }
  return curve;
}

}  // namespace

void RegisterAnimationCurveData() {
  static std::once_flag once;
  // Further calls do nothing, so several callers can ask for the registration without repeating
  // it.
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "AnimationCurveData", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          Korvane::widget_fields::Only(f, {"curves"}, "AnimationCurveData");
          auto* data = o.Add<AnimationCurveData>();
          const engine::Json& curves = engine::json::ListOr(f, "curves");
          // The count is checked before a single curve is parsed.
          if (!curves.is_array() || curves.size() > kMaxCurves)
            throw engine::FormatError("\"curves\" must be a list of at most 8 curves");
          for (const engine::Json& c : curves) data->Curves.push_back(ReadCurve(c));
        });
  });
}

}  // namespace Halden::UI::GenerateCode
