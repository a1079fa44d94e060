#pragma once
// The start-up queue's steps: the remote configuration, the core resources with the save, and
// the daily count with the SDK's initialisation and login. Each reports its status line to the
// splash screen it was made for (none outside the splash) and retries a failed attempt 3 s of
// fixed-step time later, without limit: the start-up waits for the network, never hangs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/json.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/world/load_command.h"

namespace Korvane {

class Splash;

// The language keys of the start-up's status line.
namespace SplashTexts {
inline constexpr int32_t DownloadAboutToBegin = 1001006;
inline constexpr int32_t DownloadStarted = 1001010;
inline constexpr int32_t Downloading = 1001008;
inline constexpr int32_t DownloadFinished = 1001011;
inline constexpr int32_t StepFailedRetry = 1001009;
inline constexpr int32_t RemoteConfigStep = 1001012;
inline constexpr int32_t CoreResourcesStep = 1001013;
inline constexpr int32_t SignInStep = 1001007;
inline constexpr int32_t EnteringTutorial = 1001005;
inline constexpr int32_t EnteringRecommended = 1001004;
}  // namespace SplashTexts

class SplashCommand : public LoadCommand {
 public:
  explicit SplashCommand(Splash* splash) : _splash(splash) {}
  // The language text of the key, shown on the splash's status line when there is one.
  void ShowStatus(int32_t key);
  // Shows the retry text and runs OnExecute again 3 s of fixed-step time later.
  void RetryLater();
  static constexpr float kRetrySeconds = 3.f;

 protected:
  Splash* _splash;
  Halden::TimerManager::Handle _retry;
};

class NoOpCommand final : public LoadCommand {
 protected:
  void OnExecute() override { NoticeComplete(); }
};

class RemoteConfigCommand final : public SplashCommand {
 public:
  using SplashCommand::SplashCommand;
  std::string Name() const override { return "RemoteConfigCommand"; }

  static constexpr int32_t kCacheVersion = 137300;
  static constexpr int32_t kDiscardAtOrBelow = 137299;
  static constexpr float kSdkTimeOutSeconds = 8.f;
  static constexpr float kFallbackSeconds = 3.f;
  // The answer that means "nothing configured".
  static constexpr std::string_view kEmptyAnswer = "{}";
  // A remote document longer than this is neither applied nor kept.
  static constexpr size_t kMaxTextBytes = 256 * 1024;

  void RequestFirebaseData();
  void OnRemoteConfig(const std::string& text);
  // False (and the holder unchanged) for text that is no JSON object.
  static bool ApplyConfigJson(const std::string& text);

  // An answer that came after the queue moved on is applied to the game constants at the next
  // safe point: the composition calls this before a level build starts.
  static bool HasPendingOverrides() { return pendingOverrides_; }
  static void ApplyPendingOverrides();
  // The override table into the game constants, now: the values the game cannot use (a speed
  // rate the road builder refuses, negative counts, shares outside 0..1) are refused and put
  // back first, each with a warning; each override taken is logged.
  static void ApplyOverrides();
  // Asks the SDK for the configuration again and stores a usable answer for the next start.
  static void RefreshCache();

 protected:
  void OnExecute() override;

 private:
  static inline bool pendingOverrides_ = false;
  std::shared_ptr<bool> waiting_;
  Halden::TimerManager::Handle fallback_;
};

// The core resource step: the application's core set (the first-level set after the first
// tutorial level), the tables, the sounds, the song catalogue and the save, then free unlocks.
// Completes at once when a set is loaded already. Named apart from the level build queue's own
// first step, which finds the core loaded.
class SplashCoreSourcesCommand final : public SplashCommand {
 public:
  using SplashCommand::SplashCommand;
  std::string Name() const override { return "LoadCoreSourcesCommand"; }

  static void FreeUnlockSongs();
  static void UnlockAllRoles();

 protected:
  void OnExecute() override;

 private:
  void Continue(bool firstLevel);
  void BuildSaveData();
};

class DailyLoginSdkInitCommand final : public SplashCommand {
 public:
  using SplashCommand::SplashCommand;
  std::string Name() const override { return "DailyLoginSdkInitCommand"; }

  // An initialisation or login that has not answered after this long fails the attempt.
  static constexpr float kSdkAnswerSeconds = 10.f;
  // Counts today once: user_lifenum + 1 when last_login_day is not today's local midnight.
  static void CountLoginDay();

  void OnSdkInitialized();
  void OnLoggedIn();

 protected:
  void OnExecute() override;

 private:
  // Runs `call` with a success and a failure action that only the first answer (or the
  // time-out, which fails) of this attempt reaches.
  void Guarded(const std::function<void(std::function<void()>, std::function<void()>)>& call, void (DailyLoginSdkInitCommand::*next)());
  std::shared_ptr<int> attempt_ = std::make_shared<int>(0);
};

}  // namespace Korvane
