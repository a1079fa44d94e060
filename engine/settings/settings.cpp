#include "engine/settings/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"

namespace engine {

namespace {

// The store's frame ({"int": {}, "float": {}, "string": {}} with its indentation), bounded.
constexpr size_t kFrameBytes = 64;

// The length of `text` as a JSON string, its quotes included.
size_t QuotedBytes(std::string_view text) {
  size_t n = 2;
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t')
      n += 2;
    else if (c < 0x20)
      n += 6;  // \u00XX
    else
      n += 1;
  }
  return n;
}

// An upper bound on one entry's line in the file: indentation, the key, ": ", the value, a
// comma and a newline.
size_t EntryBytes(const std::string& key, const std::variant<int32_t, float, std::string>& value) {
  const size_t frame = 2 + QuotedBytes(key) + 2 + 2;
  if (const auto* text = std::get_if<std::string>(&value)) return frame + QuotedBytes(*text);
  return frame + 32;  // any int32 or float as JSON text
}

}  // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

Settings::Values Settings::ParseStore(std::string_view text, const std::string& source) {
  if (text.size() > kMaxFileBytes) throw FormatError(source + ": file too large");
  const Json doc = json::Parse(text, source);
  if (!doc.is_object()) throw FormatError(source + ": not an object");
  Values loaded;
  auto section = [&](const char* name) -> const Json* {
    auto it = doc.find(name);
    if (it == doc.end()) return nullptr;
      if (!it->is_object()) throw FormatError(std::string("\"") + name + "\" is not an object");
    return &*it;
  };
  if (const Json* ints = section("int")) {
    for (auto it = ints->begin(); it != ints->end(); ++it) {
      if (!it->is_number_integer()) throw FormatError("int \"" + it.key() + "\" is not an integer");
      const auto v = it->get<int64_t>();
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw FormatError("int \"" + it.key() + "\" is out of range");
      loaded[it.key()] = static_cast<int32_t>(v);
    }
  }
  if (const Json* floats = section("float")) {
    for (auto it = floats->begin(); it != floats->end(); ++it) {
      if (!it->is_number()) throw FormatError("float \"" + it.key() + "\" is not a number");
      loaded[it.key()] = static_cast<float>(it->get<double>());
    }
  }
  if (const Json* strings = section("string")) {
    for (auto it = strings->begin(); it != strings->end(); ++it) {
      if (!it->is_string()) throw FormatError("string \"" + it.key() + "\" is not a string");
      loaded[it.key()] = it->get<std::string>();
    }
  }
  return loaded;
}

void Settings::Load() {
  // Temporaries of this file that a killed write left behind; nothing else is touched.
  RemoveLeftoverTemporariesOf(file_);
  std::optional<std::string> text;
  try {
    // The read itself stops past the cap, whatever the file's size looked like.
    text = TryReadFile(file_, kMaxFileBytes);
    if (!text) return;
    values_ = ParseStore(*text, file_.filename().string());
    bytes_ = kFrameBytes;
    for (const auto& [key, value] : values_) bytes_ += EntryBytes(key, value);
  } catch (const FileAccessError& e) {
    // Not read at all (permission denied, another user's file, a folder or a pipe in its
    // place): nothing says it is damaged, so it stays where it is and the start stops.
    throw FileAccessError(std::string("the stored settings cannot be opened, and are left as they are: ") + e.what());
  } catch (const std::exception& e) {
    // Read and found damaged (not a store, past the cap) or cut by a disk error: kept aside,
    // and the game starts with defaults.
    try {
      MoveAside(file_, std::string("stored settings cannot be used (") + e.what() + ")");
    } catch (const std::exception& moveError) {
      // What cannot be kept aside must not be written over either.
      keepOff_ = true;
      Log::Warning("stored settings cannot be used and could not be kept aside (", moveError.what(),
                   "); starting with defaults, which are not written to \"", file_.string(), "\"");
    }
    values_.clear();
    bytes_ = kFrameBytes;
  }
}

void Settings::Put(const std::string& key, Value value) {
  const size_t added = EntryBytes(key, value);
  auto it = values_.find(key);
  const size_t removed = it == values_.end() ? 0 : EntryBytes(key, it->second);
  const size_t total = std::max(bytes_, kFrameBytes) - removed + added;
  if (total > kMaxFileBytes) {
    throw SettingsFullError("\"" + key + "\" was not stored: with its " + std::to_string(added) + " bytes \"" +
                            file_.filename().string() + "\" would grow to about " + std::to_string(total) +
                            " bytes, more than the " + std::to_string(kMaxFileBytes) +
                            " a start reads back; what is stored stays as it was");
  }
  bytes_ = total;
  if (it == values_.end())
    values_.emplace(key, std::move(value));
  else
    it->second = std::move(value);
  dirty_ = true;
}

bool Settings::Has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

Settings::Type Settings::TypeOf(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return Type::None;
  switch (it->second.index()) {
    case 0: return Type::Int;
    case 1: return Type::Float;
    default: return Type::String;
  }
}

void Settings::Delete(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  bytes_ -= std::min(bytes_, EntryBytes(key, it->second));
  values_.erase(it);
  dirty_ = true;
}

void Settings::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (!values_.empty()) dirty_ = true;
  values_.clear();
  bytes_ = kFrameBytes;
}

int32_t Settings::GetInt(std::string_view key, int32_t fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string Settings::GetString(std::string_view key, const std::string& fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void Settings::SetInt(const std::string& key, int32_t value) {
  std::lock_guard lock(mutex_);
  Put(key, value);
}

void Settings::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(mutex_);
  Put(key, value);
}

void Settings::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  Put(key, value);
}

void Settings::Flush() {
  std::string text;
  {
    std::lock_guard lock(mutex_);
    if (!dirty_ || keepOff_) return;
    Json doc = {{"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    for (const auto& [key, value] : values_) {
      switch (value.index()) {
        case 0: doc["int"][key] = std::get<int32_t>(value); break;
        case 1: {
          const float f = std::get<float>(value);
          // JSON has no NaN or infinity; such a value is stored as 0.
          doc["float"][key] = std::isfinite(f) ? static_cast<double>(f) : 0.0;
          break;
        }
        default: doc["string"][key] = std::get<std::string>(value); break;
      }
    }
    text = doc.dump(1);
    // Never a file a load would refuse: the values stay unsaved, the file as it was.
    if (text.size() > kMaxFileBytes) {
      throw SettingsFullError("\"" + file_.filename().string() + "\" would hold " + std::to_string(text.size()) +
                              " bytes, more than the " + std::to_string(kMaxFileBytes) +
                              " a start reads back: it was not written");
    }
    dirty_ = false;
  }
  try {
    WriteFileAtomic(file_, text);
  } catch (...) {
    std::lock_guard lock(mutex_);
    dirty_ = true;
    throw;
  }
}

void Settings::KeepOffDisk() {
  std::lock_guard lock(mutex_);
  keepOff_ = true;
}

bool Settings::HasUnsavedChanges() const {
  std::lock_guard lock(mutex_);
  return dirty_;
}

size_t Settings::Count() const {
  std::lock_guard lock(mutex_);
  return values_.size();
}

namespace {
std::unique_ptr<Settings>& StoredInstance() {
  static std::unique_ptr<Settings> instance;
  return instance;
}
std::mutex& StoredMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

Settings& Settings::Stored() {
  std::lock_guard lock(StoredMutex());
  auto& instance = StoredInstance();
  if (!instance) instance = std::make_unique<Settings>(Paths::PersistentFolder() / "settings.json");
  return *instance;
}

void Settings::ResetStored() {
  std::lock_guard lock(StoredMutex());
  StoredInstance().reset();
}

}  // namespace engine
