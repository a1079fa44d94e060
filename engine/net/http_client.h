#pragma once
// The HTTP client: GET and POST over libcurl on a worker thread, answered on the main loop.
//
// Send returns at once; the transfer runs on the client's worker thread, and its answer is
// handed to the engine (Engine::Post) and delivered to the callback in the routine phase of
// a later frame: never inside Send, never on another thread. Every request is answered
// exactly once, unless it is cancelled first: after Cancel returns its callback never runs.
//
// A request fails when the transport fails (no connection, a time-out, a body cut short,
// a name that does not resolve), when the server answers with a status of 400 or above, when
// the body passes its size cap, or when a download's file cannot be written. The response
// then carries the error kind and a readable text; the text names the address without its
// query, so tokens in a query never reach the log.
//
// Downloads to a file are written to a temporary sibling and renamed over the target only
// when the whole body has arrived with a success status, so a cut-off download is never
// taken for a whole one. Only http and https are spoken (redirects included).
//
// Send, Cancel and the handle's queries belong to the main thread. The client must be
// destroyed before its engine; destroying it cancels what is in flight and joins the worker.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/routine/task.h"

namespace engine {

class Engine;

enum class HttpMethod { Get, Post };

const char* HttpMethodName(HttpMethod method);

// The address as error texts and logs show it: no user name or password, no query, no
// fragment ("https://u:p@host/a?token=x" -> "https://host/a").
std::string RedactUrl(std::string_view url);

// An absolute http or https address taken apart by the transport's own parser, so that a
// judgement of where a request goes sees what the transport will connect to
// ("http://127.0.0.1:1@host/" goes to host, with user info).
struct HttpUrl {
  std::string scheme;  // lower case: "http" or "https"
  std::string host;    // lower case; an IPv6 address without its brackets
  int port = 0;        // the given port, or the scheme's default
  bool hasUserInfo = false;
  std::string path;    // "/" when none was given
};
// Absent when `url` is not an absolute http or https address.
std::optional<HttpUrl> ParseHttpUrl(std::string_view url);

// Header fields in the order given; names compare without regard to case.
class HttpHeaders {
 public:
  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields);

  void Add(std::string name, std::string value);
  // Replaces every field of that name by one.
  void Set(std::string name, std::string value);
  bool Has(std::string_view name) const;
  // The first field of that name.
  std::optional<std::string> Get(std::string_view name) const;
  size_t Size() const { return fields_.size(); }
  bool Empty() const { return fields_.empty(); }
  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }
  void Clear() { fields_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;
  // Sent as it is (no encoding added); an empty body sends none. No content type is added:
  // a caller that needs one passes it as a header.
  std::string body;
  // Seconds to connect, and for the whole exchange; 0 or less: no limit of its own (the
  // connect limit then falls back to the transport's default).
  double connectTimeout = 15.0;
  double timeout = 0.0;
  // Seconds (whole, at least 1) in which not one byte arrives before the transfer fails as a
  // time-out; 0 or less: no such limit. Guards long downloads that a whole-exchange limit
  // would cut short on a slow link but that must not hang on a stalled one.
  double stallTimeout = 0.0;
  // Bodies longer than this fail instead of filling memory or the disk.
  uint64_t maxBodyBytes = 64ull * 1024 * 1024;
  // When set, the body goes to this file (through a temporary sibling) instead of memory.
  std::filesystem::path downloadTo;
  // Redirects are followed only when set (and never to another scheme than http or https);
  // when not, a 3xx answer is a success whose redirectUrl tells where it pointed.
  bool followRedirects = true;
};

enum class HttpError {
  None = 0,
  InvalidRequest,  // an address or option refused before sending
  Transport,       // connection, name resolution, TLS, a body cut short
  Timeout,
  Status,          // the server answered 400 or above
  BodyTooLarge,
  File,            // the download file could not be written or renamed
};

const char* HttpErrorName(HttpError error);

struct HttpResponse {
  HttpError error = HttpError::None;
  std::string errorText;
  long status = 0;      // 0 when no answer came
  std::string reason;   // the status line's reason phrase, when the server sent one
  HttpHeaders headers;  // of the final answer (after redirects)
  std::string body;     // empty for downloads to a file
  std::filesystem::path file;  // the completed download
  uint64_t bytesReceived = 0;
  // Where a 3xx answer pointed (absolute), when redirects were not followed.
  std::string redirectUrl;

  bool Ok() const { return error == HttpError::None; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;
// (bytes received, bytes expected or 0 when unknown), on the main loop.
using HttpProgressCallback = std::function<void(uint64_t, uint64_t)>;

namespace detail {
struct HttpTransfer;
}

// A request in flight. Copies share it; an empty handle does nothing.
class HttpHandle {
 public:
  HttpHandle() = default;
  bool Valid() const { return static_cast<bool>(transfer_); }
  // Drops the answer: the callback will not run. A download's partial file is removed.
  void Cancel() const;
  bool IsCancelled() const;
  // The answer was delivered (or the request cancelled).
  bool IsDone() const;
  // The transfer has ended on the worker; its answer may still wait for the main loop.
  bool TransferEnded() const;
  uint64_t BytesReceived() const;
  uint64_t BytesExpected() const;  // 0 when unknown
  // 0…1 from the bytes received against the announced length; 0 while unknown, 1 when done.
  float Progress() const;

 private:
  friend class HttpClient;
  explicit HttpHandle(std::shared_ptr<detail::HttpTransfer> t) : transfer_(std::move(t)) {}
  std::shared_ptr<detail::HttpTransfer> transfer_;
};

struct HttpClientOptions {
  std::string userAgent = "engine-http/1";
  int maxRedirects = 5;
};

class HttpClient {
 public:
  explicit HttpClient(Engine& engine, HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpHandle Send(HttpRequest request, HttpCallback done, HttpProgressCallback progress = {});
  HttpHandle Get(std::string url, HttpCallback done, double timeout = 0.0);
  HttpHandle Post(std::string url, std::string body, HttpHeaders headers, HttpCallback done,
                  double timeout = 0.0);
  // The whole exchange on the calling thread, which it blocks until the answer (or a limit of
  // the request) ends it. Judged as Send judges it; needs no engine. For tools and the few
  // callers that must have the answer before they go on; never on the main loop of a game.
  static HttpResponse SendBlocking(HttpRequest request, HttpClientOptions options = {});
  // The answer as a task for routines (`co_await client.Fetch(request)`); it completes on the
  // main loop and never faults: failures are in the response.
  Task<HttpResponse> Fetch(HttpRequest request);

  // Requests sent and not yet answered or cancelled.
  size_t InFlight() const;
  // Cancels every request in flight.
  void CancelAll();

 private:
  struct Worker;

  Engine& engine_;
  HttpClientOptions options_;
  std::vector<std::shared_ptr<detail::HttpTransfer>> pending_;  // main loop only
  std::unique_ptr<Worker> worker_;
};

}  // namespace engine
