#pragma once
// Facts about the device the game runs on. Read from the host at start, overridable as a
// whole (tests, and the command line's device options), so that rules that depend on the
// device (low-memory mode, the first language, network reachability) can be driven exactly.

#include <string>

namespace engine {

enum class SystemLanguage {
  Unknown,
  English,
  Chinese,  // Chinese without a script or region
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  Korean,
  French,
  German,
  Spanish,
  Portuguese,
  Russian,
  Italian,
  Thai,
  Vietnamese,
  Indonesian,
  Turkish,
  Arabic,
};

const char* SystemLanguageName(SystemLanguage language);

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

struct DeviceFacts {
  std::string platform = "Linux";
  std::string model = "headless";
  SystemLanguage language = SystemLanguage::English;
  int systemMemoryMB = 4096;
  int screenWidth = 1080;
  int screenHeight = 1920;
  float dpi = 440.f;
  NetworkReachability reachability = NetworkReachability::NotReachable;
  // The device's unique identifier as the platform reports it to the application: stable
  // across runs, the same for every caller. On a desktop host it is derived from the
  // machine's id and the application's name, so it never exposes the machine id itself.
  std::string uniqueIdentifier = "00000000000000000000000000000000";
};

class Device {
 public:
  static const DeviceFacts& Facts();
  static void Set(const DeviceFacts& facts);
  // Back to what the host reports.
  static void ResetToHost();
  // What the host reports: the language from LC_ALL / LC_MESSAGES / LANG, the memory from the
  // system, the identifier from the machine id (/etc/machine-id); the network counts as
  // unreachable (a headless run never goes online by itself).
  static DeviceFacts ReadHost();
  // "zh_CN.UTF-8" -> ChineseSimplified, "zh_TW" / "zh-Hant" -> ChineseTraditional, "zh" ->
  // Chinese; "C", "POSIX" and empty text say nothing: Unknown.
  static SystemLanguage LanguageFromLocale(const std::string& locale);
};

}  // namespace engine
