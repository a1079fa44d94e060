/*
 * Sends HTTP requests through libcurl, either on a worker thread or blocking on the caller's. Send
 * puts a shared HttpTransfer in the worker's incoming list; the worker sets it up, drives it with
 * the curl multi handle, judges the result and posts the answer to the engine's main loop.
 * Transport holds the set-up, receiving and judging that both ways share. The atomic flags of
 * HttpTransfer coordinate the two threads: `ended` says the worker has finished, while `settled`
 * is claimed once, by either the answer or a cancel. Downloads go to a temporary file that is
 * renamed on success.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/engine.h"

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for a negative char, which a byte above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Line ends are cut at the back alone, where a raw header line carries its CR and LF.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

// Shortens an address for messages: user info, query and fragment are left out, while scheme,
// host, port and path stay.
std::string RedactUrl(std::string_view url) {
  std::string_view rest = url;
  std::string out;
  if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
    out.append(rest.substr(0, scheme + 3));
    rest.remove_prefix(scheme + 3);
    // The authority is bounded first so that an @ in the path or query is not taken for the end of
    // user info. Within it the last @ counts, which also removes a password containing one.
    const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    if (const size_t at = rest.substr(0, authorityEnd).rfind('@'); at != std::string_view::npos)
      rest.remove_prefix(at + 1);
  }
  out.append(rest.substr(0, std::min(rest.find_first_of("?#"), rest.size())));
  return out;
}

std::optional<HttpUrl> ParseHttpUrl(std::string_view url) {
  // Control characters and blanks are refused outright: the parser would otherwise be asked
  // to judge text that no transport sends as it is.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
  CURLU* handle = curl_url();
  if (!handle) return std::nullopt;
  const std::string text(url);
  std::optional<HttpUrl> out;
  // With no flags set, curl refuses an address without a scheme instead of guessing one.
  if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
    // Copies one part into a string and frees curl's buffer. An absent part gives false and leaves
    // the string untouched.
    auto part = [&](CURLUPart which, unsigned flags, std::string& into) {
      char* value = nullptr;
      const CURLUcode rc = curl_url_get(handle, which, &value, flags);
      if (rc == CURLUE_OK && value) into = value;
      if (value) curl_free(value);
      return rc == CURLUE_OK;
    };
    HttpUrl u;
    std::string port, user, password, options;
    // CURLU_DEFAULT_PORT fills in the scheme's port when the address names none, so https gives
    // 443.
    if (part(CURLUPART_SCHEME, 0, u.scheme) && part(CURLUPART_HOST, 0, u.host) &&
        part(CURLUPART_PORT, CURLU_DEFAULT_PORT, port)) {
      std::transform(u.scheme.begin(), u.scheme.end(), u.scheme.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      std::transform(u.host.begin(), u.host.end(), u.host.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // An IPv6 host comes from curl in brackets; "[::1]" is stored as "::1".
      if (u.host.size() >= 2 && u.host.front() == '[' && u.host.back() == ']')
        u.host = u.host.substr(1, u.host.size() - 2);
      // Just the presence of user info is kept; the parts read to find it are thrown away.
      u.hasUserInfo = part(CURLUPART_USER, 0, user) || part(CURLUPART_PASSWORD, 0, password) ||
                      part(CURLUPART_OPTIONS, 0, options);
      if (!part(CURLUPART_PATH, 0, u.path) || u.path.empty()) u.path = "/";
      char* end = nullptr;
      const long number = std::strtol(port.c_str(), &end, 10);
      if ((u.scheme == "http" || u.scheme == "https") && !u.host.empty() && end && *end == '\0' &&
          number > 0 && number < 65536) {
        u.port = static_cast<int>(number);
        out = std::move(u);
      }
    }
  }
  // Each path after a successful curl_url ends here, so a return added inside the block above
  // would leak the handle.
  curl_url_cleanup(handle);
  return out;
}

namespace {

long Milliseconds(double seconds) {
  // Rounds up and stays at 1 or more, because curl reads 0 as "no limit" or "use the default":
  // 0.0004 s gives 1 and 1.5 s gives 1500. The upper bound fits a 32-bit long.
  return static_cast<long>(std::clamp(std::ceil(seconds * 1000.0), 1.0, 2.0e9));
}

// Loopback never goes through a proxy, whatever the environment says: a local content
// server must be reached directly.
std::string NoProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  // The first variable that is set and not empty wins, the lower-case one being tried first; the
  // two are not merged.
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* v = std::getenv(name); v && *v) {
      list = std::string(v) + "," + list;
      break;
    }
  }
  return list;
}

void GlobalInit() {
  // curl's global set-up must come before other curl use, and clients and blocking sends on
  // several threads may all arrive here first.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
  }
  return "?";
}

const char* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None: return "none";
    case HttpError::InvalidRequest: return "invalid request";
    case HttpError::Transport: return "transport";
    case HttpError::Timeout: return "time-out";
    case HttpError::Status: return "status";
    case HttpError::BodyTooLarge: return "body too large";
    case HttpError::File: return "file";
  }
  return "?";
}

// --- Headers ---------------------------------------------------------------------------------

HttpHeaders::HttpHeaders(std::initializer_list<std::pair<std::string, std::string>> fields)
    : fields_(fields) {}

// Keeps fields already there under the same name, so a header can occur several times.
void HttpHeaders::Add(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Set(std::string name, std::string value) {
  // Removes each field that matches in any letter case, so one remains afterwards, at the end of
  // the list. The name is moved from after the comparison is done.
  std::erase_if(fields_, [&](const auto& f) { return EqualsNoCase(f.first, name); });
  Add(std::move(name), std::move(value));
}

bool HttpHeaders::Has(std::string_view name) const {
  return std::any_of(fields_.begin(), fields_.end(),
                     [&](const auto& f) { return EqualsNoCase(f.first, name); });
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
  // With repeated fields, the first one added is returned.
  for (const auto& f : fields_)
    if (EqualsNoCase(f.first, name)) return f.second;
  return std::nullopt;
}

// --- Transfers -------------------------------------------------------------------------------

namespace detail {

// Wakes the worker from its poll; outlives the worker so that late cancels stay harmless.
struct HttpWaker {
  // Guards `multi` against the worker's destructor, which nulls it under this lock before freeing
  // the handle. Without it a late Wake could reach a freed handle.
  std::mutex mutex;
  CURLM* multi = nullptr;
  void Wake() {
    std::lock_guard lock(mutex);
    if (multi) curl_multi_wakeup(multi);
  }
};

// One request with all its state, shared by the client, the worker, the caller's handles and the
// closures posted to the main loop. The last of them to let go frees it.
struct HttpTransfer {
  // Must not change while curl runs: the POST body is handed over as a pointer into this request,
  // not as a copy.
  HttpRequest request;
  HttpCallback done;
  HttpProgressCallback progress;
  std::shared_ptr<HttpWaker> waker;
  Engine* engine = nullptr;
  // Lets OnProgress, which gets a raw pointer from curl, take shared ownership. A strong pointer
  // here would keep the transfer alive for good.
  std::weak_ptr<HttpTransfer> self;
  // Fixed before the transfer is submitted, so the worker need not look at `progress`, which the
  // main loop may clear.
  bool wantsProgress = false;

  // Written by the worker, read on the main loop once `ended` is set.
  HttpResponse response;

  std::atomic<bool> cancelled{false};       // set on the main loop, read by the worker
  std::atomic<bool> ended{false};           // the worker is done with the transfer
  std::atomic<bool> settled{false};         // delivered or cancelled (main loop)
  std::atomic<bool> progressPosted{false};  // a progress report waits for the main loop
  std::atomic<uint64_t> received{0};
  std::atomic<uint64_t> expected{0};

  // Worker only.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  FILE* file = nullptr;
  std::filesystem::path tempPath;
  // Set by OnBody, since curl itself reports such a stop as a plain write error.
  bool tooLarge = false;
  std::string fileError;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace detail

using detail::HttpTransfer;

void HttpHandle::Cancel() const {
  // The exchange lets one side win: after an answer or an earlier cancel this does nothing, and
  // after this cancel a posted answer finds `settled` set and returns.
  if (!transfer_ || transfer_->settled.exchange(true)) return;
  transfer_->cancelled = true;
  transfer_->done = nullptr;
  transfer_->progress = nullptr;
  // Cuts the worker's poll short, so that the connection and any partial file go soon rather than
  // at its next regular turn.
  if (transfer_->waker) transfer_->waker->Wake();
}

bool HttpHandle::IsCancelled() const { return transfer_ && transfer_->cancelled; }
// Already true inside the completion callback, because `settled` is set before the callback runs.
// TransferEnded can turn true earlier, while the answer still waits in the main loop's queue.
bool HttpHandle::IsDone() const { return transfer_ && transfer_->settled; }
bool HttpHandle::TransferEnded() const { return transfer_ && transfer_->ended; }
uint64_t HttpHandle::BytesReceived() const { return transfer_ ? transfer_->received.load() : 0; }
uint64_t HttpHandle::BytesExpected() const { return transfer_ ? transfer_->expected.load() : 0; }

float HttpHandle::Progress() const {
  if (!transfer_) return 0.f;
  // `ended` is tested first because the worker writes the response until that flag is set. This
  // case also gives 1 to a finished body whose length was not announced.
  if (transfer_->ended && !transfer_->cancelled && transfer_->response.Ok()) return 1.f;
  const uint64_t total = transfer_->expected;
  // An unknown length reads as 0 while the transfer runs; otherwise 50 of 200 bytes give 0.25.
  if (total == 0) return 0.f;
  return std::min(1.f, static_cast<float>(static_cast<double>(transfer_->received) /
                                          static_cast<double>(total)));
}

// --- The transport ---------------------------------------------------------------------------

// Setting a transfer up, receiving it and judging how it ended: shared by the worker and the
// blocking send.
struct Transport {
  HttpClientOptions options;
  std::string noProxy = NoProxyList();

  explicit Transport(HttpClientOptions o) : options(std::move(o)) {}

  void Fail(HttpTransfer& t, HttpError error, std::string text) {
    t.response.error = error;
    t.response.errorText = std::move(text);
  }

  // The address goes through RedactUrl, so a query or password does not end up in this part of an
  // error text.
  std::string Describe(const HttpTransfer& t) const {
    return std::string(HttpMethodName(t.request.method)) + " " + RedactUrl(t.request.url);
  }

  // Prepares the curl handle and returns an empty string, or the reason for refusing. A refusal
  // can leave an open file, a temporary path or a curl handle behind, and the caller has to
  // release them.
  std::string Setup(HttpTransfer& t) {
    const HttpRequest& r = t.request;
    if (!StartsWithNoCase(r.url, "http://") && !StartsWithNoCase(r.url, "https://"))
      return "only http and https addresses are supported";
    if (!r.downloadTo.empty()) {
      std::string error = OpenTempFile(t);
      if (!error.empty()) {
        // Recorded here as a file error; the callers fill in InvalidRequest only when no error is
        // set yet.
        Fail(t, HttpError::File, Describe(t) + ": " + error);
        return error;
      }
    }
    t.easy = curl_easy_init();
    if (!t.easy) return "the request could not be created";
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // Stops curl from using signals for time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    if (curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK)
      return "the address cannot be used";
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have a protocol list of their own, so an answer cannot lead the transfer to
    // another scheme.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
    if (!options.userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
    // A value of zero or less leaves curl's own connect limit in place. For the two limits below
    // it means that none is set.
    if (r.connectTimeout > 0.0)
      curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(r.connectTimeout));
    if (r.timeout > 0.0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(r.timeout));
    if (r.stallTimeout > 0.0) {
      // Ends the transfer when it stays under 1 byte per second for the given whole seconds; 2.3
      // is rounded up to 3. Unlike the total time-out, this lets a slow but moving download go on.
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                       static_cast<long>(std::clamp(std::ceil(r.stallTimeout), 1.0, 1.0e6)));
    }
    // Lets curl refuse a body by its announced length before receiving it; OnBody counts the bytes
    // that really arrive.
    if (r.maxBodyBytes > 0)
      curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));

    for (const auto& [name, value] : r.headers) {
      const std::string line = name + ": " + value;
      t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    if (r.method == HttpMethod::Post) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // curl keeps this pointer without copying, and the explicit size lets the body contain zero
      // bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      // The body goes out as given: no content type of the client's own, no 100-continue.
      if (!r.headers.Has("Content-Type"))
        t.headerList = curl_slist_append(t.headerList, "Content-Type:");
      if (!r.headers.Has("Expect")) t.headerList = curl_slist_append(t.headerList, "Expect:");
    } else {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    // Set after the last append, and curl does not copy the list, so it has to live until the
    // handle is cleaned up.
    if (t.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    // curl leaves progress reports off by default, and without them OnProgress would not run and
    // could not notice a cancel.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    return {};
  }

  std::string OpenTempFile(HttpTransfer& t) {
    static std::atomic<uint64_t> counter{0};
    const std::filesystem::path& target = t.request.downloadTo;
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return "cannot create the folder \"" + target.parent_path().string() + "\": " + ec.message();
    t.tempPath = target;
    // The temporary file lies beside the target, so the final rename stays within one folder.
    // Process id and counter keep parallel downloads of one target apart: data.bin might become
    // data.bin.4242-1.part.
    t.tempPath += "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
    t.file = std::fopen(t.tempPath.c_str(), "wb");
    if (!t.file) return "cannot create \"" + t.tempPath.string() + "\": " + std::strerror(errno);
    return {};
  }

  // Stores one piece of the body, in the file or in memory. Returning fewer bytes than were
  // offered makes curl stop.
  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    const uint64_t total = t.received + n;
    // Checked before the piece is stored, so the limit is not passed even briefly. With a limit of
    // 100, a body of exactly 100 bytes is accepted.
    if (t.request.maxBodyBytes > 0 && total > t.request.maxBodyBytes) {
      t.tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    if (t.file) {
      if (std::fwrite(data, 1, n, t.file) != n) {
        t.fileError = "cannot write \"" + t.tempPath.string() + "\": " + std::strerror(errno);
        return 0;
      }
    } else {
      t.response.body.append(data, n);
    }
    t.received = total;
    return n;
  }

  // Called by curl once for each complete header line, status lines included.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    const std::string_view line = Trim(std::string_view(data, n));
    if (StartsWithNoCase(line, "HTTP/")) {
      // A new answer begins (after a redirect or an interim answer): forget the last one's.
      t.response.headers.Clear();
      t.response.reason.clear();
      // "HTTP/1.1 404 Not Found" gives the reason "Not Found". A status line without a reason, as
      // with HTTP/2, leaves it empty.
      const size_t codeStart = line.find(' ');
      if (codeStart != std::string_view::npos) {
        const size_t reasonStart = line.find(' ', codeStart + 1);
        if (reasonStart != std::string_view::npos)
          t.response.reason = std::string(Trim(line.substr(reasonStart + 1)));
      }
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
      t.response.headers.Add(std::string(Trim(line.substr(0, colon))),
                             std::string(Trim(line.substr(colon + 1))));
    }
    return n;
  }

  static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<HttpTransfer*>(user);
    if (t.cancelled) return 1;  // ends the transfer at once
    // Zero means that the length is not known, so `expected` keeps its earlier value.
    if (downloadTotal > 0) t.expected = static_cast<uint64_t>(downloadTotal);
    // One report at a time waits for the main loop; it reads the latest figures when it runs.
    if (t.wantsProgress && !t.progressPosted.exchange(true)) {
      if (auto self = t.self.lock()) {
        // The closure holds a strong reference, so the transfer is still there when the main loop
        // gets to it.
        t.engine->Post([self] {
          // Cleared before the callback, so that progress made meanwhile can queue another report.
          self->progressPosted = false;
          if (!self->settled && self->progress) self->progress(self->received, self->expected);
        });
      }
    }
    return 0;
  }

  // Turns curl's result into the final response and settles the download file. It needs the easy
  // handle still alive, so it runs before FreeEasy.
  void Finish(HttpTransfer& t, CURLcode result) {
    HttpResponse& resp = t.response;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    resp.status = status;
    resp.bytesReceived = t.received;
    if (!t.request.followRedirects && status >= 300 && status < 400) {
      char* location = nullptr;
      // The string belongs to the easy handle and has to be copied before that is cleaned up.
      if (curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        resp.redirectUrl = location;
    }
    if (t.file) {
      // The data is forced to disk before the rename below, so that the target name is not given
      // to a file whose contents are still unwritten.
      if (std::fflush(t.file) != 0 || ::fsync(::fileno(t.file)) != 0) {
        if (t.fileError.empty())
          t.fileError = "cannot write \"" + t.tempPath.string() + "\": " + std::strerror(errno);
      }
      std::fclose(t.file);
      t.file = nullptr;
    }
    const std::string what = Describe(t);
    const std::string detail = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(result);
    // The order of these cases matters: a body over the limit and a failed file write both reach
    // curl as a write error, and would be reported as transport failures if `result` were looked
    // at first.
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      Fail(t, HttpError::BodyTooLarge,
           what + ": the body is larger than " + std::to_string(t.request.maxBodyBytes) + " bytes");
    } else if (!t.fileError.empty()) {
      Fail(t, HttpError::File, what + ": " + t.fileError);
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      Fail(t, HttpError::Timeout, what + " timed out: " + detail);
    } else if (result != CURLE_OK) {
      Fail(t, HttpError::Transport, what + " failed: " + detail);
    } else if (status >= 400) {
      Fail(t, HttpError::Status,
           what + " answered " + std::to_string(status) + (resp.reason.empty() ? "" : " " + resp.reason));
    }
    if (!t.tempPath.empty()) {
      std::error_code ec;
      if (resp.Ok()) {
        // Moves the file into place after every other check, so a failed download leaves an
        // existing target as it was.
        std::filesystem::rename(t.tempPath, t.request.downloadTo, ec);
        if (ec) {
          Fail(t, HttpError::File, what + ": cannot move the download to \"" +
                                       t.request.downloadTo.string() + "\": " + ec.message());
          // The message above already contains the rename's error, so `ec` can be used again.
          std::filesystem::remove(t.tempPath, ec);
        } else {
          resp.file = t.request.downloadTo;
        }
      } else {
        std::filesystem::remove(t.tempPath, ec);
      }
      t.tempPath.clear();
    }
  }

  static void FreeEasy(HttpTransfer& t) {
    if (t.easy) {
      // The handle goes first because it still refers to the header list.
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headerList) {
      curl_slist_free_all(t.headerList);
      t.headerList = nullptr;
    }
  }
};

// --- The worker ------------------------------------------------------------------------------

struct HttpClient::Worker : Transport {
  std::shared_ptr<detail::HttpWaker> waker = std::make_shared<detail::HttpWaker>();
  std::function<void(const std::shared_ptr<HttpTransfer>&)> onEnded;  // on the worker thread
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<std::shared_ptr<HttpTransfer>> incoming;  // guarded by mutex
  bool stopping = false;                                 // guarded by mutex
  std::vector<std::shared_ptr<HttpTransfer>> running;    // worker thread only
  std::thread thread;

  using EndedHook = std::function<void(const std::shared_ptr<HttpTransfer>&)>;

  Worker(HttpClientOptions o, EndedHook ended) : Transport(std::move(o)), onEnded(std::move(ended)) {
    multi = curl_multi_init();
    if (!multi) throw EngineError("the HTTP client could not be set up");
    waker->multi = multi;
    // Started last, since Run uses the multi handle from its first turn.
    thread = std::thread([this] { Run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    waker->Wake();
    // Nothing may touch the multi handle after it is freed, so the thread is joined first, then
    // the waker is cut off, and the cleanup comes last.
    if (thread.joinable()) thread.join();
    {
      std::lock_guard lock(waker->mutex);
      waker->multi = nullptr;
    }
    curl_multi_cleanup(multi);
  }

  void Submit(std::shared_ptr<HttpTransfer> t) {
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(t));
    }
    // Woken after the push, so that the worker finds the transfer when it looks.
    waker->Wake();
  }

  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<HttpTransfer>> fresh;
      bool stop = false;
      {
        std::lock_guard lock(mutex);
        // The whole list is taken in one swap, so the lock is not held during set-up or network
        // work.
        fresh.swap(incoming);
        stop = stopping;
      }
      if (stop) {
        // On a stop, unfinished transfers are dropped without calling onEnded, so no answer is
        // posted for them.
        for (auto& t : fresh) Abandon(t);
        for (auto& t : running) Abandon(t);
        running.clear();
        return;
      }
      for (auto& t : fresh) Start(t);
      // Cancelled transfers leave at once (their partial files with them).
      std::erase_if(running, [&](const std::shared_ptr<HttpTransfer>& t) {
        if (!t->cancelled) return false;
        Abandon(t);
        return true;
      });

      int stillRunning = 0;
      curl_multi_perform(multi, &stillRunning);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(running.begin(), running.end(),
                               [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == running.end()) continue;
        // Holds the transfer while it leaves `running`; this copy may be the last reference.
        std::shared_ptr<HttpTransfer> t = *it;
        running.erase(it);
        // Copied out now because removing the easy handle from the multi handle invalidates the
        // message.
        const CURLcode result = msg->data.result;
        if (t->cancelled) {
          Abandon(t);
        } else {
          Finish(*t, result);
          Release(*t);
          // Set after the last write to the response, which the main loop may read from then on.
          t->ended = true;
          onEnded(t);
        }
      }
      // Sleeps until there is network activity, a curl timer is due, a wake arrives or one second
      // has passed. A wake sent while the worker is busy is not lost: it makes the next poll
      // return at once.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  // Sets the transfer up and hands it to curl; a refusal ends it at once (still answered on
  // the main loop).
  void Start(const std::shared_ptr<HttpTransfer>& tp) {
    HttpTransfer& t = *tp;
    if (t.cancelled) {
      Abandon(tp);
      return;
    }
    std::string refusal = Setup(t);
    if (refusal.empty() && curl_multi_add_handle(multi, t.easy) != CURLM_OK)
      refusal = "the request could not be queued";
    if (!refusal.empty()) {
      if (t.response.error == HttpError::None)
        Fail(t, HttpError::InvalidRequest, Describe(t) + ": " + refusal);
      // Cleans up before the answer is posted, so the partial file is already dealt with when the
      // callback runs.
      Abandon(tp);
      onEnded(tp);
      return;
    }
    running.push_back(tp);
  }

  // Frees the transfer's curl state and any partial file; no answer follows.
  void Abandon(const std::shared_ptr<HttpTransfer>& t) {
    if (t->file) {
      std::fclose(t->file);
      t->file = nullptr;
    }
    if (!t->tempPath.empty()) {
      std::error_code ec;
      std::filesystem::remove(t->tempPath, ec);
      t->tempPath.clear();
    }
    Release(*t);
    t->ended = true;
  }

  void Release(HttpTransfer& t) {
    // curl wants an easy handle taken out of its multi handle before it is cleaned up.
    if (t.easy) curl_multi_remove_handle(multi, t.easy);
    FreeEasy(t);
  }
};

// --- The client ------------------------------------------------------------------------------

HttpClient::HttpClient(Engine& engine, HttpClientOptions options)
    : engine_(engine), options_(std::move(options)) {
  GlobalInit();
  // The hook captures the engine and not the client, because a posted answer may run after the
  // client is gone.
  Engine* target = &engine_;
  // An ended transfer is answered on the main loop; a cancel that came first wins.
  worker_ = std::make_unique<Worker>(options_, [target](const std::shared_ptr<HttpTransfer>& t) {
    target->Post([t] {
      if (t->settled.exchange(true)) return;
      // Moved out and cleared before the call, so the transfer does not keep the callback's
      // captures alive while handles still refer to it.
      HttpCallback done = std::move(t->done);
      t->done = nullptr;
      t->progress = nullptr;
      if (done) done(t->response);
    });
  });
}

HttpClient::~HttpClient() {
  // Settles the transfers first, so answers already queued on the main loop find nothing left to
  // call.
  CancelAll();
  worker_.reset();  // joins the worker, which drops what it still holds
}

HttpHandle HttpClient::Send(HttpRequest request, HttpCallback done, HttpProgressCallback progress) {
  auto t = std::make_shared<HttpTransfer>();
  t->request = std::move(request);
  t->done = std::move(done);
  t->progress = std::move(progress);
  t->wantsProgress = static_cast<bool>(t->progress);
  t->waker = worker_->waker;
  t->engine = &engine_;
  t->self = t;
  // Answered and cancelled transfers are dropped here, which keeps the list from growing with each
  // request.
  std::erase_if(pending_, [](const auto& p) { return p->settled.load(); });
  pending_.push_back(t);
  // Comes after the fields are filled in, as the worker may start on the transfer at once.
  worker_->Submit(t);
  return HttpHandle(t);
}

// Runs one request on the calling thread without engine, waker or callbacks. `wantsProgress` stays
// false, so OnProgress does not touch the null engine pointer.
HttpResponse HttpClient::SendBlocking(HttpRequest request, HttpClientOptions options) {
  GlobalInit();
  Transport transport(std::move(options));
  HttpTransfer t;
  t.request = std::move(request);
  std::string refusal = transport.Setup(t);
  if (!refusal.empty()) {
    if (t.response.error == HttpError::None)
      transport.Fail(t, HttpError::InvalidRequest, transport.Describe(t) + ": " + refusal);
    // No worker exists here to abandon the transfer, so the leftovers of a refused set-up are
    // released by hand.
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.tempPath.empty()) {
      std::error_code ec;
      std::filesystem::remove(t.tempPath, ec);
    }
    Transport::FreeEasy(t);
    return t.response;
  }
  const CURLcode result = curl_easy_perform(t.easy);
  transport.Finish(t, result);
  Transport::FreeEasy(t);
  return t.response;
}

HttpHandle HttpClient::Get(std::string url, HttpCallback done, double timeout) {
  HttpRequest request;
  request.url = std::move(url);
  request.timeout = timeout;
  return Send(std::move(request), std::move(done));
}

HttpHandle HttpClient::Post(std::string url, std::string body, HttpHeaders headers,
                            HttpCallback done, double timeout) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = std::move(url);
  request.body = std::move(body);
  request.headers = std::move(headers);
  request.timeout = timeout;
  return Send(std::move(request), std::move(done));
}

// Failures come back as an ordinary response too, with its error set, because the callback runs
// for failed transfers as well.
Task<HttpResponse> HttpClient::Fetch(HttpRequest request) {
  TaskSource<HttpResponse> source;
  Send(std::move(request), [source](const HttpResponse& response) mutable {
    source.SetResult(response);
  });
  return source.GetTask();
}

// Counts transfers still awaiting their answer, including those the worker has finished but the
// main loop has not yet delivered.
size_t HttpClient::InFlight() const {
  return static_cast<size_t>(std::count_if(pending_.begin(), pending_.end(),
                                           [](const auto& p) { return !p->settled.load(); }));
}

void HttpClient::CancelAll() {
  for (const auto& t : pending_) HttpHandle(t).Cancel();
  // Drops the client's references; the worker keeps its own until it has abandoned each transfer.
  pending_.clear();
}

}  // namespace engine
