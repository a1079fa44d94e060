// The game's HTTP client against servers on 127.0.0.1: what reaches success and what reaches
// fail, the exact request it sends, answers only on the main loop after the call, requests
// that would otherwise never end, and the blocking POST.
#include <gtest/gtest.h>

#ifdef TONERUN_HAVE_HTTPLIB

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "framework/singleton/errors.h"
#include "platform/web/http_util.h"
#include "platform/web/x_http_client.h"
#include "tests/platform/facade_test_support.h"
#include "tests/support/loopback_http.h"
#include "tests/support/step_until.h"

namespace {

using namespace Orvex;
using platform_test::FacadeTest;

// Answers one request per connection with a fixed text after reading the request head and
// body, and keeps the last request exactly as it arrived.
class RawServer {
 public:
  explicit RawServer(std::string answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string LastRequest() {
    std::lock_guard lock(mutex_);
    return last_;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      std::string got;
      char buffer[4096];
      size_t need = std::string::npos;
      while (need == std::string::npos || got.size() < need) {
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
        const size_t head = got.find("\r\n\r\n");
        if (head != std::string::npos && need == std::string::npos) {
          size_t length = 0;
          const size_t at = got.find("Content-Length: ");
          if (at != std::string::npos && at < head) length = std::stoul(got.substr(at + 16));
          need = head + 4 + length;
        }
      }
      {
        std::lock_guard lock(mutex_);
        last_ = got;
      }
      ::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  std::string answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::string last_;
};

class HttpClientTest : public FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    http_.Server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("hello", "text/plain");
    });
    http_.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    http_.Server().Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // Announces 1000 bytes, sends 10 and closes the connection.
    http_.Server().Get("/short", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;
        sink.write("0123456789", 10);
        return true;
      });
    });
    // Says nothing until the test ends.
    auto silent = [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      cv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
      res.set_content("late", "text/plain");
    };
    http_.Server().Get("/silent", silent);
    http_.Server().Post("/silent", silent);
    http_.Server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Got-Type", req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "none");
      res.set_header("X-Got-Length", req.has_header("Content-Length") ? req.get_header_value("Content-Length") : "none");
      res.set_content(req.body, "application/octet-stream");
    });
    http_.Start();
    client_ = XHttpClient::CreateInstance();
  }
  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    cv_.notify_all();
    // The clients go first: a connection they keep open would hold the server's stop.
    eng_.reset();
    http_.Stop();
    FacadeTest::TearDown();
  }

  struct Outcome {
    std::vector<std::string> calls;  // "success ..." or "fail ..."
    HttpGetSuccessResult get;
    HttpPostSuccessResult post;
  };

  void Get(Outcome& o, const std::string& url, int timeOut, const HttpRequestHeaders* header = nullptr) {
    client_->Get(url, [&o](const HttpGetSuccessResult& r) { o.get = r; o.calls.push_back("success " + std::to_string(r.StatusCode)); },
                 [&o](const std::string& t) { o.calls.push_back("fail " + t); }, header, timeOut);
  }
  void Post(Outcome& o, const std::string& url, const std::string& body, int timeOut,
            const HttpRequestHeaders* header = nullptr) {
    client_->Post(url, body, [&o](const HttpPostSuccessResult& r) { o.post = r; o.calls.push_back("success " + std::to_string(r.StateCode)); },
                  [&o](const std::string& t) { o.calls.push_back("fail " + t); }, header, timeOut);
  }
  // Steps until the client has nothing in flight, then a few frames more: a second answer
  // would show.
  void Settle() {
    ASSERT_TRUE(test_support::StepUntil(*eng_, [&] { return client_->InFlight() == 0; }));
    Step(3);
  }

  test_support::LoopbackHttp http_;
  XHttpClient* client_ = nullptr;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
};

TEST_F(HttpClientTest, EachRequestEndsInExactlyOneOfItsCallbacks) {
  XHttpClient::SetStallLimitSeconds(1.0);
  const std::string body = "a=1&b=\xc3\xa9";
  const HttpRequestHeaders json{{"Content-Type", "application/json"}};
  struct Case {
    const char* name;
    bool post;
    std::string path;
    std::string body;
    int timeOut;
    const HttpRequestHeaders* header;
    std::string outcome;  // the start of the one call
    std::string data;     // success: the body
  } cases[] = {
      {"notFoundIsAFailureOnly", false, "/missing", "", 60, nullptr, "fail GET ", ""},
      {"noContentIsASuccess", false, "/empty", "", 60, nullptr, "success 204", ""},
      {"plainGet", false, "/hello", "", 0, nullptr, "success 200", "hello"},
      {"bodyCutShort", false, "/short", "", 10, nullptr, "fail GET ", ""},
      {"silentWithoutATimeOutStalls", false, "/silent", "", 0, nullptr, "fail GET ", ""},
      {"silentWithATimeOut", false, "/silent", "", 1, nullptr, "fail GET ", ""},
      {"postIsTheTextsBytes", true, "/echo", body, 60, nullptr, "success 200", body},
      {"postCallersTypePasses", true, "/echo", "{}", 60, &json, "success 200", "{}"},
      {"postEmptyHasNoBody", true, "/echo", "", 0, nullptr, "success 200", ""},
      {"postSilentStalls", true, "/silent", "x", 0, nullptr, "fail POST ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o;
    if (c.post)
      Post(o, http_.Url(c.path), c.body, c.timeOut, c.header);
    else
      Get(o, http_.Url(c.path), c.timeOut, c.header);
    EXPECT_TRUE(o.calls.empty()) << "never inside the call";
    Settle();
    ASSERT_EQ(o.calls.size(), 1u);
    EXPECT_EQ(o.calls[0].rfind(c.outcome, 0), 0u) << o.calls[0];
    if (c.outcome.rfind("success", 0) == 0) {
      EXPECT_EQ(c.post ? o.post.Data : o.get.Data, c.data);
    }
  }
}

TEST_F(HttpClientTest, AnswersCarryStatusAndHeadersAndPostsAddNothingOfTheirOwn) {
  Outcome hello;
  Get(hello, http_.Url("/hello"), 60);
  Outcome plain, typed, empty;
  const HttpRequestHeaders json{{"Content-Type", "application/json"}};
  Post(plain, http_.Url("/echo"), "a=1&b=\xc3\xa9", 60);
  Post(typed, http_.Url("/echo"), "{}", 60, &json);
  Post(empty, http_.Url("/echo"), "", 60);
  Settle();
  EXPECT_EQ(hello.get.Header.at("x-test"), "yes");  // names compare without case
  EXPECT_EQ(plain.post.Header.at("X-Got-Type"), "none");
  EXPECT_EQ(plain.post.Header.at("X-Got-Length"), "8");
  EXPECT_EQ(typed.post.Header.at("X-Got-Type"), "application/json");
  EXPECT_EQ(empty.post.Header.at("X-Got-Length"), "0");
  EXPECT_EQ(empty.post.StateCode, 200);
}

TEST_F(HttpClientTest, TheRequestGoesOutWithItsHeadersInOrderAndItsBodyByteForByte) {
  RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  const HttpRequestHeaders headers{{"A-First", "1"}, {"B-Second", "two"}, {"C-Third", "3"}};
  Outcome o;
  Post(o, raw.Url("/raw"), "a=1&b=\xc3\xa9", 60, &headers);
  Settle();
  ASSERT_EQ(o.calls, (std::vector<std::string>{"success 200"}));
  const std::string request = raw.LastRequest();
  const size_t a = request.find("A-First: 1\r\n"), b = request.find("B-Second: two\r\n"), c = request.find("C-Third: 3\r\n");
  ASSERT_NE(a, std::string::npos) << request;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(request.find("Content-Type"), std::string::npos) << request;
  EXPECT_EQ(request.find("Expect"), std::string::npos) << request;
  EXPECT_NE(request.find("Content-Length: 8\r\n"), std::string::npos) << request;
  EXPECT_EQ(request.substr(request.size() - 8), "a=1&b=\xc3\xa9");
}

TEST_F(HttpClientTest, TwoRequestsInOneFrameEachGetTheirOwnAnswer) {
  Outcome first, second;
  Get(first, http_.Url("/hello"), 60);
  Get(second, http_.Url("/missing"), 60);
  Settle();
  EXPECT_EQ(first.calls, (std::vector<std::string>{"success 200"}));
  ASSERT_EQ(second.calls.size(), 1u);
  EXPECT_EQ(second.calls[0].rfind("fail", 0), 0u);
}

TEST_F(HttpClientTest, AnAddressThatIsNotAbsoluteFailsOneFrameLater) {
  for (const char* url : {"not a url", "/relative", "ftp://127.0.0.1/x", "http://", "http://:80/x", "https://[::1"}) {
    SCOPED_TRACE(url);
    Outcome o;
    Get(o, url, 60);
    EXPECT_TRUE(o.calls.empty());
    Step();
    ASSERT_EQ(o.calls.size(), 1u);
    EXPECT_NE(o.calls[0].find("not an absolute address"), std::string::npos) << o.calls[0];
  }
  EXPECT_TRUE(XHttpClient::IsAbsoluteHttpUrl("HTTPS://user@[::1]:8080/a?b#c"));
}

TEST_F(HttpClientTest, NothingIsCalledOnceTheClientIsGone) {
  Outcome o;
  Get(o, http_.Url("/hello"), 60);
  Get(o, "not a url", 60);
  eng_->DestroyImmediate(&client_->Owner());
  Step(30);
  EXPECT_TRUE(o.calls.empty());
}

TEST_F(HttpClientTest, TheBlockingPostAnswersTheBodyOrNothing) {
  EXPECT_EQ(HttpUtil::Post(http_.Url("/echo"), "{\"a\":1}", 10), std::string("{\"a\":1}"));
  log_.sink().Clear();
  RawServer refusing("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(HttpUtil::Post(refusing.Url("/x?token=secret"), "{}", 10), std::nullopt);
  EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Warning, "answered 500"));
  EXPECT_FALSE(log_.sink().Contains(engine::LogLevel::Warning, "secret"));
  EXPECT_THROW(HttpUtil::Post("not a url", "{}", 10), Halden::ArgumentError);
}

}  // namespace

#else
TEST(HttpClient, NeedsTheLoopbackServerLibrary) { GTEST_SKIP() << "cpp-httplib is not installed"; }
#endif
