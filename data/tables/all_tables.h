#pragma once
// The 36 loaded tables, their registry by name, the typed finders and the link lookups
// through which a row names a row of another table.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/table_rows.h"

namespace Halden::Excel2Json::Export {

class AllTables {
 public:
#define TONERUN_TABLE_FIELD(member, record, shortName, byName) TableList##shortName member;
  TONERUN_TABLE_LIST(TONERUN_TABLE_FIELD)
#undef TONERUN_TABLE_FIELD

  // The tables by registry name (not part of the document). Points into this object.
  std::unordered_map<std::string, ITable*, TableTextHash, std::equal_to<>> Database;

  AllTables() = default;
  ~AllTables();
  AllTables(const AllTables&) = delete;
  AllTables& operator=(const AllTables&) = delete;

  // Parses a table document and initialises the result. TableDocumentError (an
  // engine::FormatError) names what is wrong: invalid JSON, a missing table, a row of the wrong
  // shape, or a key index that does not match the rows it indexes.
  static std::unique_ptr<AllTables> Build(std::string_view json);

  // Makes this the current instance (used by the static link operations) and fills Database.
  void Initialize();

  // The current instance, or null.
  static AllTables* Current() { return _instance; }

  // ---- Finders: FindTableXById for every table, FindTableXByName for all but localClip ----
#define TONERUN_FINDERS(member, record, shortName, byName)                      \
  const record& FindTable##shortName##ById(int32_t id) const {                  \
    return member(TableColumns::Id, id);                                        \
  }
  TONERUN_TABLE_LIST(TONERUN_FINDERS)
#undef TONERUN_FINDERS
#define TONERUN_FINDERS(member, record, shortName, byName)                      \
  TONERUN_WHEN_##byName(                                                        \
      const record& FindTable##shortName##ByName(std::string_view name) const { \
        return member(TableColumns::Name, name);                                \
      })
  TONERUN_TABLE_LIST(TONERUN_FINDERS)
#undef TONERUN_FINDERS
  const TableTutorialLevel& FindTableTutorialLevelBySongId(std::string_view songId) const {
    return TutorialLevel(TableColumns::SongId, songId);
  }

  // ---- Registry ----
  const ITable& GetTable(std::string_view table) const;
  bool HasTable(std::string_view table) const;
  const ITableValue& GetTableValue(std::string_view table, std::string_view column,
                                   int32_t key) const;
  const ITableValue& GetTableValue(std::string_view table, std::string_view column,
                                   std::string_view key) const;
  bool HasTableValue(std::string_view table, std::string_view column,
                     std::string_view key) const;

  // ---- Links ----
  // A blank text key (empty or white space only) is no link: null. An int key is never blank.
  const ITableValue* GetLinkTableValue(std::string_view table, std::string_view column,
                                       std::string_view key) const;
  const ITableValue* GetLinkTableValue(std::string_view table, std::string_view column,
                                       int32_t key) const;
  // One value per key, positions kept (a blank key leaves null at its index).
  std::vector<const ITableValue*> GetLinkTableValue(std::string_view table,
                                                    std::string_view column,
                                                    std::span<const int32_t> keys) const;
  std::vector<const ITableValue*> GetLinkTableValue(std::string_view table,
                                                    std::string_view column,
                                                    std::span<const std::string> keys) const;
  // As above, each value kept when it is a T and null otherwise.
  template <typename T>
  std::vector<const T*> GetLinkTableValue(std::string_view table, std::string_view column,
                                            std::span<const int32_t> keys) const {
    return Narrow<T>(GetLinkTableValue(table, column, keys));
  }
  template <typename T>
  std::vector<const T*> GetLinkTableValue(std::string_view table, std::string_view column,
                                            std::span<const std::string> keys) const {
    return Narrow<T>(GetLinkTableValue(table, column, keys));
  }

  // The same six forms on the current instance; TableStateError when there is none.
  static const ITableValue* GetLink(std::string_view table, std::string_view column,
                                    std::string_view key);
  static const ITableValue* GetLink(std::string_view table, std::string_view column,
                                    int32_t key);
  static std::vector<const ITableValue*> GetLink(std::string_view table, std::string_view column,
                                                 std::span<const int32_t> keys);
  static std::vector<const ITableValue*> GetLink(std::string_view table, std::string_view column,
                                                 std::span<const std::string> keys);
  template <typename T>
  static std::vector<const T*> GetLink(std::string_view table, std::string_view column,
                                         std::span<const int32_t> keys) {
    return RequireCurrent().GetLinkTableValue<T>(table, column, keys);
  }
  template <typename T>
  static std::vector<const T*> GetLink(std::string_view table, std::string_view column,
                                         std::span<const std::string> keys) {
    return RequireCurrent().GetLinkTableValue<T>(table, column, keys);
  }

  // A row's link property: the row named `name` in `table`, seen as T (null when blank or of
  // another type).
  template <typename T>
  static const T* LinkByName(std::string_view table, std::string_view name) {
    return dynamic_cast<const T*>(GetLink(table, TableColumns::Name, name));
  }

 private:
  template <typename T>
  static std::vector<const T*> Narrow(const std::vector<const ITableValue*>& values) {
    std::vector<const T*> out;
    out.reserve(values.size());
    for (const ITableValue* v : values) out.push_back(dynamic_cast<const T*>(v));
    return out;
  }
  static const AllTables& RequireCurrent();

  static inline AllTables* _instance = nullptr;
};

// True for an empty text or one of white space only.
bool IsBlankKey(std::string_view text);

}  // namespace Halden::Excel2Json::Export
