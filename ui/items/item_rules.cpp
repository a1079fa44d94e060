#include "ui/items/item_rules.h"

#include <cmath>

#include "engine/ui/text_units.h"

namespace Korvane {

std::string ShortenName(std::string_view name) {
  if (engine::Utf16Length(name) <= kNameCutUnits) return std::string(name);
  // The cut leaves out a pair that unit 30 would split.
  std::string out = engine::Utf16Cut(name, kNameCutUnits);
  out += kNameCutSuffix;
  return out;
}

int32_t BuffPercent(double buff) {
  if (!std::isfinite(buff)) return 0;
  const long long tenThousandths = std::llround(buff * 10000.0);
  return static_cast<int32_t>(tenThousandths / 100);
}

}  // namespace Korvane
