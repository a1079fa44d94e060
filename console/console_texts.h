#pragma once
// The debug console's own texts and settings: the messages it shows, its command lines, the
// preset lines and the stored settings that hold its password address and local password.

#include <string_view>

namespace Korvane::ConsoleTexts {

// --- The console's messages ---
inline constexpr std::string_view Title = "tonerun console";
inline constexpr std::string_view Welcome = "Debug console. Type a command line and press Send or Enter.";
inline constexpr std::string_view PasswordPrompt = "Enter the console password.";
inline constexpr std::string_view Connecting = "Connecting to the password server...";
inline constexpr std::string_view Checking = "Checking the password...";
inline constexpr std::string_view LoggedIn = "Logged in.";
inline constexpr std::string_view WrongPassword = "Wrong password.";
inline constexpr std::string_view ConnectionFailed = "Cannot reach the password server.";
inline constexpr std::string_view LogInFirst = "Log in first.";

// --- Captions ---
inline constexpr std::string_view ClearCaption = "Clear";
inline constexpr std::string_view SendCaption = "Send";
inline constexpr std::string_view NextCaption = "Next";
inline constexpr std::string_view PreviousCaption = "Previous";
inline constexpr std::string_view PresetsCaption = "Presets";
inline constexpr std::string_view PresetsTitle = "Preset command lines";
// Shown for every typed character while logged out.
inline constexpr char32_t MaskCharacter = U'*';

// The rich-text colours of the four message types (input, normal, special, error).
inline constexpr std::string_view InputColor = "#9CDCFE";
inline constexpr std::string_view NormalColor = "#FFFFFF";
inline constexpr std::string_view SpecialColor = "#7CE38B";
inline constexpr std::string_view ErrorColor = "#FF6B5E";

// --- Stored settings ---
// The address whose body is the console password (https; http only to 127.0.0.1, for tests).
// The default lies under the reserved .invalid domain, so an unset address never reaches a
// real host.
inline constexpr std::string_view PasswordUrlSetting = "console.password_url";
inline constexpr std::string_view DefaultPasswordUrl = "https://console.tonerun.invalid/password.txt";
// The local password (empty by default; an empty password never matches).
inline constexpr std::string_view LocalPasswordSetting = "console.local_password";

// --- Command lines (exact lines are compared whole, case-sensitive) ---
inline constexpr std::string_view StyleDefault = "style default";
inline constexpr std::string_view StyleSecond = "style second";
inline constexpr std::string_view ObstaclesOn = "obstacles on";
inline constexpr std::string_view ObstaclesOff = "obstacles off";
inline constexpr std::string_view ObstacleStatus = "obstacles status";
inline constexpr std::string_view ObstacleCountWeight = "obstacles count ";
inline constexpr std::string_view ObstacleDoubleSideWeight = "obstacles double ";
inline constexpr std::string_view UnlockAllSongs = "songs unlock all";
inline constexpr std::string_view ListSongs = "songs list";
inline constexpr std::string_view UnlockSong = "song unlock ";
inline constexpr std::string_view AddCoins = "coins add ";
// Between a song's name and its id in the song list.
inline constexpr std::string_view SongSeparator = "|";

}  // namespace Korvane::ConsoleTexts
