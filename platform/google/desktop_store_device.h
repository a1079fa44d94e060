#pragma once
// The native side of the PavliGoogle channel on a desktop: it answers as a phone that is
// offline, each answer a message on a later frame, so nothing waits for ever:
//
//   login                     with a desktop account (DesktopAccount below): both login
//                             messages name it as uid and name (no token); without one, both
//                             empty (a failed login)
//   remote configuration      the empty text
//   network type              "no" while the device is unreachable (every headless run is)
//   region                    not in the EU
//   archive load / upload     with a desktop account, the account's copy in the data folder
//                             (DesktopCloud below): a load answers it ("[]" before the first
//                             upload), an upload replaces it; without one, both fail
//   pack request              the failure code GoogleTexts::PackUnavailableCode; no pack path
//   ads                       never ready; showing one does nothing
//   event, user properties    one JSON line each in a rotating report file of the persistent
//                             folder (StoreReportFile)
//   the rest                  nothing
//
// It is installed into the process's object bridge by the program's composition; only a
// PavliGoogle build binds the SDK that calls it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {

// Defines the desktop device's classes (the activity's player class and the ad bridge) in
// engine::native::NativeBridge::Current(), replacing what was there under those names.
void InstallDesktopStoreDevice();

// The account the desktop device signs in as: the run's own (SetForRun, never stored) first,
// else the stored setting GoogleTexts::DesktopAccountSetting of the data folder, read at each
// login. An id is 1 to GoogleTexts::DesktopAccountMaxLength letters, digits, '_' or '-'. A
// stored value that is not one is refused with a warning (once per value; the value itself is
// not logged) and the device signs in without an account; an empty one counts as unset.
class DesktopAccount {
 public:
  static bool IsValidId(std::string_view id);
  // For this process only; std::nullopt drops it. An id that is not valid throws
  // std::invalid_argument.
  static void SetForRun(std::optional<std::string> id);
  // The player id to sign in as, or none.
  static std::optional<std::string> Current();
};

// The store's cloud on this machine: the archive the SDK last uploaded for the desktop account.
class DesktopCloud {
 public:
  // The current account's file, or none without an account.
  static std::optional<std::filesystem::path> Path();
  // Its text ("[]" when nothing was uploaded yet); none without an account, or when the file
  // is not a regular file, cannot be read or is too long.
  static std::optional<std::string> Load();
  // Replaces it atomically; false without an account, or when it cannot be written.
  static bool Save(const std::string& archive);
};

// The report file: GoogleTexts::ReportFile in the persistent folder, at most
// GoogleTexts::ReportFileLimit bytes; a full one moves to ".1" (and that one to ".2", the
// oldest dropped). One JSON object a line: {"time_ms", "kind", "payload"}.
class StoreReportFile {
 public:
  // The file of the given age (0 the current one).
  static std::filesystem::path Path(int age);
  // Appends one report; a failure to write is logged once per run, never raised.
  static void Append(std::string_view kind, const std::string& payload);
  // The latest `count` reports, oldest first, as their lines; a line cut short by a crash (the
  // last of a file, without its end) or one that is not a JSON object is skipped.
  static std::vector<std::string> Last(size_t count);
};

}  // namespace Orvex
