/*
 * Brings the loop maps onto the device and into memory, and tracks which indexes are there.
 * Missing packs become queued actions that OnUpdate starts one at a time; RequestMap asks for the
 * pack, OnStatus takes its answers, and _isLoadNextMap holds back the next action until an ending
 * path calls OpenGate. A pack that keeps answering with unlisted codes is retried, then fetched
 * over HTTP and checked against the bundle list. LoadMapData is a separate chain that downloads
 * dependencies and loads the MapData assets. Both paths share _loadingMapDataList, so an index in
 * it is not picked up twice.
 */
#include "startup/map_manger.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "data/rules/game_config.h"
#include "data/services/game_services.h"
#include "engine/assets/asset_types.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/level/level_assets.h"
#include "startup/startup_sdk.h"

namespace Korvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNetwork = "network";
constexpr const char* kNoNetwork = "no_network";

// Text that is not a JSON array gives an empty list, and items that are not integers are dropped:
// [0,2,"x",5.5] gives 0 and 2.
std::vector<int32_t> ParseIndexList(const std::string& text) {
  std::vector<int32_t> out;
  const engine::Json json = engine::json::ParseOrDiscarded(text);
  if (!json.is_array()) return out;
  for (const engine::Json& item : json)
    if (item.is_number_integer()) out.push_back(item.get<int32_t>());
  return out;
}

// Writes the form ParseIndexList reads back: 0, 2 and 5 become "[0,2,5]", and an empty list
// becomes "[]", which is not an empty string.
std::string IndexListText(const std::vector<int32_t>& list) { return engine::Json(list).dump(); }

bool Contains(const std::vector<int32_t>& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Takes out every copy of the value; a value that is not in the list, such as the -1 of an
// unreadable pack name, changes nothing.
void Remove(std::vector<int32_t>& list, int32_t value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Starts with one empty piece, so the result is never empty and has one piece more than there are
// separators: "a__b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == at) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// The index in the pack name's third field, or -1.
int32_t IndexOfPack(const std::string& pack) {
  // "x_map_12" gives 12, while "x_map" and "x_map_1a" give -1. Fields after the third are ignored.
  // The limit of six digits keeps the value at 999999 or below, so std::stoi cannot overflow.
  const std::vector<std::string> parts = Split(pack, '_');
  if (parts.size() < 3 || parts[2].empty() || parts[2].size() > 6) return -1;
  for (char c : parts[2])
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return std::stoi(parts[2]);
}

// An entry names a map when the map name stands in it and no digit follows (map_1 is not
// map_12).
bool NamesMap(const std::string& entry, const std::string& mapName) {
  // The search goes on after a hit that a digit follows, since a later one may still fit: in
  // "map_12_map_1" the first map_1 is passed over and the second matches.
  for (size_t at = entry.find(mapName); at != std::string::npos; at = entry.find(mapName, at + 1)) {
    const size_t end = at + mapName.size();
    if (end >= entry.size() || !std::isdigit(static_cast<unsigned char>(entry[end]))) return true;
  }
  return false;
}

// A list entry as a plain file name: path separators, blanks and drive marks become "_".
std::string BundleFileName(std::string name) {
  // Each mark is replaced by one character, so the length stays the same and the search can go on
  // at the next position: "a/b c" becomes "a_b_c".
  for (const char* from : {"\\", "/", " ", ":"})
    for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + 1)) name.replace(at, 1, "_");
  return name;
}

}  // namespace

// Returns a reference to the one stored value, so a caller can assign another server. Fallback
// appends the file name directly, so the text must end where that name begins.
std::string& MapManger::ContentServer() {
  static std::string server = MapTexts::DefaultContentServer;
  return server;
}

std::vector<MapBundleEntry>& MapManger::BundlesListName() {
  static std::vector<MapBundleEntry> list;
  return list;
}

// Bad entries are skipped one by one, so a single broken record does not cost the rest of the
// list. Text that is not a JSON array gives an empty list.
std::vector<MapBundleEntry> MapManger::ParseBundleList(const std::string& text) {
  std::vector<MapBundleEntry> out;
  const engine::Json json = engine::json::ParseOrDiscarded(text);
  if (!json.is_array()) return out;
  for (const engine::Json& item : json) {
    if (!item.is_object()) continue;
    const auto name = item.find("name");
    const auto size = item.find("size");
    const auto sha = item.find("sha256");
    // The size must be an unsigned integer, so -1, 5.0 and "5" all drop the entry.
    if (name == item.end() || !name->is_string() || size == item.end() || !size->is_number_unsigned() ||
        sha == item.end() || !sha->is_string())
      continue;
    MapBundleEntry entry{name->get<std::string>(), size->get<uint64_t>(), sha->get<std::string>()};
    // Lower case here lets BundleIsWhole compare the digest as plain text. The lambda takes
    // unsigned char because std::tolower is undefined for negative values.
    std::transform(entry.Sha256.begin(), entry.Sha256.end(), entry.Sha256.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The name later becomes the last part of a local path, where "." and ".." would mean a
    // folder. A SHA-256 digest is 32 bytes, hence 64 hex digits.
    if (entry.Name.empty() || entry.Name == "." || entry.Name == ".." || entry.Sha256.size() != 64) continue;
    out.push_back(std::move(entry));
  }
  return out;
}

// The index has to end up in the third "_" field, because IndexOfPack and Fallback read it from
// there. A change of the prefix must keep that.
std::string MapManger::PackName(int32_t index) { return MapTexts::PackPrefix + std::to_string(index); }

std::string MapManger::MapDataAddress(int32_t index) { return "Maps/LoopScene_" + std::to_string(index); }

std::string MapManger::DownloadFolder() { return StartupSdk::Current().PackRoot() + MapTexts::DownloadFolder; }

engine::HttpClient& MapManger::Client() {
  // Made at the first download, so a run that never needs the fallback has no client.
  if (!client_) client_ = std::make_unique<engine::HttpClient>(Owner().GetEngine());
  return *client_;
}

void MapManger::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
  // Read at once, so a call in the frame that makes the instance already sees the saved maps.
  GetSaveMap();
}

void MapManger::OnDestroyed() {
  // The timer is held by the timer manager, so its action is cleared here. Callbacks that still
  // arrive hold a Ref to this object and return when it no longer resolves.
  if (timeout_) timeout_->ClearAction();
  client_.reset();
}

void MapManger::GetSaveMap() {
  const std::string saved = Halden::PlayerPrefTools::GetString(MapTexts::SavedKey, std::string());
  if (!saved.empty()) {
    // This assignment replaces the whole list, so it has to come before the packaged maps are
    // added below.
    _saveMapDataList = ParseIndexList(saved);
    for (int32_t index : _saveMapDataList) engine::Log::Info("maps: saved map ", index);
  }
  if (engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull()) {
    try {
      if (auto list = catalog->LoadResource<engine::TextAsset>(GameConfig::MapCdnLoadFileName)) {
        std::vector<MapBundleEntry> parsed = ParseBundleList(list->text);
        // An empty or unreadable list leaves the earlier entries in place. An exception while
        // loading it is only logged, so the step for packaged maps still runs.
        if (!parsed.empty()) BundlesListName() = std::move(parsed);
      }
    } catch (const std::exception& e) {
      engine::Log::Warning("maps: the bundle list did not read: ", e.what());
    }
    // Off the store channel the maps packaged with the game are on the device.
    if (DataServices::BuildChannel() != AppChannel::PavliGoogle && catalog->HasManifest()) {
      const int32_t max = static_cast<int32_t>(GameConfig::LoopSceneMaxIndex);
      // Both ends count: with a maximum of 5 the addresses LoopScene_0 to LoopScene_5 are looked
      // up. Indexes found here join the saved ones in memory and reach the preferences with the
      // next SaveMap.
      for (int32_t k = 0; k <= max; ++k)
        if (catalog->GetManifest().Find(MapDataAddress(k)) && !Contains(_saveMapDataList, k))
          _saveMapDataList.push_back(k);
    }
  }
}

void MapManger::SaveMap() {
  Halden::PlayerPrefTools::SetString(MapTexts::SavedKey, IndexListText(_saveMapDataList));
  Halden::PlayerPrefTools::Save();
}

void MapManger::AddSaved(int32_t index) {
  // Changes only the list in memory and keeps it free of duplicates; the callers follow it with
  // SaveMap to make it last.
  if (!Contains(_saveMapDataList, index)) _saveMapDataList.push_back(index);
}

void MapManger::LoadMapBundle() {
  const int32_t max = static_cast<int32_t>(GameConfig::LoopSceneMaxIndex);
  // Every index 0..max is a candidate, so all max + 1 of them are fetched.
  if (max + 1 <= static_cast<int32_t>(_saveMapDataList.size())) return;
  std::map<int32_t, std::string> missing;
  for (int32_t k = 0; k <= max; ++k)
    if (!Contains(_loadingMapDataList, k) && !Contains(_saveMapDataList, k)) missing.emplace(k, PackName(k));
  // A batch still waiting in the queue blocks another one. OnUpdate lowers the flag once the queue
  // is empty, also when this call queued nothing.
  if (!GameConfig::IsLoadingLoopScene) LoadMapBundle(missing);
  GameConfig::IsLoadingLoopScene = true;
}

void MapManger::LoadMapBundle(const std::map<int32_t, std::string>& assetPaths) {
  // Only the store channel delivers maps as packs; on other channels the call does nothing.
  if (DataServices::BuildChannel() != AppChannel::PavliGoogle) return;
  int count = 0;
  for (const auto& [index, name] : assetPaths) {
    // The map is ordered by index, so the lowest ones go first. With a limit of 3 and 1, 2, 4, 6
    // and 7 missing, this call queues 1, 2 and 4 and leaves the others unmarked for a later call.
    if (++count > GameConfig::LoadMapSceneMax) break;
    // Marked when queued, not when requested, so that another LoadMapBundle call passes over the
    // index while it waits.
    if (!Contains(_loadingMapDataList, index)) _loadingMapDataList.push_back(index);
    engine::Log::Info("maps: queued ", name);
    const std::string pack = name;
    _taskMapQueue.push_back([this, pack] { RequestMap(pack, false); });
  }
}

void MapManger::OnUpdate() {
  if (_isLoadNextMap && !_taskMapQueue.empty()) {
    // Shut before the action runs, because the action may end at once and reopen the gate;
    // shutting it afterwards would undo that and stall the queue.
    _isLoadNextMap = false;
    std::function<void()> action = std::move(_taskMapQueue.front());
    _taskMapQueue.pop_front();
    action();
  }
  // The queue is empty as soon as its last action is taken, so the flag can drop while that
  // request is still running. _loadingMapDataList keeps the running index out of the next batch.
  if (_taskMapQueue.empty()) GameConfig::IsLoadingLoopScene = false;
}

// Optional values left empty are not sent at all. The network state is a parameter because a
// fallback download reports the one it started with, not the one of the pack request.
void MapManger::Report(const std::string& packageName, const char* action, std::optional<std::string> code,
                       std::optional<float> seconds, std::optional<int> retries,
                       std::optional<std::string> message, const std::string& reachability) {
  UserProperties bag;
  bag.push_back({"pad_name", packageName});
  bag.push_back({"pad_action", action});
  if (code) bag.push_back({"pad_code", *code});
  if (seconds) bag.push_back({"pad_time", *seconds});
  if (retries) bag.push_back({"pad_retry_times", *retries});
  if (message) bag.push_back({"pad_message", *message});
  bag.push_back({"has_network", reachability});
  StartupSdk::Current().Event("pad", bag);
}

void MapManger::RequestMap(const std::string& packageName, bool isRetry) {
  engine::Log::Info("maps: requesting ", packageName, isRetry ? " again" : "");
  // Set again on each retry, so the reported seconds count from the latest request and not from
  // the first.
  _startTime = static_cast<float>(engine::time::RealtimeSinceStartup());
  reachability_ = StartupSdk::Current().Reachable() ? kNetwork : kNoNetwork;
  if (!isRetry) Report(packageName, MapTexts::ActionRequest, {}, {}, {}, {}, reachability_);
  // A new number makes answers to earlier requests stale. The time-out is armed before the
  // delivery call, so an answer given during that call already finds it and can clear it.
  const uint64_t request = ++request_;
  ArmTimeout(request, packageName, IndexOfPack(packageName));
  engine::Ref<MapManger> self(this);
  StartupSdk::Current().AssetDelivery(packageName, [self, request, packageName](const std::string& code,
                                                                                const std::string& message) {
    if (MapManger* m = self.Get()) m->OnStatus(request, packageName, code, message);
  });
}

void MapManger::ArmTimeout(uint64_t request, const std::string& packageName, int32_t index) {
  // There is one timer at a time. Each listed status arms it anew, so RequestTimeoutSeconds limits
  // the silence between answers and not the length of the whole delivery.
  if (timeout_) timeout_->ClearAction();
  engine::Ref<MapManger> self(this);
  timeout_ = Halden::TimerManager::Instance()->WaitUnScaleUpdateTimeToDo(
      RequestTimeoutSeconds, [self, request, packageName, index] {
        MapManger* m = self.Get();
        if (!m || m->request_ != request) return;
        engine::Log::Warning("maps: ", packageName, " gave no final answer in ", RequestTimeoutSeconds, " s");
        ++m->request_;  // a late answer of this request changes nothing
        // Without its mark the index counts as missing again, so a later LoadMapBundle call can
        // queue it.
        Remove(m->_loadingMapDataList, index);
        m->Report(packageName, MapTexts::ActionTimeout, {}, {}, {}, {}, m->reachability_);
        m->OpenGate();
      });
}

void MapManger::EndRequest() {
  if (timeout_) timeout_->ClearAction();
  timeout_.reset();
  // Raising the number turns any further answer to the ended request into a late one, which
  // OnStatus ignores. Every final answer goes through here before the gate opens.
  ++request_;
}

// Sorts an answer into one of five cases: completed, failed, reported, plain progress, or anything
// else. The first two end the request, the next two keep it going with a fresh time-out, and the
// last leads to a retry or the fallback.
void MapManger::OnStatus(uint64_t request, const std::string& packageName, const std::string& code,
                         const std::string& message) {
  if (request != request_) {
    engine::Log::Info("maps: late answer ", code, " for ", packageName, " ignored");
    return;
  }
  engine::Log::Info("maps: ", packageName, " ", code, " ", message);
  const int32_t index = IndexOfPack(packageName);
  if (code == MapTexts::Completed) {
    EndRequest();
    // A name without a readable index must not put -1 into the saved list.
    if (index >= 0) AddSaved(index);
    engine::Log::Info("maps: ", packageName, " at ", StartupSdk::Current().AssetPath(packageName));
    StartupSdk::Current().UserProperty({{"rc_load_map_id", packageName}});
    OpenGate();
    SaveMap();
    const float seconds = static_cast<float>(engine::time::RealtimeSinceStartup()) - _startTime;
    Report(packageName, MapTexts::ActionSuccess, code, seconds, {}, {}, reachability_);
    return;
  }
  if (code == MapTexts::Failed) {
    EndRequest();
    OpenGate();
    // A failure is not retried here; the index merely becomes free for a later LoadMapBundle call.
    Remove(_loadingMapDataList, index);
    Report(packageName, MapTexts::ActionFail, code, {}, {}, {}, reachability_);
    return;
  }
  for (int i = 0; i < 4; ++i)
    if (code == MapTexts::ReportedCodes[i]) {
      // The request goes on; its time-out still ends it if nothing else comes.
      ArmTimeout(request, packageName, index);
      // ReportedCodes and ActionReported are parallel: the action at position i belongs to the
      // code at position i, so both must change together.
      Report(packageName, MapTexts::ActionReported[i], code, {}, {}, {}, reachability_);
      return;
    }
  for (const char* progress : MapTexts::ProgressCodes)
    if (code == progress) {
      ArmTimeout(request, packageName, index);
      return;
    }
  // The count starts at 1 and is raised after each retry is queued. If MaxRetries were 3, the
  // first three unlisted answers would queue retries 1, 2 and 3, and the fourth would find n at 4
  // and go to the fallback.
  int& n = _loadAgain.try_emplace(packageName, 1).first->second;
  EndRequest();
  if (n > MaxRetries) {
    Fallback(packageName, index);
    return;
  }
  Report(packageName, MapTexts::ActionRetry, code, {}, n, message, reachability_);
  // The retry joins the end of the queue, so packs already waiting get their turn first.
  _taskMapQueue.push_back([this, packageName] { RequestMap(packageName, true); });
  ++n;
  OpenGate();
}

void MapManger::Fallback(const std::string& packageName, int32_t index) {
  // No bundle list shipped: there is nothing the fallback could fetch; said once a run.
  if (BundlesListName().empty()) {
    static bool told = false;
    if (!told) {
      told = true;
      engine::Log::Warning("maps: no bundle list is shipped (", GameConfig::MapCdnLoadFileName,
                           "); the map download fallback is off");
    }
    OpenGate();
    return;
  }
  const std::string folder = DownloadFolder();
  const std::vector<std::string> parts = Split(packageName, '_');
  const MapBundleEntry* entry = nullptr;
  if (parts.size() >= 3) {
    // Rebuilds the map's name from the second and third fields of the pack name, in the spelling
    // the bundle list uses. The first entry that names the map wins.
    const std::string mapName = parts[1] + MapTexts::MapNameSeparator + parts[2];
    for (const MapBundleEntry& e : BundlesListName())
      if (NamesMap(e.Name, mapName)) {
        entry = &e;
        break;
      }
  }
  if (!entry) {
    engine::Log::Warning("maps: no bundle of ", packageName, " in the bundle list");
    OpenGate();
    return;
  }
  // Works on a copy, since the cleaned name is meant for this download and the shared list must
  // keep its own. The same cleaned name serves for the URL and the local file.
  MapBundleEntry bundle = *entry;
  bundle.Name = BundleFileName(bundle.Name);
  const std::string url = ContentServer() + bundle.Name;
  engine::Log::Info("maps: downloading ", engine::RedactUrl(url));
  CheckAndDownloadAssetBundle(url, folder, bundle, index, packageName);
}

bool MapManger::BundleIsWhole(const std::string& path, const MapBundleEntry& bundle) {
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  // The size is compared first because it is cheap; only a file of the right length is read and
  // hashed. A missing file sets ec and counts as not whole.
  if (ec || size != bundle.Size) return false;
  try {
    return engine::digest::Sha256Hex(engine::ReadFile(path)) == bundle.Sha256;
  } catch (const std::exception&) {
    return false;
  }
}

void MapManger::CheckAndDownloadAssetBundle(const std::string& url, const std::string& localPath,
                                            const MapBundleEntry& bundle, int32_t mapIndex,
                                            const std::string& packageName) {
  const std::string full = (fs::path(localPath) / bundle.Name).string();
  // An index enters _loadFailMapList when its fallback download starts and leaves it if that
  // download fails, so that it can be tried again.
  if (Contains(_loadFailMapList, mapIndex)) {
    OpenGate();  // its download is running and reopens the gate when it ends
    return;
  }
  std::error_code ec;
  if (fs::exists(full, ec)) {
    // A whole file from an earlier run is taken as it is: the index is saved and nothing is
    // downloaded.
    if (BundleIsWhole(full, bundle)) {
      AddSaved(mapIndex);
      SaveMap();
      OpenGate();
      return;
    }
    engine::Log::Warning("maps: ", full, " fails its check; replacing it");
    fs::remove(full, ec);
  }
  DownloadAndSaveAssetBundle(url, localPath, bundle, mapIndex, packageName);
}

void MapManger::DownloadAndSaveAssetBundle(const std::string& url, const std::string& localPath,
                                           const MapBundleEntry& bundle, int32_t mapIndex,
                                           const std::string& packageName) {
  const fs::path full = fs::path(localPath) / bundle.Name;
  std::error_code ec;
  fs::create_directories(localPath, ec);
  if (!Contains(_loadFailMapList, mapIndex)) _loadFailMapList.push_back(mapIndex);
  const std::string reach = StartupSdk::Current().Reachable() ? kNetwork : kNoNetwork;
  engine::HttpRequest request;
  request.url = url;
  request.downloadTo = full;  // a temporary sibling, renamed when whole
  request.connectTimeout = 15.0;
  request.stallTimeout = 30.0;
  // One byte of room above the listed size: for 1000 bytes the limit is 1001. A longer body could
  // not pass BundleIsWhole anyway, so there is no use in taking more.
  request.maxBodyBytes = bundle.Size + 1;
  engine::Ref<MapManger> self(this);
  Client().Send(std::move(request), [self, full, bundle, mapIndex, packageName, reach](const engine::HttpResponse& r) {
    MapManger* m = self.Get();
    if (!m) return;
    std::error_code err;
    // A good HTTP answer is not enough; the file must also match the listed size and digest before
    // the index is saved.
    if (r.Ok() && BundleIsWhole(full.string(), bundle)) {
      m->AddSaved(mapIndex);
      // Counted from _startTime, which the last pack request set, so the figure includes the time
      // that request took before the fallback began.
      const float seconds = static_cast<float>(engine::time::RealtimeSinceStartup()) - m->_startTime;
      m->Report(packageName, MapTexts::ActionDownloadSuccess, {}, seconds, {}, {}, reach);
      m->SaveMap();
    } else {
      engine::Log::Warning("maps: the bundle of ", packageName, " did not download: ",
                           r.Ok() ? std::string("its size or digest is wrong") : r.errorText);
      fs::remove(full, err);  // never left for a later check to trust
      Remove(m->_loadFailMapList, mapIndex);
      m->Report(packageName, MapTexts::ActionDownloadFail, {}, {}, {}, {}, reach);
    }
    // Reached after success and failure alike. The gate stayed shut during the download, so
    // without this call the queue would not move on.
    m->OpenGate();
  });
}

int32_t MapManger::IsHasMapData(int32_t id) {
  if (_saveMapDataList.empty()) {
    engine::Log::Info("maps: no saved map");
    return -1;
  }
  if (Contains(_saveMapDataList, id)) return id;
  // The map asked for is not on the device, so another saved one stands in for it. The check for
  // an empty list above has to come first, as GetMapDataIndex takes the front of the list.
  return GetMapDataIndex(id);
}

int32_t MapManger::GetMapDataIndex(int32_t id) {
  // Takes the first larger index in list order, which is the order of adding and need not be
  // sorted. With 0, 2 and 5 saved, 3 gives 5 and 7 wraps round to 0; with 4, 1 and 6 saved, 0
  // gives 4.
  for (int32_t index : _saveMapDataList)
    if (index > id) return index;
  return _saveMapDataList.front();
}

void MapManger::LoadMapData() {
  const int32_t max = static_cast<int32_t>(GameConfig::LoopSceneMaxIndex);
  if (max <= static_cast<int32_t>(MapDatas.size())) return;
  std::map<int32_t, std::string> paths;
  for (int32_t k = 0; k <= max; ++k)
    if (!Contains(_loadingMapDataList, k)) paths.emplace(k, MapDataAddress(k));
  DownloadAddressableDependencies(std::move(paths));
}

void MapManger::DownloadAddressableDependencies(std::map<int32_t, std::string> assetPaths) {
  // The steps run in callbacks after this call has returned, so the map is shared among them; that
  // keeps it alive and the iterators into it valid.
  auto paths = std::make_shared<std::map<int32_t, std::string>>(std::move(assetPaths));
  DownloadNext(paths, paths->begin());
}

void MapManger::DownloadNext(std::shared_ptr<std::map<int32_t, std::string>> paths,
                             std::map<int32_t, std::string>::iterator at) {
  if (at == paths->end()) {
    // Loading starts only when every download has been tried, and it covers all the paths,
    // including those whose dependencies failed.
    LoadNext(paths, paths->begin());
    return;
  }
  engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull();
  if (!catalog) return;
  engine::AsyncHandle handle;
  try {
    handle = catalog->DownloadDependenciesAsync({at->second});
  } catch (const std::exception& e) {
    engine::Log::Error("maps: the dependencies of ", at->second, " did not download: ", e.what());
    // A path that fails is logged and passed over, so one bad map does not stop the chain. A
    // missing catalog does end it.
    DownloadNext(paths, std::next(at));
    return;
  }
  engine::Ref<MapManger> self(this);
  // The callback holds its own copy of the handle and is mutable so that it can release it, after
  // the result and error text have been read.
  handle.OnCompleted([self, paths, at, handle]() mutable {
    if (handle.Succeeded()) engine::Log::Info("maps: downloaded the dependencies of ", at->second);
    else engine::Log::Error("maps: the dependencies of ", at->second, " did not download: ", handle.Error());
    handle.Release();
    if (MapManger* m = self.Get()) m->DownloadNext(paths, std::next(at));
  });
}

void MapManger::LoadDownloadedAssets(std::map<int32_t, std::string> assetPaths) {
  auto paths = std::make_shared<std::map<int32_t, std::string>>(std::move(assetPaths));
  LoadNext(paths, paths->begin());
}

void MapManger::LoadNext(std::shared_ptr<std::map<int32_t, std::string>> paths,
                         std::map<int32_t, std::string>::iterator at) {
  if (at == paths->end()) {
    // MapIndexs stays unset until a map loads or GetMapIndexs reads a stored list. A run with
    // neither therefore leaves the stored text alone.
    if (MapIndexs) Halden::PlayerPrefTools::SetString(MapTexts::LoadedKey, IndexListText(*MapIndexs));
    return;
  }
  const int32_t index = at->first;
  if (!Contains(_loadingMapDataList, index)) _loadingMapDataList.push_back(index);
  engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull();
  if (!catalog) return;
  engine::AssetHandle<MapData> handle;
  try {
    handle = catalog->LoadAssetAsync<MapData>(at->second);
  } catch (const std::exception& e) {
    engine::Log::Error("maps: ", at->second, " did not load: ", e.what());
    LoadNext(paths, std::next(at));
    return;
  }
  engine::Ref<MapManger> self(this);
  handle.OnCompleted([self, paths, at, index](const engine::AssetHandle<MapData>& h) {
    MapManger* m = self.Get();
    if (!m) return;
    if (h.Succeeded() && h.Shared()) {
      // The handle stays unreleased: the map stays loaded.
      if (m->MapDatas.try_emplace(index, h.Shared()).second) engine::Log::Info("maps: loaded ", h.Shared()->Name);
      if (!m->MapIndexs) m->MapIndexs.emplace();
      if (!Contains(*m->MapIndexs, index)) m->MapIndexs->push_back(index);
    } else {
      engine::Log::Error("maps: ", at->second, " did not load: ", h.Error());
    }
    m->LoadNext(paths, std::next(at));
  });
}

void MapManger::GetMapIndexs() {
  const std::string text = Halden::PlayerPrefTools::GetString(MapTexts::LoadedKey, std::string());
  // With no stored text MapIndexs is left as it is; text that does not parse sets it to an empty
  // list.
  if (!text.empty()) MapIndexs = ParseIndexList(text);
}

// The first map added for an id stays; a second call with the same id changes nothing.
void MapManger::AddMapData(int32_t id, std::shared_ptr<MapData> data) { MapDatas.try_emplace(id, std::move(data)); }

std::shared_ptr<MapData> MapManger::GetMapData(int32_t id) const {
  const auto it = MapDatas.find(id);
  return it == MapDatas.end() ? nullptr : it->second;
}

}  // namespace Korvane
