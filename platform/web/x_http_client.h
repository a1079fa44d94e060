#pragma once
// The game's own HTTP client: GET and POST of text with optional request headers and a
// time-out, answered through a success callback (body, response headers, status) or a
// failure callback (an error text).
//
// Life of a request:
//   Get / Post          starts the request and returns; nothing is called from inside
//   the transfer        runs on the engine's HTTP worker
//   a later frame       exactly one of the callbacks (when given) runs, on the main loop:
//                       fail for a transport failure (no connection, a name that does not
//                       resolve, a time-out, a body cut short) or a status of 400 or above;
//                       success for every other answer
// An address that is not an absolute http(s) address fails one frame later. A request
// without a time-out of its own still ends: the connect limit and the stall limit (no byte
// for WebTexts::StallLimitSeconds) fail it. Destroying the client drops what it has in
// flight: those callbacks never run.
//
// Request headers go out in the header map's order; the client adds no content type and no
// `Expect` of its own. A POST body is the exact bytes of its text; an empty text sends none.
// Error texts name the address without its query, so tokens in a query never reach a log.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "framework/services/http_results.h"
#include "platform/sdk/x_json.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

namespace Orvex {

using OptText = std::optional<std::string>;
using HttpRequestHeaders = std::map<std::string, std::string>;
using HttpGetSuccess = std::function<void(const HttpGetSuccessResult&)>;
using HttpPostSuccess = std::function<void(const HttpPostSuccessResult&)>;
using HttpFail = std::function<void(const std::string&)>;

class XHttpClient : public engine::Component {
 public:
  XHttpClient();
  ~XHttpClient() override;
  XHttpClient(const XHttpClient&) = delete;

  // A new client on an engine object of its own, in the current engine's scene; the creator
  // marks the object to survive scene loads.
  static XHttpClient* CreateInstance();

  // `header` may be null; `timeOut` in seconds, set when above 0; `maxBodyBytes` above 0: a
  // longer body fails (0: the download cap).
  void Get(const std::string& url, HttpGetSuccess success, HttpFail fail,
           const HttpRequestHeaders* header, int timeOut, uint64_t maxBodyBytes = 0);
  // `timeOut` in seconds, set when 1 or more.
  void Post(const std::string& url, const std::string& postData, HttpPostSuccess success,
            HttpFail fail, const HttpRequestHeaders* header, int timeOut);

  // Requests sent and not yet answered.
  size_t InFlight() const;

  // The stall limit of requests without a time-out of their own (tests shorten it); a value
  // of 0 or less restores the default.
  static void SetStallLimitSeconds(double seconds);
  static double StallLimitSeconds();

  // Whether `url` is an absolute http or https address with a host.
  static bool IsAbsoluteHttpUrl(std::string_view url);
  // The response headers as a record carries them; repeated names are joined with ", ".
  static HttpHeaders ToHeaderMap(const engine::HttpResponse& response);

 protected:
  void OnDestroyed() override;

 private:
  engine::HttpClient& Client();
  void RefuseLater(const std::string& method, const std::string& url, HttpFail fail);

  std::unique_ptr<engine::HttpClient> client_;
  std::shared_ptr<size_t> refusing_;  // refusals still waiting for their frame
};

// --- JSON shapes of HTTP results, exchanged with page scripts ---

struct HttpGetRspSuccessResult {
  OptText data;
  std::map<std::string, std::string> header;
  int64_t statusCode = 0;
};

struct HttpGetRspErrResult {
  OptText errMsg;
  int64_t errno_ = 0;  // the JSON member "errno"
};

struct HttpGetRsp {
  bool success = false;
  std::optional<HttpGetRspSuccessResult> successResult;
  std::optional<HttpGetRspErrResult> errResult;
};

struct HttpPostRspSuccessData {
  OptText data;
  std::map<std::string, std::string> header;
  int64_t statusCode = 0;
};

struct HttpPostRspErrData {
  OptText errMsg;
  int64_t errno_ = 0;  // the JSON member "errno"
};

struct HttpPostRsp {
  bool success = false;
  std::optional<HttpPostRspSuccessData> succesResult;  // spelled so on the wire
  std::optional<HttpPostRspErrData> errResult;
};

// --- Video ranks ---

enum class RankType : int32_t { Month = 0, Week = 1 };

struct VideoRankItem {
  OptText videoId;
  OptText diggCount;  // a count carried as text
  OptText coverUrl;
  OptText source;
  OptText userName;
  int32_t rank = 0;
  OptText videoTag;

  // Opens the item's video through the facade (defined with the facade, platform_sdk.cpp,
  // so that the client stays below it).
  void NavigateToVideoView(std::function<void()> success, std::function<void()> fail,
                           std::function<void()> complete) const;
};

struct VideoRankRsp {
  int32_t code = 0;
  OptText codeMsg;
  std::optional<std::vector<VideoRankItem>> data;

  // `data`, or an empty list when it is absent (the record stays as it is).
  std::vector<VideoRankItem> GetRankData() const { return data ? *data : std::vector<VideoRankItem>{}; }
};

template <>
struct JsonFields<HttpGetRspSuccessResult> {
  using R = HttpGetRspSuccessResult;
  static constexpr auto kFields = std::make_tuple(
      JsonField("data", &R::data), JsonField("header", &R::header), JsonField("statusCode", &R::statusCode));
};
template <>
struct JsonFields<HttpGetRspErrResult> {
  using R = HttpGetRspErrResult;
  static constexpr auto kFields =
      std::make_tuple(JsonField("errMsg", &R::errMsg), JsonField("errno", &R::errno_));
};
template <>
struct JsonFields<HttpGetRsp> {
  using R = HttpGetRsp;
  static constexpr auto kFields = std::make_tuple(JsonField("success", &R::success),
                                                  JsonField("successResult", &R::successResult),
                                                  JsonField("errResult", &R::errResult));
};
template <>
struct JsonFields<HttpPostRspSuccessData> {
  using R = HttpPostRspSuccessData;
  static constexpr auto kFields = std::make_tuple(
      JsonField("data", &R::data), JsonField("header", &R::header), JsonField("statusCode", &R::statusCode));
};
template <>
struct JsonFields<HttpPostRspErrData> {
  using R = HttpPostRspErrData;
  static constexpr auto kFields =
      std::make_tuple(JsonField("errMsg", &R::errMsg), JsonField("errno", &R::errno_));
};
template <>
struct JsonFields<HttpPostRsp> {
  using R = HttpPostRsp;
  static constexpr auto kFields = std::make_tuple(JsonField("success", &R::success),
                                                  JsonField("succesResult", &R::succesResult),
                                                  JsonField("errResult", &R::errResult));
};
template <>
struct JsonFields<VideoRankItem> {
  using R = VideoRankItem;
  static constexpr auto kFields = std::make_tuple(
      JsonField("videoId", &R::videoId), JsonField("diggCount", &R::diggCount),
      JsonField("coverUrl", &R::coverUrl), JsonField("source", &R::source),
      JsonField("userName", &R::userName), JsonField("rank", &R::rank), JsonField("videoTag", &R::videoTag));
};
template <>
struct JsonFields<VideoRankRsp> {
  using R = VideoRankRsp;
  static constexpr auto kFields = std::make_tuple(JsonField("code", &R::code),
                                                  JsonField("codeMsg", &R::codeMsg), JsonField("data", &R::data));
};

}  // namespace Orvex
