#include "platform/archive/local_host_cloud_archive.h"

#include <mutex>

#include "engine/assets/manifest.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "platform/archive/archive_texts.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

namespace {

using engine::OrderedJson;

bool Blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// One stored item, strict about types: Key a text (or null: the member's name), Version a
// whole number, Content a text or null.
DataItem ReadItem(const std::string& name, const OrderedJson& value) {
  if (!value.is_object()) throw JsonReadError("$." + name + ": expected an object");
  DataItem item;
  item.Key = name;
  if (auto it = value.find("Key"); it != value.end() && !it->is_null()) {
    if (!it->is_string()) throw JsonReadError("$." + name + ".Key: expected a text");
    item.Key = it->get<std::string>();
  }
  if (auto it = value.find("Version"); it != value.end()) {
    if (it->is_number_integer())
      item.Version = it->get<int64_t>();
    else if (it->is_number_unsigned() && it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX))
      item.Version = static_cast<int64_t>(it->get<uint64_t>());
    else
      throw JsonReadError("$." + name + ".Version: expected a whole number");
  }
  if (auto it = value.find("Content"); it != value.end() && !it->is_null()) {
    if (!it->is_string()) throw JsonReadError("$." + name + ".Content: expected a text");
    item.Content = it->get<std::string>();
  }
  return item;
}

engine::Ref<LocalHostCloudArchiveServer>& StoredServer() {
  static engine::Ref<LocalHostCloudArchiveServer> server;
  return server;
}

std::mutex& ServerLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// --- The archive -----------------------------------------------------------------------------

const DataItem* LocalHostCloudArchive::Find(std::string_view key) const {
  for (const DataItem& item : Data)
    if (item.Key == key) return &item;
  return nullptr;
}

void LocalHostCloudArchive::Put(DataItem item) {
  for (DataItem& held : Data)
    if (held.Key == item.Key) {
      held = std::move(item);
      return;
    }
  Data.push_back(std::move(item));
}

std::string LocalHostCloudArchive::ToJson() const {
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
  if (Blank(content)) return true;
  try {
    if (content.size() > SdkTexts::MaxJsonBytes) throw JsonReadError("the stored archive is too long");
    try {
      engine::CheckJsonDepth(content, "the stored archive", SdkTexts::MaxJsonDepth);
    } catch (const engine::AssetError& e) {
      throw JsonReadError(e.what());
    }
    OrderedJson document;
    try {
      document = OrderedJson::parse(content.begin(), content.end());
    } catch (const OrderedJson::exception& e) {
      throw JsonReadError(std::string("not JSON: ") + e.what());
    }
    if (!document.is_object()) throw JsonReadError("$: expected an object");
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
  if (LocalHostCloudArchiveServer* existing = StoredServer().Get()) return existing;
  engine::SceneObject* object = engine::CreateObject(std::string(ArchiveTexts::LocalServerObjectName));
  auto* server = object->Add<LocalHostCloudArchiveServer>();
  StoredServer() = engine::Ref<LocalHostCloudArchiveServer>(server);
  object->KeepAcrossScenes();
  return server;
}

bool LocalHostCloudArchiveServer::HasInstance() { return static_cast<bool>(StoredServer()); }

void LocalHostCloudArchiveServer::SetInstanceNull() { StoredServer().Reset(); }

void LocalHostCloudArchiveServer::StartServer(int /*autoSyncTime*/) {
  engine::Settings& settings = engine::Settings::Stored();
  const std::string key(ArchiveTexts::LocalArchiveKey);
  const std::string stored = settings.GetString(key, "");
  Cloud = LocalHostCloudArchive();
  std::string problem;
  if (!Cloud.FromJson(stored, &problem)) {
    // The archive starts empty, and the next save replaces the entry: keep the unreadable text
    // first, on disk, so that a damaged archive is never lost without a trace.
    const std::string aside(ArchiveTexts::LocalArchiveUnreadableKey);
    if (settings.GetString(aside, "") != stored) {
      settings.SetString(aside, stored);
      settings.Flush();
    }
    engine::Log::Warning("the in-process cloud archive (stored setting \"", key,
                         "\") cannot be read and starts empty; its text is kept under \"", aside,
                         "\": ", problem);
  }
  started_ = true;
}

void LocalHostCloudArchiveServer::GetData(const std::string& key,
                                          std::function<void(const CloudArchiveGetDateResult&)> success,
                                          std::function<void(const std::string&)> /*fail*/) {
  if (!success) return;
  if (const DataItem* item = Cloud.Find(key)) {
    success(CloudArchiveGetDateResult(item->Key, item->Version, item->Content.value_or(std::string())));
    return;
  }
  success(CloudArchiveGetDateResult(key, 0, std::string(SdkTexts::SharedDefault)));
}

void LocalHostCloudArchiveServer::SetData(const std::string& key, int64_t version, const std::string& content) {
  Cloud.Put(DataItem{key, version, content});
  Save();
}

void LocalHostCloudArchiveServer::GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success,
                                          std::function<void(const std::string&)> /*fail*/) {
  if (!success) return;
  std::vector<ArchiveKeyInfo> keys;
  keys.reserve(Cloud.Data.size());
  for (const DataItem& item : Cloud.Data) keys.emplace_back(item.Key, item.Version);
  success(CloudArchiveGetKeysResult(std::move(keys)));
}

void LocalHostCloudArchiveServer::UploadSync() { Save(); }

void LocalHostCloudArchiveServer::Save() {
  engine::Settings& settings = engine::Settings::Stored();
  settings.SetString(std::string(ArchiveTexts::LocalArchiveKey), Cloud.ToJson());
  settings.Flush();
}

}  // namespace Orvex
