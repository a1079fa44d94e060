#pragma once
// The event centre: synchronous publish/subscribe of notices keyed by EventID.
//
// A notice runs the event's global command first (if one is bound), then walks the event's
// dispatch list from slot 0 upwards, re-reading the list's length before every step.
// Consequences callers rely on:
//   - delivery is synchronous and nested notices finish before the outer walk goes on;
//   - order is by slot, not by time of registration: a freed slot is reused first, the most
//     recently freed first;
//   - a listener unregistered during a walk is not called after that point; one registered
//     during a walk is called in that walk only if its slot lies after the current position;
//   - an error from a command or a handler leaves Notice at once and reaches the raiser; the
//     later listeners miss that one notice and the tables stay as they are.
// A notice allocates nothing: one map lookup, then a walk by index.
//
// Everything runs on the engine's main thread; only the creation of the centre is locked.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/events/event_id.h"
#include "framework/events/event_interfaces.h"

namespace Halden {

class EventCenter final {
 public:
  using ListenerTable = std::unordered_map<uint32_t, IEventListener*>;
  // A slot holds a dispatcher or is empty (nullptr). Lists never shrink.
  using DispatchTable = std::unordered_map<EventID, std::vector<IEventDispatch*>>;
  using CommandTable = std::unordered_map<EventID, std::vector<std::unique_ptr<ICommand>>>;

  // The process-wide centre, created on first use. Its creation binds the global commands.
  static EventCenter* Instance();
  static bool HasInstance();
  // Forgets the centre and every registration in it; the next Instance() builds a fresh one
  // (tests and tools that run several sessions in one process). The global commands, being
  // class-wide, stay bound. Never call it while a notice is being delivered.
  static void Reset();

  EventCenter(const EventCenter&) = delete;
  EventCenter& operator=(const EventCenter&) = delete;

  // Does nothing: `EventCenter::Instance()->Build()` forces creation at start-up.
  void Build() {}

  // Raises a notice. Value data travels as the box the caller made (small values such as int,
  // float and enumerations are stored inside the std::any without an allocation).
  void Notice(EventID eventId, const std::any& data = {});

  // Raises a notice carrying a message too large for the std::any's own storage without a
  // heap allocation per notice: the box of T is kept and refilled. A notice of the same type
  // raised while one is being delivered gets a box of its own, so no handler sees its message
  // change under it. Handlers that keep the message copy it, as with any notice.
  template <typename T>
  void NoticeMessage(EventID eventId, const T& message) {
    MessageBox<T>& kept = KeptBox<T>();
    if (kept.delivering) {
      Notice(eventId, std::any(message));
      return;
    }
    std::any_cast<T&>(kept.box) = message;
    kept.delivering = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{kept.delivering};
    Notice(eventId, kept.box);
  }
  // Makes the kept box of T now (a level's build), so that the first notice of it allocates
  // nothing either.
  template <typename T>
  static void PrepareMessage() {
    (void)KeptBox<T>();
  }

  // False (and nothing changes) when a listener with the same id is registered already.
  bool RegisterListener(IEventListener* listener);
  // False when the listener's id is not registered.
  bool UnRegisterListener(IEventListener* listener);

  // Puts `dispatch` in a slot of the state's event (a freed slot first, else a new one at the
  // end) and records the slot in the state.
  void AddDispatch(DispatchState& state, IEventDispatch* dispatch);
  // Empties the state's slot and frees it for reuse; the state keeps its index.
  void RemoveDispatch(DispatchState& state);

  // Binds a new T to the event unless the event has a command already.
  template <typename T>
  static void BindGlobalCommand(EventID eventId) {
    static_assert(std::is_base_of_v<ICommand, T> && std::is_default_constructible_v<T>,
                  "BindGlobalCommand<T>: T must be an ICommand constructible without arguments");
    auto& table = GlobalCommand();
    if (table.count(eventId)) return;
    auto& list = table[eventId];
    list.push_back(std::make_unique<T>());
  }

  // The live tables, for inspection.
  const ListenerTable& Listeners() const { return listeners_; }
  const DispatchTable& EventDispatches() const { return dispatches_; }
  // Class-wide: created with the class, commands are never removed.
  static CommandTable& GlobalCommand();

 private:
  template <typename T>
  struct MessageBox {
    std::any box{T{}};
    bool delivering = false;
  };
  template <typename T>
  static MessageBox<T>& KeptBox() {
    static MessageBox<T> kept;
    return kept;
  }

  EventCenter();
  ~EventCenter() = default;

  ListenerTable listeners_;
  DispatchTable dispatches_;
  std::unordered_map<EventID, std::vector<int>> indexPool_;  // free slots, last in first out
};

// Binds the game's global commands when the centre is created. The commands live with the
// code they serve; composition code hands their binding steps to AddBinding before the
// centre is first used. A step added after the centre exists runs at once, so no binding is
// lost to the order of start-up.
class EventBinder {
 public:
  using Binding = std::function<void()>;

  // Runs every binding step, in the order they were added.
  static void BindGlobalCommand();
  static void AddBinding(Binding binding);
};

}  // namespace Halden
