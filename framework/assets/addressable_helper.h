#pragma once
// A small façade over the engine's addressable catalogue, fixing two conventions:
//   a plain load returns its handle and leaves the release to the caller;
//   an auto-release load hands the result to its success callback and then releases the
//   handle itself, whether the load succeeded or not. A failed auto-release load logs the key
//   and the reason and calls the failure callback when one is given (no one else hears of it).
// Key-list loads copy the keys and merge them: union = assets of any key, intersection = the
// assets that carry every key. Everything goes through the current catalogue
// (engine::AssetCatalog::Current()).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/io/log.h"

namespace Halden {

class AddressableHelper {
 public:
  using Failure = std::function<void(const std::string& reason)>;

  template <typename T>
  static engine::AssetHandle<T> LoadAssetAsync(std::string_view key) {
    return Catalog().LoadAssetAsync<T>(key);
  }

  template <typename T>
  static void LoadAssetAsyncAutoRelease(std::string_view key, std::function<void(T*)> success,
                                        Failure failure = {}) {
    engine::AssetHandle<T> handle = Catalog().LoadAssetAsync<T>(key);
    std::string what(key);
    handle.OnCompleted([success = std::move(success), failure = std::move(failure),
                        what = std::move(what)](const engine::AssetHandle<T>& h) {
      engine::AssetHandle<T> own = h;
      if (own.Succeeded()) {
        if (success) success(own.Result());
      } else {
        Failed(what, own.Error(), failure);
      }
      own.Release();
    });
  }

  template <typename T>
  static engine::AssetListHandle<T> LoadAssetsAsync(std::string_view label, std::function<void(T*)> each = {}) {
    return Catalog().LoadAssetsAsync<T>(label, std::move(each));
  }

  template <typename T>
  static engine::AssetListHandle<T> LoadAssetsAsync(const std::vector<std::string>& keys, engine::MergeMode mode,
                                                    std::function<void(T*)> each = {}) {
    return Catalog().LoadAssetsAsync<T>(std::vector<std::string>(keys), mode, std::move(each));
  }
  template <typename T>
  static engine::AssetListHandle<T> LoadAssetsAsyncUnion(const std::vector<std::string>& keys,
                                                         std::function<void(T*)> each = {}) {
    return LoadAssetsAsync<T>(keys, engine::MergeMode::Union, std::move(each));
  }
  template <typename T>
  static engine::AssetListHandle<T> LoadAssetsAsyncIntersection(const std::vector<std::string>& keys,
                                                                std::function<void(T*)> each = {}) {
    return LoadAssetsAsync<T>(keys, engine::MergeMode::Intersection, std::move(each));
  }

  template <typename T>
  static void LoadAssetsAsyncAutoRelease(std::string_view label, std::function<void(const std::vector<T*>&)> success,
                                         std::function<void(T*)> each = {}, Failure failure = {}) {
    AutoReleaseList<T>(Catalog().LoadAssetsAsync<T>(label, std::move(each)), std::string(label),
                       std::move(success), std::move(failure));
  }
  template <typename T>
  static void LoadAssetsAsyncAutoRelease(const std::vector<std::string>& keys, engine::MergeMode mode,
                                         std::function<void(const std::vector<T*>&)> success,
                                         std::function<void(T*)> each = {}, Failure failure = {}) {
    AutoReleaseList<T>(LoadAssetsAsync<T>(keys, mode, std::move(each)), Describe(keys), std::move(success),
                       std::move(failure));
  }
  template <typename T>
  static void LoadAssetsAsyncUnionAutoRelease(const std::vector<std::string>& keys,
                                              std::function<void(const std::vector<T*>&)> success,
                                              std::function<void(T*)> each = {}, Failure failure = {}) {
    LoadAssetsAsyncAutoRelease<T>(keys, engine::MergeMode::Union, std::move(success), std::move(each),
                                  std::move(failure));
  }
  template <typename T>
  static void LoadAssetsAsyncIntersectionAutoRelease(const std::vector<std::string>& keys,
                                                     std::function<void(const std::vector<T*>&)> success,
                                                     std::function<void(T*)> each = {}, Failure failure = {}) {
    LoadAssetsAsyncAutoRelease<T>(keys, engine::MergeMode::Intersection, std::move(success), std::move(each),
                                  std::move(failure));
  }

  // A copy of the template at `key`, made once its load completes; the caller releases it.
  static engine::InstanceHandle InstantiateAsync(std::string_view key) { return Catalog().InstantiateAsync(key); }

  // Releases one load whose result is this asset; false when none holds it.
  template <typename T>
  static bool Release(const T* asset) {
    return Catalog().ReleaseAsset(static_cast<const void*>(asset));
  }
  static bool Release(engine::AsyncHandle& handle) { return handle.Release(); }
  template <typename T>
  static bool Release(engine::AssetHandle<T>& handle) {
    return handle.Release();
  }

 private:
  static engine::AssetCatalog& Catalog() { return engine::AssetCatalog::Current(); }
  static std::string Describe(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
  }
  static void Failed(const std::string& key, const std::string& reason, const Failure& failure) {
    engine::Log::Warning("addressable load of \"", key, "\" failed: ", reason);
    if (failure) failure(reason);
  }
  template <typename T>
  static void AutoReleaseList(engine::AssetListHandle<T> handle, std::string what,
                              std::function<void(const std::vector<T*>&)> success, Failure failure) {
    handle.OnCompleted([success = std::move(success), failure = std::move(failure),
                        what = std::move(what)](const engine::AssetListHandle<T>& h) {
      engine::AssetListHandle<T> own = h;
      if (own.Succeeded()) {
        if (success) success(own.Result());
      } else {
        Failed(what, own.Error(), failure);
      }
      own.Release();
    });
  }
};

}  // namespace Halden
