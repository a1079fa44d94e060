/*
 * Sends HTTP GETs through one client per engine and turns each answer into a WebRequest, a
 * callback and a finished task. The typed loads differ only in the handler they make and the
 * callback they wrap; all of them go through Send. There the body reaches the handler first, then
 * the callback runs, then the handler is released, and last the task completes. A callback thus
 * sees the decoded data, while code awaiting the task finds it gone.
 */
#include "startup/web_loader.h"

#include <exception>

#include "engine/core/engine.h"
#include "engine/io/log.h"

namespace Korvane {

namespace {

// The loads' client, one per engine (destroyed with it).
struct WebLoaderClient {
  explicit WebLoaderClient(engine::Engine& eng) : client(eng) {}
  engine::HttpClient client;
};

// Reads four bytes, highest first: 00 00 02 80 gives 640. The casts to unsigned char stop a byte
// of 0x80 or more from being sign-extended over the others. The caller makes sure that at + 3 lies
// inside the string.
uint32_t BigEndian32(const std::string& b, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

}  // namespace

void DownloadHandlerTexture::OnReceived() {
  int width = 0, height = 0;
  const std::string& b = data();
  static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
  // The 24 bytes cover the signature (0 to 7), the chunk name at 12, the width at 16 and the
  // height at 20. Any other body leaves the size at 0 by 0.
  if (b.size() >= 24 && b.compare(0, 8, kPng, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
    // The mask clears the top bit, so the int cannot turn negative.
    width = static_cast<int>(BigEndian32(b, 16) & 0x7fffffff);
    height = static_cast<int>(BigEndian32(b, 20) & 0x7fffffff);
  }
  texture_ = engine::MakeTexture("web texture", width, height);
}

void DownloadHandlerAudioClip::OnReceived() {
  try {
    clip_ = engine::AudioClip::FromBytes(data(), url_);
  } catch (const std::exception& e) {
    // A body that does not decode is no failed load: the success callback still runs, with a null
    // audioClip() it has to check for.
    engine::Log::Warning("web loader: ", engine::RedactUrl(url_), " is no audio clip: ", e.what());
    clip_.reset();
  }
}

engine::Task<> WebLoader::Send(const std::string& url, std::shared_ptr<DownloadHandler> handler,
                               std::function<void(const WebRequest&)> finish) {
  engine::TaskSource<void> source;
  // Shared with the completion lambda, which outlives this call.
  auto request = std::make_shared<WebRequest>();
  request->url = url;
  request->downloadHandler = handler ? std::move(handler) : std::make_shared<DownloadHandlerBuffer>();
  engine::HttpRequest http;
  http.url = url;
  http.stallTimeout = StallTimeoutSeconds;
  http.timeout = TimeLimitSeconds;
  engine::HttpClient& client = engine::Engine::Current().Service<WebLoaderClient>().client;
  client.Send(std::move(http), [source, request, finish = std::move(finish)](const engine::HttpResponse& r) mutable {
    request->responseCode = r.status;
    // Keeps the two kinds of failure apart: a 404 is an HTTP error only, while a failure with a
    // status below 400 counts as a network error.
    request->networkError = !r.Ok() && r.status < 400;
    if (!r.Ok()) request->error = r.errorText;
    // An error status hands over its body too, so a failed request's handler may hold the server's
    // error text.
    if (r.Ok() || r.status >= 400) request->downloadHandler->Receive(r.body);
    std::exception_ptr thrown;
    try {
      if (finish) finish(*request);
    } catch (...) {
      // Held back so that the release below still happens when the callback throws; the task then
      // carries the exception.
      thrown = std::current_exception();
    }
    // The handler and the request end here, once the callbacks have returned.
    request->downloadHandler->Release();
    if (thrown) source.SetError(thrown);
    else source.SetResult();
  });
  return source.GetTask();
}

engine::Task<> WebLoader::LoadAsync(const std::string& url, std::function<void(DownloadHandler*)> success,
                                    std::function<void(const RequestErrorResult&)> fail) {
  return Send(url, nullptr, [success = std::move(success), fail = std::move(fail)](const WebRequest& r) {
    if (r.Failed()) {
      if (fail) fail(RequestErrorResult(RequestResultState::Error, r.error));
    } else if (success) {
      success(r.downloadHandler.get());
    }
  });
}

engine::Task<> WebLoader::LoadAsyncTexture(const std::string& url, std::function<void(DownloadHandlerTexture*)> success,
                                           std::function<void(RequestResultState)> fail) {
  auto handler = std::make_shared<DownloadHandlerTexture>(true);
  // The lambda keeps the typed pointer to the handler that Send fills, which saves a cast in the
  // callback.
  return Send(url, handler, [handler, success = std::move(success), fail = std::move(fail)](const WebRequest& r) {
    if (r.Failed()) {
      if (fail) fail(RequestResultState::Error);
    } else if (success) {
      success(handler.get());
    }
  });
}

engine::Task<> WebLoader::LoadAsyncAudioClip(const std::string& url, AudioType audioType,
                                             std::function<void(DownloadHandlerAudioClip*)> success,
                                             std::function<void(const RequestErrorResult&)> fail) {
  auto handler = std::make_shared<DownloadHandlerAudioClip>(url, audioType);
  return Send(url, handler, [handler, success = std::move(success), fail = std::move(fail)](const WebRequest& r) {
    if (r.Failed()) {
      if (fail) fail(RequestErrorResult(RequestResultState::Error, r.error));
    } else if (success) {
      success(handler.get());
    }
  });
}

}  // namespace Korvane
