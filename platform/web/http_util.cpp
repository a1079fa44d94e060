/*
 * Sends one POST on the calling thread and waits for it to end, sharing its address check and
 * stall limit with XHttpClient.
 */
#include "platform/web/http_util.h"

#include "engine/io/log.h"
#include "engine/net/http_client.h"
#include "framework/singleton/errors.h"
#include "platform/web/web_texts.h"
#include "platform/web/x_http_client.h"

namespace Orvex {

std::optional<std::string> HttpUtil::Post(const std::string& url, const std::string& json, int timeOut) {
  if (!XHttpClient::IsAbsoluteHttpUrl(url))
    throw Halden::ArgumentError("HttpUtil.Post: \"" + engine::RedactUrl(url) +
                                "\" is not an absolute http or https address");
  engine::HttpRequest request;
  request.method = engine::HttpMethod::Post;
  request.url = url;
  request.body = json;
  request.connectTimeout = WebTexts::ConnectLimitSeconds;
  // A positive `timeOut` bounds the whole exchange and sets no stall limit; zero or less sets the
  // stall limit instead, so a slow answer may go on while bytes keep arriving.
  if (timeOut > 0)
    request.timeout = static_cast<double>(timeOut);
  else
    request.stallTimeout = XHttpClient::StallLimitSeconds();
  const engine::HttpResponse response = engine::HttpClient::SendBlocking(std::move(request));
  if (!response.Ok()) {
    engine::Log::Warning(WebTexts::HttpUtilFailurePrefix, response.errorText);
    return std::nullopt;
  }
  return response.body;
}

}  // namespace Orvex
