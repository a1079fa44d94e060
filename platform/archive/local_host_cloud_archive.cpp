/*
 * Keeps a key/value archive in memory and mirrors it to one JSON file in the data folder. Starting
 * the server fills the archive from that file or, when there is none, from entries in the stored
 * settings; lookups and key lists are then answered from memory alone. A change is built on a
 * copy, turned into text and measured before it replaces the held archive and goes to disk.
 * StartServer has to run before the first SetData, which otherwise writes a file without the items
 * stored earlier.
 */
#include "platform/archive/local_host_cloud_archive.h"

#include <fstream>
#include <mutex>

#include "engine/assets/manifest.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "platform/archive/archive_texts.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

namespace {

namespace fs = std::filesystem;
using engine::OrderedJson;

// An empty view never enters the loop and so counts as blank. The four characters are the
// whitespace that JSON itself allows between values.
bool Blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// One stored item, strict about types: Key a text (or null: the member's name), Version a
// whole number, Content a text or null.
DataItem ReadItem(const std::string& name, const OrderedJson& value) {
  // The texts name no key or value of the file: a damaged archive is reported, not quoted.
  if (!value.is_object()) throw JsonReadError("an item is not an object");
  DataItem item;
  // The member's name stands until a Key text replaces it: "a": {"Version": 2} gives key "a",
  // version 2 and no content.
  item.Key = name;
  if (auto it = value.find("Key"); it != value.end() && !it->is_null()) {
    if (!it->is_string()) throw JsonReadError("an item's Key is not a text");
    item.Key = it->get<std::string>();
  }
  // A missing Version keeps 0, but a null one is refused, unlike a null Key or Content. A fraction
  // such as 1.5 is refused too.
  if (auto it = value.find("Version"); it != value.end()) {
    if (it->is_number_integer())
      item.Version = it->get<int64_t>();
    else if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
      item.Version = static_cast<int64_t>(it->get<uint64_t>());
    else
      throw JsonReadError("an item's Version is not a whole number");
  }
  // Absent and null both leave Content without a value, which differs from an empty text: ToJson
  // writes the first back as null and the second as "".
  if (auto it = value.find("Content"); it != value.end() && !it->is_null()) {
    if (!it->is_string()) throw JsonReadError("an item's Content is not a text");
    item.Content = it->get<std::string>();
  }
  return item;
}

engine::Ref<LocalHostCloudArchiveServer>& StoredServer() {
  static engine::Ref<LocalHostCloudArchiveServer> server;
  return server;
}

// Held only while Instance makes the server. The archive's own operations take no lock, so they
// must not overlap on two threads.
std::mutex& ServerLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// --- The archive -----------------------------------------------------------------------------

const DataItem* LocalHostCloudArchive::Find(std::string_view key) const {
  // The pointer returned here aims into Data: a Put that adds an item, or a FromJson, can leave it
  // dangling, so use it before the next change.
  for (const DataItem& item : Data)
    if (item.Key == key) return &item;
  return nullptr;
}

void LocalHostCloudArchive::Put(DataItem item) {
  for (DataItem& held : Data)
    if (held.Key == item.Key) {
      // Overwriting in place keeps the item's position, and with it the order of the saved file
      // and of GetKeys.
      held = std::move(item);
      return;
    }
  Data.push_back(std::move(item));
}

std::string LocalHostCloudArchive::ToJson() const {
  // The ordered object keeps members as they were inserted, so the file lists items as Data does
  // and reading it back restores that order.
  OrderedJson out = OrderedJson::object();
  for (const DataItem& item : Data) {
    OrderedJson entry = OrderedJson::object();
    entry["Key"] = item.Key;
    entry["Version"] = item.Version;
    entry["Content"] = item.Content ? OrderedJson(*item.Content) : OrderedJson(nullptr);
    out[item.Key] = std::move(entry);
  }
  return XJson::Dump(out);
}

bool LocalHostCloudArchive::FromJson(std::string_view content, std::string* problem) {
  Data.clear();
  // Blank text is a success, not a failure, so StartServer does not move a blank file aside or
  // warn about it.
  if (Blank(content)) return true;
  try {
    // Length and depth are checked on the raw text, so an oversized or deeply nested one is turned
    // down before the parser builds anything from it.
    if (content.size() > SdkTexts::MaxJsonBytes) throw JsonReadError("the stored archive is too long");
    try {
      engine::CheckJsonDepth(content, "the stored archive", SdkTexts::MaxJsonDepth);
    } catch (const engine::AssetError&) {
      throw JsonReadError("the stored archive nests too deep");
    }
    OrderedJson document;
    try {
      document = OrderedJson::parse(content.begin(), content.end());
    } catch (const OrderedJson::parse_error& e) {
      // The parser's own text quotes what it read; only the place is told.
      throw JsonReadError("not JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const OrderedJson::exception&) {
      throw JsonReadError("not JSON");
    }
    if (!document.is_object()) throw JsonReadError("not a JSON object");
    // One bad item throws and fails the whole text instead of giving part of an archive. If two
    // members both carry Key "x", with versions 1 and then 2, one item remains: version 2, at the
    // first one's place.
    std::vector<DataItem> items;
    items.reserve(document.size());
    for (auto it = document.begin(); it != document.end(); ++it) items.push_back(ReadItem(it.key(), it.value()));
    // Keys stay unique even if two members carry the same Key.
    for (DataItem& item : items) Put(std::move(item));
    return true;
  } catch (const std::exception& e) {
    Data.clear();
    if (problem) *problem = e.what();
    return false;
  }
}

// --- The server ------------------------------------------------------------------------------

LocalHostCloudArchiveServer* LocalHostCloudArchiveServer::Instance() {
  if (LocalHostCloudArchiveServer* existing = StoredServer().Get()) return existing;
  std::lock_guard lock(ServerLock());
  // Another thread may have made the server while this one waited for the lock; without this
  // second look there would be two engine objects.
  if (LocalHostCloudArchiveServer* existing = StoredServer().Get()) return existing;
  engine::SceneObject* object = engine::CreateObject(std::string(ArchiveTexts::LocalServerObjectName));
  auto* server = object->Add<LocalHostCloudArchiveServer>();
  StoredServer() = engine::Ref<LocalHostCloudArchiveServer>(server);
  object->KeepAcrossScenes();
  return server;
}

bool LocalHostCloudArchiveServer::HasInstance() { return static_cast<bool>(StoredServer()); }

// Only the reference is dropped; the engine object that carries the server is not destroyed here.
void LocalHostCloudArchiveServer::SetInstanceNull() { StoredServer().Reset(); }

fs::path LocalHostCloudArchiveServer::FilePath() {
  return engine::Paths::PersistentFolder() / std::string(ArchiveTexts::LocalArchiveFileName);
}

void LocalHostCloudArchiveServer::StartServer(int /*autoSyncTime*/) {
  // Starting again discards what was in memory and reads the stored archive afresh.
  Cloud = LocalHostCloudArchive();
  const fs::path file = FilePath();
  engine::RemoveLeftoverTemporariesOf(file);
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A file wins over the settings entries even when it is damaged: they are looked at only in the
  // branch without a file.
  if (fs::exists(status)) {
    std::string problem;
    std::string text;
    // Tested before opening, since opening something like a named pipe for reading can wait for a
    // writer.
    if (!fs::is_regular_file(status))
      problem = "it is not a regular file";
    else if (!ReadBounded(file, text, problem) || !Cloud.FromJson(text, &problem))
      Cloud = LocalHostCloudArchive();
    // An empty problem means the file was read and understood, so it stays where it is.
    if (!problem.empty()) KeepAside(file, problem);
  } else {
    MoveOutOfSettings();
  }
  started_ = true;
}

bool LocalHostCloudArchiveServer::ReadBounded(const fs::path& file, std::string& text, std::string& problem) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "it cannot be opened";
    return false;
  }
  // Read to the bound and one byte past it, whatever the file's size claims.
  text.assign(ArchiveTexts::LocalArchiveMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the end and fail bits but not the bad bit, so a normal
  // short read passes this test.
  if (in.bad()) {
    problem = "it cannot be read";
    return false;
  }
  // The buffer holds 4,194,305 bytes for a bound of 4,194,304: a file of exactly the bound passes,
  // and one byte more is enough to fail the test below.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > ArchiveTexts::LocalArchiveMaxBytes) {
    problem = "it is longer than " + std::to_string(ArchiveTexts::LocalArchiveMaxBytes) + " bytes";
    return false;
  }
  return true;
}

void LocalHostCloudArchiveServer::KeepAside(const fs::path& file, const std::string& problem) {
  // The archive starts empty, and the next save writes a new file: the damaged one is kept
  // whole beside it first. The warning tells what is wrong, never what the file holds.
  try {
    engine::MoveAside(file, "the in-process cloud archive cannot be read (" + problem + ") and starts empty");
  } catch (const std::exception& e) {
    // A failed move does not stop the start; the log line carries both the reason for the damage
    // and the reason for the failed move.
    engine::Log::Warning("the in-process cloud archive (", file.string(), ") cannot be read (", problem,
                         ") and starts empty; it could not be moved aside: ", e.what());
  }
}

void LocalHostCloudArchiveServer::MoveOutOfSettings() {
  engine::Settings& settings = engine::Settings::Stored();
  const std::string key(ArchiveTexts::LocalArchiveKey), unreadable(ArchiveTexts::LocalArchiveUnreadableKey);
  if (!settings.Has(key) && !settings.Has(unreadable)) return;
  const fs::path file = FilePath();
  try {
    // A text kept aside by an older build goes to a file of its own, whole.
    if (settings.Has(unreadable)) {
      // Written under the archive's own name and then moved aside, which frees that name for the
      // live entry below. In the other order this text would overwrite the live archive.
      engine::WriteFileAtomic(file, settings.GetString(unreadable, ""));
      engine::MoveAside(file, "an unreadable archive kept by an older build");
    }
    if (settings.Has(key)) {
      const std::string stored = settings.GetString(key, "");
      std::string problem;
      // The text reaches the disk before it is parsed, so that KeepAside has a file to move if
      // parsing fails, and before the deletes below, so that a failed write leaves the entry in
      // the settings.
      engine::WriteFileAtomic(file, stored);
      if (!Cloud.FromJson(stored, &problem)) {
        Cloud = LocalHostCloudArchive();
        KeepAside(file, problem);
      }
    }
    settings.Delete(key);
    settings.Delete(unreadable);
    settings.Flush();
  } catch (const std::exception& e) {
    // The settings keep the entries; the next start tries again.
    engine::Log::Warning("the in-process cloud archive could not be moved out of the stored settings: ", e.what());
  }
}

void LocalHostCloudArchiveServer::GetData(const std::string& key,
                                          std::function<void(const CloudArchiveGetDateResult&)> success,
                                          std::function<void(const std::string&)> /*fail*/) {
  if (!success) return;
  if (const DataItem* item = Cloud.Find(key)) {
    // An item stored with null content answers an empty text, not the shared default, which is for
    // keys that were never set.
    success(CloudArchiveGetDateResult(item->Key, item->Version, item->Content.value_or(std::string())));
    return;
  }
  success(CloudArchiveGetDateResult(key, 0, std::string(SdkTexts::SharedDefault)));
}

bool LocalHostCloudArchiveServer::SetData(const std::string& key, int64_t version, const std::string& content) {
  // Working on a copy leaves Cloud untouched when the entry is refused. The price is a full copy
  // and a full dump for each set.
  LocalHostCloudArchive next = Cloud;
  next.Put(DataItem{key, version, content});
  std::string text = next.ToJson();
  // The bound covers the whole serialised archive, with names and escapes, so even a short content
  // is refused once the archive is nearly full.
  if (text.size() > ArchiveTexts::LocalArchiveMaxBytes) {
    engine::Log::Error("the in-process cloud archive refuses an entry of ", content.size(), " bytes: the archive would be ",
                       text.size(), " bytes, more than its bound of ", ArchiveTexts::LocalArchiveMaxBytes);
    return false;
  }
  // Memory takes the item before the write. After a refusal the item is nowhere; after a failed
  // write it is held in memory but not on disk, and both answer false.
  Cloud = std::move(next);
  return Write(text);
}

void LocalHostCloudArchiveServer::GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success,
                                          std::function<void(const std::string&)> /*fail*/) {
  if (!success) return;
  std::vector<ArchiveKeyInfo> keys;
  keys.reserve(Cloud.Data.size());
  for (const DataItem& item : Cloud.Data) keys.emplace_back(item.Key, item.Version);
  success(CloudArchiveGetKeysResult(std::move(keys)));
}

// The result of the write is dropped here, so a failure shows only in the log.
void LocalHostCloudArchiveServer::UploadSync() { Write(Cloud.ToJson()); }

bool LocalHostCloudArchiveServer::Write(const std::string& text) {
  try {
    engine::WriteFileAtomic(FilePath(), text);
    return true;
  } catch (const std::exception& e) {
    // The archive stays in memory; the next write replaces the file whole.
    engine::Log::Error("the in-process cloud archive could not be written: ", e.what());
    return false;
  }
}

}  // namespace Orvex
