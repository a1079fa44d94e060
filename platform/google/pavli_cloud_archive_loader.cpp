/*
 * Keeps one user's keyed, versioned entries in memory, mirrors them to a local file and syncs them
 * with a cloud copy through two callbacks given at creation. Initialize picks the user,
 * LoadingAsync asks the cloud, LoadComplete takes the answer and queues the local read, and
 * AfterLocalRead merges both and releases the waiters. From then on a change goes to memory and
 * the local file at once, and to the cloud at a timed check in OnUpdate. File work runs as queued
 * jobs on a worker that OnUpdate must keep draining. A generation number and a change counter tell
 * stale results from current ones.
 */
#include "platform/google/pavli_cloud_archive_loader.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "platform/google/google_texts.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/x_json.h"

namespace Orvex {

namespace {

void ArchiveLog(std::string_view text) { PlatformSdk::Log(std::string(GoogleTexts::ArchiveLogPrefix) + std::string(text)); }

// An item without a key counts as one with the empty key here, so several keyless items collapse
// into one. GetArchiveData and SetItem are stricter: they match only items that do have a key.
std::string KeyOf(const ArchiveDataItem& item) { return item.key.value_or(std::string()); }

// The list with one item per key: the first of each.
PavliGoogleCloudArchiveData FirstPerKey(const PavliGoogleCloudArchiveData& list) {
  // Position decides, not version: from a (version 1) followed by a (version 5), version 1 is
  // kept.
  PavliGoogleCloudArchiveData out;
  std::map<std::string, bool> seen;
  for (const ArchiveDataItem& item : list)
    if (seen.emplace(KeyOf(item), true).second) out.push_back(item);
  return out;
}

// Order counts, and missing data equals empty data. Merge keeps the cloud's order, so a merge that
// took nothing from the local copy compares equal.
bool SameItems(const PavliGoogleCloudArchiveData& a, const PavliGoogleCloudArchiveData& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].version != b[i].version || a[i].data.value_or("") != b[i].data.value_or(""))
      return false;
  return true;
}

}  // namespace

PavliCloudArchiveLoader::PavliCloudArchiveLoader() : _worker(std::make_unique<SerialWorker>()) {}

PavliCloudArchiveLoader::~PavliCloudArchiveLoader() = default;

PavliCloudArchiveLoader* PavliCloudArchiveLoader::CreateInstance(std::function<void()> loadMethod,
                                                                 std::function<void(const std::string&)> uploadMethod) {
  engine::SceneObject* object = engine::CreateObject(std::string(GoogleTexts::ArchiveLoaderObject));
  object->KeepAcrossScenes();
  auto* loader = object->Add<PavliCloudArchiveLoader>();
  // Either function may be empty. A load without a load method simply runs into the time-out in
  // OnUpdate.
  loader->_loadMethod = std::move(loadMethod);
  loader->_uploadMethod = std::move(uploadMethod);
  return loader;
}

// The clock for the load time-out and the upload timing; being unscaled, it does not follow the
// game's time scale.
double PavliCloudArchiveLoader::Now() const { return GetEngine().Time().UnscaledNow(); }

std::filesystem::path PavliCloudArchiveLoader::LocalArchivePathFor(const std::string& user) {
  // The id is outside text: only its digest reaches the file name, so no id can name another
  // folder or file.
  return engine::Paths::PersistentFolder() / (std::string(GoogleTexts::ArchiveFilePrefix) +
                                              engine::digest::Sha256Hex(user) +
                                              std::string(GoogleTexts::ArchiveFileSuffix));
}

PavliGoogleCloudArchiveData PavliCloudArchiveLoader::ParseArchive(const std::string& text) {
  return XJson::FromJson<PavliGoogleCloudArchiveData>(text);
}

// --- Users -------------------------------------------------------------------------------------

void PavliCloudArchiveLoader::Initialize(const std::string& user) {
  const std::filesystem::path path = LocalArchivePathFor(user);
  // The same user logging in again keeps the loaded archive, the pending changes and any load
  // under way.
  if (path == _localArchivePath) return;
  if (IsInitialize()) {
    ArchiveLog("another user logged in: the archive starts again for that user");
    // The first user's changes that waited for a load go into the first user's own file.
    if (!_pendingSets.empty()) {
      const std::filesystem::path previous = _localArchivePath;
      std::vector<PendingSet> sets = std::move(_pendingSets);
      // The job owns copies of the path and the changes, as the members are about to pass to the
      // next user. It overwrites whatever version the file holds, and a key the file lacks is
      // appended first.
      _worker->Enqueue([previous, sets = std::move(sets)] {
        PavliGoogleCloudArchiveData list;
        try {
          if (auto text = engine::TryReadFile(previous)) list = FirstPerKey(ParseArchive(*text));
        } catch (const std::exception& e) {
          engine::MoveAside(previous, e.what());
        }
        for (const PendingSet& set : sets) {
          auto it = std::find_if(list.begin(), list.end(), [&](const ArchiveDataItem& i) { return KeyOf(i) == set.key; });
          if (it == list.end()) it = list.insert(list.end(), ArchiveDataItem{set.key, 0, std::string()});
          it->version = set.version;
          it->data = set.content;
        }
        engine::WriteFileAtomic(previous, XJson::ToJson(list));
      });
    }
    // This clearing is for a change of user only; changes set before the first user was known stay
    // and are applied to that user's archive.
    _pendingSets.clear();
    // Answers carry no user, so the one still owed to the old user is dropped by count. Once
    // merging has begun the answer is already in, and the generation number discards its result
    // instead.
    if (Loading && !_merging) ++_ignoreLoadAnswers;
    ++_generation;
    Loading = false;
    _merging = false;
    ArchiveData.reset();
    _isModify = false;
    _uploadInFlight = false;
    // The waiters see this text; it is cleared below, before the new user's first load.
    Error = "the archive user changed";
    FinishWaiters();
  }
  Error.clear();
  _localArchivePath = path;
  _nextUploadTime = Now() + AUTO_UPLOAD_DELAY;
}

// --- Loading -----------------------------------------------------------------------------------

void PavliCloudArchiveLoader::LoadingAsync(std::function<void()> done) {
  // With no user, or with the archive already loaded, the callback runs before this call returns.
  // Being called back therefore does not mean success.
  if (!IsInitialize() || IsSuccess()) {
    if (done) done();
    return;
  }
  if (done) _waiters.push_back(std::move(done));
  if (!Loading) StartLoad();
}

void PavliCloudArchiveLoader::StartLoad() {
  // The state is set before the call out, so an answer given inside the load method finds a load
  // under way.
  Loading = true;
  _loadStartedAt = Now();
  if (_loadMethod) _loadMethod();
}

// Runs on success, failure, time-out and change of user alike. The list is taken out first, so a
// waiter that calls LoadingAsync again joins a fresh list, not the one being walked.
void PavliCloudArchiveLoader::FinishWaiters() {
  std::vector<std::function<void()>> waiters = std::move(_waiters);
  _waiters.clear();
  for (auto& waiter : waiters) waiter();
}

void PavliCloudArchiveLoader::LoadComplete(bool success, const OptText& result) {
  if (_ignoreLoadAnswers > 0) {
    --_ignoreLoadAnswers;
    ArchiveLog("a load answer for the previous user; ignored");
    return;
  }
  // Loading is not tested here: an answer that comes after the time-out is still merged, although
  // its waiters have already been told of the failure.
  if (IsSuccess() || _merging || !IsInitialize()) {
    ArchiveLog("a second load answer; ignored");
    return;
  }
  if (!success) {
    Loading = false;
    Error = GoogleTexts::LoadFailed;
    ArchiveLog(Error);
    FinishWaiters();
    return;
  }
  // An answer that is not an archive fails the load: an empty archive in its place would be
  // uploaded over the cloud copy.
  PavliGoogleCloudArchiveData cloud;
  try {
    if (!result || result->empty()) throw JsonReadError("the answer is empty");
    cloud = FirstPerKey(ParseArchive(*result));
  } catch (const std::exception& e) {
    Loading = false;
    Error = GoogleTexts::LoadUnreadable;
    ArchiveLog(Error + std::string(": ") + e.what());
    FinishWaiters();
    return;
  }
  ArchiveLog("the cloud copy arrived: " + std::to_string(cloud.size()) + " entries");
  // The local file is read through the write queue, after every write already queued.
  _merging = true;
  const uint64_t generation = _generation;
  const std::filesystem::path path = _localArchivePath;
  auto local = std::make_shared<std::optional<PavliGoogleCloudArchiveData>>();
  auto report = std::make_shared<std::string>();
  // The job works on its own path and the shared results only; members are touched in the second
  // function. A missing file leaves the local copy unset, with no warning.
  _worker->Enqueue(
      [path, local, report] {
        std::optional<std::string> text;
        try {
          text = engine::TryReadFile(path);
          if (text) *local = FirstPerKey(ParseArchive(*text));
        } catch (const std::exception& e) {
          local->reset();
          try {
            const auto aside = engine::MoveAside(path, "not an archive");
            *report = "the local archive file could not be read (" + std::string(e.what()) + "); kept as " +
                      aside.filename().string() + ", the load goes on without it";
          } catch (const std::exception& moved) {
            *report = "the local archive file could not be read nor moved aside: " + std::string(moved.what());
          }
        }
      },
      [this, generation, cloud = std::move(cloud), local, report]() mutable {
        if (!report->empty()) engine::Log::Warning(GoogleTexts::ArchiveLogPrefix, *report);
        AfterLocalRead(generation, std::move(cloud), std::move(*local));
      });
}

// The higher version wins and a tie goes to the cloud. Cloud a3, b1 with local a2, b4, c1 gives
// a3, b4, c1 and true: b is newer locally, and c, unknown to the cloud, is appended.
std::pair<PavliGoogleCloudArchiveData, bool> PavliCloudArchiveLoader::Merge(
    const PavliGoogleCloudArchiveData& cloud, const std::optional<PavliGoogleCloudArchiveData>& local) {
  PavliGoogleCloudArchiveData merged;
  std::map<std::string, const ArchiveDataItem*> localByKey, cloudByKey;
  if (local)
    for (const ArchiveDataItem& item : *local) localByKey.emplace(KeyOf(item), &item);
  for (const ArchiveDataItem& item : cloud) {
    cloudByKey.emplace(KeyOf(item), &item);
    const auto it = localByKey.find(KeyOf(item));
    merged.push_back(it != localByKey.end() && it->second->version > item.version ? *it->second : item);
  }
  if (local)
    for (const ArchiveDataItem& item : *local)
      if (!cloudByKey.count(KeyOf(item))) merged.push_back(item);
  const bool differs = !SameItems(merged, cloud);
  return {std::move(merged), differs};
}

void PavliCloudArchiveLoader::AfterLocalRead(uint64_t generation, PavliGoogleCloudArchiveData cloud,
                                             std::optional<PavliGoogleCloudArchiveData> local) {
  if (generation != _generation) return;  // the user changed meanwhile
  _merging = false;
  Loading = false;
  auto [merged, differs] = Merge(cloud, local);
  ArchiveData = std::move(merged);
  Error.clear();
  if (differs) {
    // Marks the merged result for upload, since the cloud lacks something the local copy had.
    _isModify = true;
    ++_changes;
  }
  ArchiveLog("loaded: " + std::to_string(ArchiveData->size()) + " entries" +
             (differs ? ", the merge differs from the cloud copy" : ""));
  // Pending changes go in after the merge, so they win over both copies whatever their version.
  // They must precede the write and the waiters, which would otherwise get the archive without
  // them.
  ApplyPendingSets();
  WriteToLocalAsync();
  FinishWaiters();
}

// --- Entries -----------------------------------------------------------------------------------

CloudArchiveGetKeysResult PavliCloudArchiveLoader::GetKeys() const {
  std::vector<ArchiveKeyInfo> keys;
  if (ArchiveData)
    for (const ArchiveDataItem& item : *ArchiveData) keys.emplace_back(KeyOf(item), item.version);
  return CloudArchiveGetKeysResult(std::move(keys));
}

CloudArchiveGetDateResult PavliCloudArchiveLoader::GetArchiveData(const std::string& key) const {
  if (ArchiveData)
    for (const ArchiveDataItem& item : *ArchiveData)
      if (item.key && *item.key == key) return CloudArchiveGetDateResult(key, item.version, item.data.value_or(""));
  // Version -1 marks a key that is not there; an entry without data answers empty text with its
  // own version.
  return CloudArchiveGetDateResult(key, -1, std::string());
}

// ArchiveData must hold a value: SetArchiveData checks it, and ApplyPendingSets runs just after it
// is assigned.
void PavliCloudArchiveLoader::SetItem(const std::string& key, int64_t version, const std::string& content) {
  for (ArchiveDataItem& item : *ArchiveData)
    if (item.key && *item.key == key) {
      item.version = version;
      item.data = content;
      return;
    }
  ArchiveData->push_back(ArchiveDataItem{key, version, content});
}

void PavliCloudArchiveLoader::SetArchiveData(const std::string& key, int64_t version, const std::string& content) {
  // This also applies after a failed load: the change waits in memory for a later load to succeed.
  if (!ArchiveData) return KeepUntilLoaded(key, version, content);
  SetItem(key, version, content);
  _isModify = true;
  ++_changes;
  WriteToLocalAsync();
}

void PavliCloudArchiveLoader::KeepUntilLoaded(const std::string& key, int64_t version, const std::string& content) {
  // One pending change per key: the last call wins, even with a lower version.
  for (PendingSet& set : _pendingSets)
    if (set.key == key) {
      set.version = version;
      set.content = content;
      return;
    }
  _pendingSets.push_back({key, version, content});
}

void PavliCloudArchiveLoader::ApplyPendingSets() {
  if (_pendingSets.empty()) return;
  for (const PendingSet& set : _pendingSets) SetItem(set.key, set.version, set.content);
  _pendingSets.clear();
  _isModify = true;
  ++_changes;
}

// --- Uploads -----------------------------------------------------------------------------------

void PavliCloudArchiveLoader::OnUpdate() {
  // Drained first, so a merge that has just finished counts in the checks below.
  _worker->Drain();
  const double now = Now();
  if (Loading && !_merging && now - _loadStartedAt >= GoogleTexts::AnswerTimeOutSeconds) {
    Loading = false;
    Error = GoogleTexts::LoadTimedOut;
    ArchiveLog(Error);
    FinishWaiters();
  }
  if (IsInitialize() && IsSuccess() && now > _nextUploadTime) Upload();
}

void PavliCloudArchiveLoader::Upload() {
  ArchiveLog("upload check");
  const double now = IsActiveAndEnabled() ? Now() : 0.0;
  // Set before the early returns, so a check that finds nothing to send also waits the full delay.
  _nextUploadTime = now + AUTO_UPLOAD_DELAY;
  if (!_isModify || !IsSuccess() || !IsInitialize()) return;
  // One upload at a time; one the cloud has not confirmed in time is sent again.
  if (_uploadInFlight && now - _uploadStartedAt < GoogleTexts::UploadAnswerSeconds) return;
  PlatformSdk::InvokeOnCloudArchiveSyncBegin();
  ArchiveLog("uploading " + std::to_string(ArchiveData->size()) + " entries");
  _uploadInFlight = true;
  _uploadStartedAt = now;
  // Remembers which state was sent. If the counter is 4 here and a change makes it 5 before the
  // answer, OnSaveResult sees 4 against 5 and leaves the archive marked for another upload.
  _uploadedChanges = _changes;
  if (_uploadMethod) _uploadMethod(XJson::ToJson(*ArchiveData));
}

void PavliCloudArchiveLoader::OnSaveResult(bool state) {
  if (!_uploadInFlight) {
    ArchiveLog("an upload answer with no upload waiting; ignored");
    return;
  }
  _uploadInFlight = false;
  // A failure leaves _isModify set, which is what makes the next check send again.
  if (!state) {
    ArchiveLog("the upload failed; it goes again at the next check");
    return;
  }
  if (_changes == _uploadedChanges) _isModify = false;
  PlatformSdk::InvokeOnCloudArchiveSyncEnd();
}

// --- Local file --------------------------------------------------------------------------------

void PavliCloudArchiveLoader::WriteToLocalAsync() {
  if (!ArchiveData || !IsInitialize()) return;
  auto failure = std::make_shared<std::string>();
  // Path and text are fixed now, so a later change or another user cannot alter what this job
  // writes or where.
  _worker->Enqueue(
      [path = _localArchivePath, text = XJson::ToJson(*ArchiveData), failure] {
        try {
          engine::WriteFileAtomic(path, text);
        } catch (const std::exception& e) {
          *failure = e.what();
        }
      },
      [failure] {
        if (!failure->empty())
          engine::Log::Error(GoogleTexts::ArchiveLogPrefix, "the local archive file was not written: ", *failure);
      });
}

void PavliCloudArchiveLoader::Settle() {
  // Finishing one job can queue another, as AfterLocalRead queues a write, so this repeats until a
  // drain finds nothing.
  _worker->WaitIdle();
  while (_worker->Drain() > 0) _worker->WaitIdle();
}

}  // namespace Orvex
