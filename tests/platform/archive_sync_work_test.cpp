// The archive sync work: entries one after another with one id and isEnd on the last only,
// the first failure ends it, a stop tells nobody, and a late completion is ignored.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/random.h"
#include "framework/utils/time_zone.h"
#include "platform/archive/zandr_archive_sync_work.h"

namespace {

using namespace Orvex;

// A worker that keeps every request and lets the test complete them.
class TestWorker : public ISave64KWork {
 public:
  // One recorded call with its two completions. Keeping them lets a test answer late, more than
  // once, or with both success and failure.
  struct Request {
    std::string key;
    int64_t version;
    std::string content;
    bool isEnd;
    std::string workId;
    std::function<void()> success, fail;
  };
  void Save64KWork(const std::string& key, int64_t version, const std::string& content,
                   bool isEnd, const std::string& workId, std::function<void()> success,
                   std::function<void()> fail) override {
    requests.push_back({key, version, content, isEnd, workId, std::move(success), std::move(fail)});
    if (answerAtOnce) requests.back().success();
  }
  std::vector<Request> requests;
  bool answerAtOnce = false;
};

class TestListener : public IZandrArchiveSyncWorkListener {
 public:
  // Each notice is kept as a word and the work id, so a test can check how often the listener was
  // told, of what, and for which work.
  void OnSyncWorkSuccess(ZandrArchiveSyncWork& work) override { told.push_back("success " + work.GetWorkId()); }
  void OnSyncWorkFail(ZandrArchiveSyncWork& work) override { told.push_back("fail " + work.GetWorkId()); }
  std::vector<std::string> told;
};

class SyncWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both parts of a work id are fixed here: the clock at 1718000000.5 seconds, which is
    // 1718000000500 milliseconds, and the seed of the shared random source.
    Halden::SystemTime::SetFixed(1718000000.5);
    engine::Random::Shared().InitState(7);
  }
  // The fixed time is shared by the whole process and would otherwise reach the tests that follow.
  void TearDown() override { Halden::SystemTime::Reset(); }

  // Entry i gets key, version and content from its index, such as k2, 12 and content 2, so an
  // entry sent out of turn can be told by each field.
  static ZandrArchiveSyncWork::Items Entries(int n) {
    ZandrArchiveSyncWork::Items items;
    for (int i = 0; i < n; ++i)
      items.push_back(std::make_shared<ZandrArchiveKeyData>("k" + std::to_string(i), 10 + i,
                                                             "content " + std::to_string(i)));
    return items;
  }
  std::shared_ptr<ZandrArchiveSyncWork> Make(int n) {
    return ZandrArchiveSyncWork::Create(Entries(n), worker_, listener_);
  }

  std::shared_ptr<TestWorker> worker_ = std::make_shared<TestWorker>();
  std::shared_ptr<TestListener> listener_ = std::make_shared<TestListener>();
};

// The id is drawn when the work is created, so seeding again with 7 afterwards gives the test the
// very number that Make received.
TEST_F(SyncWorkTest, TheWorkIdIsTheUtcMillisecondsAndASeededRandomNumber) {
  const auto work = Make(1);
  engine::Random::Shared().InitState(7);
  const int drawn = engine::Random::Shared().Range(1, 50000);
  EXPECT_EQ(work->GetWorkId(), ZandrArchiveSyncWork::MakeWorkId(1718000000500, drawn));
  // The random part is filled with zeros to five digits, so 42 becomes 00042. The upper bound of
  // 50000 fits in that width too.
  EXPECT_EQ(ZandrArchiveSyncWork::MakeWorkId(1718000000500, 42), "1718000000500-00042");
  engine::Random::Shared().InitState(7);
  EXPECT_EQ(Make(1)->GetWorkId(), work->GetWorkId()) << "the same clock and seed, the same id";
}

// Answers one request at a time. Request i + 1 may appear no sooner than the success of request i,
// all carry the same work id, and the listener hears nothing until the last success.
TEST_F(SyncWorkTest, EntriesGoOneAfterAnotherAndOnlyTheLastIsTheEnd) {
  const auto work = Make(3);
  EXPECT_TRUE(worker_->requests.empty()) << "nothing is sent before StartWork";
  work->StartWork();
  work->StartWork();  // a second start while one is in flight sends nothing more
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(worker_->requests.size(), static_cast<size_t>(i + 1)) << "one in flight at a time";
    const auto& r = worker_->requests[static_cast<size_t>(i)];
    EXPECT_EQ(r.key, "k" + std::to_string(i));
    EXPECT_EQ(r.version, 10 + i);
    EXPECT_EQ(r.content, "content " + std::to_string(i));
    EXPECT_EQ(r.isEnd, i == 2);
    EXPECT_EQ(r.workId, work->GetWorkId());
    EXPECT_TRUE(listener_->told.empty());
    r.success();
  }
  EXPECT_EQ(listener_->told, (std::vector<std::string>{"success " + work->GetWorkId()}));
  EXPECT_TRUE(work->HasEnded());
  worker_->requests.back().success();  // after the end: ignored
  EXPECT_EQ(listener_->told.size(), 1u);
}

// Of three entries the first succeeds and the second fails, which ends the work with the third
// unsent. Repeated answers and a new StartWork after that change neither the requests nor the
// notices.
TEST_F(SyncWorkTest, TheFirstFailureEndsTheWork) {
  const auto work = Make(3);
  work->StartWork();
  worker_->requests[0].success();
  worker_->requests[1].fail();
  EXPECT_EQ(worker_->requests.size(), 2u) << "the third is never sent";
  EXPECT_EQ(listener_->told, (std::vector<std::string>{"fail " + work->GetWorkId()}));
  worker_->requests[1].fail();
  worker_->requests[1].success();
  work->StartWork();
  EXPECT_EQ(listener_->told.size(), 1u);
  EXPECT_EQ(worker_->requests.size(), 2u);
}

// A single entry is first and last at once, so it is sent with isEnd set.
TEST_F(SyncWorkTest, OneEntryIsTheEndAndAnEmptyWorkDoesNothing) {
  const auto single = Make(1);
  single->StartWork();
  ASSERT_EQ(worker_->requests.size(), 1u);
  EXPECT_TRUE(worker_->requests[0].isEnd);
  worker_->requests[0].success();
  EXPECT_EQ(listener_->told.size(), 1u);

  // Cleared so that the last check sees the empty work's notices alone. The worker is not cleared,
  // hence the one request still counted there.
  listener_->told.clear();
  const auto empty = Make(0);
  empty->StartWork();
  EXPECT_EQ(worker_->requests.size(), 1u);
  EXPECT_TRUE(listener_->told.empty()) << "nobody is told";
}

// One entry is in flight and two are waiting when the work is stopped. Stopping empties the queue,
// so the late success finds nothing to send and is not reported.
TEST_F(SyncWorkTest, StoppingInFlightSendsNothingMoreAndTellsNobody) {
  const auto work = Make(3);
  work->StartWork();
  work->StopWork();
  worker_->requests[0].success();  // the answer of the request in flight arrives late
  EXPECT_EQ(worker_->requests.size(), 1u);
  EXPECT_TRUE(listener_->told.empty());
  EXPECT_EQ(work->QueuedCount(), 0u);
  EXPECT_FALSE(work->GetWorkId().empty()) << "an ended work keeps its id";

  // Dispose has the same effect on a work in flight. Both works share one worker, so the request
  // to answer is the last one recorded.
  const auto disposed = Make(2);
  disposed->StartWork();
  disposed->Dispose();
  worker_->requests.back().fail();
  EXPECT_TRUE(listener_->told.empty());
}

// Here each success arrives before the worker's call has returned, so all four entries are sent by
// the time StartWork comes back. The end flag must still fall on the fourth alone, with a single
// notice.
TEST_F(SyncWorkTest, AWorkerThatAnswersInsideTheCallStillGoesInOrder) {
  worker_->answerAtOnce = true;
  const auto work = Make(4);
  work->StartWork();
  ASSERT_EQ(worker_->requests.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(worker_->requests[i].isEnd, i == 3);
  EXPECT_EQ(listener_->told.size(), 1u);
}

TEST_F(SyncWorkTest, TheQueueHoldsTheCreatorsRecordsAndCloneCopiesThem) {
  auto record = std::make_shared<ZandrArchiveKeyData>("save", 1, "old");
  const auto copy = record->Clone();
  const auto work = ZandrArchiveSyncWork::Create({record, copy}, worker_, listener_);
  // Changed after the work was created but before it starts. The queue shares the record, and its
  // content is read when it is sent, so the new text goes out.
  record->Set(2, "new");
  EXPECT_EQ(record->key, "save");
  work->StartWork();
  EXPECT_EQ(worker_->requests[0].content, "new") << "the record itself was queued";
  worker_->requests[0].success();
  EXPECT_EQ(worker_->requests[1].content, "old") << "the clone kept its values";
  EXPECT_EQ(worker_->requests[1].version, 1);
}

// With no worker the start takes the first of two entries off the queue and goes no further: one
// stays queued, and neither success nor failure is reported.
TEST_F(SyncWorkTest, WithoutAWorkerTheFirstEntryIsDroppedAndTheWorkStaysIdle) {
  const auto work = ZandrArchiveSyncWork::Create(Entries(2), nullptr, listener_);
  work->StartWork();
  EXPECT_EQ(work->QueuedCount(), 1u);
  EXPECT_TRUE(listener_->told.empty());
  // A listener that is gone is not told.
  auto gone = std::make_shared<TestListener>();
  const auto orphan = ZandrArchiveSyncWork::Create(Entries(1), worker_, gone);
  // Gives up the test's own reference before the work starts. The success that follows must still
  // bring the work to its end without throwing.
  gone.reset();
  orphan->StartWork();
  EXPECT_NO_THROW(worker_->requests.back().success());
  EXPECT_TRUE(orphan->HasEnded());
}

}  // namespace
