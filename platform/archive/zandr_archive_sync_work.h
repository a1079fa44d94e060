#pragma once
// A small sequential job that hands a set of archive entries, one at a time, to a worker that
// stores each at the publisher's archive service, and tells a listener whether the whole set
// went through.
//
// Life of a work (who calls in brackets):
//   created (the creator)       the entries are queued in array order; nothing is sent
//   StartWork (the creator)     the first entry goes to the worker
//   success (the worker)        the next entry goes, or, after the last, the listener hears
//                               OnSyncWorkSuccess and the work ends
//   fail (the worker)           the listener hears OnSyncWorkFail; the rest is dropped; ends
//   StopWork/Dispose (creator)  the work ends and nobody is told
// Every request of one work carries the same id, and only the last carries isEnd. At most one
// request is in flight: the next is sent only from the completion of the one before. Each
// request gets its own pair of completions, and only the first call of the pair for the request
// in flight counts, so a completion that arrives after the work ended (or twice) is ignored.
// An ended work holds only its id and is not reused.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class ZandrArchiveKeyData {
 public:
  ZandrArchiveKeyData() = default;
  ZandrArchiveKeyData(std::string k, int64_t v, std::string c)
      : key(std::move(k)), version(v), content(std::move(c)) {}

  // A new record with the same three values: what a creator that keeps changing its own
  // records hands to a work.
  std::shared_ptr<ZandrArchiveKeyData> Clone() const {
    return std::make_shared<ZandrArchiveKeyData>(key, version, content);
  }
  // Replaces the version and the content; the key stays.
  void Set(int64_t v, std::string c) {
    version = v;
    content = std::move(c);
  }

  std::string key;
  int64_t version = 0;
  std::string content;
};

class ISave64KWork {
 public:
  virtual ~ISave64KWork() = default;
  // Stores one entry, then calls exactly one of `success` or `fail`.
  virtual void Save64KWork(const std::string& key, int64_t version, const std::string& content,
                           bool isEnd, const std::string& workId, std::function<void()> success,
                           std::function<void()> fail) = 0;
};

class ZandrArchiveSyncWork;

class IZandrArchiveSyncWorkListener {
 public:
  virtual ~IZandrArchiveSyncWorkListener() = default;
  virtual void OnSyncWorkSuccess(ZandrArchiveSyncWork& work) = 0;
  virtual void OnSyncWorkFail(ZandrArchiveSyncWork& work) = 0;
};

class ZandrArchiveSyncWork : public std::enable_shared_from_this<ZandrArchiveSyncWork> {
 public:
  using Items = std::vector<std::shared_ptr<ZandrArchiveKeyData>>;

  // The work's id comes from the UTC clock (Halden::SystemTime) and the shared random
  // generator. The queue holds the creator's records themselves. The listener is held weakly:
  // one that is gone is not told.
  static std::shared_ptr<ZandrArchiveSyncWork> Create(
      Items items, std::shared_ptr<ISave64KWork> execute,
      std::weak_ptr<IZandrArchiveSyncWorkListener> listener);
  ~ZandrArchiveSyncWork() = default;

  // Sends the next entry: nothing when none is left; with no worker the entry is dropped.
  void StartWork();
  // Ends the work without telling the listener.
  void StopWork();
  void Dispose() { StopWork(); }
  const std::string& GetWorkId() const { return _workId; }

  // The completions of the request in flight (what the worker's pair calls).
  void OnWorkSuccess();
  void OnWorkFail();

  // Entries still queued, and whether the work has ended (inspection, tests).
  size_t QueuedCount() const { return _queue.size(); }
  bool HasEnded() const { return ended_; }

  // "<Unix milliseconds><separator><random, zero-padded>".
  static std::string MakeWorkId(int64_t unixMilliseconds, int random);

 private:
  ZandrArchiveSyncWork(Items items, std::shared_ptr<ISave64KWork> execute,
                       std::weak_ptr<IZandrArchiveSyncWorkListener> listener);
  void Complete(uint64_t request, bool succeeded);
  void Clear();

  std::string _workId;
  std::deque<std::shared_ptr<ZandrArchiveKeyData>> _queue;
  Items _items;
  std::shared_ptr<ISave64KWork> _execute;
  std::weak_ptr<IZandrArchiveSyncWorkListener> _listener;
  uint64_t requestsSent_ = 0;  // the number of the request in flight
  bool inFlight_ = false;
  bool ended_ = false;
};

}  // namespace Orvex
