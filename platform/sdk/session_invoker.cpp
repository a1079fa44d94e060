/*
 * Keeps two independent tables of pending native calls, each in a function-local static with its
 * own id counter. In the first, an answer carries no id, so ReceiveSession must name the session
 * before Invoke can deliver to it. In the second, the id comes with the answer, and Invoke
 * finishes through KillSession.
 */
#include "platform/sdk/session_invoker.h"

#include "platform/sdk/platform_sdk_hooks.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

SessionInvoker::Registry& SessionInvoker::State() {
  static Registry registry;
  return registry;
}

void SessionInvoker::ReceiveSession(int64_t session) { State()._cacheSession = session; }

void SessionInvoker::Invoke(const std::string& msg) {
  PlatformLog(std::string(SdkTexts::SessionInvokePrefix) + msg);
  Registry& r = State();
  if (r._cacheSession < 0) return;
  // The name is used up even if the lookup fails: with 5 named, this call takes 5 and leaves -1,
  // so the next returns early until a session is named again.
  const int64_t id = std::exchange(r._cacheSession, -1);
  auto it = r._sessionCallBackResults.find(id);
  if (it == r._sessionCallBackResults.end()) return;
  // Taken out before it runs: an answer that fails to parse, or a callback that asks again,
  // never finds the session still bound.
  std::shared_ptr<ISessionCallBackResult> result = std::move(it->second);
  r._sessionCallBackResults.erase(it);
  result->Parser(msg);
  result->Execute();
}

size_t SessionInvoker::PendingCount() { return State()._sessionCallBackResults.size(); }

namespace {
struct ItemRegistry {
  int64_t _sessionId = 0;
  std::map<int64_t, std::shared_ptr<SessionItem>> SessionsMap;
};
ItemRegistry& Items() {
  static ItemRegistry registry;
  return registry;
}
}  // namespace

std::shared_ptr<SessionItem> SessionItem::Create(std::string method, std::any sendData,
                                                 std::function<void(const std::string&)> cb) {
  ItemRegistry& r = Items();
  const int64_t id = ++r._sessionId;
  const bool registered = static_cast<bool>(cb);
  std::shared_ptr<SessionItem> item(
      new SessionItem(id, std::move(method), std::move(sendData), std::move(cb)));
  // Without a callback the id is still spent, but the item stays out of the map and Invoke ignores
  // it.
  if (registered) r.SessionsMap[id] = item;
  return item;
}

void SessionItem::Dispose() {
  _sendData.reset();
  _onExecute = nullptr;
}

void SessionItem::Invoke(int64_t session, const std::string& json) {
  ItemRegistry& r = Items();
  auto it = r.SessionsMap.find(session);
  if (it == r.SessionsMap.end()) return;
  std::shared_ptr<SessionItem> item = it->second;
  // A copy, because the callback may call KillSession on its own id, and Dispose would then clear
  // the function while it runs.
  const auto callback = item->_onExecute;
  if (callback) callback(json);
  KillSession(session);
}

void SessionItem::KillSession(int64_t session) {
  ItemRegistry& r = Items();
  auto it = r.SessionsMap.find(session);
  if (it == r.SessionsMap.end()) return;
  it->second->Dispose();
  r.SessionsMap.erase(it);
}

bool SessionItem::IsRegistered(int64_t session) { return Items().SessionsMap.count(session) > 0; }

}  // namespace Orvex
