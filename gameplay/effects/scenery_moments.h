#pragma once
// The scenery's moments (music bars built and parked, the sky swapped, buildings recoloured),
// told to whoever traces a level. Nobody listens by default: callers test IsTelling() before
// they build a line, so an untraced level pays nothing.
//
//   SceneryMoments::Listen([&](std::string_view line) { trace.push_back(std::string(line)); });
//   ...
//   SceneryMoments::Listen(nullptr);

#include <functional>
#include <string_view>
#include <utility>

namespace Korvane {

class SceneryMoments {
 public:
  using Teller = std::function<void(std::string_view)>;
  static void Listen(Teller teller) { Slot() = std::move(teller); }
  static bool IsTelling() { return static_cast<bool>(Slot()); }
  static void Tell(std::string_view line) {
    if (Slot()) Slot()(line);
  }

 private:
  static Teller& Slot() {
    static Teller teller;
    return teller;
  }
};

}  // namespace Korvane
