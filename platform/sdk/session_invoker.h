#pragma once
// Registries of native call sessions, for channels whose native calls answer through a
// session id rather than a callback. The ids only grow within a run, so one is never reused.
//
// SessionInvoker: Bind hands out a numbered result box; the native side first names the
// session (ReceiveSession), then sends its answer (Invoke), which the box parses and
// delivers once. SessionItem: a call with its data and a callback, registered under its id
// until its answer comes (Invoke) or it is abandoned (KillSession).
//
// Main thread only: neither registry takes a lock.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/sdk/x_json.h"

namespace Orvex {

class IParser {
 public:
  virtual ~IParser() = default;
  virtual void Parser(const std::string& json) = 0;
};

class IExecute {
 public:
  virtual ~IExecute() = default;
  virtual void Execute() = 0;
};

class ISessionCallBackResult : public IParser, public IExecute {
 public:
  virtual int64_t Session() const = 0;
  virtual void SetSession(int64_t session) = 0;
};

template <typename T>
class SessionCallBackResult : public ISessionCallBackResult {
 public:
  SessionCallBackResult(int64_t session, std::function<void(T)> onExecute)
      : session_(session), _onExecute(std::move(onExecute)) {}

  int64_t Session() const override { return session_; }
  void SetSession(int64_t session) override { session_ = session; }
  // JsonReadError when the answer does not fit T.
  void Parser(const std::string& json) override { Rsp = XJson::FromJson<T>(json); }
  void Execute() override {
    if (_onExecute) _onExecute(Rsp);
  }

  T Rsp{};

 private:
  int64_t session_;
  std::function<void(T)> _onExecute;
};

class SessionInvoker {
 public:
  template <typename T>
  static std::shared_ptr<ISessionCallBackResult> Bind(std::function<void(T)> execute) {
    const int64_t id = ++State()._session;
    auto result = std::make_shared<SessionCallBackResult<T>>(id, std::move(execute));
    State()._sessionCallBackResults[id] = result;
    return result;
  }
  static void ReceiveSession(int64_t session);
  // Delivers the answer to the session named last; nothing when none is named or nothing is
  // bound under it. A reader's error from the answer reaches the caller, and the session is
  // gone all the same.
  static void Invoke(const std::string& msg);

  // Sessions bound and not yet answered (tests, inspection).
  static size_t PendingCount();

 private:
  struct Registry {
    int64_t _session = 0;
    int64_t _cacheSession = -1;  // -1: no session named
    std::map<int64_t, std::shared_ptr<ISessionCallBackResult>> _sessionCallBackResults;
  };
  static Registry& State();
};

class SessionItem {
 public:
  // The item takes the next id; with a callback it is registered under that id.
  static std::shared_ptr<SessionItem> Create(std::string method, std::any sendData,
                                             std::function<void(const std::string&)> cb);

  int64_t GetSession() const { return SessionId; }
  const std::any& SendData() const { return _sendData; }
  const std::function<void(const std::string&)>& OnExecute() const { return _onExecute; }
  // Forgets the data and the callback.
  void Dispose();

  // Calls the callback of the item registered under the id with the answer, then forgets and
  // removes the item. An unknown id does nothing.
  static void Invoke(int64_t session, const std::string& json);
  // Forgets and removes the item registered under the id, if any.
  static void KillSession(int64_t session);
  static bool IsRegistered(int64_t session);

  const int64_t SessionId;
  const std::string MethodName;

 private:
  SessionItem(int64_t id, std::string method, std::any sendData,
              std::function<void(const std::string&)> cb)
      : SessionId(id), MethodName(std::move(method)), _sendData(std::move(sendData)),
        _onExecute(std::move(cb)) {}

  std::any _sendData;
  std::function<void(const std::string&)> _onExecute;
};

}  // namespace Orvex
