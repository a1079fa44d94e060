#pragma once
// The platform layer's developer log: lines written to the engine's information log, after
// the facade's prefix, only while the switch is on. The switch only ever goes on (the facade
// turns it on when the developer marker is there); tests may set it. Everything of the layer
// that logs writes here, below the facade (PlatformSdk::Log is the same line).

#include <string_view>

namespace Orvex {

class PlatformDevLog {
 public:
  static bool IsOn();
  static void TurnOn();
  static void SetForTests(bool on);
  static void Write(std::string_view text);
};

}  // namespace Orvex
