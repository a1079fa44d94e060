#include "platform/google/desktop_store_device.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_messages.h"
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

std::string Message(std::initializer_list<std::pair<std::string_view, std::string>> members) {
  engine::OrderedJson object = engine::OrderedJson::object();
  for (const auto& [key, value] : members) object[std::string(key)] = value;
  return XJson::Dump(object);
}

std::string First(const NativeArgs& args) { return args.empty() ? std::string() : args.front(); }

NativeResult Nothing(const NativeArgs&) { return {}; }

}  // namespace

void InstallDesktopStoreDevice() {
  auto activity = std::make_shared<engine::native::NativeObject>(std::string(G::PlayerClass));
  activity->Define(std::string(G::Login), [](const NativeArgs&) -> NativeResult {
    Answer(G::OnLoginSuc, std::string());
    Answer(G::OnLoginGoogleSuc, std::string());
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
    Answer(G::OnRemoteResult, std::string());
    return {};
  });
  activity->Define(std::string(G::GetNetworkType), [](const NativeArgs&) -> NativeResult {
    switch (engine::Device::Facts().reachability) {
      case engine::NetworkReachability::NotReachable: return std::string("no");
      case engine::NetworkReachability::ViaLocalAreaNetwork: return std::string("wifi");
      case engine::NetworkReachability::ViaCarrierDataNetwork: return std::string("4g");
    }
    return std::string("unknown");
  });
  activity->Define(std::string(G::IsEuRegion), [](const NativeArgs&) -> NativeResult { return false; });
  activity->Define(std::string(G::LoadArchive), [](const NativeArgs&) -> NativeResult {
    Answer(G::OnGameResult, Message({{G::KeyType, std::string(G::LoadMarker)}, {G::KeyState, "false"}}));
    return {};
  });
  activity->Define(std::string(G::SaveArchive), [](const NativeArgs&) -> NativeResult {
    Answer(G::OnGameResult, Message({{G::KeyType, std::string(G::SaveMarker)}, {G::KeyState, "false"}}));
    return {};
  });
  activity->Define(std::string(G::RequestPack), [](const NativeArgs& args) -> NativeResult {
    Answer(G::OnPadResult, Message({{G::KeyCode, std::string(G::PackUnavailableCode)},
                                    {G::KeyData, "[" + std::string(G::PackNamePrefix) + First(args) + "]"}}));
    return {};
  });
  activity->Define(std::string(G::GetPackPath), Nothing);  // no pack is ever delivered here
  for (std::string_view quiet : {G::ShowPrivacy, G::OpenNativeReview, G::OpenPhoneSettings, G::OpenWifiSettings,
                                 G::OpenStore, G::Vibrate, G::CancelPack, G::RemovePack})
    activity->Define(std::string(quiet), Nothing);

  auto player = std::make_shared<engine::native::NativeClass>(std::string(G::PlayerClass));
  player->DefineStaticField(std::string(G::ActivityField), activity);
  engine::native::NativeBridge::Current().Define(player);

  auto bridge = std::make_shared<engine::native::NativeObject>(std::string(G::AdBridgeClass));
  for (std::string_view ready : {G::IsRewardedVideoReady, G::IsNativeAdReady, G::IsTemplateAdReady, G::IsPatchAdReady})
    bridge->Define(std::string(ready), [](const NativeArgs&) -> NativeResult { return false; });
  for (std::string_view quiet : {G::ShowRewardedVideo, G::ShowInterstitial, G::ShowBanner, G::HideBanner,
                                 G::ShowNativeAd, G::HideNativeAd, G::ShowTemplateAd, G::HideTemplateAd,
                                 G::ShowPatchAd, G::HidePatchAd})
    bridge->Define(std::string(quiet), Nothing);
  auto adClass = std::make_shared<engine::native::NativeClass>(std::string(G::AdBridgeClass));
  adClass->DefineFactory(std::string(G::AdBridgeFactory), [bridge](const NativeArgs&) { return bridge; });
  engine::native::NativeBridge::Current().Define(adClass);
}

// --- The report file ---------------------------------------------------------------------------

fs::path StoreReportFile::Path(int age) {
  std::string name(G::ReportFile);
  if (age > 0) name += "." + std::to_string(age);
  return engine::Paths::PersistentFolder() / name;
}

void StoreReportFile::Append(std::string_view kind, const std::string& payload) {
  static bool warned = false;
  try {
    engine::OrderedJson line = engine::OrderedJson::object();
    using namespace std::chrono;
    line["time_ms"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    line["kind"] = std::string(kind);
    try {
      line["payload"] = engine::OrderedJson::parse(payload);
    } catch (const std::exception&) {
      line["payload"] = payload;  // kept as a text when it is no JSON
    }
    std::string text = XJson::Dump(line) + "\n";
    const fs::path current = Path(0);
    std::error_code ec;
    const auto size = fs::exists(current, ec) ? fs::file_size(current, ec) : 0;
    if (!ec && size > 0 && size + text.size() > G::ReportFileLimit) {
      fs::remove(Path(G::ReportFileCount - 1), ec);
      for (int age = G::ReportFileCount - 2; age >= 0; --age)
        if (fs::exists(Path(age), ec)) fs::rename(Path(age), Path(age + 1), ec);
    } else if (!ec && size > 0) {
      // A line cut short by a crash is ended first, so it cannot swallow this one.
      std::ifstream in(current, std::ios::binary);
      in.seekg(-1, std::ios::end);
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
  for (int age = G::ReportFileCount - 1; age >= 0; --age) {
    std::optional<std::string> text;
    try {
      text = engine::TryReadFile(Path(age));
    } catch (const std::exception&) {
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
        if (!engine::Json::parse(line).is_object()) continue;
      } catch (const std::exception&) {
        continue;
      }
      lines.push_back(std::move(line));
    }
  }
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

}  // namespace Orvex
