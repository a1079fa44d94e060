/*
 * Plays the phone's store SDK on a desktop by defining its native classes and methods in the
 * object bridge. Calls arrive with text arguments and are answered by a message to the receiver
 * object, by a return value, or not at all where the desktop has nothing to do. Login and the
 * archive calls depend on the current desktop account, which also picks the cloud file. Events and
 * user properties go to a rotating file of JSON lines that can be read back.
 * InstallDesktopStoreDevice has to run before a wrapper looks up a class.
 */
#include "platform/google/desktop_store_device.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_messages.h"
#include "engine/settings/settings.h"
#include "platform/google/google_texts.h"
#include "platform/sdk/x_json.h"

namespace Orvex {

namespace fs = std::filesystem;
using engine::native::NativeArgs;
using engine::native::NativeResult;
namespace G = GoogleTexts;

namespace {

void Answer(std::string_view method, std::string text) {
  engine::native::NativeMessages::Send(std::string(G::ReceiverObject), std::string(method), std::move(text));
}

// Values are texts without exception, so a state travels as "true" in quotes and not as a JSON
// boolean.
std::string Message(std::initializer_list<std::pair<std::string_view, std::string>> members) {
  engine::OrderedJson object = engine::OrderedJson::object();
  for (const auto& [key, value] : members) object[std::string(key)] = value;
  return XJson::Dump(object);
}

// A call made without arguments is treated like one with an empty text.
std::string First(const NativeArgs& args) { return args.empty() ? std::string() : args.front(); }

NativeResult Nothing(const NativeArgs&) { return {}; }

}  // namespace

void InstallDesktopStoreDevice() {
  auto activity = std::make_shared<engine::native::NativeObject>(std::string(G::PlayerClass));
  activity->Define(std::string(G::Login), [](const NativeArgs&) -> NativeResult {
    const std::optional<std::string> account = DesktopAccount::Current();
    if (!account) {
      // Without an account both login answers still go out, with an empty text where the uid and
      // name would be.
      Answer(G::OnLoginSuc, std::string());
      Answer(G::OnLoginGoogleSuc, std::string());
      return {};
    }
    Answer(G::OnLoginSuc, Message({{G::KeyUid, *account}, {G::KeyName, *account}}));
    Answer(G::OnLoginGoogleSuc, Message({{G::KeyUid, *account}, {G::KeyName, *account}}));
    return {};
  });
  activity->Define(std::string(G::TrackEvent), [](const NativeArgs& args) -> NativeResult {
    StoreReportFile::Append(G::ReportKindEvent, First(args));
    return {};
  });
  activity->Define(std::string(G::TrackUserProperties), [](const NativeArgs& args) -> NativeResult {
    StoreReportFile::Append(G::ReportKindUserProperty, First(args));
    return {};
  });
  activity->Define(std::string(G::RequestRemoteConfig), [](const NativeArgs&) -> NativeResult {
    // The request is still answered, with an empty text, because no configuration is fetched here.
    Answer(G::OnRemoteResult, std::string());
    return {};
  });
  activity->Define(std::string(G::GetNetworkType), [](const NativeArgs&) -> NativeResult {
    switch (engine::Device::Facts().reachability) {
      case engine::NetworkReachability::NotReachable: return std::string("no");
      case engine::NetworkReachability::ViaLocalAreaNetwork: return std::string("wifi");
      case engine::NetworkReachability::ViaCarrierDataNetwork: return std::string("4g");
    }
    // Reached only when the reachability holds a value outside the three cases.
    return std::string("unknown");
  });
  activity->Define(std::string(G::IsEuRegion), [](const NativeArgs&) -> NativeResult { return false; });
  activity->Define(std::string(G::LoadArchive), [](const NativeArgs&) -> NativeResult {
    // No value means a failed load: state "false" and no data member. An account that has no file
    // yet is a good load, with state "true" and data "[]".
    const std::optional<std::string> held = DesktopCloud::Load();
    if (!held)
      Answer(G::OnGameResult, Message({{G::KeyType, std::string(G::LoadMarker)}, {G::KeyState, "false"}}));
    else
      Answer(G::OnGameResult,
             Message({{G::KeyType, std::string(G::LoadMarker)}, {G::KeyState, "true"}, {G::KeyData, *held}}));
    return {};
  });
  activity->Define(std::string(G::SaveArchive), [](const NativeArgs& args) -> NativeResult {
    // State "false" covers a missing account, a text over the bound and a failed write alike; the
    // message does not say which.
    const bool saved = DesktopCloud::Save(First(args));
    Answer(G::OnGameResult, Message({{G::KeyType, std::string(G::SaveMarker)}, {G::KeyState, saved ? "true" : "false"}}));
    return {};
  });
  activity->Define(std::string(G::RequestPack), [](const NativeArgs& args) -> NativeResult {
    // A request for "maps" is answered at once with the unavailable code and, as data, the prefix
    // and "maps" joined inside square brackets.
    Answer(G::OnPadResult, Message({{G::KeyCode, std::string(G::PackUnavailableCode)},
                                    {G::KeyData, "[" + std::string(G::PackNamePrefix) + First(args) + "]"}}));
    return {};
  });
  activity->Define(std::string(G::GetPackPath), Nothing);  // no pack is ever delivered here
  // These names share one empty handler; a further call that needs no desktop behaviour only has
  // to be added to the list.
  for (std::string_view quiet : {G::ShowPrivacy, G::OpenNativeReview, G::OpenPhoneSettings, G::OpenWifiSettings,
                                 G::OpenStore, G::Vibrate, G::CancelPack, G::RemovePack})
    activity->Define(std::string(quiet), Nothing);

  auto player = std::make_shared<engine::native::NativeClass>(std::string(G::PlayerClass));
  // AndroidPlayerInstance and AndroidSdk get the activity from this field, so it is filled before
  // the class is registered.
  player->DefineStaticField(std::string(G::ActivityField), activity);
  engine::native::NativeBridge::Current().Define(player);

  auto bridge = std::make_shared<engine::native::NativeObject>(std::string(G::AdBridgeClass));
  // No ad is ever ready on this device, and the show and hide calls below do nothing and send no
  // message.
  for (std::string_view ready : {G::IsRewardedVideoReady, G::IsNativeAdReady, G::IsTemplateAdReady, G::IsPatchAdReady})
    bridge->Define(std::string(ready), [](const NativeArgs&) -> NativeResult { return false; });
  for (std::string_view quiet : {G::ShowRewardedVideo, G::ShowInterstitial, G::ShowBanner, G::HideBanner,
                                 G::ShowNativeAd, G::HideNativeAd, G::ShowTemplateAd, G::HideTemplateAd,
                                 G::ShowPatchAd, G::HidePatchAd})
    bridge->Define(std::string(quiet), Nothing);
  auto adClass = std::make_shared<engine::native::NativeClass>(std::string(G::AdBridgeClass));
  // Each factory call hands out the same object; the captured pointer keeps it alive for as long
  // as the class keeps the factory.
  adClass->DefineFactory(std::string(G::AdBridgeFactory), [bridge](const NativeArgs&) { return bridge; });
  engine::native::NativeBridge::Current().Define(adClass);
}

// --- The desktop cloud ------------------------------------------------------------------------

std::optional<std::filesystem::path> DesktopCloud::Path() {
  const std::optional<std::string> account = DesktopAccount::Current();
  if (!account) return std::nullopt;
  // The account is part of the file name, so changing the account changes the file that Load and
  // Save use.
  return engine::Paths::PersistentFolder() /
         (std::string(G::DesktopCloudFilePrefix) + engine::SafeFileName(*account) + std::string(G::DesktopCloudFileSuffix));
}

std::optional<std::string> DesktopCloud::Load() {
  const std::optional<fs::path> path = Path();
  if (!path) return std::nullopt;  // no account: the load fails, as a phone signed out
  std::error_code ec;
  const fs::file_status status = fs::status(*path, ec);
  if (!fs::exists(status)) return std::string("[]");
  if (!fs::is_regular_file(status)) {
    engine::Log::Warning("the desktop store's cloud ", path->string(), " is not a regular file; the load fails");
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  std::string text(G::DesktopCloudMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // The end is met only when the file stops inside the buffer: a file of exactly the bound passes,
  // while one byte more fills the buffer without meeting it. A file that could not be opened has
  // not met its end either, so it fails here too.
  if (in.bad() || !in.eof()) {
    engine::Log::Warning("the desktop store's cloud ", path->string(), " cannot be read or is longer than ",
                         G::DesktopCloudMaxBytes, " bytes; the load fails");
    return std::nullopt;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

bool DesktopCloud::Save(const std::string& archive) {
  const std::optional<fs::path> path = Path();
  // The same bound as in Load, so a text accepted here is not too long to be read back.
  if (!path || archive.size() > G::DesktopCloudMaxBytes) return false;
  try {
    engine::WriteFileAtomic(*path, archive);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warning("the desktop store's cloud could not be written: ", e.what());
    return false;
  }
}

// --- The desktop account ----------------------------------------------------------------------

namespace {

struct AccountState {
  // Guards the two members below. The stored setting is read without it.
  std::mutex mutex;
  // Goes before the stored setting while it holds a value.
  std::optional<std::string> forRun;
  // The stored values already warned about, so a login retried every few seconds warns once.
  std::vector<std::string> refused;
};

AccountState& Account() {
  static AccountState state;
  return state;
}

}  // namespace

bool DesktopAccount::IsValidId(std::string_view id) {
  if (id.empty() || id.size() > G::DesktopAccountMaxLength) return false;
  // The SDK's own markers of "no account" and "failed login" are not players.
  if (id == G::NoAccountMarker || id == G::LoginFailedMarker) return false;
  // Plain ASCII ranges are compared because isalpha depends on the locale, and the id becomes part
  // of a file name.
  for (const char c : id) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_' && c != '-') return false;
  }
  return true;
}

void DesktopAccount::SetForRun(std::optional<std::string> id) {
  // A bad id throws before anything changes. No value at all is accepted and removes the override,
  // so the stored setting counts again.
  if (id && !IsValidId(*id))
    throw std::invalid_argument("a desktop account is 1 to " + std::to_string(G::DesktopAccountMaxLength) +
                                " letters, digits, '_' or '-'");
  AccountState& state = Account();
  std::lock_guard lock(state.mutex);
  state.forRun = std::move(id);
  // Forgetting the refused values lets a setting that is still wrong be warned about once more.
  state.refused.clear();
}

std::optional<std::string> DesktopAccount::Current() {
  AccountState& state = Account();
  {
    // The lock ends with this block, because it is taken again below and a std::mutex must not be
    // locked twice by the same thread.
    std::lock_guard lock(state.mutex);
    if (state.forRun) return state.forRun;
  }
  const std::string key(G::DesktopAccountSetting);
  engine::Settings& settings = engine::Settings::Stored();
  const engine::Settings::Type type = settings.TypeOf(key);
  if (type == engine::Settings::Type::None) return std::nullopt;
  // A setting that is not a text leaves the value empty and goes on to the warning, since the two
  // returns below ask for a text.
  const std::string value = type == engine::Settings::Type::String ? settings.GetString(key) : std::string();
  // An empty text means no account and is not worth a warning.
  if (type == engine::Settings::Type::String && value.empty()) return std::nullopt;
  if (type == engine::Settings::Type::String && IsValidId(value)) return value;
  std::lock_guard lock(state.mutex);
  // The type comes first, so a refused text is remembered by type and value, but a number by its
  // type alone: changing one bad number to another of the same type does not warn again.
  const std::string seen = std::to_string(static_cast<int>(type)) + ":" + value;
  if (std::find(state.refused.begin(), state.refused.end(), seen) == state.refused.end()) {
    state.refused.push_back(seen);
    // The log gets the length of a refused text, not the text itself.
    engine::Log::Warning("the stored setting ", key, " (", settings.File().string(), ") is not a player id: it must be 1 to ",
                         G::DesktopAccountMaxLength, " letters, digits, '_' or '-' (",
                         type == engine::Settings::Type::String ? std::to_string(value.size()) + " characters given"
                                                                 : std::string("a number given"),
                         "); the desktop device signs in without an account");
  }
  return std::nullopt;
}

// --- The report file ---------------------------------------------------------------------------

fs::path StoreReportFile::Path(int age) {
  std::string name(G::ReportFile);
  // Age 0 is the file being written and has no suffix; age 2 ends in ".2". A higher age is an
  // older file.
  if (age > 0) name += "." + std::to_string(age);
  return engine::Paths::PersistentFolder() / name;
}

void StoreReportFile::Append(std::string_view kind, const std::string& payload) {
  // Shared by all calls in the process: the first failure is logged, later ones are silent, and
  // none reaches the caller.
  static bool warned = false;
  try {
    engine::OrderedJson line = engine::OrderedJson::object();
    using namespace std::chrono;
    line["time_ms"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    line["kind"] = std::string(kind);
    try {
      // Parsing nests a JSON payload as a value instead of an escaped text: {"a":1} is stored as
      // an object, while a bare hello is stored as the text "hello".
      line["payload"] = engine::OrderedJson::parse(payload);
    } catch (const std::exception&) {
      line["payload"] = payload;  // kept as a text when it is no JSON
    }
    std::string text = XJson::Dump(line) + "\n";
    const fs::path current = Path(0);
    std::error_code ec;
    const auto size = fs::exists(current, ec) ? fs::file_size(current, ec) : 0;
    // The new line counts towards the limit. An empty file is never rotated, so a single line
    // longer than the limit is still written instead of pushing the older files out.
    if (!ec && size > 0 && size + text.size() > G::ReportFileLimit) {
      fs::remove(Path(G::ReportFileCount - 1), ec);
      // Runs from old to new so that each target name is already free. With a count of 3, ".2" is
      // removed, ".1" becomes ".2" and the current file becomes ".1"; the other direction would
      // rename onto files not yet moved.
      for (int age = G::ReportFileCount - 2; age >= 0; --age)
        if (fs::exists(Path(age), ec)) fs::rename(Path(age), Path(age + 1), ec);
    } else if (!ec && size > 0) {
      // A line cut short by a crash is ended first, so it cannot swallow this one.
      std::ifstream in(current, std::ios::binary);
      in.seekg(-1, std::ios::end);
      // Starts as a line end, so if the last byte cannot be read no extra one is added.
      char last = '\n';
      if (in.get(last) && last != '\n') text.insert(text.begin(), '\n');
    }
    engine::AppendFile(current, text);
  } catch (const std::exception& e) {
    if (!warned) engine::Log::Warning("the store report file cannot be written: ", e.what());
    warned = true;
  }
}

std::vector<std::string> StoreReportFile::Last(size_t count) {
  std::vector<std::string> lines;
  // Goes from the oldest file to the current one, so the lines come out in the order they were
  // written.
  for (int age = G::ReportFileCount - 1; age >= 0; --age) {
    std::optional<std::string> text;
    try {
      text = engine::TryReadFile(Path(age));
    } catch (const std::exception&) {
      // A file that cannot be read costs only its own lines.
      continue;
    }
    if (!text) continue;
    size_t start = 0;
    while (start < text->size()) {
      const size_t end = text->find('\n', start);
      if (end == std::string::npos) break;  // the last line, cut short
      std::string line = text->substr(start, end - start);
      start = end + 1;
      try {
        // Parsed only as a test; the line is returned as it stands in the file. A fragment that
        // Append closed with a line end fails here and is skipped.
        if (!engine::Json::parse(line).is_object()) continue;
      } catch (const std::exception&) {
        continue;
      }
      lines.push_back(std::move(line));
    }
  }
  // Cuts from the front, where the oldest lines are: of five lines with a count of 2, the fourth
  // and fifth stay. The files are read whole whatever the count.
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

}  // namespace Orvex
