#pragma once
// The writer of serialised object graphs, in the record layout that the platform's own
// binary formatter produces, so that other tools that speak the format read our files:
//
// - the header names root id 1; ids are handed out in the order objects are met, from one
//   counter shared with the libraries; value types written inline take negative ids;
// - a library record comes just before the first class record that needs it (the class's
//   own library, then those of its members' classes);
// - the first object of a class carries the class record with member names and types, and
//   later objects of the same layout refer back to it (ClassWithId);
// - a string is written where it is first met and referred to by id afterwards (equal texts
//   are written once); other objects are referred to by id and written after the object
//   that refers to them, in the order they were met; value types are written inline (past
//   the nesting limit, and when met a second time, they too are referred to by id);
// - primitive, string and object arrays use the single-array records, arrays of a class the
//   general array record; runs of nulls in arrays are folded;
// - the end record closes the stream (no zero tail: the caller adds one if it wants).
//
// Writing what the reader produced gives the same bytes again.

#include <string>

#include "engine/serial/format.h"
#include "engine/serial/value.h"

namespace engine::serial {

struct WriteOptions {
  // Value types written inline inside one another (the reader's default limit).
  int maxDepth = kDefaultMaxDepth;
};

// The stream of the graph's root (an object, an array or a string). SerialError for a graph
// the format cannot express: another root, a value that does not fit its declared type,
// text that is not UTF-8, a class without a name, duplicate member names.
std::string Write(const Graph& graph, const WriteOptions& options = {});
std::string Write(const Value& root, const WriteOptions& options = {});

}  // namespace engine::serial
