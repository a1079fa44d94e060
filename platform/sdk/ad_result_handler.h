#pragma once
// A named hub of four ad events. Game code holds a hub through IADResultHandler to subscribe;
// a channel SDK holds it through IADResultHandlerInvoker to raise. Subscribing and
// unsubscribing are safe from any thread (each replaces the event's subscriber list
// atomically); raising happens on the main thread and calls the subscribers in subscription
// order, after one line through the SDK facade's log.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/atomic_event.h"

namespace Orvex {

class IADResultHandler {
 public:
  using Handler = std::function<void()>;
  virtual ~IADResultHandler() = default;
  // Each subscribe answers the id its unsubscribe takes.
  virtual uint64_t SubscribeOnShowSuccess(Handler handler) = 0;
  virtual void UnsubscribeOnShowSuccess(uint64_t id) = 0;
  virtual uint64_t SubscribeOnShowFail(Handler handler) = 0;
  virtual void UnsubscribeOnShowFail(uint64_t id) = 0;
  virtual uint64_t SubscribeOnAdClicked(Handler handler) = 0;
  virtual void UnsubscribeOnAdClicked(uint64_t id) = 0;
  virtual uint64_t SubscribeOnAdClosed(Handler handler) = 0;
  virtual void UnsubscribeOnAdClosed(uint64_t id) = 0;
};

class IADResultHandlerInvoker {
 public:
  virtual ~IADResultHandlerInvoker() = default;
  virtual void InvokeOnShowSuccess() = 0;
  virtual void InvokeOnShowFail() = 0;
  virtual void InvokeOnAdClicked() = 0;
  virtual void InvokeOnAdClosed() = 0;
};

class ADResultHandler : public IADResultHandler, public IADResultHandlerInvoker {
 public:
  explicit ADResultHandler(std::string handlerName);

  uint64_t SubscribeOnShowSuccess(Handler handler) override { return OnShowSuccess.Connect(std::move(handler)); }
  void UnsubscribeOnShowSuccess(uint64_t id) override { OnShowSuccess.Unsubscribe(id); }
  uint64_t SubscribeOnShowFail(Handler handler) override { return OnShowFail.Connect(std::move(handler)); }
  void UnsubscribeOnShowFail(uint64_t id) override { OnShowFail.Unsubscribe(id); }
  uint64_t SubscribeOnAdClicked(Handler handler) override { return OnAdClicked.Connect(std::move(handler)); }
  void UnsubscribeOnAdClicked(uint64_t id) override { OnAdClicked.Unsubscribe(id); }
  uint64_t SubscribeOnAdClosed(Handler handler) override { return OnAdClosed.Connect(std::move(handler)); }
  void UnsubscribeOnAdClosed(uint64_t id) override { OnAdClosed.Unsubscribe(id); }

  void InvokeOnShowSuccess() override;
  void InvokeOnShowFail() override;
  void InvokeOnAdClicked() override;
  void InvokeOnAdClosed() override;

  const std::string& HandlerName() const { return _handlerName; }

  // The events themselves, for owners that want a token (Subscribe) rather than an id.
  engine::AtomicEvent<> OnShowSuccess;
  engine::AtomicEvent<> OnShowFail;
  engine::AtomicEvent<> OnAdClicked;
  engine::AtomicEvent<> OnAdClosed;

 private:
  void Raise(const engine::AtomicEvent<>& event, std::string_view eventText);

  std::string _handlerName;
};

}  // namespace Orvex
