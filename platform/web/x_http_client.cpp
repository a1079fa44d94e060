/*
 * Sends GET and POST requests through an engine HTTP client and hands each result to a success or
 * a fail callback. Both methods check the address first: a bad one goes to RefuseLater, which
 * posts the failure to the engine, and a good one gets its limits from BaseRequest and is sent.
 * The engine client is made at the first request and dropped when the component is destroyed.
 * InFlight counts sent requests and pending refusals alike.
 */
#include "platform/web/x_http_client.h"

#include <atomic>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/net/http_client.h"
#include "platform/web/web_texts.h"

namespace Orvex {

namespace {

std::atomic<double> g_stallLimit{WebTexts::StallLimitSeconds};

bool IsSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

}  // namespace

// The count of pending refusals lives on the heap, so a posted refusal can find out through a weak
// pointer whether it still exists.
XHttpClient::XHttpClient() : refusing_(std::make_shared<size_t>(0)) {}
XHttpClient::~XHttpClient() = default;

XHttpClient* XHttpClient::CreateInstance() {
  engine::SceneObject* object = engine::CreateObject(std::string(WebTexts::HttpClientObjectName));
  return object->Add<XHttpClient>();
}

// Zero, a negative value or NaN restores the default. The limit is read as each request is built,
// so it does not alter those already sent.
void XHttpClient::SetStallLimitSeconds(double seconds) {
  g_stallLimit = seconds > 0.0 ? seconds : WebTexts::StallLimitSeconds;
}

double XHttpClient::StallLimitSeconds() { return g_stallLimit; }

// Accepts http or https in either case, followed by "://" and a non-empty host. Blanks and control
// characters are refused anywhere in the text, before any part is looked at.
bool XHttpClient::IsAbsoluteHttpUrl(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;  // spaces, controls
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, sep)) {
    if (!IsSchemeChar(c)) return false;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (scheme != "http" && scheme != "https") return false;
  std::string_view authority = url.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  // A bracketed IPv6 host contains colons, so it is handled before the cut at ':'. The brackets
  // must hold something and be followed by the end or a port's colon.
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    return close + 1 == host.size() || host[close + 1] == ':';
  }
  host = host.substr(0, host.find(':'));
  return !host.empty();
}

// Repeated headers are joined in the order received: values "a" and "b" under one name become "a,
// b".
HttpHeaders XHttpClient::ToHeaderMap(const engine::HttpResponse& response) {
  HttpHeaders out;
  for (const auto& [name, value] : response.headers) {
    auto [it, added] = out.emplace(name, value);
    if (!added) it->second += ", " + value;
  }
  return out;
}

engine::HttpClient& XHttpClient::Client() {
  if (!client_) client_ = std::make_unique<engine::HttpClient>(GetEngine());
  return *client_;
}

size_t XHttpClient::InFlight() const { return (client_ ? client_->InFlight() : 0) + *refusing_; }

void XHttpClient::OnDestroyed() {
  // What is in flight is dropped: no callback of this client runs any more.
  client_.reset();
}

// The failure is posted, not called here, so the caller's `fail` never runs inside its own Get or
// Post.
void XHttpClient::RefuseLater(const std::string& method, const std::string& url, HttpFail fail) {
  ++*refusing_;
  engine::Ref<XHttpClient> self(this);
  const std::string text = method + " " + engine::RedactUrl(url) + std::string(WebTexts::NotAnAbsoluteAddress);
  std::weak_ptr<size_t> counter = refusing_;
  GetEngine().Post([self, counter, text, fail = std::move(fail)] {
    // Counted down before `fail` runs, so a callback that asks InFlight does not find its own
    // refusal there.
    if (auto n = counter.lock()) --*n;
    if (!self) return;  // the client went first
    if (fail) fail(text);
  });
}

namespace {

// The limits every request carries: the stall limit, and a limit on the whole exchange (its
// own time-out, or the ceiling of a request that gives none).
engine::HttpRequest BaseRequest(engine::HttpMethod method, const std::string& url,
                                const HttpRequestHeaders* header, bool ownTimeOut, int timeOut) {
  engine::HttpRequest request;
  request.method = method;
  request.url = url;
  if (header)
    for (const auto& [name, value] : *header) request.headers.Add(name, value);
  request.connectTimeout = WebTexts::ConnectLimitSeconds;
  // Without a time-out of its own a request gets the 300-second ceiling, because the stall limit
  // alone would never end one whose bytes keep trickling in.
  request.timeout = ownTimeOut ? static_cast<double>(timeOut) : WebTexts::WholeLimitSeconds;
  request.stallTimeout = XHttpClient::StallLimitSeconds();
  return request;
}

}  // namespace

void XHttpClient::Get(const std::string& url, HttpGetSuccess success, HttpFail fail,
                      const HttpRequestHeaders* header, int timeOut, uint64_t maxBodyBytes) {
  if (!IsAbsoluteHttpUrl(url)) return RefuseLater("GET", url, std::move(fail));
  engine::HttpRequest request = BaseRequest(engine::HttpMethod::Get, url, header, timeOut > 0, timeOut);
  // Zero leaves the engine request's own cap in place.
  if (maxBodyBytes > 0) request.maxBodyBytes = maxBodyBytes;
  // The callback captures no `this`; it works only on the two callbacks moved into it and the
  // response. One of them runs at most, and either may be empty.
  Client().Send(std::move(request), [success = std::move(success), fail = std::move(fail)](
                                        const engine::HttpResponse& response) {
    if (!response.Ok()) {
      if (fail) fail(response.errorText);
      return;
    }
    if (!success) return;
    HttpGetSuccessResult result;
    result.Data = response.body;
    result.Header = ToHeaderMap(response);
    result.StatusCode = response.status;
    success(result);
  });
}

void XHttpClient::Post(const std::string& url, const std::string& postData, HttpPostSuccess success,
                       HttpFail fail, const HttpRequestHeaders* header, int timeOut) {
  if (!IsAbsoluteHttpUrl(url)) return RefuseLater("POST", url, std::move(fail));
  engine::HttpRequest request = BaseRequest(engine::HttpMethod::Post, url, header, timeOut >= 1, timeOut);
  request.body = postData;  // the text's own bytes; empty: no body
  Client().Send(std::move(request), [success = std::move(success), fail = std::move(fail)](
                                        const engine::HttpResponse& response) {
    if (!response.Ok()) {
      if (fail) fail(response.errorText);
      return;
    }
    if (!success) return;
    HttpPostSuccessResult result;
    result.Data = response.body;
    result.Header = ToHeaderMap(response);
    // The status goes into `StateCode` here but `StatusCode` in Get's result; the two result types
    // differ in that name.
    result.StateCode = response.status;
    success(result);
  });
}

}  // namespace Orvex
