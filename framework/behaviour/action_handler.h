#pragma once
// Cancellable callback boxes. An owner hands the box, not the callback, to an asynchronous
// loader and clears the box when the result stops mattering (its view was recycled, another
// request replaced it); the loader's late Invoke then does nothing.
//
//   auto box = ActionHandler<Sprite*>::Create([this](Sprite* s) { Show(s); });
//   loader.Load(path, box);   // later: box->Invoke(sprite)
//   box->Clear();             // the view went away: the delivery is dropped
//
// ActionHandler<> holds a callback without arguments, ActionHandler<T> one taking a T.

#include <functional>
#include <memory>
#include <utility>

#include "framework/singleton/interfaces.h"

namespace Halden {

template <typename... T>
class ActionHandler : public IDispose {
  static_assert(sizeof...(T) <= 1, "ActionHandler boxes a callback of zero or one argument");

 public:
  using Callback = std::function<void(T...)>;

  ActionHandler() = default;
  explicit ActionHandler(Callback action) : Action(std::move(action)) {}

  static std::shared_ptr<ActionHandler> Create(Callback action) {
    return std::make_shared<ActionHandler>(std::move(action));
  }
  template <typename U>
  static std::shared_ptr<ActionHandler<U>> Create(std::function<void(U)> action) {
    return std::make_shared<ActionHandler<U>>(std::move(action));
  }

  // Replaces the callback.
  void Bind(Callback action) { Action = std::move(action); }

  // Runs the callback if one is held; a cleared box ignores the call. The callback runs from a
  // copy, so it may clear or rebind its own box.
  void Invoke(T... args) {
    if (!Action) return;
    Callback action = Action;
    action(std::forward<T>(args)...);
  }

  bool HasAction() const { return static_cast<bool>(Action); }
  void Clear() { Action = nullptr; }
  void Dispose() override { Clear(); }

  Callback Action;
};

}  // namespace Halden
