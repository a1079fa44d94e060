#pragma once
// WebLoader: fetches one URL with an HTTP GET and reports the outcome through callbacks, as a
// task the caller may await or ignore. Exactly one callback runs per load: failure when the
// request ends with a network error (no answer) or a status of 400 or above, success
// otherwise. The request uses the engine client's time-outs (connect, stall, body cap), so a
// load always ends.
//
// A download handler passed to a callback is valid only during that callback: the load
// releases it right after the callbacks return (a callback that needs the data copies it).
// LoaderAsyncHandler is a handle the holder may poll; every copy shares the outcome.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/net/http_client.h"
#include "engine/render/material.h"
#include "engine/routine/task.h"

namespace Korvane {

enum class RequestResultState : int32_t { Success = 0, Error = 1 };
enum class ResultState : int32_t { None = 0, Success = 1, Fail = 2 };

struct RequestErrorResult {
  RequestResultState State = RequestResultState::Error;
  std::string ErrorCode;
  RequestErrorResult(RequestResultState state, std::string error) : State(state), ErrorCode(std::move(error)) {}
};

// Receives a request's body. Released (its data dropped) when its load ends.
class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  const std::string& data() const { return data_; }
  std::string_view text() const { return data_; }
  bool IsReleased() const { return released_; }
  void Release() {
    data_.clear();
    data_.shrink_to_fit();
    released_ = true;
    OnRelease();
  }
  // Takes the finished body (the loader calls it).
  void Receive(std::string body) {
    data_ = std::move(body);
    OnReceived();
  }

 protected:
  virtual void OnReceived() {}
  virtual void OnRelease() {}

 private:
  std::string data_;
  bool released_ = false;
};

// The default: the body in memory, as bytes and text.
class DownloadHandlerBuffer : public DownloadHandler {};

// The body as a texture (its size read from a PNG header), kept readable by code.
class DownloadHandlerTexture : public DownloadHandler {
 public:
  explicit DownloadHandlerTexture(bool readable) : readable_(readable) {}
  const engine::TextureRef& texture() const { return texture_; }
  bool isReadable() const { return readable_; }

 protected:
  void OnReceived() override;
  void OnRelease() override { texture_.reset(); }

 private:
  bool readable_;
  engine::TextureRef texture_;
};

enum class AudioType : int32_t { UNKNOWN = 0, WAV = 20, OGGVORBIS = 14, MPEG = 13 };

// The body decoded as an audio clip (null when it does not decode).
class DownloadHandlerAudioClip : public DownloadHandler {
 public:
  DownloadHandlerAudioClip(std::string url, AudioType type) : url_(std::move(url)), type_(type) {}
  const engine::ClipPtr& audioClip() const { return clip_; }
  AudioType audioType() const { return type_; }

 protected:
  void OnReceived() override;
  void OnRelease() override { clip_.reset(); }

 private:
  std::string url_;
  AudioType type_;
  engine::ClipPtr clip_;
};

// A finished request: its address, answer and handler.
struct WebRequest {
  std::string url;
  long responseCode = 0;
  std::string error;  // the error's text; empty on success
  bool networkError = false;
  std::shared_ptr<DownloadHandler> downloadHandler;
  bool IsHttpError() const { return responseCode >= 400; }
  bool IsNetworkError() const { return networkError; }
  bool Failed() const { return IsHttpError() || IsNetworkError(); }
};

// Adapts a sent request to the task mechanism.
class WebRequestAwaiter {
 public:
  explicit WebRequestAwaiter(engine::Task<std::shared_ptr<WebRequest>> operation) : _asyncOperation(std::move(operation)) {}
  bool IsCompleted() const { return _asyncOperation.IsDone(); }
  std::shared_ptr<WebRequest> GetResult() const { return _asyncOperation.Result(); }
  void OnCompleted(std::function<void()> continuation) const {
    _asyncOperation.Then([continuation = std::move(continuation)](const auto&) { continuation(); });
  }

 private:
  engine::Task<std::shared_ptr<WebRequest>> _asyncOperation;
};

template <typename T>
class LoaderAsyncHandler {
 public:
  engine::Task<> Task;

  bool IsValid() const { return Task.Valid(); }
  bool IsDone() const { return IsValid() && Task.IsDone(); }
  ResultState GetResultState() const {
    if (!IsValid() || !Task.IsDone() || !shared_->finished) return ResultState::None;
    return shared_->state == RequestResultState::Success ? ResultState::Success : ResultState::Fail;
  }
  std::shared_ptr<T> Result() const { return shared_->result; }
  RequestResultState GetRequestResultState() const { return shared_->state; }

  void OnSuccess(std::function<void(T*)> fn) { shared_->onSuccess.push_back(std::move(fn)); }
  void OnFail(std::function<void(RequestResultState)> fn) { shared_->onFail.push_back(std::move(fn)); }
  void InvokeSuccess(T* t) const {
    for (auto& fn : shared_->onSuccess) fn(t);
  }
  void InvokeFail(RequestResultState result) const {
    for (auto& fn : shared_->onFail) fn(result);
  }
  void OnComplete(const WebRequest& request) const {
    shared_->finished = true;
    shared_->state = request.Failed() ? RequestResultState::Error : RequestResultState::Success;
    shared_->result = std::dynamic_pointer_cast<T>(request.downloadHandler);
  }
  void Release() {
    if (shared_->result) shared_->result->Release();
    Task = {};
    shared_->onSuccess.clear();
    shared_->onFail.clear();
    shared_->result.reset();
    shared_->finished = false;
  }

 private:
  struct Shared {
    std::vector<std::function<void(T*)>> onSuccess;
    std::vector<std::function<void(RequestResultState)>> onFail;
    std::shared_ptr<T> result;
    RequestResultState state = RequestResultState::Error;
    bool finished = false;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

class WebLoader {
 public:
  // Seconds in which not one byte may arrive before a load fails.
  static constexpr double StallTimeoutSeconds = 30.0;
  // Seconds for the whole load, however steadily its bytes trickle in.
  static constexpr double TimeLimitSeconds = 120.0;

  static engine::Task<> LoadAsync(const std::string& url, std::function<void(DownloadHandler*)> success,
                                  std::function<void(const RequestErrorResult&)> fail);
  static engine::Task<> LoadAsyncTexture(const std::string& url, std::function<void(DownloadHandlerTexture*)> success,
                                         std::function<void(RequestResultState)> fail);
  static engine::Task<> LoadAsyncAudioClip(const std::string& url, AudioType audioType,
                                           std::function<void(DownloadHandlerAudioClip*)> success,
                                           std::function<void(const RequestErrorResult&)> fail);
  // `handler` (may be null: the default) receives the body; `completed` sees the finished
  // request before success or failure; success receives the handler as T, or null when it is
  // not one.
  template <typename T>
  static engine::Task<> LoadAsyncFromLoader(const std::string& url, std::shared_ptr<DownloadHandler> handler,
                                            std::function<void(T*)> success, std::function<void(RequestResultState)> fail,
                                            std::function<void(const WebRequest&)> completed) {
    return Send(url, std::move(handler), [success = std::move(success), fail = std::move(fail),
                                          completed = std::move(completed)](const WebRequest& request) {
      if (completed) completed(request);
      if (request.Failed()) {
        if (fail) fail(RequestResultState::Error);
      } else if (success) {
        success(dynamic_cast<T*>(request.downloadHandler.get()));
      }
    });
  }
  template <typename T>
  static LoaderAsyncHandler<T> CreateAsyncLoader(const std::string& url, std::shared_ptr<DownloadHandler> handler,
                                                 std::function<void(T*)> success,
                                                 std::function<void(RequestResultState)> fail) {
    LoaderAsyncHandler<T> handle;
    if (success) handle.OnSuccess(std::move(success));
    if (fail) handle.OnFail(std::move(fail));
    handle.Task = LoadAsyncFromLoader<T>(
        url, std::move(handler), [handle](T* t) { handle.InvokeSuccess(t); },
        [handle](RequestResultState r) { handle.InvokeFail(r); }, [handle](const WebRequest& r) { handle.OnComplete(r); });
    return handle;
  }
  static LoaderAsyncHandler<DownloadHandler> CreateAsyncLoader(const std::string& url,
                                                               std::function<void(DownloadHandler*)> success,
                                                               std::function<void(RequestResultState)> fail) {
    return CreateAsyncLoader<DownloadHandler>(url, nullptr, std::move(success), std::move(fail));
  }

  // Sends the GET; `finish` runs once with the finished request (on the main loop), then the
  // handler is released and the task completes (faulted when `finish` threw).
  static engine::Task<> Send(const std::string& url, std::shared_ptr<DownloadHandler> handler,
                             std::function<void(const WebRequest&)> finish);
};

}  // namespace Korvane
