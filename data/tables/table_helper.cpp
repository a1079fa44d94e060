/*
 * Loads the table document and publishes it as the current table set. Build reads it at once,
 * BuildAsync posts the same read to the engine's main loop, and both end in CreateAllTable, which
 * parses first and switches the current set only on success. The raw pointer _allTables marks the
 * current set, while LoadedSets owns every set loaded so far.
 */
#include "data/tables/table_helper.h"

#include <mutex>
#include <vector>

#include "data/tables/table_document.h"
#include "engine/core/engine.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"

namespace Halden::Excel2Json::Export {
namespace {

// Every table set ever loaded, kept until the process ends: rows are handed out by
// reference, so replacing the tables must not free rows a caller still holds.
std::vector<std::unique_ptr<class AllTables>>& LoadedSets() {
  static std::vector<std::unique_ptr<class AllTables>> sets;
  return sets;
}

bool IsBlankText(std::string_view text) { return IsBlankKey(text); }

}  // namespace

class AllTables& TableHelper::AllTables() {
  // Build either sets _allTables or throws its own error, so the throw below is reached only when
  // no engine exists.
  if (!_allTables && engine::Engine::CurrentOrNull() != nullptr) Build();
  if (_allTables) return *_allTables;
  throw TableStateError(std::string(TableTexts::NotLoaded));
}

std::string TableHelper::ResourceFilePath() {
  return (engine::Paths::PackagedFolder() / std::string(TableTexts::ResourcePath)).string();
}

void TableHelper::CheckSettings() {
  using HaldenTableTool::Config;
  using HaldenTableTool::JsonFileType;
  // The file type is checked only for Addressable mode with a blank address. In Resource mode a
  // value such as 2 passes and the text is read as plain JSON.
  if (IsBlankText(Config::Address) && Config::LoadMode == HaldenTableTool::LoadMode::Addressable &&
      Config::FileType != JsonFileType::Json && Config::FileType != JsonFileType::Base64)
    throw TableArgumentOutOfRangeError("HaldenTableTool::Config::FileType is out of range");
}

void TableHelper::Build() {
  using HaldenTableTool::Config;
  if (_allTables) return;
  CheckSettings();
  switch (Config::LoadMode) {
    case HaldenTableTool::LoadMode::Resource: {
      const std::string path = ResourceFilePath();
      std::string text;
      try {
        // Only the read is inside the try: a missing file becomes a TableStateError, while parse
        // errors from CreateAllTable keep their own type.
        text = engine::ReadFile(path);
      } catch (const engine::IoError& e) {
        throw TableStateError("cannot read the table document " + path + ": " + e.what());
      }
      CreateAllTable(text, Config::FileType == HaldenTableTool::JsonFileType::Base64);
      return;
    }
    case HaldenTableTool::LoadMode::Addressable:
      throw TableStateError(std::string(TableTexts::NoAddressableLoader));
  }
  // Reached when LoadMode holds a number that is no enumerator, such as 2.
  throw TableArgumentOutOfRangeError("HaldenTableTool::Config::LoadMode is out of range");
}

engine::Task<void> TableHelper::BuildAsync() {
  using HaldenTableTool::Config;
  if (_allTables) return engine::Task<void>::Completed();
  // Bad settings are delivered through the task instead of being thrown, so a caller handles
  // failures of the settings and of the read in one place.
  try {
    CheckSettings();
    if (Config::LoadMode != HaldenTableTool::LoadMode::Resource)
      throw TableStateError(std::string(TableTexts::NoAddressableLoader));
  } catch (...) {
    return engine::Task<void>::FromError(std::current_exception());
  }
  // The read is handed to the main loop and completes in a later frame.
  engine::TaskSource<void> source;
  // File type and path are fixed now; changing Config before the posted read runs has no effect on
  // it.
  const bool base64 = Config::FileType == HaldenTableTool::JsonFileType::Base64;
  const std::string path = ResourceFilePath();
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (!engine)
    return engine::Task<void>::FromError(std::make_exception_ptr(
        TableStateError("loading the tables asynchronously needs a running engine")));
  // The lambda outlives this call, so it captures by value.
  engine->Post([source, base64, path]() mutable {
    try {
      // Checked again because AllTables or another BuildAsync may have loaded the tables since the
      // post; the task then completes without reading.
      if (!_allTables) {
        std::string text;
        try {
          text = engine::ReadFile(path);
        } catch (const engine::IoError& e) {
          throw TableStateError("cannot read the table document " + path + ": " + e.what());
        }
        CreateAllTable(text, base64);
      }
      source.SetResult();
    } catch (...) {
      source.SetError(std::current_exception());
    }
  });
  return source.GetTask();
}

std::string TableHelper::DecodeBase64Document(std::string_view text) {
  auto bytes = engine::digest::Base64Decode(text);
  if (!bytes) throw TableDocumentError("the table document is not valid Base64");
  return *bytes;
}

void TableHelper::CreateAllTable(std::string_view json, bool base64) {
  std::unique_ptr<class AllTables> tables;
  if (base64) {
    const std::string text = DecodeBase64Document(json);
    tables = Halden::Excel2Json::Export::AllTables::Build(text);
  } else {
    tables = Halden::Excel2Json::Export::AllTables::Build(json);
  }
  // The address is taken before the move empties `tables`. The set itself stays where it is on the
  // heap, so the pointer remains valid when the vector grows.
  _allTables = tables.get();
  LoadedSets().push_back(std::move(tables));
}

// Only the pointer is dropped. With an engine running, the next AllTables call loads the packaged
// document again.
void TableHelper::Unload() { _allTables = nullptr; }

}  // namespace Halden::Excel2Json::Export
