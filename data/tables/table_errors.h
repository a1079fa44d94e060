#pragma once
// Errors raised by the configuration tables.

#include <stdexcept>
#include <string>

#include "engine/io/json.h"

namespace Halden::Excel2Json::Export {

// A lookup of a column, key or table that is not there.
class KeyNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A table document that cannot be used: not JSON, not Base64, a missing table, a row of the
// wrong shape, a key index that does not match its rows. Derives from the engine's format
// error, so one handler catches every unreadable document.
class TableDocumentError : public engine::FormatError {
 public:
  using engine::FormatError::FormatError;
};

// The tables asked for in a state where there are none (nothing loaded, no current instance,
// a load mode without a loader).
class TableStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A loader setting outside its enumeration.
class TableArgumentOutOfRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

}  // namespace Halden::Excel2Json::Export
