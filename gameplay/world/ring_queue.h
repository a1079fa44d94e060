#pragma once
// A first-in first-out queue over one growing ring buffer: pushing and popping allocate
// nothing once the buffer has grown to the largest number of items held at once, which is
// what the per-step work of a level needs.

#include <cstddef>
#include <utility>
#include <vector>

namespace Korvane {

template <typename T>
class RingQueue {
 public:
  explicit RingQueue(size_t capacity = 64) : items_(capacity ? capacity : 1) {}

  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }
  T& Front() { return items_[head_]; }
  const T& Front() const { return items_[head_]; }
  // The i-th item from the front.
  const T& At(size_t i) const { return items_[(head_ + i) % items_.size()]; }

  void Push(T item) {
    if (count_ == items_.size()) Grow();
    items_[(head_ + count_) % items_.size()] = std::move(item);
    ++count_;
  }
  T Pop() {
    T item = std::move(items_[head_]);
    items_[head_] = T();
    head_ = (head_ + 1) % items_.size();
    --count_;
    return item;
  }
  void Clear() {
    while (!Empty()) Pop();
    head_ = 0;
  }

 private:
  void Grow() {
    std::vector<T> bigger(items_.size() * 2);
    for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(items_[(head_ + i) % items_.size()]);
    items_ = std::move(bigger);
    head_ = 0;
  }

  std::vector<T> items_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace Korvane
