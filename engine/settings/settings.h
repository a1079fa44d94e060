#pragma once
// The stored settings: small int32, float and string values by key, kept on the device.
//
// Values are readable at once after a write; they reach the disk only on Flush, which
// replaces the file atomically. A key holds one type at a time: writing another type
// replaces the value. A store file that cannot be read or parsed is moved aside with a warning
// and the store starts empty; the program goes on. Loading removes the temporaries of the
// store file that killed writes left.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Settings {
 public:
  enum class Type { None, Int, Float, String };

  // Opens (reads) the store kept in `file`; the file need not exist.
  explicit Settings(std::filesystem::path file);

  bool Has(const std::string& key) const;
  Type TypeOf(const std::string& key) const;
  void Delete(const std::string& key);
  void DeleteAll();

  // A missing key, or one holding another type, gives the fallback.
  int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.f) const;
  std::string GetString(const std::string& key, const std::string& fallback = {}) const;
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  // Writes the values to disk if anything changed since the last flush.
  void Flush();
  bool HasUnsavedChanges() const;
  const std::filesystem::path& File() const { return file_; }
  size_t Count() const;

  // The process's store, in the persistent folder ("settings.json"), opened on first use.
  static Settings& Stored();
  // Drops the process's store without flushing; the next Stored() reopens it from the
  // current persistent folder (tests, and a change of --data-dir before start-up).
  static void ResetStored();

  // Upper bound on a store file; a larger file counts as corrupt.
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

 public:
  using Value = std::variant<int32_t, float, std::string>;
  // The values a store file's text holds, as a load reads them; FormatError naming `source`
  // when it is not a store.
  static std::map<std::string, Value> ParseStore(std::string_view text, const std::string& source);

 private:
  void Load();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  // The file could not be used nor kept aside: this store never writes over it.
  bool keepOff_ = false;
};

}  // namespace engine
