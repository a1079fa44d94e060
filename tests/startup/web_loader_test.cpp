// The web loader against a loopback server: one callback per load, failures for a 404 and an
// unreachable host with the request's error text, the handler released once its callbacks
// return, the handle's states, a handler of another type, and a throwing callback.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "startup/web_loader.h"
#include "tests/support/step_until.h"
#if TONERUN_HAVE_HTTPLIB
#include "tests/support/loopback_http.h"

namespace {

using namespace Korvane;

class WebLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One request per connection, so no idle connection is kept open between loads.
    server.Server().set_keep_alive_max_count(1);
    // The only route, registered before the server starts; any other path is answered with a 404.
    server.Server().Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("hi there", "text/plain"); });
    server.Start();
  }
  // A load finishes only while the engine is being stepped, so waiting on the task means running
  // frames.
  bool Until(const engine::Task<>& task) {
    return test_support::StepUntil(eng, [&] { return task.IsDone(); });
  }

  engine::Engine eng;
  test_support::LoopbackHttp server;
};

TEST_F(WebLoaderTest, FailuresCallTheFailureCallbackOnceWithTheErrorText) {
  struct Case {
    std::string name;
    std::string url;
    std::string inError;
  };
  // The two cases fail at different levels: the first gets a reply with an error status, the
  // second never gets a connection. The text must name the status in one and the host in the
  // other.
  for (const Case& c : {Case{"404", server.Url("/missing"), "404"}, Case{"unreachable", "http://127.0.0.1:1/x", "127.0.0.1"}}) {
    SCOPED_TRACE(c.name);
    int successes = 0;
    std::vector<RequestErrorResult> failures;
    engine::Task<> task = WebLoader::LoadAsync(
        c.url, [&](DownloadHandler*) { ++successes; }, [&](const RequestErrorResult& r) { failures.push_back(r); });
    ASSERT_TRUE(Until(task));
    // A failed request is a normal outcome, told through the callback; the task itself ends
    // without a fault.
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(successes, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].State, RequestResultState::Error);
    EXPECT_NE(failures[0].ErrorCode.find(c.inError), std::string::npos) << failures[0].ErrorCode;
  }
}

TEST_F(WebLoaderTest, TheHandlerIsValidOnlyDuringItsCallback) {
  auto handler = std::make_shared<DownloadHandlerBuffer>();  // held here, to look at it after
  std::string text;
  engine::Task<> task = WebLoader::LoadAsyncFromLoader<DownloadHandler>(
      server.Url("/hello"), handler,
      [&](DownloadHandler* h) {
        EXPECT_EQ(h, handler.get());
        EXPECT_FALSE(h->IsReleased());
        // Copied inside the callback, because the handler's text is empty once it has been
        // released.
        text = std::string(h->text());
      },
      [](RequestResultState) { ADD_FAILURE() << "failed"; }, nullptr);
  ASSERT_TRUE(Until(task));
  EXPECT_EQ(text, "hi there");
  EXPECT_TRUE(handler->IsReleased());
  EXPECT_TRUE(handler->text().empty());
}

TEST_F(WebLoaderTest, TheHandleReportsNothingUntilTheLoadEndsThenItsOutcome) {
  struct Case {
    std::string path;
    ResultState expected;
  };
  for (const Case& c : {Case{"/hello", ResultState::Success}, Case{"/missing", ResultState::Fail}}) {
    SCOPED_TRACE(c.path);
    int successes = 0, failures = 0;
    LoaderAsyncHandler<DownloadHandler> handle = WebLoader::CreateAsyncLoader(
        server.Url(c.path), [&](DownloadHandler*) { ++successes; }, [&](RequestResultState) { ++failures; });
    // Taken before the load ends, so its later state shows that copies share one outcome and do
    // not keep a snapshot.
    const LoaderAsyncHandler<DownloadHandler> copy = handle;
    EXPECT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(handle.GetResultState(), ResultState::None);
    ASSERT_TRUE(Until(handle.Task));
    EXPECT_TRUE(copy.IsDone());
    EXPECT_EQ(copy.GetResultState(), c.expected) << "a copy sees the outcome";
    EXPECT_EQ(successes + failures, 1);
    EXPECT_EQ(successes, c.expected == ResultState::Success ? 1 : 0);
    handle.Release();
    // After Release the handle answers like one that was never given a load: invalid, with no
    // result.
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(handle.GetResultState(), ResultState::None);
  }
  LoaderAsyncHandler<DownloadHandler> empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetResultState(), ResultState::None);
}

TEST_F(WebLoaderTest, AHandlerOfAnotherTypeReachesSuccessAsNull) {
  bool called = false;
  // A non-null marker that is never dereferenced. Had got started as null, the last check could
  // not tell a null argument from one that was never assigned.
  DownloadHandlerTexture* got = reinterpret_cast<DownloadHandlerTexture*>(1);
  engine::Task<> task = WebLoader::LoadAsyncFromLoader<DownloadHandlerTexture>(
      server.Url("/hello"), nullptr,
      [&](DownloadHandlerTexture* t) {
        called = true;
        got = t;
      },
      nullptr, nullptr);
  ASSERT_TRUE(Until(task));
  EXPECT_TRUE(called);
  EXPECT_EQ(got, nullptr);
}

TEST_F(WebLoaderTest, ACallbackThatThrowsFaultsTheTaskAndTheHandlerIsStillReleased) {
  auto handler = std::make_shared<DownloadHandlerBuffer>();
  engine::Task<> task = WebLoader::LoadAsyncFromLoader<DownloadHandler>(
      server.Url("/hello"), handler, [](DownloadHandler*) { throw std::runtime_error("boom"); }, nullptr, nullptr);
  ASSERT_TRUE(Until(task));
  // Here the task does fault, unlike after a failed request: the exception is kept in it and does
  // not escape into the engine step.
  EXPECT_TRUE(task.IsFaulted());
  // The release must not depend on the callback returning normally.
  EXPECT_TRUE(handler->IsReleased());
}

}  // namespace
#endif
