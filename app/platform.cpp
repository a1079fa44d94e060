// `tonerun platform config|status|archive [--channel NAME]`:
//   config    the build configuration as the game reads it: the channel, the build type, the
//             version, the channel ids and whether the build is the overseas edition; for each
//             secret only whether it is set, never its value
//   status    what the facade bound for the channel: the channel SDK class (or none), where the
//             cloud archive lives, the version code and the developer log switch
//   archive   keys | get KEY | set KEY VERSION CONTENT on the in-process cloud archive of the
//             data folder, through the facade's archive operations as the game calls them
//   time | ip | area
//             asks the facade for the network time, the client's address or its area (without
//             a channel SDK: the server-time chains and the geo-lookup service, addressed by
//             the stored settings platform.web.*) and prints the answer, or the failure text
//             with exit 1
//   login     initialises the channel SDK and logs in as start-up does, then prints the outcome
//             (on PavliGoogle: the desktop device, an offline phone, signed in as the account
//             of --google-account or of the stored setting, else without an account)
//   analytics [--last N]
//             the latest reports the store channel's native side kept (the desktop device's
//             rotating report file in the data folder)
//   ad video SCENE
//             asks for a rewarded video as a screen of that scene does and prints what the
//             screen gets (here: the no-video toast and "no callback")
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/platform_audio.h"
#include "app/real_time.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "platform/ads_analytics/orvex_sdk_extension.h"
#include "platform/archive/archive_texts.h"
#include "platform/archive/local_host_cloud_archive.h"
#include "platform/google/desktop_store_device.h"
#include "platform/google/pavli_google_sdk.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/common_tool.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/zandr_channels.h"
#include "platform/sdk/sdk_records.h"
#include "framework/utils/invariant_number.h"

namespace tonerun_app {
namespace {

using namespace Orvex;

const char* YesNo(bool b) { return b ? "true" : "false"; }
// Gives back one of two fixed words and never any part of the text, so its result can go straight
// into the printed report. The test is for emptiness alone: a secret present but empty reads as
// "not set".
const char* SetOrNot(const std::string& secret) { return secret.empty() ? "not set" : "set"; }

// Joins the channel's name and its number, as in "NAME (3)", for the messages that name the
// channel.
std::string ChannelText(AppChannel channel) {
  return Halden::EnumToString(channel) + " (" + std::to_string(Halden::EnumValue(channel)) + ")";
}

// Prints the whole report before it judges the secrets, so a problem with them costs the exit code
// but none of the lines above it. No engine and no facade is created here; the values come from
// the configuration asset and the helpers that read it.
int RunConfig(const Args& args) {
  ApplyChannelOption(args.Get("--channel"));
  // Loading it is the check: a broken configuration stops here with its file and field.
  const auto asset = AppConfigAsset::Instance();
  // Two channels are in play: this one is the channel in effect, with --channel taken into
  // account, while asset->CHANNEL stays the configured one. The first output line shows both when
  // they come from different places.
  const AppChannel channel = AppConfig::CHANNEL();

  std::printf("Build configuration: %s\n", AppConfigAsset::ResourceFile().string().c_str());
  // The c_str() of the joined text is taken from a temporary. That holds because the temporary
  // lives to the end of the full printf call; moving the pointer into a variable first would leave
  // it dangling.
  std::printf("  CHANNEL                        %s (%d)%s\n",
              Halden::EnumToString(channel).c_str(), Halden::EnumValue(channel),
              AppConfig::ChannelOverride()
                  ? (" (--channel; configured " + Halden::EnumToString(asset->CHANNEL) + ")").c_str()
                  : "");
  std::printf("  BUILD_TYPE                     %s\n", Halden::EnumToString(asset->BUILD_TYPE).c_str());
  std::printf("  VERSION                        %s\n", asset->VERSION.c_str());
  std::printf("  BUILD_DATE_TIME                %s\n", asset->BUILD_DATE_TIME.c_str());
  std::printf("  BYTE_DANCE_VIDEO_AD_ID         %s\n", asset->BYTE_DANCE_VIDEO_AD_ID.c_str());
  std::printf("  BYTE_DANCE_INTERS_AD_ID        %s\n", asset->BYTE_DANCE_INTERS_AD_ID.c_str());
  std::printf("  BYTE_DANCE_ANDROID_CHANNEL_ID  %d\n", asset->BYTE_DANCE_ANDROID_CHANNEL_ID);
  std::printf("  DOUYIN_TREL_CHANNEL_ID         %d\n", asset->DOUYIN_TREL_CHANNEL_ID);
  std::printf("  KUAISHOU_TREL_CHANNEL_ID       %d\n", asset->KUAISHOU_TREL_CHANNEL_ID);
  std::printf("  KUAISHOU_GE_IS_ON              %s\n", YesNo(asset->KUAISHOU_GE_IS_ON));
  std::printf("  KUAISHOU_GE_VERSION            %d\n", asset->KUAISHOU_GE_VERSION);
  std::printf("  BYTE_DANCE_GE_IS_ON            %s\n", YesNo(asset->BYTE_DANCE_GE_IS_ON));
  std::printf("  BYTE_DANCE_GE_VERSION          %d\n", asset->BYTE_DANCE_GE_VERSION);
  std::printf("Publisher channel id: %d\n", ZandrChannels::GetChannelID());
  std::printf("Overseas edition (IsSeaApp): %s\n", YesNo(CommonTool::IsSeaApp()));
  std::printf("Secrets: %s\n", AppConfigAsset::SecretsFile().string().c_str());
  std::printf("  KUAISHOU_GE_ACCESS_TOKEN       %s\n", SetOrNot(asset->KUAISHOU_GE_ACCESS_TOKEN));
  std::printf("  BYTE_DANCE_GE_ACCESS_TOKEN     %s\n", SetOrNot(asset->BYTE_DANCE_GE_ACCESS_TOKEN));
  std::printf("  BYTE_DANCE_GE_AES_KEY          %s\n", SetOrNot(asset->BYTE_DANCE_GE_AES_KEY));
  if (!asset->SecretsProblem.empty()) {
    // The channels that read no secret still start; the ones that read one stop with this.
    std::fprintf(stderr, "tonerun platform: %s\n", asset->SecretsProblem.c_str());
    return 1;
  }
  return 0;
}

// The count includes the command word itself, since Positional()[0] is "status", "archive" and so
// on: "status" alone is 1, "archive get KEY" is 3, "archive set KEY VERSION CONTENT" is 5. The
// match is exact, so a surplus word is refused as well as a lacking one. Later code indexes the
// arguments on the strength of this check.
void ExpectArguments(const Args& args, size_t count, const char* usage) {
  if (args.Positional().size() != count) throw UsageError(std::string("usage: tonerun platform ") + usage);
}

// Reports what the facade has bound, without initialising the SDK or logging in. The option is
// applied before the facade is first asked for, so that the channel read from it is the one the
// command line names.
int RunStatus(const Args& args) {
  ExpectArguments(args, 1, "status [--channel NAME]");
  ApplyChannelOption(args.Get("--channel"));
  engine::Log::SetThreshold(engine::LogLevel::Warning);  // the facade's start-up lines are not the answer
  AppConfigAsset::Instance();  // a broken configuration stops here with its file and field
  engine::Engine eng;
  PlatformSdk& sdk = *PlatformSdk::Instance();
  const AppChannel channel = sdk.Channel();
  const auto& rows = PlatformSdk::SdkBindings();
  // The table may have no row for the channel, so row must be compared with rows.end() before it
  // is read. Both branches below do so: a bound SDK without a row is shown under the demo class
  // name, and no SDK without a row is shown as naming "nothing".
  const auto row = rows.find(channel);

  std::printf("Channel: %s%s\n", ChannelText(channel).c_str(),
              AppConfig::ChannelOverride() ? " (--channel)" : "");
  if (sdk.Sdk()) {
    const std::string bound = row == rows.end() ? std::string(SdkTexts::DemoSdkClass) : row->second.ClassFullName;
    std::printf("Channel SDK: %s\n", bound.c_str());
  } else {
    std::printf("Channel SDK: none (the row names %s, which this build does not have): an offline device, "
                "no ads, no login, analytics dropped\n",
                row == rows.end() ? "nothing" : row->second.ClassFullName.c_str());
  }
  // A null in-process server means that the archive belongs to the channel SDK. If no SDK is bound
  // either, there is no archive at all, which the suffix says.
  if (sdk.LocalHostCloudArchive())
    std::printf("Archive server: in-process (%s)\n", LocalHostCloudArchiveServer::FilePath().string().c_str());
  else
    std::printf("Archive server: the channel SDK's own%s\n", sdk.Sdk() ? "" : " (none is bound: no archive)");
  std::printf("Version code: %s\n", sdk.GetVersionCode().c_str());
  std::printf("Developer log: %s\n", PlatformSdk::LOG_MODE() ? "on" : "off");
  return 0;
}

// The store channel's archive, as the game reaches it: signed in as the desktop account, the
// store loads and merges its local file with the cloud copy, answers, and a set goes up at once.
int RunStoreArchive(engine::Engine& eng, PlatformSdk& sdk, const std::vector<std::string>& p) {
  // Each optional has three states: empty while no answer has come, then true or false. The waits
  // test has_value() and not the value, so a failure ends them as a success does.
  std::optional<bool> initialised, loggedIn;
  sdk.InitSdk([&] { initialised = true; }, [&] { initialised = false; });
  RunRealTimeUntil(eng, [&] { return initialised.has_value(); });
  // Login is tried whatever the initialisation answered; the login's own answer decides whether
  // the archive is opened.
  sdk.Login([&] { loggedIn = true; }, [&] { loggedIn = false; });
  RunRealTimeUntil(eng, [&] { return loggedIn.has_value(); });
  bool ready = false;
  // No frames are run between this call and the test of ready, so just an answer given during the
  // call itself counts. A failed login skips the call and ends in the same message, which is why
  // one test covers both cases.
  if (*loggedIn) sdk.CloudArchive_Initialize([&] { ready = true; }, nullptr);
  if (!ready) {
    std::fprintf(stderr, "tonerun platform: no archive user is signed in on %s (give --google-account ID)\n",
                 ChannelText(sdk.Channel()).c_str());
    return 1;
  }
  // These two locals carry the outcome of all three operations to the common wait at the end, and
  // the callbacks write to them by reference. They must therefore stay in scope until that wait is
  // over.
  std::optional<std::string> failure;
  bool answered = false;
  // An empty failure text is replaced, so the error line printed at the end has a reason in it.
  // The optional is filled either way, which is what ends the wait.
  auto fail = [&](const std::string& text) { failure = text.empty() ? std::string("the archive did not load") : text; };
  // The indexes p[1] to p[4] rest on the caller, which has matched the operation's name and its
  // exact argument count before it comes here. The last branch can therefore take "set" for
  // granted.
  if (p[1] == "keys") {
    sdk.CloudArchive_GetKeys([&](const CloudArchiveGetKeysResult& result) {
      for (const ArchiveKeyInfo& info : result.KeyVersion)
        std::printf("%s\tversion %lld\n", info.key.value_or("").c_str(), static_cast<long long>(info.version));
      if (result.KeyVersion.empty()) std::printf("The archive is empty.\n");
      answered = true;
    }, fail);
  } else if (p[1] == "get") {
    sdk.CloudArchive_GetData(p[2], [&](const CloudArchiveGetDateResult& result) {
      std::printf("%s\tversion %lld\n%s\n", result.Key.c_str(), static_cast<long long>(result.Version),
                  result.Content.c_str());
      answered = true;
    }, fail);
  } else {
    // The result is an optional, so the test below asks whether the text parsed, not whether the
    // number is nonzero: "0" is accepted as version 0, while "abc" is a usage error.
    const auto version = Halden::InvariantNumber::ParseInt64(p[3]);
    if (!version) throw UsageError("VERSION must be a whole number, not \"" + p[3] + "\"");
    // Loaded first, so the set lands in the merged archive and goes up with it.
    sdk.CloudArchive_GetKeys([&](const CloudArchiveGetKeysResult&) { answered = true; }, fail);
    RunRealTimeUntil(eng, [&] { return answered || failure.has_value(); });
    // If the load failed, this block is skipped with failure already filled; the wait at the end
    // then returns at once and the reason is printed, and nothing has been set or uploaded.
    if (answered) {
      // The flag was raised by the load. It is lowered here so that the final wait and the exit
      // code speak of the upload instead.
      answered = false;
      bool synced = false;
      // Subscribed before the set and the upload, so a sync that ends inside either call is
      // noticed too. The subscription is kept in a variable for the length of the wait.
      auto watch = PlatformSdk::OnCloudArchiveSyncEndEvent.Subscribe([&] { synced = true; });
      sdk.CloudArchive_SetData(p[2], *version, p[4]);
      sdk.CloudArchive_UploadSync();
      // The device answers on a later frame; one that never does ends the wait after 10 s.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // The wait ends for either of two reasons, so synced is looked at again afterwards. On a
      // timeout failure gets a text and answered stays false, which gives exit 1; on success
      // answered becomes true and the last wait below passes without delay.
      RunRealTimeUntil(eng, [&] { return synced || std::chrono::steady_clock::now() > until; });
      if (!synced) failure = "the upload was not confirmed";
      else std::printf("Set %s to version %lld (%zu bytes) and uploaded it\n", p[2].c_str(),
                       static_cast<long long>(*version), p[4].size());
      answered = synced;
    }
  }
  RunRealTimeUntil(eng, [&] { return answered || failure.has_value(); });
  if (answered) return 0;
  std::fprintf(stderr, "tonerun platform archive: %s\n", failure.value_or("no answer").c_str());
  return 1;
}

// Checks the words first, then applies the options, then picks between two archives. If the facade
// has an in-process server it is used here; if not, a bound PavliGoogle SDK sends the work to
// RunStoreArchive, and any other channel ends with exit 1.
int RunArchive(const Args& args) {
  const auto& p = args.Positional();
  if (p.size() < 2) throw UsageError("usage: tonerun platform archive keys | get KEY | set KEY VERSION CONTENT");
  const std::string& what = p[1];
  // The name and the count are checked before the configuration is loaded or an engine is made, so
  // a mistyped command fails early. It also makes the reads of p[2], p[3] and p[4] further down
  // valid, here and in RunStoreArchive.
  if (what == "keys")
    ExpectArguments(args, 2, "archive keys");
  else if (what == "get")
    ExpectArguments(args, 3, "archive get KEY");
  else if (what == "set")
    ExpectArguments(args, 5, "archive set KEY VERSION CONTENT");
  else
    throw UsageError("unknown archive command \"" + what + "\" (try keys, get or set)");
  ApplyChannelOption(args.Get("--channel"));
  ApplyGoogleAccountOption(args.Get("--google-account"));
  engine::Log::SetThreshold(engine::LogLevel::Warning);
  AppConfigAsset::Instance();
  engine::Engine eng;
  PlatformSdk& sdk = *PlatformSdk::Instance();
  if (!sdk.LocalHostCloudArchive()) {
    // A dynamic_cast of a null pointer gives null, so a channel with no SDK bound needs no test of
    // its own and falls through to the message below.
    if (dynamic_cast<PavliGoogleSdk*>(sdk.Sdk())) return RunStoreArchive(eng, sdk, p);
    std::fprintf(stderr, "tonerun platform: the channel %s keeps its archive with its SDK; there is no "
                 "in-process archive\n", ChannelText(sdk.Channel()).c_str());
    return 1;
  }
  if (what == "keys") {
    bool any = false;
    // Unlike the store's archive, this one is not waited for: no frames are run, and the flag is
    // read as soon as the call returns. The code thus counts on the in-process server answering
    // within the call.
    sdk.CloudArchive_GetKeys([&](const CloudArchiveGetKeysResult& result) {
      for (const ArchiveKeyInfo& info : result.KeyVersion) {
        std::printf("%s\tversion %lld\n", info.key.value_or("").c_str(), static_cast<long long>(info.version));
        any = true;
      }
    }, nullptr);
    if (!any) std::printf("The archive is empty.\n");
    return 0;
  }
  if (what == "get") {
    sdk.CloudArchive_GetData(p[2], [](const CloudArchiveGetDateResult& result) {
      std::printf("%s\tversion %lld\n%s\n", result.Key.c_str(), static_cast<long long>(result.Version),
                  result.Content.c_str());
    }, nullptr);
    return 0;
  }
  const auto version = Halden::InvariantNumber::ParseInt64(p[3]);
  if (!version) throw UsageError("VERSION must be a whole number, not \"" + p[3] + "\"");
  // The server the facade routes the operation to, asked directly for its verdict.
  if (!sdk.LocalHostCloudArchive()->SetData(p[2], *version, p[4])) {
    std::fprintf(stderr, "tonerun platform: %s was not stored (the error above tells why)\n", p[2].c_str());
    return 1;
  }
  // The size is the length of the text in bytes, not in characters: a single "é" in UTF-8 counts
  // as 2.
  std::printf("Set %s to version %lld (%zu bytes), saved to %s\n", p[2].c_str(), static_cast<long long>(*version),
              p[4].size(), LocalHostCloudArchiveServer::FilePath().string().c_str());
  return 0;
}

// Turns Unix seconds into a UTC date: 0 gives "1970-01-01 00:00:00 UTC" and 86400 gives
// "1970-01-02 00:00:00 UTC". A value whose year does not fit in std::tm makes gmtime_r return null
// and is answered with words instead.
std::string UtcText(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!::gmtime_r(&t, &tm)) return "out of range";
  // A four-digit year takes 23 characters and the closing zero. The longest year a 32-bit tm_year
  // can give has 11 characters with its sign, which makes 30 and the zero, so 32 bytes still hold
  // it. A longer format needs this size worked out again.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

// Serves three commands with one flow: start the request, run the engine until a callback fills
// answer or failure, then print. The callbacks build the finished text, so the part after the wait
// need not know which query was asked.
int RunNetworkQuery(const Args& args, const std::string& what) {
  // The joined usage text is a temporary that lives until the call returns, which is long enough
  // because the callee copies it into the exception.
  ExpectArguments(args, 1, (what + " [--channel NAME]").c_str());
  ApplyChannelOption(args.Get("--channel"));
  engine::Log::SetThreshold(engine::LogLevel::Warning);
  AppConfigAsset::Instance();
  engine::Engine eng;
  PlatformSdk& sdk = *PlatformSdk::Instance();
  std::optional<std::string> answer, failure;
  auto fail = [&](const std::string& text) { failure = text; };
  if (what == "time") {
    sdk.GetNTP(
        [&](int64_t seconds) {
          answer = "Server time: " + std::to_string(seconds) + " (" + UtcText(seconds) + ")";
        },
        fail);
  } else if (what == "ip") {
    sdk.GetIp([&](const std::string& address) { answer = "Address: " + address; }, fail);
  } else {
    sdk.GetArea(
        [&](const AreaData& area) {
          std::string text = "Area:";
          // The table holds pointers into area, which belongs to the callback, so the text is put
          // together here and stored as a copy for use after the wait.
          const std::pair<const char*, const OptText*> fields[] = {
              {"country", &area.country}, {"short_name", &area.short_name}, {"province", &area.province},
              {"city", &area.city},       {"area", &area.area},             {"isp", &area.isp},
              {"net", &area.net},         {"ip", &area.ip},                 {"desc", &area.desc}};
          // A field the service left out is skipped, while the code is added every time. A reply
          // with just a country therefore gives "Area:", one country line and the code line.
          for (const auto& [name, value] : fields)
            if (*value) text += std::string("\n  ") + name + " " + **value;
          text += "\n  code " + std::to_string(area.code);
          answer = text;
        },
        fail);
  }
  // Either optional being filled ends the wait, even when the failure text is empty. That is also
  // why failure can be dereferenced at the end without a test: with no answer present, it must be
  // the one that was filled.
  RunRealTimeUntil(eng, [&] { return answer || failure; });
  if (answer) {
    std::printf("%s\n", answer->c_str());
    return 0;
  }
  std::fprintf(stderr, "tonerun platform %s: %s\n", what.c_str(), failure->c_str());
  return 1;
}

// Initialises and logs in, one after the other, and reports both. The exit code is 0 whether the
// login succeeds or not: the outcome is the command's result, so a script has to read the text.
int RunLogin(const Args& args) {
  ExpectArguments(args, 1, "login [--channel NAME] [--google-account ID]");
  ApplyChannelOption(args.Get("--channel"));
  ApplyGoogleAccountOption(args.Get("--google-account"));
  engine::Log::SetThreshold(engine::LogLevel::Warning);
  AppConfigAsset::Instance();
  engine::Engine eng;
  PlatformSdk& sdk = *PlatformSdk::Instance();
  std::printf("Channel: %s%s\n", ChannelText(sdk.Channel()).c_str(), AppConfig::ChannelOverride() ? " (--channel)" : "");
  std::optional<bool> initialised, loggedIn;
  sdk.InitSdk([&] { initialised = true; }, [&] { initialised = false; });
  RunRealTimeUntil(eng, [&] { return initialised.has_value(); });
  // The value can be read here because the wait above ends just when the optional is filled. A
  // failed initialisation is reported and the login is still tried.
  std::printf("Initialisation: %s\n", *initialised ? "succeeded" : "failed");
  // Every path answers: the channel SDK's own wait ends a login nobody answers.
  sdk.Login([&] { loggedIn = true; }, [&] { loggedIn = false; });
  RunRealTimeUntil(eng, [&] { return loggedIn.has_value(); });
  std::printf("Login: %s\n", *loggedIn         ? "succeeded"
                             : sdk.Sdk()       ? "failed (no account answered)"
                                               : "failed (no channel SDK is bound)");
  // The account and archive lines are for the PavliGoogle SDK; with another SDK or none the cast
  // gives null and they are left out.
  if (auto* google = dynamic_cast<PavliGoogleSdk*>(sdk.Sdk())) {
    const std::optional<std::string> account = DesktopAccount::Current();
    std::printf("Desktop account: %s\n", account ? account->c_str() : "none");
    // The loader may be absent, so the pointer is tested before it is asked. No loader and a
    // loader that is not initialised read the same in the output.
    const PavliCloudArchiveLoader* archive = google->ArchiveLoader();
    std::printf("Cloud archive: %s\n", archive && archive->IsInitialize() ? "a user's archive" : "no archive user");
  }
  return 0;
}

// Reads the kept report file and nothing else: no engine is made, no channel is applied and the
// SDK is not started. An empty result is not an error and exits 0.
int RunAnalytics(const Args& args) {
  ExpectArguments(args, 1, "analytics [--last N]");
  const long long last = args.Integer("--last", 20);
  // Must come before the cast to size_t below: a negative number would turn into a huge unsigned
  // one, with -1 becoming 18446744073709551615 where size_t has 64 bits.
  if (last < 1) throw UsageError("--last must be at least 1");
  const auto lines = StoreReportFile::Last(static_cast<size_t>(last));
  if (lines.empty()) {
    std::printf("No store reports in %s (a PavliGoogle run writes them).\n", StoreReportFile::Path(0).string().c_str());
    return 0;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

// `platform ad video SCENE`: what a screen asking for a rewarded video in SCENE gets.
int RunAdVideo(const Args& args) {
  ExpectArguments(args, 3, "ad video SCENE [--channel NAME]");
  if (args.Positional()[1] != "video") throw UsageError("usage: tonerun platform ad video SCENE [--channel NAME]");
  const std::string& name = args.Positional()[2];
  // The scene is parsed before the engine and the services are started, so an unknown name costs
  // no start-up. The error lists the names from the same enum's table, so a scene added there
  // shows up in it by itself.
  const auto scene = Halden::EnumParse<RewardedVideoScene>(name);
  if (!scene) {
    std::string names;
    for (const auto& entry : Halden::EnumTraits<RewardedVideoScene>::kEntries)
      names += (names.empty() ? "" : ", ") + std::string(entry.name);
    throw UsageError("unknown rewarded-video scene \"" + name + "\" (the scenes are " + names + ")");
  }
  ApplyChannelOption(args.Get("--channel"));
  engine::Engine eng;
  ConnectGameServices();
  StartPlatform();
  int outcome = 0;  // 1 success, -1 failure
  // The callbacks write to the local outcome by reference, and the frames below are run while it
  // is still in scope. If neither is called it stays 0, which is a result of its own and not an
  // error.
  OrvexSdkExtension::ShowRewardedVideo(PlatformSdk::Instance(), *scene, [&outcome] { outcome = 1; },
                                       [&outcome] { outcome = -1; });
  // Long enough for a late answer of the native side and the close grace.
  eng.RunFrames(120, 1.0 / 60.0);
  std::printf("%s\n", outcome > 0 ? "success callback" : outcome < 0 ? "failure callback" : "no callback");
  return 0;
}

// Picks the handler by the first word. Reading element 0 without a test relies on the minimum of 1
// positional argument in the registration below. Most handlers check their own argument count; for
// config it is checked here, before RunConfig is called.
int RunPlatform(const Args& args) {
  const std::string& what = args.Positional()[0];
  if (what == "config") {
    ExpectArguments(args, 1, "config [--channel NAME]");
    return RunConfig(args);
  }
  if (what == "status") return RunStatus(args);
  if (what == "archive") return RunArchive(args);
  // The word is passed on because RunNetworkQuery picks the request by it and treats whatever is
  // not "time" or "ip" as the area. A further word added here needs its own branch there.
  if (what == "time" || what == "ip" || what == "area") return RunNetworkQuery(args, what);
  if (what == "login") return RunLogin(args);
  if (what == "analytics") return RunAnalytics(args);
  if (what == "audio") return RunPlatformAudio(args);
  if (what == "ad") return RunAdVideo(args);
  throw UsageError("unknown platform command \"" + what +
                   "\" (try config, status, archive, time, ip, area, login, analytics, audio or ad)");
}

// Everything in this file has internal linkage, so constructing this object is what makes the
// command reachable. The numbers near the end bound the positional arguments: at least the command
// word, and up to 40 so that audio fetch and audio clear can take lists of URLs. The options are
// shared by all the subcommands; --seconds and --keep are read by RunPlatformAudio.
const CommandRegistrar registrar{Command{
    "platform",
    "show the platform layer: the build configuration, the bound SDK, the archive, network time and address, "
    "login, the store's reports",
    "config | status | archive keys | archive get KEY | archive set KEY VERSION CONTENT | time | ip | area | login | "
    "analytics | audio fetch URL... | audio play URL | audio clear | ad video SCENE",
    "config   prints the build configuration (resources/config/AppConfigAsset.json of the\n"
    "         bundled content): the channel, build type, version, ids, whether the build is\n"
    "         the overseas edition, and for each secret of the secrets file in the data\n"
    "         folder only whether it is set. Exits 1 with the file and field at fault when\n"
    "         the configuration is missing or broken.\n"
    "status   prints what the platform facade binds for the channel: the channel SDK class\n"
    "         (or none: an offline device), where the cloud archive lives, the version code\n"
    "         and whether the developer log is on.\n"
    "archive  works the cloud archive as the game reaches it: keys lists each key with its\n"
    "         version, get KEY prints an entry, set KEY VERSION CONTENT stores one. On the\n"
    "         channels whose SDK has no archive, the in-process one (cloud_archive.json in the\n"
    "         data folder; version 0 and the default text for a key never set; an entry that\n"
    "         would pass its 4 MiB bound is refused, exit 1). On PavliGoogle, the store's, signed\n"
    "         in as --google-account ID: loaded and merged with the desktop's cloud copy\n"
    "         (store_cloud_<id>.json), a set uploaded at once (version -1 and empty for a key\n"
    "         never set). Exits 1 on the other channels whose SDK keeps the archive.\n"
    "time     prints the network time as the game asks it (without a channel SDK: the\n"
    "         server-time endpoints, one after the other, until one answers).\n"
    "ip       prints the client's address (the same endpoints, or the address they gave).\n"
    "area     prints the client's area from the geo-lookup service.\n"
    "         The endpoints are stored settings (platform.web.* in the data folder's\n"
    "         settings.json); unset, they name hosts that do not exist, so a desktop run is\n"
    "         offline. Exits 1 with the last failure text when nothing answers.\n"
    "login    initialises the channel SDK and logs in as the game's start-up does, and\n"
    "         prints the outcome. On PavliGoogle the desktop device answers as an offline\n"
    "         phone: it signs in as the player id of --google-account ID (this run only) or\n"
    "         of the stored setting platform.google.desktop_account (settings.json in the\n"
    "         data folder; 1 to 64 letters, digits, '_' or '-'), else it has no account and\n"
    "         the login fails.\n"
    "analytics prints the latest event and user-property reports the store channel's\n"
    "         native side kept (store_reports.jsonl in the data folder, written by\n"
    "         PavliGoogle runs), oldest first.\n"
    "audio    the mini-game audio module's cache (_orvex_h5_audio in the data folder):\n"
    "         fetch URL... downloads each clip once and prints its outcome and the cache\n"
    "         size; play URL [--seconds N] fetches a clip and plays it headless, printing its\n"
    "         position and length; clear [--keep URL...] empties the cache but for the kept\n"
    "         clips. Accepted clips end in .mp3, .wav or .ogg. Exits 1 when a URL fails.\n"
    "ad       video SCENE asks for a rewarded video as a screen of that scene does\n"
    "         (Revive, GetCoins, ...) and prints what the screen gets: on this machine no\n"
    "         video is ever loaded, so the no-video toast and \"no callback\".",
    {{"--channel", "NAME", "run as this store channel instead of the configured one"},
     {"--google-account", "ID", "login and archive on PavliGoogle: sign in as this desktop player id (this run only)"},
     {"--last", "N", "analytics: how many of the latest reports (default 20)"},
     {"--seconds", "N", "audio play: how many seconds of the clip to play (default: all of it)"},
     {"--keep", "URL", "audio clear: keep this clip (more URLs may follow)"}},
    1,
    40,
    RunPlatform}};

}  // namespace
}  // namespace tonerun_app
