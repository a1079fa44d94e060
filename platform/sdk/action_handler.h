#pragma once
// One-shot callback holders of the platform layer: a callback handed across an asynchronous
// boundary, invoked when the answer comes. Invoked with `clear`, a holder forgets its callback
// before calling it, so it delivers at most once however often it is invoked — an answer and
// its time-out may race through one holder and only the first reaches the caller. (The
// framework's callback box of the same name is another class.)
//
// `ActionHandler<>` holds a callback without arguments, `ActionHandler<T>` one receiving a T.

#include <functional>
#include <utility>

namespace Orvex {

template <typename T = void>
class ActionHandler {
 public:
  ActionHandler() = default;
  explicit ActionHandler(std::function<void(T)> complete) : Complete(std::move(complete)) {}

  void Invoke(T t, bool clear) {
    if (clear) {
      auto complete = std::exchange(Complete, nullptr);
      if (complete) complete(std::move(t));
      return;
    }
    if (Complete) Complete(std::move(t));
  }
  void Clear() { Complete = nullptr; }

  std::function<void(T)> Complete;
};

template <>
class ActionHandler<void> {
 public:
  ActionHandler() = default;
  explicit ActionHandler(std::function<void()> complete) : Complete(std::move(complete)) {}

  void Invoke(bool clear) {
    if (clear) {
      auto complete = std::exchange(Complete, nullptr);
      if (complete) complete();
      return;
    }
    if (Complete) Complete();
  }
  void Clear() { Complete = nullptr; }

  std::function<void()> Complete;
};

}  // namespace Orvex
