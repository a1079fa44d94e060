#pragma once
// The build configuration: which store channel this build serves, its version and build
// type, and the ids some channels need.
//
// It is one JSON document of the bundled content (resources/config/AppConfigAsset.json):
// an object whose members are the fields below by name, the enumerations by their members'
// names. A member left out keeps the value of a new configuration, except CHANNEL, which must
// be given; a member the configuration does not have is refused, so a misspelt name never
// leaves the build on another channel. The build's secrets (the two access tokens and the AES
// key) are never part of the bundled content: they are read from the secrets file of the
// persistent folder (its name is the stored setting "platform.secrets_file") and are empty
// when it is absent. They are never logged or printed.
//
// A configuration that is missing, not JSON, names an unknown channel or holds a member of the
// wrong type raises AppConfigError naming the file and the member; start-up stops on it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"
#include "platform/sdk/channel_vocabulary.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

class AppConfigError : public engine::FormatError {
 public:
  using engine::FormatError::FormatError;
};

struct AppConfigAsset {
  AppChannel CHANNEL = AppChannel::Tez;
  std::string BYTE_DANCE_VIDEO_AD_ID = std::string(SdkTexts::SharedDefault);
  std::string BYTE_DANCE_INTERS_AD_ID = std::string(SdkTexts::SharedDefault);
  std::string VERSION = std::string(SdkTexts::NewAssetVersion);
  BuildType BUILD_TYPE = BuildType::Release;
  std::string BUILD_DATE_TIME = std::string(SdkTexts::NewAssetBuildDateTime);
  int32_t BYTE_DANCE_ANDROID_CHANNEL_ID = -1;
  int32_t DOUYIN_TREL_CHANNEL_ID = -1;
  int32_t KUAISHOU_TREL_CHANNEL_ID = -1;
  bool KUAISHOU_GE_IS_ON = true;
  std::string KUAISHOU_GE_ACCESS_TOKEN = std::string(SdkTexts::SharedDefault);  // secret
  int32_t KUAISHOU_GE_VERSION = 1;
  bool BYTE_DANCE_GE_IS_ON = true;
  std::string BYTE_DANCE_GE_ACCESS_TOKEN = std::string(SdkTexts::SharedDefault);  // secret
  std::string BYTE_DANCE_GE_AES_KEY = std::string(SdkTexts::SharedDefault);       // secret
  int32_t BYTE_DANCE_GE_VERSION = 0;
  // Why the secrets file could not be used (its name and what is wrong, never its content);
  // empty when it was read or is absent. Only a reader of a secret fails then: the channels
  // that need none start as usual.
  std::string SecretsProblem;

  // The build's configuration, loaded from the bundled resources on first access and kept;
  // AppConfigError (every time) while it cannot be loaded.
  static std::shared_ptr<const AppConfigAsset> Instance();
  // Replaces the loaded configuration (tests, tools); nullptr: load again on next access.
  static void SetInstance(std::shared_ptr<const AppConfigAsset> asset);

  // The bundled configuration file.
  static std::filesystem::path ResourceFile();
  // The secrets file in the persistent folder.
  static std::filesystem::path SecretsFile();
  // Reads the configuration file and then the secrets file.
  static AppConfigAsset Load(const std::filesystem::path& configFile,
                             const std::filesystem::path& secretsFile);
  // Reads a configuration document (no secrets: those stay as a new configuration has them).
  static AppConfigAsset Parse(std::string_view text, std::string_view source);
  // Fills the three secrets from a secrets document; members left out read as empty.
  static void ParseSecrets(std::string_view text, std::string_view source, AppConfigAsset& into);

  // The fields' names in declaration order, and whether one is a secret.
  static std::vector<std::string_view> FieldNames();
  static bool IsSecretField(std::string_view name);
};

// The configuration's values, each read from AppConfigAsset::Instance() on every call (nothing
// is cached here). CHANNEL answers the run's override when one is set.
class AppConfig {
 public:
  static AppChannel CHANNEL();
  static std::string VERSION();
  static BuildType BUILD_TYPE();
  static std::string BUILD_DATE_TIME();
  static std::string BYTE_DANCE_VIDEO_AD_ID();
  static std::string BYTE_DANCE_INTERS_AD_ID();
  static int32_t BYTE_DANCE_ANDROID_CHANNEL_ID();
  static int32_t DOUYIN_TREL_CHANNEL_ID();
  static int32_t KUAISHOU_TREL_CHANNEL_ID();
  static bool KUAISHOU_GE_IS_ON();
  static std::string KUAISHOU_GE_ACCESS_TOKEN();
  static int32_t KUAISHOU_GE_VERSION();
  static bool BYTE_DANCE_GE_IS_ON();
  static std::string BYTE_DANCE_GE_ACCESS_TOKEN();
  static std::string BYTE_DANCE_GE_AES_KEY();
  static int32_t BYTE_DANCE_GE_VERSION();

  // A channel that replaces the configured one for this run (the command line's --channel);
  // nothing: the configured one again. The configuration must still load.
  static void OverrideChannel(std::optional<AppChannel> channel);
  static std::optional<AppChannel> ChannelOverride();
};

// The channel of that exact member name, if any.
std::optional<AppChannel> ParseAppChannel(std::string_view name);
// The members' names, comma-separated, for messages.
std::string AppChannelNames();

}  // namespace Orvex
