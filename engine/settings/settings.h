#pragma once
// The stored settings: small int32, float and string values by key, kept on the device.
//
// Values are readable at once after a write; they reach the disk only on Flush, which
// replaces the file atomically. A key holds one type at a time: writing another type
// replaces the value. A store file that was read and found damaged (not a store, or larger
// than kMaxFileBytes) is moved aside with a warning and the store starts empty; the program
// goes on. One that may not be opened at all (permission denied, a folder or a pipe in its
// place) is left where it is and the store's opening fails with engine::FileAccessError naming
// it. A write that would make the file larger than a load reads back is refused
// (SettingsFullError) and changes nothing. Loading removes the temporaries of the store file
// that killed writes left.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A write refused because the store file would grow past what a load reads back: the message
// names the key, the sizes and the file; nothing was changed.
class SettingsFullError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Settings {
 public:
  enum class Type { None, Int, Float, String };

  // Opens (reads) the store kept in `file`; the file need not exist.
  explicit Settings(std::filesystem::path file);

  // The readers take a view: a key text is looked up without being copied.
  bool Has(std::string_view key) const;
  Type TypeOf(std::string_view key) const;
  void Delete(const std::string& key);
  void DeleteAll();

  // A missing key, or one holding another type, gives the fallback.
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.f) const;
  std::string GetString(std::string_view key, const std::string& fallback = {}) const;
  // SettingsFullError when the store would outgrow kMaxFileBytes; the key keeps its value.
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  // Writes the values to disk if anything changed since the last flush.
  void Flush();
  bool HasUnsavedChanges() const;
  // From now on Flush writes nothing: a run that only reads its data folder keeps its changes
  // in memory.
  void KeepOffDisk();
  const std::filesystem::path& File() const { return file_; }
  size_t Count() const;

  // The process's store, in the persistent folder ("settings.json"), opened on first use.
  static Settings& Stored();
  // Drops the process's store without flushing; the next Stored() reopens it from the
  // current persistent folder (tests, and a change of --data-dir before start-up).
  static void ResetStored();

  // Upper bound on a store file; a larger file counts as corrupt, and no write makes one.
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

 public:
  using Value = std::variant<int32_t, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;
  // The values a store file's text holds, as a load reads them; FormatError naming `source`
  // when it is not a store.
  static Values ParseStore(std::string_view text, const std::string& source);

 private:
  void Load();
  // Stores `value` under `key` (the lock held), refusing what would outgrow the file.
  void Put(const std::string& key, Value value);

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  Values values_;
  bool dirty_ = false;
  // An upper bound on the size of the file the values make (what Flush writes).
  size_t bytes_ = 0;
  // The file could not be used nor kept aside: this store never writes over it.
  bool keepOff_ = false;
};

}  // namespace engine
