#pragma once
// An event whose subscribe and unsubscribe are safe from any thread.
//
// The subscriber list is an immutable snapshot that every change replaces with compare and
// exchange, retried until it succeeds, so concurrent subscriptions are never lost. Raising
// takes the snapshot of the moment and calls its subscribers in subscription order, without a
// lock: one added during a raise is first called by the next raise, one removed during a raise
// may still be called by that raise. Raising is meant for one thread (the main loop).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/event.h"

namespace engine {

template <typename... Args>
class AtomicEvent {
 public:
  using Handler = std::function<void(Args...)>;

  AtomicEvent() : core_(std::make_shared<Core>()) {}
  AtomicEvent(const AtomicEvent&) = delete;
  AtomicEvent& operator=(const AtomicEvent&) = delete;

  // Adds a subscriber; the returned token removes it when destroyed.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    return Subscription(core_, core_->Add(std::move(handler)));
  }
  // Adds a subscriber for the event's whole life; returns its id for Unsubscribe.
  uint64_t Connect(Handler handler) { return core_->Add(std::move(handler)); }
  void Unsubscribe(uint64_t id) { core_->Remove(id); }
  void Clear() { core_->Replace([](const List&) { return List{}; }); }
  size_t Count() const { return core_->Snapshot()->size(); }
  bool HasSubscribers() const { return !core_->Snapshot()->empty(); }

  // Calls the subscribers of the current snapshot in subscription order. An exception from a
  // subscriber stops the raise for the ones after it and propagates to the caller.
  template <typename... CallArgs>
  void Raise(CallArgs&&... args) const {
    const std::shared_ptr<const List> list = core_->Snapshot();
    for (const Slot& slot : *list)
      if (slot.handler && *slot.handler) (*slot.handler)(args...);
  }

 private:
  struct Slot {
    uint64_t id;
    std::shared_ptr<const Handler> handler;
  };
  using List = std::vector<Slot>;

  class Core : public detail::EventCore {
   public:
    Core() : list_(std::make_shared<const List>()) {}
    uint64_t Add(Handler handler) {
      const uint64_t id = nextId_.fetch_add(1) + 1;
      auto shared = std::make_shared<const Handler>(std::move(handler));
      Replace([&](const List& old) {
        List next = old;
        next.push_back(Slot{id, shared});
        return next;
      });
      return id;
    }
    void Remove(uint64_t id) override {
      Replace([id](const List& old) {
        List next;
        next.reserve(old.size());
        for (const Slot& s : old)
          if (s.id != id) next.push_back(s);
        return next;
      });
    }
    std::shared_ptr<const List> Snapshot() const { return list_.load(); }
    template <typename Change>
    void Replace(Change change) {
      std::shared_ptr<const List> old = list_.load();
      for (;;) {
        auto next = std::make_shared<const List>(change(*old));
        if (list_.compare_exchange_weak(old, std::move(next))) return;
      }
    }

   private:
    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<uint64_t> nextId_{0};
  };

  std::shared_ptr<Core> core_;
};

}  // namespace engine
