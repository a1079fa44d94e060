/*
 * Loads chart texts from a folder into a database and finds the chart of a song by way of the
 * catalogue. GetChartName turns a music id into a chart name, the file name in json_wmpt without
 * its extension, and the database is asked by that name. HasNoteJson also applies the installed
 * check, while GetNoteJson and GetNoteJsonByName return the text without consulting it. Chart
 * names and check verdicts are remembered between calls.
 */
#include "gameplay/songs/note_json_library.h"

#include <system_error>
#include <vector>

#include "engine/io/files.h"
#include "engine/io/log.h"
#include "gameplay/songs/music_center.h"

namespace Korvane {

namespace fs = std::filesystem;

// Never returns null: a missing folder gives an empty database, and a file that is too large or
// unreadable is logged and skipped while the rest still load.
std::shared_ptr<TextAssetDatabase> TextAssetDatabase::FromFolder(const fs::path& folder,
                                                                 std::string_view extension,
                                                                 size_t maxBytes) {
  auto database = std::make_shared<TextAssetDatabase>();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    engine::Log::Error("text assets: no folder ", folder.string());
    return database;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == extension)
      files.push_back(entry.path());
  for (const fs::path& file : files) {
    // The size is tested before reading, so an oversized file is never brought into memory.
    const auto size = fs::file_size(file, ec);
    if (ec || size > maxBytes) {
      engine::Log::Error("text assets: ", file.string(), " left out: ",
                         ec ? ec.message() : "larger than " + std::to_string(maxBytes) + " bytes");
      continue;
    }
    try {
      // The stem drops only the last extension, as FileNameWithoutExtension does, so "c.x.json" is
      // stored and looked up as "c.x".
      std::string name = file.stem().string();
      database->Add(name, TextAsset{name, engine::ReadFile(file)});
    } catch (const std::exception& e) {
      engine::Log::Error("text assets: ", file.string(), " left out: ", e.what());
    }
  }
  return database;
}

void NoteJsonLibrary::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
}

void NoteJsonLibrary::SetDatabase(std::shared_ptr<TextAssetDatabase> database) {
  database_ = std::move(database);
  // Verdicts belong to the old texts, and the same name may now hold another one. Chart names
  // stay, as they come from the catalogue.
  checked_.clear();
}

void NoteJsonLibrary::SetChartCheck(ChartCheck check) {
  check_ = std::move(check);
  checked_.clear();
}

std::string NoteJsonLibrary::GetChartName(const std::string& musicId) {
  if (auto it = chartNames_.find(musicId); it != chartNames_.end()) return it->second;
  const MusicInfo* info = MusicCenter::HasInstance() ? MusicCenter::Instance()->FindMusicInfo(musicId)
                                                     : nullptr;
  if (!info) {
    // This failure is not remembered, so a later call can succeed once the catalogue holds the
    // song.
    engine::Log::Error("chart library: no song ", musicId, " in the catalogue, so no chart");
    return {};
  }
  std::string name = FileNameWithoutExtension(info->json_wmpt);
  chartNames_.emplace(musicId, name);
  return name;
}

// Needs a database that holds the name, since the asset is used without a null test; HasNoteJson
// tests both first.
bool NoteJsonLibrary::Accepted(std::string_view name) {
  if (!check_) return true;
  const std::string key(name);
  if (auto it = checked_.find(key); it != checked_.end()) return it->second;
  const TextAsset* asset = database_->Get(name);
  std::optional<std::string> refusal = check_(name, asset->text);
  if (refusal) engine::Log::Error("chart library: the chart ", name, " is refused: ", *refusal);
  // Refusals are stored as well as acceptances, so a chart is checked and its refusal logged once
  // until the database or the check is replaced.
  return checked_[key] = !refusal;
}

bool NoteJsonLibrary::HasNoteJson(const std::string& musicId) {
  if (!database_) return false;
  const std::string name = GetChartName(musicId);
  return !name.empty() && database_->Has(name) && Accepted(name);
}

std::string NoteJsonLibrary::GetNoteJson(const std::string& musicId) {
  const std::string name = GetChartName(musicId);
  if (name.empty()) return {};
  return GetNoteJsonByName(name);
}

std::string NoteJsonLibrary::GetNoteJsonByName(std::string_view name) {
  if (!database_) {
    engine::Log::Error("chart library: no chart database installed (asked for ", name, ")");
    return {};
  }
  const TextAsset* asset = database_->Get(name);
  return asset ? asset->text : std::string();
}

}  // namespace Korvane
