#pragma once
// Error types raised by the engine layer.

#include <stdexcept>
#include <string>

namespace engine {

// Use of an object or component after it was destroyed (through a handle or a stale pointer).
class DeadObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A call that the engine refuses: a cycle in parenting, an unknown scene, a bad argument.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
