#pragma once
// The PavliGoogle channel's cloud archive: keyed, versioned texts held in memory, in a local
// file per user, and in the cloud behind the native side.
//
// Life of the store (who calls in brackets):
//   uninitialised   no user; every archive operation fails at once
//   Initialize      [login answer with an archive user] the local file is named after the
//                   user (a hex digest of the id, never the id itself); a login for another
//                   user re-initialises the store for that one (below)
//   LoadingAsync    [archive operations] the first waiter asks the cloud (_loadMethod); the
//                   others wait for the same answer; an answer missing after 30 s of real time
//                   fails the waiters once, and the next waiter asks again
//   LoadComplete    [native archive answer] a failed or unreadable answer fails the waiters and
//                   keeps no archive (so nothing empty is ever uploaded over the cloud copy);
//                   a good one is merged with the local file by key: the higher version wins,
//                   the cloud's on a tie, a key held by one side only is kept. A result that
//                   differs from the cloud copy is marked for upload. A local file that cannot
//                   be read is moved aside (and reported); the load goes on without it. The
//                   changes set before the load are applied then. A second answer is ignored.
//   loaded          SetArchiveData replaces or appends, writes the file, marks the change
//   upload check    every 30 s of unscaled time while loaded (and on UploadSync): with a
//                   change pending, the whole archive goes up between the sync-begin and the
//                   sync-end events; the mark clears only when the cloud confirms and nothing
//                   changed since the upload began; a failed upload, or one unconfirmed for 60
//                   s, goes again at the next check
//
// Local writes and reads go through one background queue, in order, each write atomic
// (temporary file, flush, rename); the main loop never waits for the disk. Nothing here ever
// touches the game's save files.
//
// A login for another user: the first user's changes that were waiting for a load go to the
// first user's file (merged into it by key); everything else is forgotten, the waiters fail,
// an answer still outstanding for the first user is ignored, and the store starts again for
// the new user.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "platform/archive/archive_records.h"
#include "platform/google/serial_worker.h"

namespace Orvex {

using PavliGoogleCloudArchiveData = std::vector<ArchiveDataItem>;

class PavliCloudArchiveLoader : public engine::Component {
 public:
  static constexpr double AUTO_UPLOAD_DELAY = 30.0;

  PavliCloudArchiveLoader();
  ~PavliCloudArchiveLoader() override;
  PavliCloudArchiveLoader(const PavliCloudArchiveLoader&) = delete;

  // A persistent object with the store on it.
  static PavliCloudArchiveLoader* CreateInstance(std::function<void()> loadMethod,
                                                 std::function<void(const std::string&)> uploadMethod);

  bool IsSuccess() const { return ArchiveData.has_value(); }
  bool IsInitialize() const { return !_localArchivePath.empty(); }

  void Initialize(const std::string& user);
  // Calls `done` once the archive is present or the load has ended (before it returns when the
  // archive is there already, or the store has no user).
  void LoadingAsync(std::function<void()> done);
  void LoadComplete(bool success, const OptText& result);
  CloudArchiveGetKeysResult GetKeys() const;
  CloudArchiveGetDateResult GetArchiveData(const std::string& key) const;
  void SetArchiveData(const std::string& key, int64_t version, const std::string& content);
  // Before a load has succeeded: kept (the latest per key) and applied when one does.
  void KeepUntilLoaded(const std::string& key, int64_t version, const std::string& content);
  void Upload();
  void OnSaveResult(bool state);
  void WriteToLocalAsync();

  // The file of a user: the persistent folder, the prefix, the id's SHA-256 in hex, the suffix.
  static std::filesystem::path LocalArchivePathFor(const std::string& user);
  // Reads an archive list; JsonReadError when the text is not one.
  static PavliGoogleCloudArchiveData ParseArchive(const std::string& text);
  // The merge of a load: the result, and whether it differs from the cloud copy.
  static std::pair<PavliGoogleCloudArchiveData, bool> Merge(const PavliGoogleCloudArchiveData& cloud,
                                                            const std::optional<PavliGoogleCloudArchiveData>& local);

  const std::filesystem::path& LocalArchivePath() const { return _localArchivePath; }
  bool IsModified() const { return _isModify; }
  bool UploadInFlight() const { return _uploadInFlight; }
  size_t PendingSets() const { return _pendingSets.size(); }
  // Waits for the background queue, then runs what it finished (tests, and the command line).
  void Settle();

  bool Loading = false;
  std::optional<PavliGoogleCloudArchiveData> ArchiveData;
  std::string Error;

 protected:
  void OnUpdate() override;

 private:
  double Now() const;
  void FinishWaiters();
  void ApplyPendingSets();
  void StartLoad();
  void AfterLocalRead(uint64_t generation, PavliGoogleCloudArchiveData cloud,
                      std::optional<PavliGoogleCloudArchiveData> local);
  void SetItem(const std::string& key, int64_t version, const std::string& content);

  std::filesystem::path _localArchivePath;
  bool _isModify = false;
  double _nextUploadTime = 0.0;
  std::function<void()> _loadMethod;
  std::function<void(const std::string&)> _uploadMethod;

  std::vector<std::function<void()>> _waiters;
  double _loadStartedAt = 0.0;
  bool _merging = false;           // an answer arrived; the local file is being read
  int _ignoreLoadAnswers = 0;      // answers still owed to an earlier user
  uint64_t _generation = 0;        // moves on with each user
  uint64_t _changes = 0;           // counts changes, so an upload knows whether it is still current
  uint64_t _uploadedChanges = 0;
  bool _uploadInFlight = false;
  double _uploadStartedAt = 0.0;
  struct PendingSet {
    std::string key;
    int64_t version;
    std::string content;
  };
  std::vector<PendingSet> _pendingSets;
  std::unique_ptr<SerialWorker> _worker;
};

}  // namespace Orvex
