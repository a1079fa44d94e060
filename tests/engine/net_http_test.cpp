// The HTTP client against a small server on 127.0.0.1: answers, failures, time-outs, bodies
// cut short, POST, downloads to a file, cancel, and answers only on the main loop.
#include <gtest/gtest.h>
#include <optional>

#include "engine/net/http_client.h"

#ifdef TONERUN_HAVE_HTTPLIB

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "tests/support/loopback_http.h"
#include "tests/support/step_until.h"

namespace {

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpError;
using engine::HttpHeaders;
using engine::HttpRequest;
using engine::HttpResponse;

// Serves the test routes on an ephemeral loopback port. Handlers that must outlast the
// client's time-out wait on a condition that the fixture releases when the test ends.
class LoopbackServer {
 public:
  LoopbackServer() {
    http_.Server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("hello world", "text/plain");
    });
    http_.Server().Get("/whoami", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Player") + "|" + req.get_header_value("User-Agent"),
                      "text/plain");
    });
    http_.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    http_.Server().Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    http_.Server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    http_.Server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      Stall();
      res.set_content("late", "text/plain");
    });
    // Announces 1000 bytes, sends 10 and closes the connection.
    http_.Server().Get("/short", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;
                                 sink.write("0123456789", 10);
                                 return true;
                               });
    });
    http_.Server().Get("/file", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Payload(), "application/octet-stream");
    });
    http_.Server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Got-Type",
                     req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "none");
      res.set_header("X-Got-Length",
                     req.has_header("Content-Length") ? req.get_header_value("Content-Length") : "none");
      res.set_content(req.body, "application/octet-stream");
    });
    http_.Start();
  }

  ~LoopbackServer() {
    Release();
    http_.Stop();
  }

  std::string Url(const std::string& path) const { return http_.Url(path); }

  static std::string Payload() {
    std::string s(200 * 1024, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
  }

  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  void Stall() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
  }

  test_support::LoopbackHttp http_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
};

// A loopback port that refuses connections: bound, so nothing else can take it while the
// test runs, but not listening.
class RefusingPort {
 public:
  RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  int fd_;
  int port_ = 0;
};

// A loopback port too busy to take a connection: it listens with an accept queue of one, that
// one place is taken by a connection nobody accepts, and the handshake of any further
// connection goes unanswered, so a client waits until its connect limit.
class FullListener {
 public:
  FullListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)), filler_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(fd_, 0) == 0 &&
          ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
          ::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    port_ = ntohs(addr.sin_port);
  }
  ~FullListener() {
    ::close(filler_);
    ::close(fd_);
  }
  bool Ready() const { return ok_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  int fd_;
  int filler_;
  int port_ = 0;
  bool ok_ = false;
};

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tonerun-net-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    server.Release();
    fs::remove_all(dir);
  }

  // Steps frames until `done` holds. The transfer runs on the client's thread in real time,
  // so the bound is a frame count generous enough for a loaded machine.
  template <typename Pred>
  bool StepUntil(Pred done) {
    return test_support::StepUntil(eng, done);
  }

  // Sends and waits for the answer.
  HttpResponse Answer(HttpRequest request) {
    std::optional<HttpResponse> answer;
    client.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
    EXPECT_TRUE(StepUntil([&] { return answer.has_value(); })) << "no answer";
    return answer.value_or(HttpResponse{});
  }

  HttpResponse Get(const std::string& path, double timeout = 0.0) {
    HttpRequest request;
    request.url = server.Url(path);
    request.timeout = timeout;
    return Answer(std::move(request));
  }

  size_t PartFiles() const {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      n += entry.path().extension() == ".part";
    return n;
  }

  LoopbackServer server;
  RefusingPort refusing;
  engine::Engine eng;
  HttpClient client{eng};
  fs::path dir;
};

TEST_F(Http, GetAnswersWithBodyStatusAndHeaders) {
  const HttpResponse r = Get("/hello");
  EXPECT_TRUE(r.Ok()) << r.errorText;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello world");
  EXPECT_EQ(r.headers.Get("x-test").value_or(""), "yes");  // names compare without case
  EXPECT_EQ(r.headers.Get("Content-Type").value_or(""), "text/plain");
  EXPECT_EQ(r.bytesReceived, 11u);
}

TEST_F(Http, RequestHeadersAreSent) {
  HttpRequest request;
  request.url = server.Url("/whoami");
  request.headers.Add("X-Player", "p-42");
  const HttpResponse r = Answer(request);
  EXPECT_EQ(r.body, "p-42|engine-http/1");
}

TEST_F(Http, NoContentAndRedirectsAreSuccesses) {
  const HttpResponse empty = Get("/empty");
  EXPECT_TRUE(empty.Ok()) << empty.errorText;
  EXPECT_EQ(empty.status, 204);
  EXPECT_EQ(empty.body, "");

  const HttpResponse moved = Get("/moved");
  EXPECT_TRUE(moved.Ok()) << moved.errorText;
  EXPECT_EQ(moved.status, 200);
  EXPECT_EQ(moved.body, "hello world");
}

struct FailureCase {
  const char* name;
  std::string path;  // on the server; "refused": the refusing port; or a full address
  double timeout;
  HttpError error;
  long status;
  const char* text;
};

class HttpFailures : public Http, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailures, AreReportedAsFailuresWithAClearText) {
  const FailureCase& c = GetParam();
  HttpRequest request;
  request.url = c.path == "refused"                      ? refusing.Url("/x")
                : c.path.find("://") != std::string::npos ? c.path
                                                          : server.Url(c.path);
  request.timeout = c.timeout;
  const HttpResponse r = Answer(request);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.error, c.error) << engine::HttpErrorName(r.error) << ": " << r.errorText;
  EXPECT_EQ(r.status, c.status);
  EXPECT_NE(r.errorText.find(c.text), std::string::npos) << r.errorText;
  EXPECT_NE(r.errorText.find("GET "), std::string::npos) << r.errorText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailures,
    ::testing::Values(
        FailureCase{"notFound", "/missing", 0.0, HttpError::Status, 404, "answered 404"},
        FailureCase{"timeOut", "/slow", 0.3, HttpError::Timeout, 0, "timed out"},
        FailureCase{"bodyCutShort", "/short", 5.0, HttpError::Transport, 200, "failed"},
        FailureCase{"refused", "refused", 5.0, HttpError::Transport, 0, "failed"},
        FailureCase{"notHttp", "file:///etc/passwd", 0.0, HttpError::InvalidRequest, 0,
                    "only http and https"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Http, AStalledTransferFailsAsATimeOut) {
  HttpRequest request;
  request.url = server.Url("/slow");
  request.stallTimeout = 1.0;
  const HttpResponse r = Answer(request);
  EXPECT_EQ(r.error, HttpError::Timeout) << r.errorText;
  EXPECT_NE(r.errorText.find("timed out"), std::string::npos) << r.errorText;
}

// Nothing but the connect limit ends this request: no whole-exchange or stall limit is set.
TEST_F(Http, AServerThatNeverTakesTheConnectionFailsAtTheConnectLimit) {
  FullListener busy;
  ASSERT_TRUE(busy.Ready());
  HttpRequest request;
  request.url = busy.Url("/song.ogg");
  request.connectTimeout = 0.3;
  request.downloadTo = dir / "song.ogg";
  const HttpResponse r = Answer(request);
  EXPECT_EQ(r.error, HttpError::Timeout) << engine::HttpErrorName(r.error) << ": " << r.errorText;
  EXPECT_NE(r.errorText.find("timed out"), std::string::npos) << r.errorText;
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(fs::exists(dir / "song.ogg"));
  EXPECT_EQ(PartFiles(), 0u);
}

TEST_F(Http, ErrorTextsLeaveOutQueriesAndPasswords) {
  HttpRequest request;
  request.url = refusing.Url("/x?token=hidden");
  request.url.replace(request.url.find("127."), 0, "user:secret@");
  const HttpResponse refused = Answer(request);
  EXPECT_EQ(refused.errorText.find("secret"), std::string::npos) << refused.errorText;
  EXPECT_EQ(refused.errorText.find("hidden"), std::string::npos) << refused.errorText;

  const HttpResponse missing = Get("/missing?token=hidden");
  EXPECT_EQ(missing.error, HttpError::Status);
  EXPECT_EQ(missing.errorText.find("hidden"), std::string::npos) << missing.errorText;
  EXPECT_NE(missing.errorText.find("/missing"), std::string::npos) << missing.errorText;
}

TEST_F(Http, PostSendsTheBodyBytesAsTheyAre) {
  const std::string body = "a=1&b=2 c%20d \xc3\xa9t\xc3\xa9";
  HttpRequest request;
  request.method = engine::HttpMethod::Post;
  request.url = server.Url("/echo");
  request.body = body;
  HttpResponse r = Answer(request);
  EXPECT_TRUE(r.Ok()) << r.errorText;
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(r.headers.Get("X-Got-Type").value_or(""), "none");  // no content type of our own

  request.headers.Add("Content-Type", "application/json");
  request.body = "{}";
  r = Answer(request);
  EXPECT_EQ(r.headers.Get("X-Got-Type").value_or(""), "application/json");

  request.headers.Clear();
  request.body.clear();
  r = Answer(request);
  EXPECT_TRUE(r.Ok()) << r.errorText;
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(r.headers.Get("X-Got-Length").value_or(""), "0");
}

TEST_F(Http, NoAnswerRunsInsideTheCallOrBeforeTheNextFrame) {
  int calls = 0;
  auto handle = client.Get(server.Url("/hello"), [&](const HttpResponse&) { ++calls; });
  auto refused = client.Get("ftp://127.0.0.1/", [&](const HttpResponse&) { ++calls; });
  EXPECT_EQ(calls, 0);
  // Wait for both transfers to end on the worker, without running a frame.
  for (long i = 0; i < 50'000'000 && !(handle.TransferEnded() && refused.TransferEnded()); ++i)
    std::this_thread::yield();
  ASSERT_TRUE(handle.TransferEnded() && refused.TransferEnded());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(client.InFlight(), 2u);
  EXPECT_FALSE(handle.IsDone());
  eng.Step(1.0 / 60.0);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(Http, ACancelledRequestIsNeverAnswered) {
  int calls = 0;
  auto handle = client.Get(server.Url("/slow"), [&](const HttpResponse&) { ++calls; });
  eng.Step(1.0 / 60.0);
  handle.Cancel();
  EXPECT_TRUE(handle.IsCancelled());
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(client.InFlight(), 0u);
  ASSERT_TRUE(StepUntil([&] { return handle.TransferEnded(); }));
  eng.RunFrames(3, 1.0 / 60.0);
  EXPECT_EQ(calls, 0);

  // Cancelled after the answer reached the engine but before it ran: still dropped.
  auto fast = client.Get(server.Url("/hello"), [&](const HttpResponse&) { ++calls; });
  for (long i = 0; i < 50'000'000 && !fast.TransferEnded(); ++i) std::this_thread::yield();
  fast.Cancel();
  eng.RunFrames(3, 1.0 / 60.0);
  EXPECT_EQ(calls, 0);
}

TEST_F(Http, RequestsInOneFrameEachGetTheirOwnAnswer) {
  std::string a, b;
  client.Get(server.Url("/hello"), [&](const HttpResponse& r) { a = r.body; });
  client.Get(server.Url("/missing"), [&](const HttpResponse& r) { b = r.body; });
  ASSERT_TRUE(StepUntil([&] { return !a.empty() && !b.empty(); }));
  EXPECT_EQ(a, "hello world");
  EXPECT_EQ(b, "no such thing");  // a failure keeps the server's text for diagnosis
}

TEST_F(Http, ABodyOverItsCapFails) {
  HttpRequest request;
  request.url = server.Url("/file");
  request.maxBodyBytes = 1000;
  const HttpResponse r = Answer(request);
  EXPECT_EQ(r.error, HttpError::BodyTooLarge) << r.errorText;
  EXPECT_LE(r.body.size(), 1000u);
}

TEST_F(Http, ADownloadIsRenamedIntoPlaceOnlyWhenWhole) {
  HttpRequest request;
  request.url = server.Url("/file");
  request.downloadTo = dir / "songs" / "song.mp3";  // the folder is made on the way
  uint64_t lastReceived = 0;
  int reports = 0;
  std::optional<HttpResponse> answer;
  auto handle = client.Send(
      request, [&](const HttpResponse& r) { answer = r; },
      [&](uint64_t received, uint64_t) {
        ++reports;
        lastReceived = received;
      });
  ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(answer->Ok()) << answer->errorText;
  EXPECT_EQ(answer->file, request.downloadTo);
  EXPECT_EQ(answer->body, "");
  EXPECT_EQ(engine::ReadFile(request.downloadTo), LoopbackServer::Payload());
  EXPECT_GE(reports, 1);
  EXPECT_LE(lastReceived, LoopbackServer::Payload().size());
  EXPECT_FLOAT_EQ(handle.Progress(), 1.f);
  EXPECT_EQ(handle.BytesReceived(), LoopbackServer::Payload().size());
}

TEST_F(Http, AFailedDownloadLeavesTheOldFileAndNoPartialOne) {
  const fs::path target = dir / "song.mp3";
  engine::WriteFile(target, "the cached song");
  for (const char* path : {"/short", "/missing"}) {
    HttpRequest request;
    request.url = server.Url(path);
    request.downloadTo = target;
    const HttpResponse r = Answer(request);
    EXPECT_FALSE(r.Ok()) << path;
    EXPECT_TRUE(r.file.empty());
    EXPECT_EQ(engine::ReadFile(target), "the cached song") << path;
    EXPECT_EQ(PartFiles(), 0u) << path;
  }

  // A cancelled download removes its partial file too.
  HttpRequest slow;
  slow.url = server.Url("/slow");
  slow.downloadTo = dir / "other.mp3";
  auto handle = client.Send(slow, [](const HttpResponse&) {});
  eng.Step(1.0 / 60.0);
  handle.Cancel();
  ASSERT_TRUE(StepUntil([&] { return handle.TransferEnded(); }));
  EXPECT_EQ(PartFiles(), 0u);
  EXPECT_FALSE(fs::exists(dir / "other.mp3"));
}

TEST_F(Http, FetchGivesATaskThatCompletesOnTheMainLoop) {
  HttpRequest request;
  request.url = server.Url("/hello");
  engine::Task<HttpResponse> task = client.Fetch(request);
  EXPECT_FALSE(task.IsDone());
  ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  EXPECT_EQ(task.Result().body, "hello world");
}

TEST_F(Http, DestroyingTheClientDropsWhatIsInFlight) {
  int calls = 0;
  {
    HttpClient shortLived(eng);
    shortLived.Get(server.Url("/slow"), [&](const HttpResponse&) { ++calls; });
    shortLived.Get(server.Url("/hello"), [&](const HttpResponse&) { ++calls; });
    eng.Step(1.0 / 60.0);
  }
  eng.RunFrames(5, 1.0 / 60.0);
  EXPECT_EQ(calls, 0);
}

}  // namespace

#else

TEST(Http, NeedsTheLoopbackServerLibrary) {
  GTEST_SKIP() << "cpp-httplib is not installed (scripts/deps installs it)";
}

#endif

// Where a request would really go, as the transport reads the address: the judgement a caller
// makes of a host must not be fooled by user info, case or a missing port.
TEST(HttpUrlParsing, TellsTheSchemeHostPortAndUserInfoTheTransportSees) {
  struct Case {
    const char* url;
    bool parses;
    const char* scheme;
    const char* host;
    int port;
    bool userInfo;
  };
  for (const Case& c : {
           Case{"https://Config.Example.invalid/pw", true, "https", "config.example.invalid", 443, false},
           Case{"HTTP://127.0.0.1:8080/pw", true, "http", "127.0.0.1", 8080, false},
           Case{"http://127.0.0.1:1@127.0.0.2:9/pw", true, "http", "127.0.0.2", 9, true},
           Case{"https://user@host.invalid", true, "https", "host.invalid", 443, true},
           Case{"http://[::1]:81/", true, "http", "::1", 81, false},
           Case{"ftp://127.0.0.1/pw", false, "", "", 0, false},
           Case{"/relative/pw", false, "", "", 0, false},
           Case{"http://127.0.0.1 @evil/pw", false, "", "", 0, false},
           Case{"", false, "", "", 0, false},
       }) {
    SCOPED_TRACE(c.url);
    const std::optional<engine::HttpUrl> u = engine::ParseHttpUrl(c.url);
    ASSERT_EQ(u.has_value(), c.parses);
    if (!u) continue;
    EXPECT_EQ(u->scheme, c.scheme);
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->port, c.port);
    EXPECT_EQ(u->hasUserInfo, c.userInfo);
  }
}
