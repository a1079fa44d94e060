/*
 * Sends a queue of archive entries through a worker one after another and reports on the run as a
 * whole. Completions drive it: a success starts the next entry, while the last success or the
 * first failure tells the listener and clears the work. The completions hold the work weakly, so a
 * late one finds nothing once it is destroyed. No lock is taken, so calls and completions belong
 * on one thread.
 */
#include "platform/archive/zandr_archive_sync_work.h"

#include <cmath>
#include <cstdio>

#include "engine/math/random.h"
#include "framework/utils/time_zone.h"
#include "platform/archive/archive_texts.h"

namespace Orvex {

std::string ZandrArchiveSyncWork::MakeWorkId(int64_t unixMilliseconds, int random) {
  char digits[16];
  // Zero padding makes 1718000000000 and 42 into "1718000000000-00042".
  std::snprintf(digits, sizeof digits, "%0*d", ArchiveTexts::WorkIdRandomDigits, random);
  return std::to_string(unixMilliseconds) + std::string(ArchiveTexts::WorkIdSeparator) + digits;
}

std::shared_ptr<ZandrArchiveSyncWork> ZandrArchiveSyncWork::Create(
    Items items, std::shared_ptr<ISave64KWork> execute,
    std::weak_ptr<IZandrArchiveSyncWorkListener> listener) {
  return std::shared_ptr<ZandrArchiveSyncWork>(
      new ZandrArchiveSyncWork(std::move(items), std::move(execute), std::move(listener)));
}

ZandrArchiveSyncWork::ZandrArchiveSyncWork(Items items, std::shared_ptr<ISave64KWork> execute,
                                           std::weak_ptr<IZandrArchiveSyncWorkListener> listener)
    : _items(std::move(items)), _execute(std::move(execute)), _listener(std::move(listener)) {
  const double seconds = Halden::SystemTime::UtcNowSeconds();
  const auto millis = static_cast<int64_t>(std::floor(seconds * 1000.0));
  _workId = MakeWorkId(millis, engine::Random::Shared().Range(1, 50000));
  for (const auto& item : _items) _queue.push_back(item);
}

void ZandrArchiveSyncWork::StartWork() {
  if (ended_ || inFlight_ || _queue.empty()) return;
  std::shared_ptr<ZandrArchiveKeyData> entry = _queue.front();
  _queue.pop_front();
  if (!_execute || !entry) return;
  // Taken after the pop: with two entries queued, the first request carries false and the second
  // true.
  const bool isEnd = _queue.empty();
  const uint64_t request = ++requestsSent_;
  inFlight_ = true;
  std::weak_ptr<ZandrArchiveSyncWork> weak = weak_from_this();
  auto once = std::make_shared<bool>(false);
  auto complete = [weak, request, once](bool succeeded) {
    if (*once) return;
    *once = true;
    if (auto self = weak.lock()) self->Complete(request, succeeded);
  };
  // The worker may complete inside the call: nothing of this work is touched after it.
  std::shared_ptr<ISave64KWork> worker = _execute;
  worker->Save64KWork(entry->key, entry->version, entry->content, isEnd, _workId,
                      [complete] { complete(true); }, [complete] { complete(false); });
}

void ZandrArchiveSyncWork::Complete(uint64_t request, bool succeeded) {
  if (ended_ || !inFlight_ || request != requestsSent_) return;
  if (succeeded)
    OnWorkSuccess();
  else
    OnWorkFail();
}

void ZandrArchiveSyncWork::OnWorkSuccess() {
  if (ended_ || !inFlight_) return;
  // Cleared before StartWork, which returns at once while a request is marked as in flight.
  inFlight_ = false;
  if (!_queue.empty()) {
    StartWork();
    return;
  }
  // The listener may let go of the last outside reference to this work; this one keeps it alive
  // until Clear has run.
  auto keepAlive = shared_from_this();
  auto listener = _listener.lock();
  if (listener) listener->OnSyncWorkSuccess(*this);
  Clear();
}

void ZandrArchiveSyncWork::OnWorkFail() {
  if (ended_ || !inFlight_) return;
  inFlight_ = false;
  auto keepAlive = shared_from_this();
  auto listener = _listener.lock();
  if (listener) listener->OnSyncWorkFail(*this);
  Clear();
}

void ZandrArchiveSyncWork::StopWork() { Clear(); }

void ZandrArchiveSyncWork::Clear() {
  ended_ = true;
  inFlight_ = false;
  _queue.clear();
  _items.clear();
  // StartWork holds its own reference to the worker, so a completion made inside Save64KWork does
  // not destroy the worker in the middle of its call.
  _execute.reset();
  _listener.reset();
}

}  // namespace Orvex
