#pragma once
// Multicast callbacks with subscription tokens.
//
// Subscribers are called in subscription order. A raise walks the subscribers that existed
// when it began: ones added during the raise are first called by the next raise, ones removed
// during the raise are not called any more. Raising allocates nothing.
// A `Subscription` unsubscribes when it is destroyed (connections die with their owners);
// it may outlive the event safely.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
class EventCore {
 public:
  virtual ~EventCore() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Owning token of one subscription.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id)
      : core_(std::move(core)), id_(id) {}
  Subscription(Subscription&& o) noexcept : core_(std::move(o.core_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      core_ = std::move(o.core_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Unsubscribes now (nothing when already gone).
  void Reset() {
    if (id_ != 0) {
      if (auto core = core_.lock()) core->Remove(id_);
    }
    id_ = 0;
    core_.reset();
  }
  bool Active() const { return id_ != 0 && !core_.expired(); }
  // Gives up ownership: the subscription then lasts as long as the event.
  uint64_t Release() {
    core_.reset();
    return std::exchange(id_, 0);
  }

 private:
  std::weak_ptr<detail::EventCore> core_;
  uint64_t id_ = 0;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // The subscriber list is made with the first subscriber: an event nobody listens to (most
  // of a screen's) costs no allocation, and raising it does nothing.
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  // A move takes the subscribers along (their tokens stay valid) and leaves the source empty;
  // assigning a new event drops the subscribers the old one had (a hook bundle reset by `= {}`).
  Event(Event&& other) noexcept : core_(std::exchange(other.core_, nullptr)) {}
  Event& operator=(Event&& other) noexcept {
    if (this != &other) core_ = std::exchange(other.core_, nullptr);
    return *this;
  }

  // Adds a subscriber; the returned token removes it when destroyed.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    Core& core = Made();
    return Subscription(core_, core.Add(std::move(handler)));
  }
  // Adds a subscriber for the event's whole life; returns its id for Unsubscribe.
  uint64_t Connect(Handler handler) { return Made().Add(std::move(handler)); }
  void Unsubscribe(uint64_t id) {
    if (core_) core_->Remove(id);
  }
  void Clear() {
    if (core_) core_->Clear();
  }
  size_t Count() const { return core_ ? core_->Count() : 0; }

  // Calls every subscriber present when the raise began. An exception from a subscriber
  // stops the raise for the ones after it and propagates to the caller.
  template <typename... CallArgs>
  void Raise(CallArgs&&... args) const {
    if (!core_) return;
    // Held for the raise: a subscriber may replace the event it is called from.
    const std::shared_ptr<Core> core = core_;
    core->Raise(std::forward<CallArgs>(args)...);
  }

 private:
  class Core : public detail::EventCore {
   public:
    uint64_t Add(Handler handler) {
      const uint64_t id = ++next_id_;
      slots_.push_back(std::make_unique<Slot>(Slot{id, std::move(handler)}));
      return id;
    }
    void Remove(uint64_t id) override {
      for (auto& slot : slots_) {
        if (slot->id == id) {
          // The handler may be running right now: keep it alive until the raise ends.
          slot->id = 0;
          dirty_ = true;
          break;
        }
      }
      if (depth_ == 0) Compact();
    }
    void Clear() {
      for (auto& slot : slots_) slot->id = 0;
      dirty_ = true;
      if (depth_ == 0) Compact();
    }
    size_t Count() const {
      size_t n = 0;
      for (const auto& slot : slots_) n += slot->id != 0;
      return n;
    }
    template <typename... CallArgs>
    void Raise(CallArgs&&... args) {
      const size_t count = slots_.size();
      ++depth_;
      struct DepthGuard {
        Core* core;
        ~DepthGuard() {
          if (--core->depth_ == 0 && core->dirty_) core->Compact();
        }
      } guard{this};
      for (size_t i = 0; i < count; ++i) {
        // Slots live on the heap, so adding subscribers during the walk moves nothing.
        Slot* slot = slots_[i].get();
        if (slot->id != 0 && slot->handler) slot->handler(args...);
      }
    }

   private:
    struct Slot {
      uint64_t id;
      Handler handler;
    };
    void Compact() {
      std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return s->id == 0; });
      dirty_ = false;
    }
    std::vector<std::unique_ptr<Slot>> slots_;
    uint64_t next_id_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
  };

  Core& Made() {
    if (!core_) core_ = std::make_shared<Core>();
    return *core_;
  }

  std::shared_ptr<Core> core_;
};

// The event member of a component that templates are copied into the world from: a copy is a
// fresh event without subscribers (whoever listens to the template does not listen to its
// copies), so the component stays copyable.
template <typename... Args>
class ComponentEvent : public Event<Args...> {
 public:
  ComponentEvent() = default;
  ComponentEvent(const ComponentEvent&) : Event<Args...>() {}
  ComponentEvent& operator=(const ComponentEvent&) { return *this; }
  ComponentEvent(ComponentEvent&&) = default;
  ComponentEvent& operator=(ComponentEvent&&) = default;
};

}  // namespace engine
