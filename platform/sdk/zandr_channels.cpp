/*
 * Maps the build's channel to a publisher id taken from a small JSON document that is loaded on
 * first need. GetChannelID loads the ids through LoadFromResources and Parse, keeps them in one
 * mutex-guarded State, and then picks the field for the channel. Loaded and SetInstance work on
 * that same state without loading anything. The ids are held as shared pointers to const, so a
 * caller can go on reading its copy after the lock is released.
 */
#include "platform/sdk/zandr_channels.h"

#include <array>
#include <mutex>
#include <system_error>

#include "engine/io/files.h"
#include "engine/io/log.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/x_json.h"

namespace Orvex {
namespace {

namespace fs = std::filesystem;
// Applied twice: to the file's size before it is read, and to the text inside Parse, which also
// covers callers that pass text directly.
constexpr size_t kMaxBytes = 64 * 1024;

// Pairs a field's spelling in the document with a pointer to the member, so one loop in Parse can
// fill whichever field a key names.
struct IdField {
  std::string_view name;
  int32_t ZandrChannels::*member;
};

// A new id field needs a row here, or Parse refuses its name as unknown, and a case in
// GetChannelID to be returned. The array's count must equal the number of rows: a spare entry
// would have an empty name and a null member pointer.
constexpr std::array<IdField, 11> kFields{{
    {"ByteDanceChannelID", &ZandrChannels::ByteDanceChannelID},
    {"DouyinTRELChannelID", &ZandrChannels::DouyinTRELChannelID},
    {"WechatChannelID", &ZandrChannels::WechatChannelID},
    {"WechatTRELChannelID", &ZandrChannels::WechatTRELChannelID},
    {"WechatASCChannelID", &ZandrChannels::WechatASCChannelID},
    {"OppoChannelID", &ZandrChannels::OppoChannelID},
    {"OppoASCChannelID", &ZandrChannels::OppoASCChannelID},
    {"OppoTRELChannelID", &ZandrChannels::OppoTRELChannelID},
    {"VivoChannelID", &ZandrChannels::VivoChannelID},
    {"VivoASCChannelID", &ZandrChannels::VivoASCChannelID},
    {"VivoTRELChannelID", &ZandrChannels::VivoTRELChannelID},
}};

struct State {
  std::mutex mutex;
  std::shared_ptr<const ZandrChannels> instance;
};
// A function-local static is built on the first call, and the language makes that safe when
// several threads arrive together.
State& TheState() {
  static State state;
  return state;
}

fs::path ResourceFile() {
  return engine::Paths::PackagedFolder() / std::string(SdkTexts::ResourcesFolder) /
         (std::string(ZandrChannels::LOAD_PATH) + std::string(SdkTexts::ResourceExtension));
}

// The ids from the bundled document; nullptr when there is none or it is broken.
std::shared_ptr<const ZandrChannels> LoadFromResources() {
  const fs::path file = ResourceFile();
  std::error_code ec;
  // The error_code form does not throw, so a file whose existence cannot be determined is treated
  // like an absent one: nullptr, with no warning.
  if (!fs::exists(file, ec)) return nullptr;
  try {
    if (fs::file_size(file) > kMaxBytes)
      throw engine::FormatError(file.string() + ": larger than a channel-id document can be");
    return std::make_shared<const ZandrChannels>(
        ZandrChannels::Parse(engine::ReadFile(file), file.string()));
  } catch (const std::exception& e) {
    // Failures from the size query, the read and Parse all end here, so a broken document costs a
    // warning and the caller sees the same nullptr as for an absent one.
    engine::Log::Warning("publisher channel ids not loaded, every id reads -1: ", e.what());
    return nullptr;
  }
}

}  // namespace

std::string ZandrChannels::ASSET_DATABASE_PATH() {
  return std::string(SdkTexts::ZandrChannelsDatabasePrefix) + std::string(LOAD_PATH) +
         std::string(SdkTexts::ZandrChannelsDatabaseSuffix);
}

// Stricter than the record reader in XJson: an unknown key throws, and so does null or a
// fractional number. A missing key leaves its field at -1, so {"OppoChannelID": 12} gives 12 there
// and -1 elsewhere, and an empty object is valid.
ZandrChannels ZandrChannels::Parse(std::string_view text, std::string_view source) {
  const std::string where(source);
  engine::Json doc;
  try {
    doc = XJson::Parse(text, kMaxBytes, 4);
  } catch (const JsonReadError& e) {
    throw engine::FormatError(where + ": " + e.what());
  }
  if (!doc.is_object()) throw engine::FormatError(where + ": expected an object of channel ids");
  ZandrChannels ids;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const IdField* field = nullptr;
    for (const IdField& f : kFields)
      if (f.name == it.key()) field = &f;
    if (!field) throw engine::FormatError(where + ": unknown field \"" + it.key() + "\"");
    const engine::Json& v = it.value();
    const bool whole = v.is_number_integer() || v.is_number_unsigned();
    // Unsigned values are compared as uint64_t, since a huge one would change if fetched as
    // signed. 2147483648 is refused and 2147483647 passes; once in range, the int64_t fetch and
    // the narrowing below lose nothing.
    if (!whole || (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                                          : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)))
      throw engine::FormatError(where + ": field \"" + it.key() + "\": expected a 32-bit whole number");
    ids.*(field->member) = static_cast<int32_t>(v.get<int64_t>());
  }
  return ids;
}

std::shared_ptr<const ZandrChannels> ZandrChannels::Loaded() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.instance;
}

// Swaps the pointer only; a thread that already copied the earlier one keeps those ids alive until
// it lets go.
void ZandrChannels::SetInstance(std::shared_ptr<const ZandrChannels> instance) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.instance = std::move(instance);
}

int32_t ZandrChannels::GetChannelID() {
  std::shared_ptr<const ZandrChannels> ids;
  {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    // Loading under the lock makes concurrent first callers wait for one load instead of each
    // reading the file. A failed load leaves the pointer null, so the next call tries again, and
    // warns again if the document is still broken.
    if (!s.instance) s.instance = LoadFromResources();
    // The copy keeps the ids alive after the lock is released, even if SetInstance replaces them
    // meanwhile.
    ids = s.instance;
  }
  if (!ids) return -1;
  // Platform variants of one channel share a field, as the two ByteDance and the two Douyin cases
  // do. A -1 can also come from the field itself, when the document omits it.
  switch (AppConfig::CHANNEL()) {
    case AppChannel::ByteDanceMiniGame:
    case AppChannel::ByteDanceMiniGameIOS: return ids->ByteDanceChannelID;
    case AppChannel::Douyin_TREL_Android:
    case AppChannel::Douyin_TREL_IOS: return ids->DouyinTRELChannelID;
    case AppChannel::WeChat: return ids->WechatChannelID;
    case AppChannel::WeChat_TREL: return ids->WechatTRELChannelID;
    case AppChannel::WeChat_ASC: return ids->WechatASCChannelID;
    case AppChannel::OppoMini: return ids->OppoChannelID;
    case AppChannel::Oppo_ASC: return ids->OppoASCChannelID;
    case AppChannel::Oppo_TREL: return ids->OppoTRELChannelID;
    case AppChannel::VivoMini: return ids->VivoChannelID;
    case AppChannel::Vivo_ASC: return ids->VivoASCChannelID;
    case AppChannel::Vivo_TREL: return ids->VivoTRELChannelID;
    default: return -1;
  }
}

}  // namespace Orvex
