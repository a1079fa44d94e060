/*
 * Turns a line accepted by the console into changes of the stored preferences and the saved
 * progress, and reports the outcome as console messages. OnInputSuccess gives the line to the base
 * first and then, if the console was already logged in, to the three parts in turn; none of them
 * consumes it. The parts compare it with the strings in ConsoleTexts and write through
 * LocalSettings and SaveData. Numeric arguments pass through RemovePrefixEverywhere and
 * ParseWholeNumber, whose exceptions end in SafeInvoke or, for coins, in an error message.
 */
#include "console/cheat_engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "console/console_images.h"
#include "console/console_texts.h"
#include "data/save/save_data.h"
#include "engine/settings/settings.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/songs/music_center.h"

namespace Korvane {
namespace {

namespace T = ConsoleTexts;
using Halden::LocalSettings;

bool StartsWith(const std::string& line, std::string_view prefix) {
  return line.size() >= prefix.size() && std::string_view(line).substr(0, prefix.size()) == prefix;
}

// Weights are whole percentages, 0 to 100.
int32_t Percent(const std::string& argument) { return std::clamp(ParseWholeNumber(argument), 0, 100); }

// Shows a stored fraction on the scale the commands use: 0.5 becomes "50". Rounding, not
// truncation, keeps a product that falls just short of a whole number from showing one too low.
std::string Hundredths(float value) { return std::to_string(static_cast<int>(std::lround(value * 100.f))); }

// An argument as a message shows it: quoted, without control characters, cut at 40 bytes.
std::string Quoted(const std::string& text) {
  std::string shown;
  // The cast matters where char is signed: bytes above 0x7F would be negative there and every
  // non-ASCII letter would turn into '?'.
  for (const char c : text.substr(0, 40)) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return "\"" + shown + (text.size() > 40 ? "...\"" : "\"");
}

}  // namespace

std::string RemovePrefixEverywhere(std::string line, std::string_view prefix) {
  // An empty prefix is found at every position and erases nothing, so the loop below would never
  // end.
  if (prefix.empty()) return line;
  // The search resumes at the erased position, so an occurrence that directly follows is removed
  // too.
  for (size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at)) line.erase(at, prefix.size());
  return line;
}

int32_t ParseWholeNumber(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t i = start;
  if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
  // Covers empty text, white space alone and a lone sign; past this point text[start] exists.
  if (i == end) throw std::invalid_argument("not a whole number");
  int64_t value = 0;
  for (size_t k = i; k < end; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) throw std::invalid_argument("not a whole number");
    value = value * 10 + (text[k] - '0');
    // Checked on each digit so the 64-bit value cannot overflow on long input. The limit is one
    // above INT32_MAX to let "-2147483648" through; the same digits without the minus fail the
    // range check after the loop.
    if (value > int64_t{2147483648}) throw std::out_of_range("beyond 32 bits");
  }
  if (text[start] == '-') value = -value;
  if (value > INT32_MAX || value < INT32_MIN) throw std::out_of_range("beyond 32 bits");
  return static_cast<int32_t>(value);
}

// An empty action is skipped, since calling an empty std::function throws. Whatever the action did
// before it threw stays done, so callers parse first and write afterwards. An error from the
// fallback is dropped as well.
void CheatEngine::SafeInvoke(const std::function<void()>& action, const std::function<void()>& fallback) {
  try {
    if (action) action();
  } catch (const std::exception&) {
    if (fallback) {
      try {
        fallback();
      } catch (const std::exception&) {
      }
    }
  }
}

std::string CheatEngine::GetNetPasswordUrl() const {
  return engine::Settings::Stored().GetString(std::string(T::PasswordUrlSetting), std::string(T::DefaultPasswordUrl));
}

std::string CheatEngine::GetLocalPassword() const {
  return engine::Settings::Stored().GetString(std::string(T::LocalPasswordSetting), "");
}

std::string_view CheatEngine::LogoBase64() const { return ConsoleImages::Logo; }

// Each entry is a complete line as the command parts expect it, built from the same constants they
// match against. The panel only copies the chosen one into the input field.
std::vector<std::string> CheatEngine::GetFastOptions() {
  return {std::string(T::AddCoins) + "1000",
          std::string(T::ObstacleCountWeight) + "50",
          std::string(T::ObstacleDoubleSideWeight) + "30",
          std::string(T::UnlockSong) + "tr_thunder_road",
          std::string(T::ObstacleStatus),
          std::string(T::UnlockAllSongs),
          std::string(T::ListSongs),
          std::string(T::AddCoins) + "-1000",
          std::string(T::ObstacleCountWeight) + "100"};
}

void CheatEngine::OnInputSuccess(const std::string& input) {
  // Logged out, the line is a password attempt only, even when it logs in.
  const bool wasPass = IsPass;
  ConsoleBase::OnInputSuccess(input);
  if (!wasPass) return;
  StylePart(input);
  DynamicObstaclePart(input);
  SourcePart(input);
}

void CheatEngine::StylePart(const std::string& a) {
  if (a == T::StyleDefault) {
    LocalSettings::SetStyleType(Halden::StyleTypeKey::Tone, Halden::StyleType::Default, true);
    AddSpecialMessage("Tone style: default");
  } else if (a == T::StyleSecond) {
    LocalSettings::SetStyleType(Halden::StyleTypeKey::Tone, Halden::StyleType::Second, true);
    AddSpecialMessage("Tone style: second");
  }
}

void CheatEngine::DynamicObstaclePart(const std::string& a) {
  using Halden::BoolPrefKey;
  using Halden::FloatPrefKey;
  if (a == T::ObstaclesOn) {
    LocalSettings::SetBool(BoolPrefKey::DynamicObstacle, true, true);
    AddSpecialMessage("Dynamic obstacles: on");
  } else if (a == T::ObstaclesOff) {
    LocalSettings::SetBool(BoolPrefKey::DynamicObstacle, false, true);
    AddSpecialMessage("Dynamic obstacles: off");
  } else if (a == T::ObstacleStatus) {
    AddSpecialMessage("Dynamic obstacles:");
    AddSpecialMessage(std::string("  switched ") + (LocalSettings::GetBool(BoolPrefKey::DynamicObstacle) ? "on" : "off"));
    AddSpecialMessage("  count weight " + Hundredths(LocalSettings::GetFloat(FloatPrefKey::DynamicObstacleCountWeight)));
    AddSpecialMessage("  double-side weight " +
                      Hundredths(LocalSettings::GetFloat(FloatPrefKey::DynamicObstacleDoubleSideWeight)));
  }
  // A separate test, not a branch of the chain above, so a line that matched there is still
  // checked for the prefix.
  if (StartsWith(a, T::ObstacleCountWeight))
    SafeInvoke([&] {
      // An argument of "150" is clamped to 100, stored as 1.0 and reported as 100; "-5" ends as 0.
      // Text that is no number throws here, before the weight is written.
      const int32_t n = Percent(RemovePrefixEverywhere(a, T::ObstacleCountWeight));
      LocalSettings::SetFloat(FloatPrefKey::DynamicObstacleCountWeight, static_cast<float>(n) / 100.f, true);
      AddSpecialMessage("Dynamic obstacle count weight: " + std::to_string(n));
    });
  if (StartsWith(a, T::ObstacleDoubleSideWeight))
    SafeInvoke([&] {
      const int32_t n = Percent(RemovePrefixEverywhere(a, T::ObstacleDoubleSideWeight));
      LocalSettings::SetFloat(FloatPrefKey::DynamicObstacleDoubleSideWeight, static_cast<float>(n) / 100.f, true);
      AddSpecialMessage("Dynamic obstacle double-side weight: " + std::to_string(n));
    });
}

void CheatEngine::SourcePart(const std::string& a) {
  if (a == T::UnlockAllSongs) {
    SaveData::UnlockAllSong(true);
    AddSpecialMessage("Unlocked every song");
  } else if (a == T::ListSongs) {
    // Without a MusicCenter instance the list command prints nothing.
    if (MusicCenter::HasInstance())
      for (const MusicInfo& m : MusicCenter::Instance()->ValidMusic)
        AddSpecialMessage(m.musicName + std::string(T::SongSeparator) + m.musicId);
  }
  if (StartsWith(a, T::UnlockSong))
    SafeInvoke([&] {
      const std::string id = RemovePrefixEverywhere(a, T::UnlockSong);
      // An unknown id ends the command without a message. The return leaves only the lambda, so
      // the coin test below still runs.
      if (!SaveData::HasMusicData(id)) return;
      SaveData::UnlockSong(id, true);
      AddSpecialMessage("Unlocked song " + id + ".");
    });
  if (StartsWith(a, T::AddCoins)) {
    const std::string argument = RemovePrefixEverywhere(a, T::AddCoins);
    int32_t n = 0;
    // Parsed outside SafeInvoke, which would swallow the error: a bad coin amount is reported with
    // its reason, and the balance is not touched.
    try {
      n = ParseWholeNumber(argument);
    } catch (const std::out_of_range&) {
      AddErrorMessage("Coins unchanged: " + Quoted(argument) + " is beyond a whole number of 32 bits (" +
                      std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")");
      return;
    } catch (const std::invalid_argument&) {
      AddErrorMessage("Coins unchanged: " + Quoted(argument) + " is not a whole number");
      return;
    }
    SafeInvoke([&] {
      const int32_t before = SaveData::Coin();
      SaveData::ModifyCoin(n, CoinChangeReason::unknown, true);
      const int32_t after = SaveData::Coin();
      if (after != before) {
        // Widened to 64 bits because the difference of two 32-bit balances may not fit in 32. The
        // balance is read back, so the message gives the real change: asking for -1000 with 300
        // coins and ending at 0 prints "Coins 300 -> 0 (-300, held within 0 to 2147483647)".
        const int64_t change = static_cast<int64_t>(after) - before;
        AddSpecialMessage("Coins " + std::to_string(before) + " -> " + std::to_string(after) + " (" +
                          (change > 0 ? "+" : "") + std::to_string(change) +
                          (change != n ? ", held within 0 to " + std::to_string(INT32_MAX) : std::string()) + ")");
      } else {
        // The reason follows the sign of the request; adding 0 prints the balance alone.
        AddSpecialMessage("Coins unchanged at " + std::to_string(before) +
                          (n > 0   ? " (the most a player holds)"
                           : n < 0 ? " (none to take)"
                                   : ""));
      }
    });
  }
}

}  // namespace Korvane
