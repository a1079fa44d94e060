#pragma once
// MapManger: the loop-scene maps on the device. It remembers which map indices are saved
// (stored preferences), fetches the missing ones a few per game-scene start on the store
// channel (one asset-pack request in flight; an unrecognised status is retried three times,
// then the map's bundle is downloaded from the content server), reports each step as the
// analytics event "pad", and answers which map a loop-scene level may use.
//
// Every request ends: by its final status, by a failure, or after RequestTimeoutSeconds of
// silence; each of these, and every fallback (whether or not it starts a download), reopens
// the gate for the next request. A downloaded bundle goes to a temporary name and is renamed
// when whole; a bundle on disk is used only when its size and SHA-256 match the bundle list,
// and a file that does not is replaced.
//
// On the desktop channel the maps bundled with the game count as saved.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "framework/singleton/singletons.h"
#include "framework/timers/timer_manager.h"

namespace Korvane {

class MapData;

// One entry of the shipped bundle list.
struct MapBundleEntry {
  std::string Name;
  uint64_t Size = 0;
  std::string Sha256;  // lower-case hex
};

namespace MapTexts {
// The pack of map k is "loop_map_k" (second field the map, third the index).
inline constexpr const char* PackPrefix = "loop_map_";
inline constexpr const char* SavedKey = "SaveMapDataList";
inline constexpr const char* LoadedKey = "MapIndexs";
inline constexpr const char* DownloadFolder = "/map_bundles";
inline constexpr const char* MapNameSeparator = "_";
// The status codes of the store's asset-pack answers.
inline constexpr const char* Completed = "completed";
inline constexpr const char* Failed = "failed";
inline constexpr const char* ReportedCodes[4] = {"canceled", "waiting_for_wifi", "requires_user_confirmation",
                                                 "not_installed"};
inline constexpr const char* ProgressCodes[4] = {"pending", "downloading", "transferring", "paused"};
// The `pad_action` texts.
inline constexpr const char* ActionRequest = "request";
inline constexpr const char* ActionSuccess = "success";
inline constexpr const char* ActionFail = "fail";
inline constexpr const char* ActionReported[4] = {"canceled", "wait_wifi", "need_confirm", "not_installed"};
inline constexpr const char* ActionRetry = "retry";
inline constexpr const char* ActionDownloadSuccess = "cdn_success";
inline constexpr const char* ActionDownloadFail = "cdn_fail";
inline constexpr const char* ActionTimeout = "timeout";
// The content server the bundles come from, as shipped.
inline constexpr const char* DefaultContentServer = "https://cdn.tonerun.games/maps/";
}  // namespace MapTexts

class MapManger final : public Halden::MonoSingleton<MapManger> {
 public:
  // Seconds a pack request or a download may stay silent before it counts as ended.
  static constexpr float RequestTimeoutSeconds = 120.f;
  static constexpr int MaxRetries = 3;

  // The content server (tests point it at a loopback one). Only this server is asked.
  static std::string& ContentServer();
  // The bundle list, as read from the shipped resource (or set by tests).
  static std::vector<MapBundleEntry>& BundlesListName();
  // Parses a bundle list: a JSON array of {"name", "size", "sha256"}. Entries that miss a
  // field, or name a path rather than a file, are dropped. Empty for a broken text.
  static std::vector<MapBundleEntry> ParseBundleList(const std::string& text);

  static std::string PackName(int32_t index);
  static std::string MapDataAddress(int32_t index);

  // At a game-scene start: queues up to LoadMapSceneMax missing indices.
  void LoadMapBundle();
  void LoadMapBundle(const std::map<int32_t, std::string>& assetPaths);
  void RequestMap(const std::string& packageName, bool isRetry);
  void SaveMap();
  // The map a loop-scene level may use for `id`, or -1 when none is saved.
  int32_t IsHasMapData(int32_t id);
  int32_t GetMapDataIndex(int32_t id);
  void GetSaveMap();
  void CheckAndDownloadAssetBundle(const std::string& url, const std::string& localPath,
                                   const MapBundleEntry& bundle, int32_t mapIndex,
                                   const std::string& packageName);

  // Loads every map's data into memory through the catalogue (its dependencies downloaded
  // first), one after another; not part of the game's own flow.
  void LoadMapData();
  void DownloadAddressableDependencies(std::map<int32_t, std::string> assetPaths);
  void LoadDownloadedAssets(std::map<int32_t, std::string> assetPaths);
  void GetMapIndexs();
  const std::optional<std::vector<int32_t>>& LoadedMapIndexs() const { return MapIndexs; }

  // The maps loaded into memory, by index.
  void AddMapData(int32_t id, std::shared_ptr<MapData> data);
  std::shared_ptr<MapData> GetMapData(int32_t id) const;

  // Whether a bundle file is whole: its size and SHA-256 match the entry.
  static bool BundleIsWhole(const std::string& path, const MapBundleEntry& bundle);

  const std::vector<int32_t>& SavedMaps() const { return _saveMapDataList; }
  const std::vector<int32_t>& LoadingMaps() const { return _loadingMapDataList; }
  bool GateOpen() const { return _isLoadNextMap; }
  size_t QueuedRequests() const { return _taskMapQueue.size(); }
  // The folder bundles are downloaded into.
  static std::string DownloadFolder();

 protected:
  void Init() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void OnStatus(uint64_t request, const std::string& packageName, const std::string& code,
                const std::string& message);
  void Fallback(const std::string& packageName, int32_t index);
  void DownloadAndSaveAssetBundle(const std::string& url, const std::string& localPath,
                                  const MapBundleEntry& bundle, int32_t mapIndex,
                                  const std::string& packageName);
  void ArmTimeout(uint64_t request, const std::string& packageName, int32_t index);
  void EndRequest();
  void OpenGate() { _isLoadNextMap = true; }
  void Report(const std::string& packageName, const char* action, std::optional<std::string> code,
              std::optional<float> seconds, std::optional<int> retries, std::optional<std::string> message,
              const std::string& reachability);
  void AddSaved(int32_t index);
  engine::HttpClient& Client();
  void DownloadNext(std::shared_ptr<std::map<int32_t, std::string>> paths, std::map<int32_t, std::string>::iterator at);
  void LoadNext(std::shared_ptr<std::map<int32_t, std::string>> paths, std::map<int32_t, std::string>::iterator at);

  std::map<int32_t, std::shared_ptr<MapData>> MapDatas;
  std::vector<int32_t> _loadingMapDataList;
  std::vector<int32_t> _saveMapDataList;
  std::optional<std::vector<int32_t>> MapIndexs;
  std::deque<std::function<void()>> _taskMapQueue;
  std::vector<int32_t> _loadFailMapList;
  std::map<std::string, int> _loadAgain;
  float _startTime = 0.f;
  bool _isLoadNextMap = true;
  std::string reachability_;
  uint64_t request_ = 0;  // the request in flight (answers of older ones are ignored)
  Halden::TimerManager::Handle timeout_;
  std::unique_ptr<engine::HttpClient> client_;
};

}  // namespace Korvane
