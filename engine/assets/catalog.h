#pragma once
// The addressable catalogue: loads assets, object templates and scenes by address or label
// through asynchronous handles, downloads remote groups, counts references and unloads what
// nobody holds. It also reads the built-in resources by path.
//
// Composition (once, before the first load):
//   engine::AssetCatalog catalog(engine, {.manifest = content / "catalog.json"});
//   catalog.RegisterDataType<PropSet>("PropSet", [](const engine::LoadContext& c) { ... });
//   catalog.RegisterBuilder("spark", [](const engine::LoadContext& c) {
//     auto* t = c.GetEngine().CreateTemplate(c.Name());
//     t->Add<Spark>();
//     return t;
//   });
// Use:
//   auto handle = catalog.LoadAssetAsync<PropSet>("Props/Crate");
//   handle.OnCompleted([](const auto& h) { if (h.Succeeded()) Use(*h.Result()); });
//   ...
//   handle.Release();
//
// Every operation completes on a later frame, in the routine phase (see handle.h). Loading an
// entry loads its dependencies first; the entries stay loaded while any valid handle holds
// them. A template entry is built once by its builder into the engine's template store and
// destroyed when its last holder lets go; instances are copies made with Engine::Clone.
// Remote groups are downloaded (simulated: a fixed number of bytes per frame) before anything
// in them loads. Tests inject failures and delays per address through Faults().
//
// The catalogue belongs to one engine and must be destroyed before it; handles may outlive
// the catalogue (they then read as invalid).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/assets/handle.h"
#include "engine/assets/manifest.h"
#include "engine/core/type_name.h"
#include "engine/io/json.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;

struct CatalogOptions {
  // The manifest; default: "catalog.json" in the packaged folder.
  std::filesystem::path manifest;
  // Where the entries' files are; default: the manifest's folder.
  std::filesystem::path contentRoot;
  // The built-in resources read by LoadResource; default: "resources" under the content root.
  std::filesystem::path resourcesRoot;
  // Where finished downloads are remembered across runs (written atomically); empty: only for
  // this run.
  std::filesystem::path downloadCacheFile;
  // Simulated download speed.
  int64_t downloadBytesPerFrame = 512 * 1024;
  // Upper bound on one asset file.
  size_t maxAssetBytes = 64u * 1024u * 1024u;
  ManifestLimits limits;
};

class LoadContext;

// Makes the object of a data type from its JSON document, or of a custom kind from its file.
template <typename T>
using AssetFactory = std::function<std::shared_ptr<T>(const LoadContext&)>;
// Builds a template object into the engine's template store (Engine::CreateTemplate).
using TemplateBuilder = std::function<SceneObject*(const LoadContext&)>;

// What a factory or builder is given.
class LoadContext {
 public:
  const std::string& Address() const { return address_; }
  const std::string& Name() const { return name_; }
  const std::string& Kind() const { return kind_; }
  const std::string& Type() const { return type_; }
  // The resolved content file (empty for templates).
  const std::filesystem::path& File() const { return file_; }
  // The entry's "params" (null when absent).
  const Json& Params() const { return *params_; }
  // The document of a data entry (null for other kinds).
  const Json& Data() const { return *data_; }
  Engine& GetEngine() const { return *engine_; }
  // The content file's bytes, bounded by the catalogue's size limit.
  std::string ReadText() const;
  // "catalog.json: entry 3 \"Props/Crate\"": for error messages.
  const std::string& Where() const { return where_; }

  // A dependency of the entry, already loaded; AssetError when the address is not among the
  // entry's dependencies or holds another type.
  template <typename T>
  T* Dependency(std::string_view address) const {
    return static_cast<T*>(ResolveDependency(address, typeid(T), TypeName<T>()));
  }
  // The same as a shared reference (not for templates), for objects that keep it.
  template <typename T>
  std::shared_ptr<T> SharedDependency(std::string_view address) const {
    return std::static_pointer_cast<T>(ResolveShared(address, typeid(T), TypeName<T>()));
  }
  // Every dependency of type T matched by a key (address or label), in manifest order.
  template <typename T>
  std::vector<std::pair<std::string, T*>> Dependencies(std::string_view key) const {
    std::vector<std::pair<std::string, T*>> out;
    for (auto& [address, p] : ResolveDependencies(key, typeid(T)))
      out.push_back({address, static_cast<T*>(p)});
    return out;
  }

 private:
  friend class detail::CatalogCore;
  friend class AssetCatalog;
  void* ResolveDependency(std::string_view address, std::type_index type,
                          const std::string& typeName) const;
  std::vector<std::pair<std::string, void*>> ResolveDependencies(std::string_view key,
                                                                 std::type_index type) const;
  std::shared_ptr<void> ResolveShared(std::string_view address, std::type_index type,
                                      const std::string& typeName) const;

  std::string address_, name_, kind_, type_, where_;
  std::filesystem::path file_;
  const Json* params_ = nullptr;
  const Json* data_ = nullptr;
  Engine* engine_ = nullptr;
  size_t maxBytes_ = 0;
  std::function<void*(std::string_view, std::type_index, const std::string&)> resolve_;
  std::function<std::vector<std::pair<std::string, void*>>(std::string_view, std::type_index)>
      resolveAll_;
  std::function<std::shared_ptr<void>(std::string_view)> resolveShared_;
};

// Failures and delays injected by tests.
class CatalogFaults {
 public:
  // Every operation that loads, instantiates or downloads the address fails with the message.
  void FailLoad(std::string address, std::string message = "injected failure");
  // Operations touching the address complete `frames` frames later than they would.
  void Delay(std::string address, int frames);
  // Downloads of the group (a group name, or an address whose group is meant) fail halfway.
  void FailDownload(std::string groupOrAddress);
  bool failInitialize = false;
  bool failDownloadSize = false;
  void Clear();

 private:
  friend class detail::CatalogCore;
  std::vector<std::pair<std::string, std::string>> failLoads_;
  std::vector<std::pair<std::string, int>> delays_;
  std::vector<std::string> failDownloads_;
};

class AssetCatalog {
 public:
  explicit AssetCatalog(Engine& engine, CatalogOptions options = {});
  ~AssetCatalog();
  AssetCatalog(const AssetCatalog&) = delete;
  AssetCatalog& operator=(const AssetCatalog&) = delete;

  // The most recently created catalogue still alive.
  static AssetCatalog& Current();
  static AssetCatalog* CurrentOrNull();

  // --- The manifest ---
  // Reads the manifest of the options now; AssetError names the file and the entry at fault.
  // Operations read it on first use when nobody did (and fail with that error).
  void LoadManifest();
  void LoadManifestText(std::string_view text, std::string_view source);
  bool HasManifest() const;
  const Manifest& GetManifest() const;
  const CatalogOptions& Options() const;

  // --- Registrations (composition time) ---
  template <typename T>
  void RegisterDataType(std::string type, AssetFactory<T> factory) {
    RegisterFactory(false, std::move(type), typeid(T), TypeName<T>(),
                    [factory = std::move(factory)](const LoadContext& c) -> std::shared_ptr<void> {
                      return factory(c);
                    });
  }
  template <typename T>
  void RegisterKind(std::string kind, AssetFactory<T> factory) {
    RegisterFactory(true, std::move(kind), typeid(T), TypeName<T>(),
                    [factory = std::move(factory)](const LoadContext& c) -> std::shared_ptr<void> {
                      return factory(c);
                    });
  }
  void RegisterBuilder(std::string name, TemplateBuilder builder);
  bool HasBuilder(std::string_view name) const;

  // --- Operations ---
  // Reads the manifest (if nobody did yet); completes with its status.
  AsyncHandle InitializeAsync();
  template <typename T>
  AssetHandle<T> LoadAssetAsync(std::string_view address) {
    return AssetHandle<T>(StartLoad(address, typeid(T), TypeName<T>()));
  }
  // Every asset of type T whose address or label equals the key.
  template <typename T>
  AssetListHandle<T> LoadAssetsAsync(std::string_view key, std::function<void(T*)> each = {}) {
    return LoadAssetsAsync<T>(std::vector<std::string>{std::string(key)}, MergeMode::UseFirst,
                              std::move(each));
  }
  template <typename T>
  AssetListHandle<T> LoadAssetsAsync(std::vector<std::string> keys, MergeMode mode,
                                     std::function<void(T*)> each = {}) {
    std::function<void(void*)> erased;
    if (each) erased = [each = std::move(each)](void* p) { each(static_cast<T*>(p)); };
    return AssetListHandle<T>(
        StartLoadList(std::move(keys), mode, typeid(T), TypeName<T>(), std::move(erased)));
  }
  // A copy of the template at the address, under `parent` (or at the root of the active
  // scene); with worldPositionStays the copy keeps the template's pose as a world pose.
  InstanceHandle InstantiateAsync(std::string_view address, Transform* parent = nullptr,
                                  bool worldPositionStays = false);
  InstanceHandle InstantiateAsync(std::string_view address, const Vec3& position,
                                  const Quat& rotation, Transform* parent = nullptr);
  ValueHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(
      std::vector<std::string> keys, MergeMode mode = MergeMode::Union);
  // Bytes still to download for the keys' entries and their dependencies (0 when everything
  // is local or downloaded). An unknown key fails.
  ValueHandle<int64_t> GetDownloadSizeAsync(std::vector<std::string> keys);
  ValueHandle<int64_t> GetDownloadSizeAsync(std::span<const ResourceLocation> locations);
  // Downloads the remote groups the keys need. With autoRelease the handle releases itself
  // after its completion callbacks.
  AsyncHandle DownloadDependenciesAsync(std::vector<std::string> keys,
                                        MergeMode mode = MergeMode::Union,
                                        bool autoRelease = false);
  AsyncHandle DownloadDependenciesAsync(std::span<const ResourceLocation> locations,
                                        bool autoRelease = false);
  // Single-mode load of the scene entry's engine scene (Engine::LoadSceneAsync), after its
  // group is downloaded.
  SceneHandle LoadSceneAsync(std::string_view address);
  // Ends a scene handle: completes on a later frame and releases it. The scene itself stays
  // loaded until a later single-mode load replaces it (the engine keeps one normal scene).
  AsyncHandle UnloadSceneAsync(SceneHandle scene);

  // Releases the operation that made this instance (destroying the instance); false when no
  // valid handle made it.
  bool ReleaseInstance(SceneObject* instance);
  // Releases one operation whose result is this asset; false when none holds it.
  bool ReleaseAsset(const void* asset);

  // --- Built-in resources ---
  // A resource of the built-in folder by path without extension ("settings/app"): a
  // TextAsset (".txt", then ".json"), a DataAsset (".json") or a registered data type
  // (".json", made by its factory). Kept once loaded. Missing: nullptr. Broken: AssetError.
  template <typename T>
  std::shared_ptr<T> LoadResource(std::string_view path) {
    return std::static_pointer_cast<T>(LoadResourceErased(path, typeid(T), TypeName<T>()));
  }
  void UnloadResources();

  // --- Downloads ---
  bool IsDownloaded(std::string_view group) const;
  // Forgets every finished download (and the cache file).
  void ClearDownloadCache();

  // --- Tests and inspection ---
  CatalogFaults& Faults();
  // Valid operations holding the entry; 0 for an unknown address.
  int ReferenceCount(std::string_view address) const;
  bool IsLoaded(std::string_view address) const;
  size_t PendingCount() const;

 private:
  void RegisterFactory(bool kind, std::string name, std::type_index type, std::string typeName,
                       std::function<std::shared_ptr<void>(const LoadContext&)> factory);
  std::shared_ptr<detail::Operation> StartLoad(std::string_view address, std::type_index type,
                                               std::string typeName);
  std::shared_ptr<detail::Operation> StartLoadList(std::vector<std::string> keys, MergeMode mode,
                                                   std::type_index type, std::string typeName,
                                                   std::function<void(void*)> each);
  std::shared_ptr<void> LoadResourceErased(std::string_view path, std::type_index type,
                                           const std::string& typeName);

  std::shared_ptr<detail::CatalogCore> core_;
  AssetCatalog* previous_ = nullptr;
};

}  // namespace engine
