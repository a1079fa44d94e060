#pragma once
// A multicast callback whose subscribers may be added and removed from any thread.
//
// The subscriber list is immutable once published: adding or removing builds a new list and
// swaps it in under a short lock, and a raise walks the list it found when it began. Raising
// runs the handlers synchronously on the raising thread, in subscription order, and
// allocates nothing. Tokens are engine::Subscription, so they unsubscribe when destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/event.h"

namespace Halden {

template <typename... Args>
class ConcurrentEvent {
 public:
  using Handler = std::function<void(Args...)>;

  ConcurrentEvent() : core_(std::make_shared<Core>()) {}
  ConcurrentEvent(const ConcurrentEvent&) = delete;
  ConcurrentEvent& operator=(const ConcurrentEvent&) = delete;

  [[nodiscard]] engine::Subscription Subscribe(Handler handler) {
    return engine::Subscription(core_, core_->Add(std::move(handler)));
  }
  // A subscription for the event's whole life; its id removes it.
  uint64_t Connect(Handler handler) { return core_->Add(std::move(handler)); }
  void Unsubscribe(uint64_t id) { core_->Remove(id); }
  size_t Count() const { return core_->Snapshot()->size(); }
  bool HasSubscribers() const { return Count() > 0; }

  template <typename... CallArgs>
  void Raise(CallArgs&&... args) const {
    const auto list = core_->Snapshot();
    for (const auto& entry : *list) entry.handler(args...);
  }

 private:
  struct Entry {
    uint64_t id;
    Handler handler;
  };
  using List = std::vector<Entry>;

  class Core : public engine::detail::EventCore {
   public:
    Core() : list_(std::make_shared<const List>()) {}
    uint64_t Add(Handler handler) {
      std::lock_guard lock(mutex_);
      auto next = std::make_shared<List>(*list_);
      const uint64_t id = ++nextId_;
      next->push_back(Entry{id, std::move(handler)});
      list_ = std::move(next);
      return id;
    }
    void Remove(uint64_t id) override {
      std::lock_guard lock(mutex_);
      auto next = std::make_shared<List>(*list_);
      std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
      list_ = std::move(next);
    }
    std::shared_ptr<const List> Snapshot() const {
      std::lock_guard lock(mutex_);
      return list_;
    }

   private:
    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
    uint64_t nextId_ = 0;
  };

  std::shared_ptr<Core> core_;
};

}  // namespace Halden
