/*
 * Loads the build configuration from two JSON files, checks it member by member and hands out its
 * values. Instance() runs Load on first use: the bundled file goes through Parse, then the secrets
 * file through ParseSecrets into the same asset. Both parsers look names up in the table of
 * Fields(), which ties a JSON name to a struct member and marks the secrets. Errors of the bundled
 * file are thrown, those of the secrets file are kept in SecretsProblem until a secret is asked
 * for. The loaded asset and the channel override share one mutex-guarded State.
 */
#include "platform/sdk/app_config.h"

#include <array>
#include <mutex>
#include <system_error>
#include <variant>

#include "engine/assets/manifest.h"
#include "engine/io/files.h"
#include "engine/settings/settings.h"
#include "platform/sdk/x_json.h"

namespace Orvex {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// A configuration is a few hundred bytes; anything near this is not one.
constexpr size_t kMaxConfigBytes = 64 * 1024;

using Member = std::variant<AppChannel AppConfigAsset::*, BuildType AppConfigAsset::*,
                            std::string AppConfigAsset::*, int32_t AppConfigAsset::*,
                            bool AppConfigAsset::*>;

// Ties a document's member name to the struct field it fills. The type held by `member` decides
// which check ReadField applies, and a `secret` field is refused by Parse and accepted by
// ParseSecrets alone.
struct FieldEntry {
  std::string_view name;
  Member member;
  bool secret = false;
};

// The fields in declaration order: the document's members, the secrets among them.
const std::array<FieldEntry, 16>& Fields() {
  // SecretsProblem is not listed, so a document naming it is refused as an unknown field. A new
  // field needs its row here and a larger array size; a secret one must be a std::string and also
  // needs clearing in ParseSecrets and Load.
  static const std::array<FieldEntry, 16> fields{{
      {"CHANNEL", &AppConfigAsset::CHANNEL},
      {"BYTE_DANCE_VIDEO_AD_ID", &AppConfigAsset::BYTE_DANCE_VIDEO_AD_ID},
      {"BYTE_DANCE_INTERS_AD_ID", &AppConfigAsset::BYTE_DANCE_INTERS_AD_ID},
      {"VERSION", &AppConfigAsset::VERSION},
      {"BUILD_TYPE", &AppConfigAsset::BUILD_TYPE},
      {"BUILD_DATE_TIME", &AppConfigAsset::BUILD_DATE_TIME},
      {"BYTE_DANCE_ANDROID_CHANNEL_ID", &AppConfigAsset::BYTE_DANCE_ANDROID_CHANNEL_ID},
      {"DOUYIN_TREL_CHANNEL_ID", &AppConfigAsset::DOUYIN_TREL_CHANNEL_ID},
      {"KUAISHOU_TREL_CHANNEL_ID", &AppConfigAsset::KUAISHOU_TREL_CHANNEL_ID},
      {"KUAISHOU_GE_IS_ON", &AppConfigAsset::KUAISHOU_GE_IS_ON},
      {"KUAISHOU_GE_ACCESS_TOKEN", &AppConfigAsset::KUAISHOU_GE_ACCESS_TOKEN, true},
      {"KUAISHOU_GE_VERSION", &AppConfigAsset::KUAISHOU_GE_VERSION},
      {"BYTE_DANCE_GE_IS_ON", &AppConfigAsset::BYTE_DANCE_GE_IS_ON},
      {"BYTE_DANCE_GE_ACCESS_TOKEN", &AppConfigAsset::BYTE_DANCE_GE_ACCESS_TOKEN, true},
      {"BYTE_DANCE_GE_AES_KEY", &AppConfigAsset::BYTE_DANCE_GE_AES_KEY, true},
      {"BYTE_DANCE_GE_VERSION", &AppConfigAsset::BYTE_DANCE_GE_VERSION},
  }};
  return fields;
}

const FieldEntry* FindField(std::string_view name) {
  for (const FieldEntry& f : Fields())
    if (f.name == name) return &f;
  return nullptr;
}

std::string SecretNames() {
  std::string out;
  for (const FieldEntry& f : Fields())
    if (f.secret) out += (out.empty() ? "" : ", ") + std::string(f.name);
  return out;
}

[[noreturn]] void Fail(std::string_view source, std::string_view what) {
  throw AppConfigError(std::string(source) + ": " + std::string(what));
}

[[noreturn]] void FailField(std::string_view source, std::string_view field, std::string_view what) {
  Fail(source, "field \"" + std::string(field) + "\": " + std::string(what));
}

template <typename E>
std::string MemberNames() {
  std::string out;
  for (const auto& e : Halden::EnumTraits<E>::kEntries)
    out += (out.empty() ? "" : ", ") + std::string(e.name);
  return out;
}

void ReadField(const Json& value, const FieldEntry& entry, std::string_view source,
               AppConfigAsset& into) {
  const std::string_view name = entry.name;
  // The visitor is instantiated for each alternative of Member, and M, the type of the field
  // pointed at, selects the branch. A type added to Member needs a branch of its own, since
  // without one the value would be accepted and the field left as it was.
  std::visit(
      [&](auto member) {
        using M = std::remove_reference_t<decltype(into.*member)>;
        if constexpr (std::is_same_v<M, AppChannel>) {
          if (!value.is_string())
            FailField(source, name, std::string("expected a channel name, found ") +
                                        json_detail::KindOf(value));
          const auto& text = value.get_ref<const std::string&>();
          auto channel = ParseAppChannel(text);
          if (!channel)
            FailField(source, name, "unknown channel \"" + text + "\" (the channels are " +
                                        AppChannelNames() + ")");
          into.*member = *channel;
        } else if constexpr (std::is_same_v<M, BuildType>) {
          if (!value.is_string())
            FailField(source, name, std::string("expected a build type, found ") +
                                        json_detail::KindOf(value));
          const auto& text = value.get_ref<const std::string&>();
          auto type = Halden::EnumParse<BuildType>(text);
          if (!type)
            FailField(source, name, "unknown build type \"" + text + "\" (the types are " +
                                        MemberNames<BuildType>() + ")");
          into.*member = *type;
        } else if constexpr (std::is_same_v<M, std::string>) {
          if (!value.is_string())
            FailField(source, name, std::string("expected a text, found ") + json_detail::KindOf(value));
          into.*member = value.get<std::string>();
        } else if constexpr (std::is_same_v<M, int32_t>) {
          // A number written with a fraction, such as 3.0, is a float to the JSON library and is
          // refused.
          const bool whole = value.is_number_integer() || value.is_number_unsigned();
          if (!whole)
            FailField(source, name, std::string("expected a whole number, found ") +
                                        json_detail::KindOf(value));
          // The unsigned case is compared as uint64_t because reading it as int64_t could wrap:
          // 18446744073709551615 would turn into -1 and pass. So 3000000000 is refused for
          // exceeding 2147483647, while -5 takes the signed test and is stored.
          if (value.is_number_unsigned() ? value.get<uint64_t>() > INT32_MAX
                                         : (value.get<int64_t>() < INT32_MIN ||
                                            value.get<int64_t>() > INT32_MAX))
            FailField(source, name, "the number " + value.dump() + " is out of range");
          into.*member = static_cast<int32_t>(value.get<int64_t>());
        } else if constexpr (std::is_same_v<M, bool>) {
          if (!value.is_boolean())
            FailField(source, name, std::string("expected true or false, found ") +
                                        json_detail::KindOf(value));
          into.*member = value.get<bool>();
        }
      },
      entry.member);
}

// The file's bytes; nothing when it does not exist. AppConfigError when it cannot be read or
// is larger than a configuration can be.
std::optional<std::string> ReadBounded(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  const auto size = fs::file_size(file, ec);
  if (ec) Fail(file.string(), "cannot be read: " + ec.message());
  // The size is checked before the content is read, so an oversized file is not loaded first;
  // exactly 65536 bytes still pass.
  if (size > kMaxConfigBytes)
    Fail(file.string(), "is " + std::to_string(size) + " bytes, more than a configuration can be");
  try {
    return engine::ReadFile(file);
  } catch (const engine::IoError& e) {
    Fail(file.string(), std::string("cannot be read: ") + e.what());
  }
}

// `instance` is null until the first successful load. `channelOverride` is kept apart from it, so
// replacing the configuration leaves the override in force. Both are touched only under `mutex`.
struct State {
  std::mutex mutex;
  std::shared_ptr<const AppConfigAsset> instance;
  std::optional<AppChannel> channelOverride;
};
State& TheState() {
  static State state;
  return state;
}

}  // namespace

std::optional<AppChannel> ParseAppChannel(std::string_view name) {
  return Halden::EnumParse<AppChannel>(name);
}

std::string AppChannelNames() { return MemberNames<AppChannel>(); }

AppConfigAsset AppConfigAsset::Parse(std::string_view text, std::string_view source) {
  if (text.size() > kMaxConfigBytes)
    Fail(source, "is " + std::to_string(text.size()) + " bytes, more than a configuration can be");
  Json doc;
  try {
    doc = XJson::Parse(text, kMaxConfigBytes, 4);
  } catch (const JsonReadError& e) {
    Fail(source, e.what());
  }
  if (!doc.is_object())
    Fail(source, std::string("expected an object of configuration fields, found ") +
                     json_detail::KindOf(doc));
  AppConfigAsset asset;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const FieldEntry* entry = FindField(it.key());
    // A document with "CHANEL" fails here as an unknown field, before the check for a missing
    // CHANNEL below is reached.
    if (!entry) Fail(source, "unknown field \"" + it.key() + "\"");
    // The message names the field and leaves its value out, so a misplaced secret is not repeated
    // in it.
    if (entry->secret)
      FailField(source, entry->name,
                "is a secret and is never part of the bundled content; it belongs in the "
                "secrets file of the data folder");
    ReadField(it.value(), *entry, source, asset);
  }
  if (!doc.contains("CHANNEL")) FailField(source, "CHANNEL", "missing (the build's channel must be named)");
  return asset;
}

void AppConfigAsset::ParseSecrets(std::string_view text, std::string_view source,
                                  AppConfigAsset& into) {
  // Nothing of the file's content may reach a message: its errors name places, never text.
  Json doc;
  // Json::parse is called directly and its own message dropped, because the library's parse errors
  // can quote the text they stopped at; only the byte position is passed on. parse_error derives
  // from Json::exception, so it has to be caught first.
  try {
    if (text.size() > kMaxConfigBytes) Fail(source, "is larger than a secrets file can be");
    engine::CheckJsonDepth(text, source, 2);
    doc = Json::parse(text.begin(), text.end());
  } catch (const engine::AssetError&) {
    Fail(source, "is not an object of texts");
  } catch (const Json::parse_error& e) {
    Fail(source, "is not JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const Json::exception&) {
    Fail(source, "is not JSON (a number out of range)");
  }
  if (!doc.is_object()) Fail(source, "is not an object of texts");
  // Emptied before the loop, so a secret the document leaves out reads as empty and not as the
  // default a new configuration has.
  into.KUAISHOU_GE_ACCESS_TOKEN.clear();
  into.BYTE_DANCE_GE_ACCESS_TOKEN.clear();
  into.BYTE_DANCE_GE_AES_KEY.clear();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const FieldEntry* entry = FindField(it.key());
    if (!entry || !entry->secret)
      Fail(source, "holds a member other than the secrets (" + SecretNames() + ")");
    if (!it.value().is_string()) FailField(source, entry->name, "expected a text");
    // A failure on a later member leaves the earlier ones already stored in `into`; Load clears
    // them in that case. std::get relies on the secret rows of the table pointing at std::string
    // fields, and would throw for another type.
    into.*std::get<std::string AppConfigAsset::*>(entry->member) = it.value().get<std::string>();
  }
}

std::vector<std::string_view> AppConfigAsset::FieldNames() {
  std::vector<std::string_view> out;
  for (const FieldEntry& f : Fields()) out.push_back(f.name);
  return out;
}

bool AppConfigAsset::IsSecretField(std::string_view name) {
  const FieldEntry* entry = FindField(name);
  return entry && entry->secret;
}

fs::path AppConfigAsset::ResourceFile() {
  return engine::Paths::PackagedFolder() / std::string(SdkTexts::ResourcesFolder) /
         (std::string(SdkTexts::AppConfigResourcePath) + std::string(SdkTexts::ResourceExtension));
}

fs::path AppConfigAsset::SecretsFile() {
  std::string name = engine::Settings::Stored().GetString(std::string(SdkTexts::SecretsFileSetting),
                                                          std::string(SdkTexts::SecretsFileDefault));
  // Covers a setting stored as empty text, which would otherwise name no file.
  if (name.empty()) name = std::string(SdkTexts::SecretsFileDefault);
  // The setting names a file of the persistent folder, never a path elsewhere.
  return engine::Paths::PersistentFolder() / engine::SafeFileName(name);
}

AppConfigAsset AppConfigAsset::Load(const fs::path& configFile, const fs::path& secretsFile) {
  const auto text = ReadBounded(configFile);
  if (!text) Fail(configFile.string(), "missing: the build configuration must be part of the content");
  AppConfigAsset asset = Parse(*text, configFile.string());
  std::optional<std::string> secrets;
  try {
    secrets = ReadBounded(secretsFile);
    if (secrets) ParseSecrets(*secrets, secretsFile.string(), asset);
  } catch (const AppConfigError& e) {
    // An unusable secrets file does not stop the load: the reason is kept for Secret() to throw
    // later, and resetting `secrets` sends this case through the same clearing as an absent file.
    asset.SecretsProblem = e.what();
    secrets.reset();
  }
  if (!secrets) {
    // Needed after a ParseSecrets that stopped halfway, and also when the file is absent, where
    // the fields still hold the defaults Parse left in them.
    asset.KUAISHOU_GE_ACCESS_TOKEN.clear();
    asset.BYTE_DANCE_GE_ACCESS_TOKEN.clear();
    asset.BYTE_DANCE_GE_AES_KEY.clear();
  }
  return asset;
}

std::shared_ptr<const AppConfigAsset> AppConfigAsset::Instance() {
  State& s = TheState();
  // The lock is held during the load, so threads arriving together wait and share one result. The
  // mutex is not recursive: nothing Load calls may come back to Instance() or ChannelOverride().
  // If Load throws, `instance` stays null and the next call tries again.
  std::lock_guard lock(s.mutex);
  if (!s.instance)
    s.instance = std::make_shared<const AppConfigAsset>(Load(ResourceFile(), SecretsFile()));
  return s.instance;
}

void AppConfigAsset::SetInstance(std::shared_ptr<const AppConfigAsset> asset) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // Holders of the previous asset keep it alive through their own shared_ptr; later Instance()
  // calls see the new one.
  s.instance = std::move(asset);
}

namespace {
// A secret of the loaded configuration; AppConfigError when the secrets file was unusable.
std::string Secret(std::string AppConfigAsset::*field) {
  auto asset = AppConfigAsset::Instance();
  // Checked on each read of a secret, so that an unusable file is not mistaken for an empty
  // secret. An absent file sets no problem and yields the empty text.
  if (!asset->SecretsProblem.empty()) throw AppConfigError(asset->SecretsProblem);
  return (*asset).*field;
}
}  // namespace

AppChannel AppConfig::CHANNEL() {
  // Loaded before the override is looked at, so a broken configuration fails even when a channel
  // is forced. The two calls lock one after the other, never nested.
  auto asset = AppConfigAsset::Instance();
  if (auto o = ChannelOverride()) return *o;
  return asset->CHANNEL;
}
// Returned by value: the asset may be released once this call's shared_ptr is gone, if SetInstance
// has replaced it meanwhile.
std::string AppConfig::VERSION() { return AppConfigAsset::Instance()->VERSION; }
BuildType AppConfig::BUILD_TYPE() { return AppConfigAsset::Instance()->BUILD_TYPE; }
std::string AppConfig::BUILD_DATE_TIME() { return AppConfigAsset::Instance()->BUILD_DATE_TIME; }
std::string AppConfig::BYTE_DANCE_VIDEO_AD_ID() { return AppConfigAsset::Instance()->BYTE_DANCE_VIDEO_AD_ID; }
std::string AppConfig::BYTE_DANCE_INTERS_AD_ID() { return AppConfigAsset::Instance()->BYTE_DANCE_INTERS_AD_ID; }
int32_t AppConfig::BYTE_DANCE_ANDROID_CHANNEL_ID() { return AppConfigAsset::Instance()->BYTE_DANCE_ANDROID_CHANNEL_ID; }
int32_t AppConfig::DOUYIN_TREL_CHANNEL_ID() { return AppConfigAsset::Instance()->DOUYIN_TREL_CHANNEL_ID; }
int32_t AppConfig::KUAISHOU_TREL_CHANNEL_ID() { return AppConfigAsset::Instance()->KUAISHOU_TREL_CHANNEL_ID; }
bool AppConfig::KUAISHOU_GE_IS_ON() { return AppConfigAsset::Instance()->KUAISHOU_GE_IS_ON; }
std::string AppConfig::KUAISHOU_GE_ACCESS_TOKEN() { return Secret(&AppConfigAsset::KUAISHOU_GE_ACCESS_TOKEN); }
int32_t AppConfig::KUAISHOU_GE_VERSION() { return AppConfigAsset::Instance()->KUAISHOU_GE_VERSION; }
bool AppConfig::BYTE_DANCE_GE_IS_ON() { return AppConfigAsset::Instance()->BYTE_DANCE_GE_IS_ON; }
std::string AppConfig::BYTE_DANCE_GE_ACCESS_TOKEN() { return Secret(&AppConfigAsset::BYTE_DANCE_GE_ACCESS_TOKEN); }
std::string AppConfig::BYTE_DANCE_GE_AES_KEY() { return Secret(&AppConfigAsset::BYTE_DANCE_GE_AES_KEY); }
int32_t AppConfig::BYTE_DANCE_GE_VERSION() { return AppConfigAsset::Instance()->BYTE_DANCE_GE_VERSION; }

void AppConfig::OverrideChannel(std::optional<AppChannel> channel) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.channelOverride = channel;
}

std::optional<AppChannel> AppConfig::ChannelOverride() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.channelOverride;
}

}  // namespace Orvex
