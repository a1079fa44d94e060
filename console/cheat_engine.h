#pragma once
// The game's console: a password fetched from the server named by a stored setting, the logo,
// nine preset lines, and the commands a logged-in tester types.
//
// Each line goes through the three command parts in this order, every part looking at every
// line (one line may act in several parts): tone styles; dynamic obstacles (switch, status,
// the two weights); the saved progress (unlock all, list, unlock one, add coins). Exact lines
// are compared whole and case-sensitive; a prefixed line loses every occurrence of its prefix
// and the rest is its argument. A malformed argument does nothing and prints nothing (the
// error stays inside SafeInvoke). A line typed while logged out is a password attempt only.

#include <functional>
#include <string>
#include <vector>

#include "console/console_gui.h"

namespace Korvane {

class CheatEngine final : public ConsoleGUI<CheatEngine> {
 public:
  // Runs `action`; when it raises, runs `fallback` (when given); the error goes no further.
  static void SafeInvoke(const std::function<void()>& action, const std::function<void()>& fallback = {});

  void StylePart(const std::string& a);
  void DynamicObstaclePart(const std::string& a);
  void SourcePart(const std::string& a);

 protected:
  LoginMode GetLoginMode() const override { return LoginMode::NetPassword; }
  std::string GetNetPasswordUrl() const override;
  std::string GetLocalPassword() const override;
  std::string_view LogoBase64() const override;
  std::vector<std::string> GetFastOptions() override;
  void OnInputSuccess(const std::string& input) override;
};

// The argument of a prefixed line: the line with every occurrence of `prefix` removed.
std::string RemovePrefixEverywhere(std::string line, std::string_view prefix);
// The standard whole-number reading: optional sign, white space around, decimal digits, 32 bits;
// std::invalid_argument or std::out_of_range otherwise.
int32_t ParseWholeNumber(const std::string& text);

}  // namespace Korvane
