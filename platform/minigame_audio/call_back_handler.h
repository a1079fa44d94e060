#pragma once
// The callback registry of requests that a page script answers later. A handler is made with
// the caller's callbacks and registered under the next id of one counter shared by every
// handler kind (1, 2, 3, ..., never reused); the request carries the id, and the answer is
// delivered with Run(id, record). A handler is one-shot: Execute unregisters it before it acts,
// so a second answer with the same id finds nothing. Main thread only.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/minigame_audio/h5_audio_types.h"

namespace Orvex {

class IGetCallBackID {
 public:
  virtual ~IGetCallBackID() = default;
  virtual int64_t GetCallBackID() = 0;
};

class ICallBackHandler : public IGetCallBackID {
 public:
  virtual void Execute(std::any data) = 0;
};

class CallBackHandler : public ICallBackHandler, public std::enable_shared_from_this<CallBackHandler> {
 public:
  ~CallBackHandler() override = default;
  void Execute(std::any data) override;
  // The id issued most recently (right after a handler is made: that handler's own).
  int64_t GetCallBackID() override { return _callBackId; }
  // The id this handler is registered under.
  int64_t OwnId() const { return id_; }

  static void Run(int64_t callbackId, std::any data);
  static bool IsRegistered(int64_t callbackId) { return _handlers.count(callbackId) > 0; }
  static size_t RegisteredCount() { return _handlers.size(); }
  static int64_t LastIssuedId() { return _callBackId; }
  // Forgets every handler and starts the ids at 1 again (tests only).
  static void ResetForTests();

 protected:
  CallBackHandler() : id_(++_callBackId) {}
  virtual void OnExecute(std::any data) = 0;
  // Registers a newly made handler under its id (the makers below call it at once).
  template <typename T>
  static std::shared_ptr<T> Registered(std::shared_ptr<T> handler) {
    _handlers[handler->id_] = handler;
    return handler;
  }

 private:
  int64_t id_;
  static std::map<int64_t, std::shared_ptr<ICallBackHandler>> _handlers;
  static int64_t _callBackId;
};

class GetCacheSizeResultHandler : public CallBackHandler {
 public:
  struct ResultData {
    explicit ResultData(int64_t size) : Size(size) {}
    int64_t Size;
  };
  // Makes and registers a handler.
  static std::shared_ptr<GetCacheSizeResultHandler> Create(H5SizeAction complete);
  H5SizeAction Complete;

 protected:
  void OnExecute(std::any data) override;

 private:
  explicit GetCacheSizeResultHandler(H5SizeAction complete) : Complete(std::move(complete)) {}
};

class PreDownloadAudioFilesResultHandler : public CallBackHandler {
 public:
  struct ResultData {
    ResultData(bool success, std::string error) : Success(success), Error(std::move(error)) {}
    bool Success;
    std::string Error;
  };
  static std::shared_ptr<PreDownloadAudioFilesResultHandler> Create(H5Action success, H5TextAction fail);

 protected:
  void OnExecute(std::any data) override;

 private:
  PreDownloadAudioFilesResultHandler(H5Action success, H5TextAction fail)
      : _success(std::move(success)), _fail(std::move(fail)) {}
  H5Action _success;
  H5TextAction _fail;
};

}  // namespace Orvex
