#pragma once
// The keyed table: rows in table order plus the key indexes that the document carries.
// Lookups cost two hash lookups and one array access; rows are handed out by reference and
// stay valid for as long as their tables (the loaded tables live for the whole run).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/table_errors.h"

namespace Halden::Excel2Json::Export {

// Marker base of every row record.
class ITableValue {
 public:
  virtual ~ITableValue() = default;
};

// Text keys looked up without building a std::string.
struct TableTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using IntKeyIndex = std::unordered_map<int32_t, int32_t>;
using StringKeyIndex = std::unordered_map<std::string, int32_t, TableTextHash, std::equal_to<>>;

class ITable {
 public:
  virtual ~ITable() = default;
  virtual bool Has(std::string_view column, std::string_view key) const = 0;
  virtual const ITableValue& Get(std::string_view column, std::string_view key) const = 0;
  virtual const ITableValue& Get(std::string_view column, int32_t key) const = 0;
  // The registry name the table was read under, for messages.
  virtual std::string_view TableName() const = 0;
  virtual size_t RowCount() const = 0;
};

template <typename T>
class ITableOf : public ITable {
 public:
  virtual const T& GetValue(std::string_view column, std::string_view key) const = 0;
  virtual const T& GetValue(std::string_view column, int32_t key) const = 0;
};

template <typename T>
class Table : public ITableOf<T> {
 public:
  std::vector<T> Data;
  std::unordered_map<std::string, IntKeyIndex, TableTextHash, std::equal_to<>> IntKeys;
  std::unordered_map<std::string, StringKeyIndex, TableTextHash, std::equal_to<>> StringKeys;

  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const T& GetValue(std::string_view column, std::string_view key) const override {
    auto col = StringKeys.find(column);
    if (col == StringKeys.end()) throw MissingColumn(column);
    auto it = col->second.find(key);
    if (it == col->second.end()) throw MissingKey(column, std::string(key));
    return Data[static_cast<size_t>(it->second)];
  }
  const T& GetValue(std::string_view column, int32_t key) const override {
    auto col = IntKeys.find(column);
    if (col == IntKeys.end()) throw MissingColumn(column);
    auto it = col->second.find(key);
    if (it == col->second.end()) throw MissingKey(column, std::to_string(key));
    return Data[static_cast<size_t>(it->second)];
  }
  bool Has(std::string_view column, std::string_view key) const override {
    auto col = StringKeys.find(column);
    return col != StringKeys.end() && col->second.find(key) != col->second.end();
  }
  bool Has(std::string_view column, int32_t key) const {
    auto col = IntKeys.find(column);
    return col != IntKeys.end() && col->second.find(key) != col->second.end();
  }
  const ITableValue& Get(std::string_view column, std::string_view key) const override {
    return GetValue(column, key);
  }
  const ITableValue& Get(std::string_view column, int32_t key) const override {
    return GetValue(column, key);
  }
  std::string_view TableName() const override { return name_; }
  size_t RowCount() const override { return Data.size(); }

  // Set by the reader; only messages use it.
  void SetTableName(std::string_view name) { name_ = name; }

 private:
  KeyNotFoundError MissingColumn(std::string_view column) const {
    return KeyNotFoundError("table '" + name_ + "' has no key column '" + std::string(column) +
                            "'");
  }
  KeyNotFoundError MissingKey(std::string_view column, const std::string& key) const {
    return KeyNotFoundError("table '" + name_ + "' has no row with " + std::string(column) +
                            " '" + key + "'");
  }

  std::string name_;
};

}  // namespace Halden::Excel2Json::Export
