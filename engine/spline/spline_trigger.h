#pragma once
// Triggers: marks at percents of a spline that fire when something moving along it passes
// them. They are grouped under names (one group per purpose: the starts and ends of stretches
// that call for something, say); readers may also just take the marks' percents.
//
// When a trigger fires. A move from percent a to percent b passes a trigger at p
//   forward  (b > a) when a < p ≤ b,
//   backward (b < a) when b ≤ p < a,
// so a trigger fires once per pass: on the step that reaches it, not again on the step that
// leaves it, and a follower set down on a trigger does not fire it. A move across the seam of
// a closed spline (or a wrap of a looping follower) is checked as two moves, up to the end and
// from the start; the second includes the start itself, so a trigger at 0 fires on the wrap.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/spline/spline_types.h"

namespace engine {

class SplineComponent;
class SplineFollower;

// Which passes fire a trigger.
enum class SplineTriggerType : int32_t {
  Double = 0,    // either way
  Forward = 1,   // only moving toward percent 1
  Backward = 2,  // only moving toward percent 0
};

struct SplineTrigger {
  std::string name;
  double position = 0.5;  // percent of the spline
  SplineTriggerType type = SplineTriggerType::Double;
  bool enabled = true;
  // Fires only the first time, until ResetWorkOnce().
  bool workOnce = false;
  // Set when a work-once trigger has fired.
  bool worked = false;

  SplineTrigger() = default;
  SplineTrigger(std::string name_, double position_,
                SplineTriggerType type_ = SplineTriggerType::Double)
      : name(std::move(name_)), position(position_), type(type_) {}

  // Whether a pass in this direction fires it now.
  bool Accepts(SplineDirection direction) const;
  void ResetWorkOnce() { worked = false; }
};

struct SplineTriggerGroup {
  std::string name;
  std::vector<SplineTrigger> triggers;
  bool enabled = true;

  SplineTriggerGroup() = default;
  explicit SplineTriggerGroup(std::string name_) : name(std::move(name_)) {}

  SplineTrigger& AddTrigger(std::string triggerName, double position,
                            SplineTriggerType type = SplineTriggerType::Double);
  // The first trigger with this name, or nullptr.
  SplineTrigger* Find(std::string_view triggerName);
  void ResetWorkOnce();
};

// What a firing reports. `trigger` and `group` point into the spline component and stay valid
// while its groups are not added to or removed (do not keep them past the callback).
struct SplineTriggerHit {
  SplineComponent* spline = nullptr;
  SplineFollower* follower = nullptr;  // nullptr for a pass reported by other means
  const SplineTriggerGroup* group = nullptr;
  const SplineTrigger* trigger = nullptr;
  size_t groupIndex = 0;
  size_t triggerIndex = 0;
  SplineDirection direction = SplineDirection::Forward;
};

// One trigger found on a move: where it lies and which one it is.
struct SplineTriggerCrossing {
  double position = 0.0;
  size_t groupIndex = 0;
  size_t triggerIndex = 0;
  SplineDirection direction = SplineDirection::Forward;
};

// Appends to `out` every enabled trigger of the enabled groups that a move from `from` to `to`
// (percents, one stretch without a seam, in `direction`) passes, by the rule at the top of this
// file. With includeStart the start itself counts as passed (the stretch after a wrap). The
// crossings found are sorted in the order of the move. `out` keeps its capacity between calls,
// so a caller that reuses it allocates nothing.
void FindTriggerCrossings(const std::vector<SplineTriggerGroup>& groups, double from, double to,
                          SplineDirection direction, bool includeStart,
                          std::vector<SplineTriggerCrossing>& out);

}  // namespace engine
