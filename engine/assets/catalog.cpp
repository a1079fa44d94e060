/*
 * Turns addresses and labels into loaded, reference-counted assets by way of operations that
 * advance on frames after the one that started them. A public method creates an operation and then
 * fills in its request; Pump resolves it against the manifest, waits for downloads and delays, and
 * completes it. Completing a load takes references on the whole load order, and releasing the
 * operation gives them back. CatalogCore holds the shared state, with entries and groups parallel
 * to the manifest's own lists. Posted functions and subscriptions hold the core weakly, so they do
 * nothing once it is gone.
 */
#include "engine/assets/catalog.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/io/files.h"
#include "engine/io/log.h"

namespace engine {

namespace detail {

namespace {

// Used in descriptions and errors; no keys give [], and several are separated by a comma and a
// space.
std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : ", ") + Quote(k);
  return "[" + out + "]";
}

// Keeps an exception from one operation or callback out of the loops in Pump, Finish and
// OnReleased, so the remaining ones still run.
template <typename Fn>
void Guarded(const std::string& what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error("uncaught error in ", what, ": ", e.what());
  } catch (...) {
    Log::Error("uncaught error in ", what);
  }
}

// 1048576 bytes; a larger cache file is ignored with a warning, which costs no more than
// downloading the groups again.
constexpr size_t kMaxCacheFileBytes = 1024 * 1024;

}  // namespace

// A loader for a registered data type or kind. The type is compared with the requested one before
// make runs, so a wrong request fails without reading the file; typeName serves the error
// messages.
struct Factory {
  std::type_index type = typeid(void);
  std::string typeName;
  std::function<std::shared_ptr<void>(const LoadContext&)> make;
};

// One per manifest entry, at the same index. A template lives in the engine and is referred to
// through tmpl, while other assets are owned through asset; a scene entry fills neither and just
// counts its holders. refs goes up by one for each operation that acquired the entry.
struct EntryState {
  int refs = 0;
  bool loaded = false;
  std::shared_ptr<void> asset;  // data, text and custom kinds
  Ref<SceneObject> tmpl;        // templates
};

// One per manifest group, at the same index. A group goes from idle to active to downloaded, or
// back to idle when an injected failure strikes.
struct GroupState {
  bool downloaded = false;
  bool active = false;
  int64_t bytes = 0;
  // The byte count at which an injected failure strikes; negative means none is planned.
  int64_t failAt = -1;
  // Operations copy this counter when they resolve. A different value later tells them that a
  // download failed while they were waiting, even though the group itself is back to idle.
  uint64_t failures = 0;
};

// Must be owned by a shared_ptr: weak_from_this gives operations, posted functions and event
// handlers a link to the core that does not keep it alive.
class CatalogCore : public std::enable_shared_from_this<CatalogCore> {
 public:
  CatalogCore(Engine& e, CatalogOptions o) : engine(e), options(std::move(o)) {}

  Engine& engine;
  CatalogOptions options;
  std::optional<Manifest> manifest;
  std::filesystem::path contentRoot;
  std::vector<EntryState> entries;
  std::vector<GroupState> groups;
  std::unordered_map<std::string, Factory> dataTypes;
  std::unordered_map<std::string, Factory> kinds;
  std::unordered_map<std::string, TemplateBuilder> builders;
  CatalogFaults faults;
  // Strong pointers, so an operation stays here until a pump finds it done or released.
  std::vector<std::shared_ptr<Operation>> pending;
  std::vector<std::weak_ptr<Operation>> finished;  // completed and possibly still held
  // Keyed by path and type, so one JSON file can be held both as a TextAsset and as a DataAsset.
  // These are not reference counted; they stay until UnloadResources or the end of the core.
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> resources;
  // The SceneUnloaded subscription, which doubles as the test for a living engine: Unload,
  // OnReleased and AddCallback ask EngineAlive before they use the engine.
  Subscription engineAlive;
  uint64_t nextId = 0;
  // Set while a pump waits in the engine's queue, so that starting many operations in one frame
  // posts a single pump.
  bool pumpPosted = false;
  bool shutDown = false;

  bool EngineAlive() const { return engineAlive.Active(); }

  // --- Manifest ---------------------------------------------------------------------------

  std::filesystem::path ManifestPath() const {
    return options.manifest.empty() ? Paths::PackagedFolder() / "catalog.json" : options.manifest;
  }

  // Starts over for a new manifest, with all entry and group states reset. Groups that are not
  // remote count as downloaded from the beginning, which is why MissingGroups yields remote
  // groups. The cache is read last because it marks elements of groups, which must have their new
  // size by then.
  void Install(Manifest m, const std::filesystem::path& defaultRoot) {
    manifest = std::move(m);
    contentRoot = options.contentRoot.empty() ? defaultRoot : options.contentRoot;
    entries.assign(manifest->Entries().size(), EntryState{});
    groups.assign(manifest->Groups().size(), GroupState{});
    for (size_t g = 0; g < groups.size(); ++g) groups[g].downloaded = !manifest->Groups()[g].remote;
    ReadDownloadCache();
  }

  // The manifest's own folder becomes the content root unless the options name one. The file is
  // loaded before Install is entered, so a failure leaves the earlier manifest in place.
  void LoadManifest() {
    const std::filesystem::path path = ManifestPath();
    Install(Manifest::Load(path, options.limits), path.parent_path());
  }

  // The manifest, read on first use; AssetError when it cannot be read.
  const Manifest& EnsureManifest() {
    if (!manifest) LoadManifest();
    return *manifest;
  }

  // Works before a manifest is installed too: contentRoot is still empty then, and the folder that
  // LoadManifest would choose is used. With the manifest at data/catalog.json and no roots set,
  // this gives data/resources.
  std::filesystem::path ResourcesRoot() const {
    if (!options.resourcesRoot.empty()) return options.resourcesRoot;
    std::filesystem::path root = contentRoot;
    if (root.empty())
      root = options.contentRoot.empty() ? ManifestPath().parent_path() : options.contentRoot;
    return root / "resources";
  }

  // --- Download cache ---------------------------------------------------------------------

  void ReadDownloadCache() {
    // A cache that cannot be read or understood is not an error for the caller: the catch below
    // logs it and the groups stay as Install left them.
    if (options.downloadCacheFile.empty()) return;
    try {
      auto text = TryReadFile(options.downloadCacheFile);
      if (!text) return;
      const std::string source = options.downloadCacheFile.string();
      if (text->size() > kMaxCacheFileBytes) throw AssetError(source + ": too large");
      // Nesting is checked before parsing; 8 levels are more than enough for a format that uses
      // two.
      CheckJsonDepth(*text, source, 8);
      const Json doc = json::Parse(*text, source);
      if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_object())
        throw AssetError(source + ": expected {\"downloads\": 1, \"groups\": {...}}");
      const Json& cached = doc["groups"];
      for (size_t g = 0; g < groups.size(); ++g) {
        const ManifestGroup& mg = manifest->Groups()[g];
        if (!mg.remote) continue;
        auto it = cached.find(mg.name);
        // A group whose size changed since it was downloaded is new content.
        if (it != cached.end() && it->is_number_integer() && it->get<int64_t>() == mg.size)
          groups[g].downloaded = true;
      }
    } catch (const std::exception& e) {
      Log::Warning("download cache ignored: ", e.what());
    }
  }

  // Stores each downloaded remote group with its size, which ReadDownloadCache compares. A group
  // "maps" of 500 bytes is written as "maps": 500; if a later manifest gives it 600 bytes, the
  // record no longer matches and the group is downloaded again.
  void WriteDownloadCache() {
    if (options.downloadCacheFile.empty() || !manifest) return;
    Json doc = {{"downloads", 1}, {"groups", Json::object()}};
    for (size_t g = 0; g < groups.size(); ++g) {
      const ManifestGroup& mg = manifest->Groups()[g];
      if (mg.remote && groups[g].downloaded) doc["groups"][mg.name] = mg.size;
    }
    try {
      // A failed write is just logged, since the state in memory still holds for this run.
      WriteFileAtomic(options.downloadCacheFile, doc.dump(1));
    } catch (const std::exception& e) {
      Log::Warning("download cache not written: ", e.what());
    }
  }

  // --- Operations -------------------------------------------------------------------------

  std::shared_ptr<Operation> NewOperation(OperationKind kind, std::string description) {
    // The request is not complete when this returns: callers set keys, types and the like on the
    // result. That works because Process leaves an operation alone until a frame after startFrame.
    auto op = std::make_shared<Operation>();
    op->kind = kind;
    op->id = ++nextId;
    op->core = weak_from_this();
    op->description = std::move(description);
    op->startFrame = engine.Time().FrameCount();
    // After Shutdown the caller still gets an operation, already failed, that enters no list and
    // posts no pump.
    if (shutDown) {
      op->done = true;
      op->status = AsyncStatus::Failed;
      op->error = "the asset catalogue is shut down";
      return op;
    }
    pending.push_back(op);
    SchedulePump();
    return op;
  }

  // The posted function holds the core weakly, so a pump left in the queue does not outlive the
  // catalogue's use of it.
  void SchedulePump() {
    if (pumpPosted || shutDown) return;
    pumpPosted = true;
    std::weak_ptr<CatalogCore> weak = weak_from_this();
    engine.Post([weak]() {
      if (auto core = weak.lock()) core->Pump();
    });
  }

  // One step for all unfinished operations. The flag is cleared first, so that an operation
  // started by a callback during this pump can post the next one.
  void Pump() {
    pumpPosted = false;
    if (shutDown) return;
    // Advanced once per pump, however many operations wait for the same group, and before they are
    // processed, so they see this frame's bytes.
    AdvanceDownloads();
    // Completion callbacks may start or release operations: walk a snapshot.
    const std::vector<std::shared_ptr<Operation>> snapshot = pending;
    for (const auto& op : snapshot) {
      // A callback earlier in this walk may have released this operation.
      if (op->refCount <= 0 || op->done) continue;
      Guarded("asset operation " + op->description, [&] { Process(op); });
    }
    std::erase_if(pending, [](const std::shared_ptr<Operation>& op) {
      return op->refCount <= 0 || op->done;
    });
    // An active download keeps the pump going even when the operation that started it has been
    // released.
    if (!pending.empty() || AnyDownloadActive()) SchedulePump();
  }

  bool AnyDownloadActive() const {
    return std::any_of(groups.begin(), groups.end(), [](const GroupState& g) { return g.active; });
  }

  // Moves each active download on by one frame's bytes. A group of 1000 bytes at 400 per frame
  // stands at 400, 800 and then 1000, so it is done on the third step.
  void AdvanceDownloads() {
    if (!manifest) return;
    bool changed = false;
    for (size_t g = 0; g < groups.size(); ++g) {
      GroupState& s = groups[g];
      if (!s.active) continue;
      const int64_t size = manifest->Groups()[g].size;
      // At least one byte per step, so a rate of zero or less still comes to an end; the result is
      // capped at the group's size.
      s.bytes = std::min(size, s.bytes + std::max<int64_t>(1, options.downloadBytesPerFrame));
      // Tested before completion, so a group that fits in one step fails as well: with 100 bytes,
      // failAt 50 and a rate of 400, bytes becomes 100 and the failure is taken first.
      if (s.failAt >= 0 && s.bytes >= s.failAt) {
        s.active = false;
        s.bytes = 0;  // a broken download keeps nothing
        ++s.failures;
        Log::Warning("download of group \"", manifest->Groups()[g].name, "\" failed (injected)");
      } else if (s.bytes >= size) {
        s.active = false;
        s.downloaded = true;
        changed = true;
      }
    }
    // One write covers all groups that finished in this step.
    if (changed) WriteDownloadCache();
  }

  // A fault may name the group itself or the address of an entry in it, so both readings are
  // tried.
  bool InjectedDownloadFailure(size_t g) const {
    const std::string& name = manifest->Groups()[g].name;
    for (const std::string& key : faults.failDownloads_) {
      if (key == name) return true;
      if (const ManifestEntry* e = manifest->Find(key); e && e->group == g) return true;
    }
    return false;
  }

  // Does nothing for a group that is downloaded or under way, so several operations can ask for it
  // and share one download.
  void StartDownload(size_t g) {
    GroupState& s = groups[g];
    if (s.downloaded || s.active) return;
    const int64_t size = manifest->Groups()[g].size;
    // Without an injected fault, a group with no bytes is complete on the spot, and Process can go
    // on with it in the same pump.
    if (size <= 0 && !InjectedDownloadFailure(g)) {
      s.downloaded = true;
      WriteDownloadCache();
      return;
    }
    s.active = true;
    s.bytes = 0;
    // The failure is decided here, at the start: half way through, but not before the first byte.
    // 1000 bytes fail at 500, 1 byte fails at 1.
    s.failAt = InjectedDownloadFailure(g) ? std::max<int64_t>(1, size / 2) : -1;
  }

  // Remote groups of the entries that are not downloaded yet, each once.
  std::vector<size_t> MissingGroups(const std::vector<size_t>& order) const {
    std::vector<size_t> out;
    for (size_t e : order) {
      const size_t g = manifest->Entries()[e].group;
      if (!groups[g].downloaded && std::find(out.begin(), out.end(), g) == out.end())
        out.push_back(g);
    }
    return out;
  }

  // The largest delay among the entries, not their sum: with delays of 3 and 5 frames the
  // operation waits 5. Delays on dependencies count, because the whole load order is passed in.
  int DelayFor(const std::vector<size_t>& order) const {
    int delay = 0;
    for (size_t e : order)
      for (const auto& [address, frames] : faults.delays_)
        if (address == manifest->Entries()[e].address) delay = std::max(delay, frames);
    return delay;
  }

  // Looks through the load order, so a fault on a dependency also fails its users, and is found
  // before a fault on the user itself. The pointer refers into the fault list and holds until that
  // list changes.
  const std::string* InjectedFailure(const std::vector<size_t>& order) const {
    for (size_t e : order)
      for (const auto& [address, message] : faults.failLoads_)
        if (address == manifest->Entries()[e].address) return &message;
    return nullptr;
  }

  // Compares the keys as the caller gave them, without going through the manifest; the download
  // size query uses this form.
  const std::string* InjectedFailure(const std::vector<std::string>& keys) const {
    for (const std::string& k : keys)
      for (const auto& [address, message] : faults.failLoads_)
        if (address == k) return &message;
    return nullptr;
  }

  // The type an entry loads as, known before loading it; AssetError when it has none.
  std::pair<std::type_index, std::string> ExpectedType(const ManifestEntry& e) const {
    // Resolve calls this before any download starts, so a wrong type fails early. Registrations
    // are looked up at the time of the call, hence a data type must be registered before an
    // operation that needs it resolves.
    if (e.kind == "template") return {typeid(SceneObject), TypeName<SceneObject>()};
    if (e.kind == "text") return {typeid(TextAsset), TypeName<TextAsset>()};
    if (e.kind == "scene")
      throw AssetError(Where(e) + " is a scene; load it with LoadSceneAsync");
    if (e.kind == "data") {
      if (e.type.empty()) return {typeid(DataAsset), TypeName<DataAsset>()};
      auto it = dataTypes.find(e.type);
      if (it == dataTypes.end())
        throw AssetError(Where(e) + ": no data type " + Quote(e.type) + " is registered");
      return {it->second.type, it->second.typeName};
    }
    // A kind without a loader is not an error; it loads as a FileAsset.
    auto it = kinds.find(e.kind);
    if (it != kinds.end()) return {it->second.type, it->second.typeName};
    return {typeid(FileAsset), TypeName<FileAsset>()};
  }

  std::string Where(const ManifestEntry& e) const {
    return manifest->Source() + ": entry " + std::to_string(e.index) + " " + Quote(e.address);
  }

  void Fail(const std::shared_ptr<Operation>& op, std::string error) {
    Finish(op, AsyncStatus::Failed, std::move(error));
  }

  // Ends an operation once; a second call returns at the top. Results, status and done are in
  // place before the callbacks run, so these can read them, and the automatic release comes last
  // for the same reason.
  void Finish(const std::shared_ptr<Operation>& op, AsyncStatus status, std::string error = {}) {
    if (op->done) return;
    op->status = status;
    op->error = std::move(error);
    op->done = true;
    if (status == AsyncStatus::Succeeded) op->percent = 1.f;
    if (op->kind == OperationKind::Download) op->download.isDone = true;
    op->releaseWaiters.clear();
    if (status == AsyncStatus::Failed) Log::Warning(op->description, " failed: ", op->error);
    // Recorded before the callbacks, so that ReleaseInstance and ReleaseAsset can find the
    // operation when a callback calls them.
    finished.push_back(op);
    // Moved out before the walk. A callback that adds another one does not change this list: done
    // is already set, so AddCallback posts the new one to the engine.
    auto callbacks = std::move(op->callbacks);
    op->callbacks.clear();
    for (auto& fn : callbacks) {
      if (op->refCount <= 0) break;  // released by an earlier callback
      Guarded("completion of " + op->description, fn);
    }
    if (op->refCount > 0) Guarded("completion of " + op->description, [&] { op->completed.Raise(); });
    // An auto-release handle drops the reference it was started with.
    if (op->autoRelease && op->refCount > 0) ReleaseOperation(op);
  }

  // One step of one operation: resolve it once, report a running scene load, wait for groups and
  // the ready frame, then complete it. Each pump calls it again until Finish has been reached or
  // the operation is released.
  void Process(const std::shared_ptr<Operation>& op) {
    const uint64_t frame = engine.Time().FrameCount();
    if (frame <= op->startFrame) return;  // never inside the frame that started it
    if (!op->resolved) {
      op->resolved = true;
      try {
        Resolve(*op);
      } catch (const AssetError& e) {
        Fail(op, e.what());
        return;
      }
    }
    if (op->kind == OperationKind::LoadScene && op->sceneStarted) {
      // The engine's scene load runs; it completes through its own event.
      auto load = std::static_pointer_cast<SceneLoadOperation>(op->sceneLoad);
      // The engine's load fills the second half of the range: its progress of 0.6 shows as 0.8.
      // The cap leaves 1 to Finish.
      if (load) op->percent = 0.5f + 0.5f * std::min(0.99f, load->Progress());
      return;
    }
    // Downloads this operation waits for.
    int64_t total = 0;
    int64_t have = 0;
    bool waiting = false;
    // Adds up the bytes of the groups found missing at Resolve. Those that have arrived since
    // still count in both sums, so the share does not jump when one finishes.
    for (size_t i = 0; i < op->groups.size(); ++i) {
      const size_t g = op->groups[i];
      const int64_t size = manifest->Groups()[g].size;
      total += size;
      if (groups[g].downloaded) {
        have += size;
        continue;
      }
      // The counter was copied at Resolve. If it was 0 and is now 1, the download broke while this
      // operation waited, so it fails before StartDownload could begin another. An operation
      // resolved later copies 1 and gets a fresh attempt.
      if (groups[g].failures != op->groupFailures[i]) {
        Fail(op, "download of group " + Quote(manifest->Groups()[g].name) + " failed");
        return;
      }
      StartDownload(g);
      // StartDownload may have completed an empty group at once, so the state is read again.
      if (groups[g].downloaded) {
        have += size;
        continue;
      }
      have += groups[g].bytes;
      waiting = true;
    }
    op->download.totalBytes = total;
    op->download.downloadedBytes = have;
    const float downloadShare =
        total > 0 ? static_cast<float>(static_cast<double>(have) / static_cast<double>(total)) : 1.f;
    // The span is at least 1, which keeps the division valid. Started at frame 10 and ready at 14,
    // the span is 4, and frame 12 gives a time share of 0.5.
    const uint64_t span = op->readyFrame > op->startFrame ? op->readyFrame - op->startFrame : 1;
    const float timeShare =
        std::min(1.f, static_cast<float>(frame - op->startFrame) / static_cast<float>(span));
    // A download with bytes reports its byte share. A scene load gets the first half of the range
    // here, and other operations the slower of the two shares. The factor 0.99 keeps those below 1
    // until Finish.
    if (op->kind == OperationKind::Download)
      op->percent = total > 0 ? downloadShare : timeShare * 0.99f;
    else if (op->kind == OperationKind::LoadScene)
      op->percent = 0.5f * std::min(downloadShare, timeShare);
    else
      op->percent = std::min(downloadShare, timeShare) * 0.99f;
    // Both conditions must be met: the groups are there and the delay has passed.
    if (waiting || frame < op->readyFrame) return;
    try {
      // Failures while loading end here as the operation's error. An AssetError message is used as
      // it stands, while other exceptions get the operation's description in front.
      Complete(op);
    } catch (const AssetError& e) {
      Fail(op, e.what());
    } catch (const std::exception& e) {
      Fail(op, op->description + ": " + e.what());
    }
  }

  // Works out what the operation needs without loading anything: the entries asked for, their load
  // order with dependencies, the missing groups and the earliest frame to complete. Bad keys and
  // wrong types throw AssetError, which Process turns into a failure.
  void Resolve(Operation& op) {
    // These two need no entries. Initialize leaves reading the manifest to Complete, where the
    // injected failure is tested first.
    if (op.kind == OperationKind::Initialize || op.kind == OperationKind::UnloadScene) {
      op.readyFrame = op.startFrame + 1;
      return;
    }
    const Manifest& m = EnsureManifest();
    switch (op.kind) {
      case OperationKind::Load:
      case OperationKind::Instantiate:
      case OperationKind::LoadScene: {
        const ManifestEntry* e = m.Find(op.keys.front());
        if (!e)
          throw AssetError(Quote(op.keys.front()) + ": no such address in " + m.Source());
        if (op.kind == OperationKind::LoadScene) {
          if (e->kind != "scene") throw AssetError(Where(*e) + " is not a scene");
        } else if (op.kind == OperationKind::Instantiate) {
          if (e->kind != "template")
            throw AssetError(Where(*e) + " is not a template; only templates are instantiated");
        } else {
          // Types must be identical: asking for a base class of the registered type is refused.
          const auto [type, typeName] = ExpectedType(*e);
          if (type != op.requestedType)
            throw AssetError(Where(*e) + " holds a " + typeName + ", not a " + op.requestedTypeName);
        }
        op.targets = {e->index};
        break;
      }
      case OperationKind::LoadList: {
        // Matches of another type, or without a known one, are dropped; the operation fails if
        // none is left.
        for (size_t i : m.Match(op.keys, op.mergeMode)) {
          try {
            if (ExpectedType(m.Entries()[i]).first == op.requestedType) op.targets.push_back(i);
          } catch (const AssetError&) {
            // Entries of other or unknown types are simply not part of a typed list.
          }
        }
        if (op.targets.empty())
          throw AssetError("no " + op.requestedTypeName + " matches the keys " + JoinKeys(op.keys) +
                           " in " + m.Source());
        break;
      }
      case OperationKind::Locations:
        op.targets = m.Match(op.keys, op.mergeMode);
        break;
      case OperationKind::DownloadSize:
      case OperationKind::Download: {
        std::vector<size_t> all;
        // Each key must match something, even when UseFirst goes on to skip its entries. If the
        // first key matches entries 2 and 5 and the second 5 and 7, a union download gives 2, 5,
        // 7, and UseFirst gives 2, 5.
        for (const std::string& key : op.keys) {
          const std::vector<size_t> found = m.Match(key);
          if (found.empty())
            throw AssetError(Quote(key) + ": no asset has this key in " + m.Source());
          if (op.kind == OperationKind::Download && op.mergeMode == MergeMode::UseFirst &&
              !all.empty())
            continue;
          all.insert(all.end(), found.begin(), found.end());
        }
        // The loop above has already rejected unknown keys; its union is now replaced by the
        // entries that the manifest finds for all keys together.
        if (op.kind == OperationKind::Download && op.mergeMode == MergeMode::Intersection)
          all = m.Match(op.keys, MergeMode::Intersection);
        // Sorted first because unique removes just neighbouring duplicates: 2, 5, 5, 7 becomes 2,
        // 5, 7.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        op.targets = std::move(all);
        break;
      }
      default:
        break;
    }
    op.entries = m.LoadOrder(op.targets);
    // Size and location queries merely report. With groups recorded here, Process would start
    // downloading them.
    if (op.kind != OperationKind::DownloadSize && op.kind != OperationKind::Locations) {
      op.groups = MissingGroups(op.entries);
      // Parallel to op.groups: the failure count of each group at this moment, for the comparison
      // in Process.
      for (size_t g : op.groups) op.groupFailures.push_back(groups[g].failures);
    }
    // An operation started at frame 10 with a delay of 3 is ready at frame 14; without a delay, at
    // frame 11.
    op.readyFrame = op.startFrame + 1 + static_cast<uint64_t>(DelayFor(op.entries));
  }

  // Runs once the groups are present and the ready frame is reached. Each kind either calls Finish
  // or throws, except LoadScene, which starts the engine's load and finishes from that load's
  // event.
  void Complete(const std::shared_ptr<Operation>& op) {
    switch (op->kind) {
      case OperationKind::Initialize: {
        if (faults.failInitialize) throw AssetError("catalogue initialisation failed (injected)");
        EnsureManifest();
        Finish(op, AsyncStatus::Succeeded);
        return;
      }
      case OperationKind::UnloadScene: {
        // Taken out of the operation, so that the finished unload does not keep the scene's
        // operation alive.
        auto target = std::move(op->target);
        op->target.reset();
        if (!target || target->refCount <= 0 || target->kind != OperationKind::LoadScene)
          throw AssetError("the scene handle is not valid");
        // Gives up one reference to the scene load. The engine's scene itself is not touched here.
        ReleaseOperation(target);
        Finish(op, AsyncStatus::Succeeded);
        return;
      }
      case OperationKind::Locations: {
        for (size_t i : op->targets) op->locations.push_back(Location(i));
        Finish(op, AsyncStatus::Succeeded);
        return;
      }
      case OperationKind::DownloadSize: {
        if (faults.failDownloadSize) throw AssetError("download size query failed (injected)");
        if (const std::string* m = InjectedFailure(op->keys))
          throw AssetError(*m + " (injected)");
        int64_t size = 0;
        // Groups come once each and downloaded ones are left out. Two entries sharing a missing
        // group of 500 bytes therefore need 500, and 0 after the download.
        for (size_t g : MissingGroups(op->entries)) size += manifest->Groups()[g].size;
        op->size = size;
        Finish(op, AsyncStatus::Succeeded);
        return;
      }
      case OperationKind::Download: {
        op->download.downloadedBytes = op->download.totalBytes;
        Finish(op, AsyncStatus::Succeeded);
        return;
      }
      case OperationKind::LoadScene: {
        // The operation stays pending afterwards, and Process reports the engine's progress.
        if (!op->sceneStarted) StartScene(op);
        return;
      }
      default:
        break;
    }
    // Tested before Acquire, so an injected failure leaves no references behind.
    if (const std::string* m = InjectedFailure(op->entries))
      throw AssetError(Quote(manifest->Entries()[op->targets.front()].address) + ": " + *m +
                       " (injected)");
    // hasParent remembers that a parent was asked for. Without it, a parent destroyed during the
    // wait would look like no parent, and the instance would land at the root.
    if (op->kind == OperationKind::Instantiate && op->hasParent && !op->parent)
      throw AssetError(op->description + ": the parent was destroyed before the instance was made");
    // From here on the operation holds references on its entries, and a later failure has to give
    // them back.
    Acquire(*op);
    if (op->kind == OperationKind::Load) {
      const size_t e = op->targets.front();
      if (manifest->Entries()[e].kind == "template")
        op->object = entries[e].tmpl;
      // The plain pointer lets ReleaseAsset find this operation again. A template leaves shared
      // empty, since the engine owns its object.
      op->asset = EntryPointer(e);
      op->shared = entries[e].asset;
      op->assetType = op->requestedType;
    } else if (op->kind == OperationKind::LoadList) {
      for (size_t e : op->targets) op->list.push_back(EntryPointer(e));
    } else if (op->kind == OperationKind::Instantiate) {
      SceneObject* tmpl = entries[op->targets.front()].tmpl.Get();
      Transform* parent = op->hasParent ? &op->parent->GetTransform() : nullptr;
      SceneObject* instance = nullptr;
      try {
        instance = op->placed ? engine.Clone(*tmpl, op->position, op->rotation, parent)
                              : engine.Clone(*tmpl, parent, op->worldPositionStays);
      } catch (const std::exception& e) {
        // Fail just records the error, so the references are returned here. ReleaseHeld empties
        // the held list, and the later release of the handle does not return them twice.
        ReleaseHeld(*op);
        throw AssetError(op->description + ": the copy failed: " + e.what());
      }
      op->object = instance;
      op->asset = instance;
    }
    Finish(op, AsyncStatus::Succeeded);
    // A completion callback may have released the operation, which clears the list and perAsset,
    // hence the second look at refCount.
    if (op->kind == OperationKind::LoadList && op->perAsset && op->refCount > 0) {
      // Per-asset callbacks follow the completion in manifest order, as a list load delivers.
      for (void* p : op->list) Guarded("per-asset callback of " + op->description, [&] { op->perAsset(p); });
    }
  }

  // Starts the engine's load and takes references on the scene's entries. The operation finishes
  // in the Completed handler, not here.
  void StartScene(const std::shared_ptr<Operation>& op) {
    const ManifestEntry& e = manifest->Entries()[op->targets.front()];
    if (const std::string* m = InjectedFailure(op->entries))
      throw AssetError(Quote(e.address) + ": " + *m + " (injected)");
    if (!engine.HasScene(e.scene))
      throw AssetError(Where(e) + ": the engine has no scene " + Quote(e.scene));
    auto load = engine.LoadSceneAsync(e.scene);
    op->sceneStarted = true;
    op->sceneLoad = load;
    Acquire(*op);
    // The operation owns the load, and the load's event owns the handler. A strong pointer in the
    // handler would close that circle and keep them all alive.
    std::weak_ptr<Operation> weak = op;
    std::weak_ptr<CatalogCore> self = weak_from_this();
    // Address and name are copied into the handler because e refers into the manifest, which may
    // be replaced before the scene is ready.
    op->sceneSubscription = load->Completed.Subscribe([weak, self, address = e.address,
                                                       name = e.scene]() {
      auto o = weak.lock();
      auto core = self.lock();
      if (!o || !core || o->refCount <= 0 || o->done) return;
      o->scene = SceneInstance{address, name, core->engine.ActiveScene().Handle()};
      core->Finish(o, AsyncStatus::Succeeded);
    });
    // Half way: downloads and delay are behind, and the engine's own progress follows.
    op->percent = 0.5f;
  }

  // Describes an entry without loading it. The load order also contains the entry itself, which is
  // left out of its dependencies.
  ResourceLocation Location(size_t i) const {
    const ManifestEntry& e = manifest->Entries()[i];
    ResourceLocation l{e.address, e.kind, e.name, manifest->Groups()[e.group].name, e.labels, {}};
    for (size_t d : manifest->LoadOrder(i))
      if (d != i) l.dependencies.push_back(manifest->Entries()[d].address);
    return l;
  }

  // --- Entries ----------------------------------------------------------------------------

  void* EntryPointer(size_t e) const {
    // Null for an entry that is not loaded, for a template whose object was destroyed, and for a
    // scene entry.
    if (manifest->Entries()[e].kind == "template") return entries[e].tmpl.Get();
    return entries[e].asset.get();
  }

  // Loads the operation's entries (dependencies first) and takes one reference on each.
  void Acquire(Operation& op) {
    // All or nothing: references are counted after the whole load order is present. If an entry
    // needs a texture and fails after the texture loaded, the texture is unloaded again and no
    // count has changed.
    std::vector<size_t> loadedNow;
    try {
      for (size_t e : op.entries) {
        // A template whose object was destroyed counts as not loaded and is built anew here.
        if (IsEntryLoaded(e)) continue;
        LoadEntry(e);
        loadedNow.push_back(e);
      }
    } catch (...) {
      // Undoes this call's loads. An entry with references was rebuilt for operations that still
      // hold it, so it stays.
      for (size_t e : loadedNow)
        if (entries[e].refs == 0) Unload(e);
      throw;
    }
    for (size_t e : op.entries) {
      ++entries[e].refs;
      op.held.push_back(e);
    }
  }

  void ReleaseHeld(Operation& op) {
    // Moved out and cleared first, so a second call for the same operation finds nothing to give
    // back.
    const std::vector<size_t> held = std::move(op.held);
    op.held.clear();
    // Users before what they use.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
      EntryState& s = entries[*it];
      // The last holder unloads the entry. The test for a positive count keeps it from dropping
      // below zero.
      if (s.refs > 0 && --s.refs == 0) Unload(*it);
    }
  }

  bool IsEntryLoaded(size_t e) const {
    const EntryState& s = entries[e];
    if (!s.loaded) return false;
    return manifest->Entries()[e].kind != "template" || s.tmpl.IsAlive();
  }

  // Drops the catalogue's share of an asset; a shared_ptr held elsewhere keeps the object alive. A
  // template is destroyed in the engine, provided the engine still exists.
  void Unload(size_t e) {
    EntryState& s = entries[e];
    s.asset.reset();
    s.loaded = false;
    if (SceneObject* t = s.tmpl.Get()) {
      if (EngineAlive()) engine.Destroy(t);
    }
    s.tmpl.Reset();
  }

  // The size is checked before reading, so an oversized file is not brought into memory. A file of
  // exactly the limit is accepted.
  std::string ReadBounded(const std::filesystem::path& path, const std::string& where) const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw AssetError(where + ": cannot read " + Quote(path.string()) + " (" + ec.message() + ")");
    if (size > options.maxAssetBytes)
      throw AssetError(where + ": " + Quote(path.string()) + " holds " + std::to_string(size) +
                       " bytes, more than the limit of " + std::to_string(options.maxAssetBytes));
    try {
      return ReadFile(path);
    } catch (const std::exception& ex) {
      throw AssetError(where + ": " + ex.what());
    }
  }

  // Depth is checked before parsing. A FormatError becomes an AssetError with the same text, which
  // Process then reports without adding the operation's description.
  Json ParseData(std::string_view text, const std::string& where) const {
    CheckJsonDepth(text, where, options.limits.maxJsonDepth);
    try {
      return json::Parse(text, where);
    } catch (const FormatError& ex) {
      throw AssetError(ex.what());
    }
  }

  // Loads one entry whose dependencies are already loaded, as the order in Acquire ensures. The
  // state is written after everything has succeeded, so a throw leaves the entry as it was.
  void LoadEntry(size_t i) {
    const ManifestEntry& e = manifest->Entries()[i];
    EntryState& s = entries[i];
    const std::string where = Where(e);
    // An entry without a file gets an empty path; joining an empty name would give the content
    // folder itself.
    const std::filesystem::path file = e.file.empty() ? std::filesystem::path() : contentRoot / e.file;

    // The entries this one may reach while it is made: its dependencies, recursively.
    std::vector<size_t> closure = manifest->LoadOrder(i);
    // The entry stands last in its own load order; without it, a loader cannot ask for the asset
    // it is just making.
    closure.pop_back();

    LoadContext ctx;
    ctx.address_ = e.address;
    ctx.name_ = e.name;
    ctx.kind_ = e.kind;
    ctx.type_ = e.type;
    ctx.where_ = where;
    ctx.file_ = file;
    ctx.params_ = &e.params;
    // Stands in for the document when the entry has none. It is static, so the pointer stays valid
    // beyond this call.
    static const Json kNull;
    ctx.data_ = &kNull;
    ctx.engine_ = &engine;
    ctx.maxBytes_ = options.maxAssetBytes;
    // These functions refer to local variables of this call, so a loader may use the context while
    // it runs but must not keep it.
    ctx.resolve_ = [this, &closure, &where](std::string_view address, std::type_index type,
                                           const std::string& typeName) -> void* {
      // Only declared dependencies are handed out. They are loaded before this entry and held by
      // the same operation, whereas an undeclared one might be absent, or unloaded while this
      // asset still uses it.
      const ManifestEntry* d = manifest->Find(address);
      if (!d || std::find(closure.begin(), closure.end(), d->index) == closure.end())
        throw AssetError(where + " asks for " + Quote(address) +
                         ", which is not among its dependencies");
      const auto expected = ExpectedType(*d);
      if (expected.first != type)
        throw AssetError(where + " asks for " + Quote(address) + " as a " + typeName +
                         ", but it holds a " + expected.second);
      void* p = EntryPointer(d->index);
      if (!p) throw AssetError(where + ": the dependency " + Quote(address) + " is not loaded");
      return p;
    };
    // Makes no checks of its own; ResolveShared calls ResolveDependency first. A template gives
    // null here, as it has no shared asset.
    ctx.resolveShared_ = [this](std::string_view address) -> std::shared_ptr<void> {
      const ManifestEntry* d = manifest->Find(address);
      return d ? entries[d->index].asset : nullptr;
    };
    // Unlike the single lookup, this skips entries that are not dependencies or have another type,
    // without an error.
    ctx.resolveAll_ = [this, &closure](std::string_view key, std::type_index type) {
      std::vector<std::pair<std::string, void*>> out;
      for (size_t d : manifest->Match(key)) {
        if (std::find(closure.begin(), closure.end(), d) == closure.end()) continue;
        try {
          if (ExpectedType(manifest->Entries()[d]).first != type) continue;
        } catch (const AssetError&) {
          continue;
        }
        if (void* p = EntryPointer(d)) out.push_back({manifest->Entries()[d].address, p});
      }
      return out;
    };

    if (e.kind == "scene") {
      s.loaded = true;  // the engine builds scenes; the entry only counts its holders
      return;
    }
    if (e.kind == "template") {
      auto it = builders.find(e.builder);
      if (it == builders.end())
        throw AssetError(where + ": no template builder " + Quote(e.builder) + " is registered");
      SceneObject* t = nullptr;
      try {
        t = it->second(ctx);
      } catch (const AssetError&) {
        throw;
      } catch (const std::exception& ex) {
        throw AssetError(where + ": the builder " + Quote(e.builder) + " failed: " + ex.what());
      }
      if (!t) throw AssetError(where + ": the builder " + Quote(e.builder) + " made nothing");
      // An ordinary object would stay in the scene, so it is destroyed before the error is raised.
      if (!t->IsTemplate()) {
        engine.Destroy(t);
        throw AssetError(where + ": the builder " + Quote(e.builder) +
                         " must make its object with Engine::CreateTemplate");
      }
      s.tmpl = t;
      s.loaded = true;
      return;
    }
    if (e.kind == "text") {
      auto asset = std::make_shared<TextAsset>();
      asset->name = e.name;
      asset->address = e.address;
      asset->text = ReadBounded(file, where);
      s.asset = asset;
      s.loaded = true;
      return;
    }
    if (e.kind == "data") {
      const Json doc = ParseData(ReadBounded(file, where), where + " (" + e.file + ")");
      if (e.type.empty()) {
        auto asset = std::make_shared<DataAsset>();
        asset->name = e.name;
        asset->address = e.address;
        asset->data = doc;
        s.asset = asset;
      } else {
        auto it = dataTypes.find(e.type);
        if (it == dataTypes.end())
          throw AssetError(where + ": no data type " + Quote(e.type) + " is registered");
        // The parsed document is local, so data_ holds until this call returns.
        ctx.data_ = &doc;
        s.asset = Make(it->second, ctx, where);
      }
      s.loaded = true;
      return;
    }
    std::error_code ec;
    // Checked for registered kinds and plain files alike, so a FileAsset is not made for a file
    // that is missing at load time.
    if (!std::filesystem::is_regular_file(file, ec))
      throw AssetError(where + ": the file " + Quote(e.file) + " is missing");
    if (auto it = kinds.find(e.kind); it != kinds.end()) {
      s.asset = Make(it->second, ctx, where);
    } else {
      auto asset = std::make_shared<FileAsset>();
      asset->name = e.name;
      asset->address = e.address;
      asset->kind = e.kind;
      asset->path = file;
      s.asset = asset;
    }
    s.loaded = true;
  }

  // Runs a factory for entries and for resources. An empty result is an error, so a loaded entry
  // of these kinds has an object. An AssetError passes unchanged, other exceptions get the place
  // in front.
  static std::shared_ptr<void> Make(const Factory& f, const LoadContext& ctx,
                                    const std::string& where) {
    std::shared_ptr<void> made;
    try {
      made = f.make(ctx);
    } catch (const AssetError&) {
      throw;
    } catch (const std::exception& ex) {
      throw AssetError(where + ": " + ex.what());
    }
    if (!made) throw AssetError(where + ": the loader of " + f.typeName + " made nothing");
    return made;
  }

  // --- Release ----------------------------------------------------------------------------

  void OnReleased(Operation& op) {
    // Callbacks not yet run are dropped. The release waiters are moved out and run at the end,
    // when the entries have been given back.
    op.callbacks.clear();
    op.completed.Clear();
    auto waiters = std::move(op.releaseWaiters);
    op.releaseWaiters.clear();
    op.sceneSubscription.Reset();
    op.sceneLoad.reset();
    if (op.kind == OperationKind::Instantiate) {
      // The instance is destroyed before ReleaseHeld, which may unload the template it was copied
      // from.
      if (SceneObject* instance = op.object.Get())
        if (EngineAlive()) engine.Destroy(instance);
    }
    if (op.target) op.target.reset();
    ReleaseHeld(op);
    op.asset = nullptr;
    op.shared.reset();
    op.list.clear();
    op.object.Reset();
    op.perAsset = nullptr;
    for (auto& w : waiters) Guarded("release of " + op.description, w);
  }

  void OnSceneUnloaded() {
    // Instances that went with the unloaded scene let go of their templates.
    std::vector<std::shared_ptr<Operation>> ended;
    for (auto& weak : finished) {
      auto op = weak.lock();
      if (!op || op->refCount <= 0) continue;
      if (op->kind == OperationKind::Instantiate && op->status == AsyncStatus::Succeeded &&
          !op->object.IsAlive())
        ended.push_back(op);
    }
    for (auto& op : ended) {
      // Ends the operation whatever its number of handles: with three handles, the count goes from
      // 3 to 1 and then to 0. Their own later releases return at once, because the count is no
      // longer positive.
      op->refCount = 1;
      ReleaseOperation(op);
    }
    PruneFinished();
  }

  void PruneFinished() {
    std::erase_if(finished, [](const std::weak_ptr<Operation>& w) {
      auto op = w.lock();
      return !op || op->refCount <= 0;
    });
  }

  // Ends all operations without the usual release. The flag comes first, so that no new operation
  // or pump is queued. The held lists are simply cleared, because every entry is unloaded below.
  // Instances already made are not destroyed here.
  void Shutdown() {
    shutDown = true;
    std::vector<std::shared_ptr<Operation>> ops = pending;
    for (auto& w : finished)
      if (auto op = w.lock()) ops.push_back(op);
    for (auto& op : ops) {
      if (op->refCount <= 0) continue;
      op->refCount = 0;
      op->callbacks.clear();
      op->completed.Clear();
      op->releaseWaiters.clear();
      op->sceneSubscription.Reset();
      op->held.clear();
      op->asset = nullptr;
      op->shared.reset();
      op->list.clear();
      op->perAsset = nullptr;
    }
    pending.clear();
    finished.clear();
    for (size_t e = 0; e < entries.size(); ++e) {
      entries[e].refs = 0;
      Unload(e);
    }
  }
};

// Gives up one reference; the last one runs OnReleased. Further calls do nothing. If the core is
// gone, its entries went with it, and just the operation's own data is dropped.
void ReleaseOperation(const std::shared_ptr<Operation>& op) {
  if (!op || op->refCount <= 0) return;
  if (--op->refCount > 0) return;
  if (auto core = op->core.lock()) {
    core->OnReleased(*op);
  } else {
    op->callbacks.clear();
    op->releaseWaiters.clear();
    op->asset = nullptr;
    op->shared.reset();
    op->list.clear();
  }
}

// Does not run fn inside this call: it waits for Finish, or is posted to the engine if the
// operation is already done. It is dropped when the catalogue or the engine has gone.
void AddCallback(const std::shared_ptr<Operation>& op, std::function<void()> fn) {
  if (!op->done) {
    op->callbacks.push_back(std::move(fn));
    return;
  }
  auto core = op->core.lock();
  if (!core || !core->EngineAlive()) return;
  // Already complete: call back on a later frame, if the operation is still held then.
  std::weak_ptr<Operation> weak = op;
  core->engine.Post([weak, fn = std::move(fn)]() {
    auto o = weak.lock();
    if (o && o->refCount > 0) fn();
  });
}

}  // namespace detail

// --- LoadContext ------------------------------------------------------------------------------

std::string LoadContext::ReadText() const {
  // Applies the same size limit as ReadBounded to loaders and builders. Errors from reading itself
  // pass through, and the caller of the loader adds the entry's place.
  if (file_.empty()) throw AssetError(where_ + ": this entry has no file");
  std::error_code ec;
  const auto size = std::filesystem::file_size(file_, ec);
  if (ec) throw AssetError(where_ + ": cannot read " + file_.string() + " (" + ec.message() + ")");
  if (size > maxBytes_)
    throw AssetError(where_ + ": " + file_.string() + " holds " + std::to_string(size) +
                     " bytes, more than the limit of " + std::to_string(maxBytes_));
  return ReadFile(file_);
}

void* LoadContext::ResolveDependency(std::string_view address, std::type_index type,
                                     const std::string& typeName) const {
  // A resource's context has no resolver, because resources have no manifest entry to declare
  // dependencies. Asking for one by address is an error there, while ResolveDependencies returns
  // an empty list.
  if (!resolve_) throw AssetError(where_ + ": no dependencies are available here");
  return resolve_(address, type, typeName);
}

std::shared_ptr<void> LoadContext::ResolveShared(std::string_view address, std::type_index type,
                                                 const std::string& typeName) const {
  ResolveDependency(address, type, typeName);  // checks that it is a dependency of that type
  std::shared_ptr<void> p = resolveShared_ ? resolveShared_(address) : nullptr;
  if (!p) throw AssetError(where_ + ": " + std::string(address) + " cannot be shared (a template?)");
  return p;
}

std::vector<std::pair<std::string, void*>> LoadContext::ResolveDependencies(
    std::string_view key, std::type_index type) const {
  if (!resolveAll_) return {};
  return resolveAll_(key, type);
}

// --- Faults -----------------------------------------------------------------------------------

void CatalogFaults::FailLoad(std::string address, std::string message) {
  // Faults add up until Clear; if an address is given twice, the first message is used.
  failLoads_.emplace_back(std::move(address), std::move(message));
}

void CatalogFaults::Delay(std::string address, int frames) {
  // Negative delays count as 0. If an address is given twice, DelayFor uses the larger delay.
  delays_.emplace_back(std::move(address), std::max(0, frames));
}

void CatalogFaults::FailDownload(std::string groupOrAddress) {
  failDownloads_.push_back(std::move(groupOrAddress));
}

// A download already under way keeps its planned failure, since StartDownload fixed it at the
// start.
void CatalogFaults::Clear() {
  failLoads_.clear();
  delays_.clear();
  failDownloads_.clear();
  failInitialize = false;
  failDownloadSize = false;
}

// --- AssetCatalog -----------------------------------------------------------------------------

namespace {
// The newest living catalogue. The destructor puts the previous one back, so nested catalogues
// have to end in the reverse order of their creation.
AssetCatalog* g_currentCatalog = nullptr;
}

AssetCatalog::AssetCatalog(Engine& engine, CatalogOptions options)
    : core_(std::make_shared<detail::CatalogCore>(engine, std::move(options))) {
  std::weak_ptr<detail::CatalogCore> weak = core_;
  // The subscription does two jobs: it releases instances that went with a scene, and it answers
  // EngineAlive.
  core_->engineAlive = engine.SceneUnloaded.Subscribe([weak](Scene&) {
    if (auto core = weak.lock()) core->OnSceneUnloaded();
  });
  previous_ = g_currentCatalog;
  g_currentCatalog = this;
}

AssetCatalog::~AssetCatalog() {
  // Shutdown comes before the reset: with the subscription gone, EngineAlive would be false and
  // the templates would not be destroyed.
  core_->Shutdown();
  core_->engineAlive.Reset();
  if (g_currentCatalog == this) g_currentCatalog = previous_;
}

AssetCatalog& AssetCatalog::Current() {
  if (!g_currentCatalog) throw EngineError("no asset catalogue exists");
  return *g_currentCatalog;
}

AssetCatalog* AssetCatalog::CurrentOrNull() { return g_currentCatalog; }

void AssetCatalog::LoadManifest() { core_->LoadManifest(); }

// Text has no folder of its own, so content is looked for in the packaged folder unless the
// options say otherwise. A parse error leaves the current manifest in place.
void AssetCatalog::LoadManifestText(std::string_view text, std::string_view source) {
  Manifest m = Manifest::Parse(text, source, core_->options.limits);
  const std::filesystem::path root =
      core_->options.contentRoot.empty() ? Paths::PackagedFolder() : core_->options.contentRoot;
  core_->Install(std::move(m), root);
}

bool AssetCatalog::HasManifest() const { return core_->manifest.has_value(); }

// May read the manifest from disk on first use and throw, although it is const; HasManifest
// answers without loading.
const Manifest& AssetCatalog::GetManifest() const { return core_->EnsureManifest(); }

const CatalogOptions& AssetCatalog::Options() const { return core_->options; }

void AssetCatalog::RegisterFactory(bool kind, std::string name, std::type_index type,
                                   std::string typeName,
                                   std::function<std::shared_ptr<void>(const LoadContext&)> factory) {
  if (name.empty()) throw EngineError("an asset type needs a name");
  // LoadEntry and ExpectedType handle these names before they look in the table, so a factory
  // under one of them would not be reached.
  if (kind && (name == "data" || name == "text" || name == "template" || name == "scene"))
    throw EngineError("the kind \"" + name + "\" is built in");
  auto& table = kind ? core_->kinds : core_->dataTypes;
  // Registering a name again replaces its factory; assets already loaded stay as they are.
  table[std::move(name)] = detail::Factory{type, std::move(typeName), std::move(factory)};
}

void AssetCatalog::RegisterBuilder(std::string name, TemplateBuilder builder) {
  if (name.empty() || !builder) throw EngineError("a template builder needs a name and a function");
  core_->builders[std::move(name)] = std::move(builder);
}

bool AssetCatalog::HasBuilder(std::string_view name) const {
  return core_->builders.count(std::string(name)) > 0;
}

// Optional, as other operations read the manifest themselves when they resolve; this one makes a
// bad manifest show up as its own failure.
AsyncHandle AssetCatalog::InitializeAsync() {
  return AsyncHandle(core_->NewOperation(detail::OperationKind::Initialize,
                                         "initialisation of the asset catalogue"));
}

// Nothing is checked here: an unknown address or a wrong type shows up later as a failed
// operation.
std::shared_ptr<detail::Operation> AssetCatalog::StartLoad(std::string_view address,
                                                           std::type_index type,
                                                           std::string typeName) {
  auto op = core_->NewOperation(detail::OperationKind::Load,
                                "load of " + Quote(address));
  op->keys = {std::string(address)};
  op->requestedType = type;
  op->requestedTypeName = std::move(typeName);
  return op;
}

std::shared_ptr<detail::Operation> AssetCatalog::StartLoadList(std::vector<std::string> keys,
                                                               MergeMode mode,
                                                               std::type_index type,
                                                               std::string typeName,
                                                               std::function<void(void*)> each) {
  auto op = core_->NewOperation(detail::OperationKind::LoadList,
                                "list load of " + detail::JoinKeys(keys));
  op->keys = std::move(keys);
  op->mergeMode = mode;
  op->requestedType = type;
  op->requestedTypeName = std::move(typeName);
  op->perAsset = std::move(each);
  return op;
}

InstanceHandle AssetCatalog::InstantiateAsync(std::string_view address, Transform* parent,
                                              bool worldPositionStays) {
  auto op = core_->NewOperation(detail::OperationKind::Instantiate,
                                "instantiation of " + Quote(address));
  op->keys = {std::string(address)};
  // Kept apart from the reference, which becomes empty if the parent is destroyed during the wait;
  // Complete tells the two cases apart by this flag.
  op->hasParent = parent != nullptr;
  if (parent) op->parent = &parent->Owner();
  op->worldPositionStays = worldPositionStays;
  return InstanceHandle(op);
}

InstanceHandle AssetCatalog::InstantiateAsync(std::string_view address, const Vec3& position,
                                              const Quat& rotation, Transform* parent) {
  // Placement is added after the operation exists, which works because it is processed on a later
  // frame. Complete ignores worldPositionStays when placed is set.
  InstanceHandle h = InstantiateAsync(address, parent, false);
  h.Operation()->placed = true;
  h.Operation()->position = position;
  h.Operation()->rotation = rotation;
  return h;
}

ValueHandle<std::vector<ResourceLocation>> AssetCatalog::LoadResourceLocationsAsync(
    std::vector<std::string> keys, MergeMode mode) {
  auto op = core_->NewOperation(detail::OperationKind::Locations,
                                "locations of " + detail::JoinKeys(keys));
  op->keys = std::move(keys);
  op->mergeMode = mode;
  return ValueHandle<std::vector<ResourceLocation>>(op);
}

ValueHandle<int64_t> AssetCatalog::GetDownloadSizeAsync(std::vector<std::string> keys) {
  auto op = core_->NewOperation(detail::OperationKind::DownloadSize,
                                "download size of " + detail::JoinKeys(keys));
  op->keys = std::move(keys);
  return ValueHandle<int64_t>(op);
}

ValueHandle<int64_t> AssetCatalog::GetDownloadSizeAsync(
    std::span<const ResourceLocation> locations) {
  // Addresses serve as keys; overlapping dependencies do not count twice, because the size is
  // summed over distinct groups.
  std::vector<std::string> keys;
  for (const auto& l : locations) keys.push_back(l.address);
  return GetDownloadSizeAsync(std::move(keys));
}

AsyncHandle AssetCatalog::DownloadDependenciesAsync(std::vector<std::string> keys, MergeMode mode,
                                                    bool autoRelease) {
  auto op = core_->NewOperation(detail::OperationKind::Download,
                                "download of " + detail::JoinKeys(keys));
  op->keys = std::move(keys);
  op->mergeMode = mode;
  // Finish drops the starting reference after the callbacks, so results should be read in a
  // callback and not from the handle afterwards.
  op->autoRelease = autoRelease;
  return AsyncHandle(op);
}

AsyncHandle AssetCatalog::DownloadDependenciesAsync(std::span<const ResourceLocation> locations,
                                                    bool autoRelease) {
  std::vector<std::string> keys;
  for (const auto& l : locations) keys.push_back(l.address);
  return DownloadDependenciesAsync(std::move(keys), MergeMode::Union, autoRelease);
}

SceneHandle AssetCatalog::LoadSceneAsync(std::string_view address) {
  auto op = core_->NewOperation(detail::OperationKind::LoadScene,
                                "scene load of " + Quote(address));
  op->keys = {std::string(address)};
  return SceneHandle(op);
}

AsyncHandle AssetCatalog::UnloadSceneAsync(SceneHandle scene) {
  // An invalid handle has no keys to read. It does not throw here; Complete reports it as a failed
  // unload.
  const std::string address = scene.IsValid() ? scene.Operation()->keys.front() : std::string();
  auto op = core_->NewOperation(detail::OperationKind::UnloadScene,
                                "scene unload of " + Quote(address));
  op->target = scene.Operation();
  return AsyncHandle(op);
}

// Finds completed instantiations and gives up one reference. An instance that did not come from
// this catalogue, or was already released, gives false.
bool AssetCatalog::ReleaseInstance(SceneObject* instance) {
  if (!instance) return false;
  for (auto& weak : core_->finished) {
    auto op = weak.lock();
    if (op && op->refCount > 0 && op->kind == detail::OperationKind::Instantiate &&
        op->object.Get() == instance) {
      AsyncHandle(op).Release();
      // Erasing from the list being walked is possible because the function returns straight
      // afterwards.
      core_->PruneFinished();
      return true;
    }
  }
  return false;
}

// Gives up one reference of the first operation found, so an asset loaded by two operations takes
// two calls. A pointer out of a list load stands for the whole list: when that operation ends, its
// other assets are released too.
bool AssetCatalog::ReleaseAsset(const void* asset) {
  if (!asset) return false;
  for (auto& weak : core_->finished) {
    auto op = weak.lock();
    if (op && op->refCount > 0 && op->status == AsyncStatus::Succeeded &&
        (op->asset == asset ||
         std::find(op->list.begin(), op->list.end(), asset) != op->list.end())) {
      AsyncHandle(op).Release();
      core_->PruneFinished();
      return true;
    }
  }
  return false;
}

// Loads at once, without an operation or a reference count. A missing file gives null and is not
// remembered, so a later call looks on disk again.
std::shared_ptr<void> AssetCatalog::LoadResourceErased(std::string_view path, std::type_index type,
                                                       const std::string& typeName) {
  if (!IsContainedRelativePath(path))
    throw AssetError("resource path \"" + std::string(path) +
                     "\" must be a relative path inside the resources folder");
  const auto key = std::make_pair(std::string(path), type);
  if (auto it = core_->resources.find(key); it != core_->resources.end()) return it->second;

  const std::filesystem::path root = core_->ResourcesRoot();
  const std::string where = "resource \"" + std::string(path) + "\"";
  // The first extension that exists wins: for a text "intro", intro.txt is taken before
  // intro.json.
  auto find = [&](std::initializer_list<const char*> extensions) -> std::filesystem::path {
    for (const char* ext : extensions) {
      std::filesystem::path p = root / (std::string(path) + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
  };
  std::shared_ptr<void> made;
  if (type == typeid(TextAsset)) {
    const auto file = find({".txt", ".json"});
    if (file.empty()) return nullptr;
    auto asset = std::make_shared<TextAsset>();
    asset->name = file.stem().string();
    asset->address = std::string(path);
    asset->text = core_->ReadBounded(file, where);
    made = asset;
  } else {
    const detail::Factory* factory = nullptr;
    if (type != typeid(DataAsset)) {
      // No manifest entry names the data type here, so the factory is found by the requested C++
      // type.
      for (const auto& [name, f] : core_->dataTypes)
        if (f.type == type) factory = &f;
      if (!factory) throw AssetError(where + ": no data type is registered for " + typeName);
    }
    const auto file = find({".json"});
    if (file.empty()) return nullptr;
    const Json doc = core_->ParseData(core_->ReadBounded(file, where), file.string());
    if (!factory) {
      auto asset = std::make_shared<DataAsset>();
      asset->name = file.stem().string();
      asset->address = std::string(path);
      asset->data = doc;
      made = asset;
    } else {
      LoadContext ctx;
      ctx.address_ = std::string(path);
      ctx.name_ = file.stem().string();
      ctx.kind_ = "data";
      ctx.where_ = file.string();
      ctx.file_ = file;
      static const Json kNull;
      ctx.params_ = &kNull;
      ctx.data_ = &doc;
      ctx.engine_ = &core_->engine;
      ctx.maxBytes_ = core_->options.maxAssetBytes;
      made = detail::CatalogCore::Make(*factory, ctx, file.string());
    }
  }
  // Stored after success, so a loader that throws leaves nothing behind and the next call tries
  // again.
  core_->resources[key] = made;
  return made;
}

// Callers that still hold a shared_ptr keep their asset; the next request reads the file again.
void AssetCatalog::UnloadResources() { core_->resources.clear(); }

// Does not load the manifest; without one, or for an unknown group, the answer is false. Groups
// that are not remote count as downloaded.
bool AssetCatalog::IsDownloaded(std::string_view group) const {
  if (!core_->manifest) return false;
  const auto& groups = core_->manifest->Groups();
  for (size_t g = 0; g < groups.size(); ++g)
    if (groups[g].name == group) return core_->groups[g].downloaded;
  return false;
}

void AssetCatalog::ClearDownloadCache() {
  // Loaded assets stay loaded. A download under way stays active but starts again from 0 bytes.
  if (core_->manifest) {
    for (size_t g = 0; g < core_->groups.size(); ++g)
      if (core_->manifest->Groups()[g].remote) {
        core_->groups[g].downloaded = false;
        core_->groups[g].bytes = 0;
      }
  }
  if (!core_->options.downloadCacheFile.empty()) {
    std::error_code ec;
    // The error code is ignored, so a cache file that does not exist is no failure.
    std::filesystem::remove(core_->options.downloadCacheFile, ec);
  }
}

CatalogFaults& AssetCatalog::Faults() { return core_->faults; }

// Counts operations that hold the entry, also through its users: two loads of a template that
// needs a texture give the texture a count of 2.
int AssetCatalog::ReferenceCount(std::string_view address) const {
  if (!core_->manifest) return 0;
  const ManifestEntry* e = core_->manifest->Find(address);
  return e ? core_->entries[e->index].refs : 0;
}

bool AssetCatalog::IsLoaded(std::string_view address) const {
  if (!core_->manifest) return false;
  const ManifestEntry* e = core_->manifest->Find(address);
  return e && core_->IsEntryLoaded(e->index);
}

// Released operations stay in the list until the next pump, so they are filtered out here.
size_t AssetCatalog::PendingCount() const {
  return static_cast<size_t>(std::count_if(
      core_->pending.begin(), core_->pending.end(),
      [](const auto& op) { return op->refCount > 0 && !op->done; }));
}

}  // namespace engine
