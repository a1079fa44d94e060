/*
 * Works out which triggers a stretch of a move passes, and in what order. Groups are only read:
 * each crossing is recorded by group and trigger index, so marking a trigger as worked is left to
 * the caller. Those indices hold only while the lists are not rearranged.
 */
#include "engine/spline/spline_trigger.h"

#include <algorithm>

namespace engine {

bool SplineTrigger::Accepts(SplineDirection direction) const {
  if (!enabled || (workOnce && worked)) return false;
  switch (type) {
    case SplineTriggerType::Forward: return direction == SplineDirection::Forward;
    case SplineTriggerType::Backward: return direction == SplineDirection::Backward;
    case SplineTriggerType::Double:
    // A value outside the enum also fires both ways.
    default: return true;
  }
}

// The reference lasts until the list next grows. Triggers stay in the order added, not sorted by
// position.
SplineTrigger& SplineTriggerGroup::AddTrigger(std::string triggerName, double position,
                                              SplineTriggerType type) {
  triggers.emplace_back(std::move(triggerName), position, type);
  return triggers.back();
}

SplineTrigger* SplineTriggerGroup::Find(std::string_view triggerName) {
  for (SplineTrigger& t : triggers)
    if (t.name == triggerName) return &t;
  return nullptr;
}

void SplineTriggerGroup::ResetWorkOnce() {
  for (SplineTrigger& t : triggers) t.ResetWorkOnce();
}

void FindTriggerCrossings(const std::vector<SplineTriggerGroup>& groups, double from, double to,
                          SplineDirection direction, bool includeStart,
                          std::vector<SplineTriggerCrossing>& out) {
  // The start is excluded and the end included, so a trigger where two stretches meet counts once:
  // at 0.5 it belongs to 0.2 to 0.5, not to 0.5 to 0.7. With includeStart, an empty stretch still
  // passes triggers exactly at its point.
  if (from == to && !includeStart) return;
  // A stretch that runs against its direction passes nothing.
  if (direction == SplineDirection::Forward ? to < from : to > from) return;
  // Entries already in the list keep their place; only the new ones are sorted.
  const size_t first = out.size();
  for (size_t g = 0; g < groups.size(); ++g) {
    const SplineTriggerGroup& group = groups[g];
    if (!group.enabled) continue;
    for (size_t i = 0; i < group.triggers.size(); ++i) {
      const SplineTrigger& t = group.triggers[i];
      if (!t.Accepts(direction)) continue;
      const double p = t.position;
      const bool passed = direction == SplineDirection::Forward
                              ? (p > from || (includeStart && p == from)) && p <= to
                              : (p < from || (includeStart && p == from)) && p >= to;
      if (passed) out.push_back({p, g, i, direction});
    }
  }
  // In the order of the move; triggers at one percent in group, then trigger order.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [direction](const SplineTriggerCrossing& a, const SplineTriggerCrossing& b) {
              if (a.position != b.position)
                return direction == SplineDirection::Forward ? a.position < b.position
                                                             : a.position > b.position;
              // std::sort may reorder equal elements, so the indices settle ties and the firing
              // order is repeatable.
              if (a.groupIndex != b.groupIndex) return a.groupIndex < b.groupIndex;
              return a.triggerIndex < b.triggerIndex;
            });
}

}  // namespace engine
