#pragma once
// Error kinds raised by the framework's containers and constructors.

#include <stdexcept>
#include <string>

namespace Halden {

// A call with an argument the operation refuses: a duplicate key, a repeated event id.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A lookup by a key that has no entry.
class KeyNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Halden
