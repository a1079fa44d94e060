#pragma once
// Loading the configuration tables: the loader settings and TableHelper, which holds the
// loaded tables for the rest of the run.

#include <memory>
#include <string>
#include <string_view>

#include "data/tables/all_tables.h"
#include "engine/routine/task.h"

namespace HaldenTableTool {

enum class LoadMode : int32_t { Resource = 0, Addressable = 1 };
enum class JsonFileType : int32_t { Json = 0, Base64 = 1 };

class Config {
 public:
  static inline HaldenTableTool::LoadMode LoadMode = HaldenTableTool::LoadMode::Resource;
  static inline JsonFileType FileType = JsonFileType::Json;
  static inline std::string Address =
      std::string(Halden::Excel2Json::Export::TableTexts::DefaultAddress);
};

}  // namespace HaldenTableTool

namespace Halden::Excel2Json::Export {

class TableHelper {
 public:
  // The loaded tables. When none are loaded and the game is running (an engine exists), loads
  // them first; otherwise TableStateError.
  static class AllTables& AllTables();

  // Loads the document from the packaged content, once; later calls do nothing.
  static void Build();
  // The same, finishing on the main loop in a later frame (needs a running engine).
  static engine::Task<void> BuildAsync();
  // Parses a document text (Base64 of its UTF-8 bytes when `base64`) and makes it the loaded
  // tables, replacing any loaded before. On any error nothing changes.
  static void CreateAllTable(std::string_view json, bool base64);
  // An authoring hook: nothing to do in the running game.
  static void LoadFromAssetDatabase() {}

  static bool IsLoaded() { return _allTables != nullptr; }
  // The document's path in the packaged content folder.
  static std::string ResourceFilePath();
  // Decodes a Base64 document into its JSON text; TableDocumentError when it is not Base64.
  static std::string DecodeBase64Document(std::string_view text);

  // Forgets the loaded tables (tests and tools that load another document). Tables replaced
  // or forgotten stay alive until the process ends, since their rows are handed out by
  // reference.
  static void Unload();

 private:
  static void CheckSettings();
  static inline class AllTables* _allTables = nullptr;
};

}  // namespace Halden::Excel2Json::Export
