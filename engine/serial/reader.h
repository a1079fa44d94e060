#pragma once
// The restricted reader of serialised object graphs.
//
// It reads the header, library records, class records with member names and types (and
// later objects of a class by reference to the first), strings, references (also to objects
// that come later in the stream), nulls, typed primitives, one-dimensional arrays and the
// end record; zero bytes after the end record are ignored. Everything else is refused with
// a SerialError that gives the byte offset: unknown or unsupported records, classes the
// caller does not accept, primitive types it does not accept, references to objects that
// never come, counts and lengths larger than the bytes left, nesting deeper than the limit,
// and any byte after the end record that is not zero. Counts are checked against the bytes
// that remain before anything is allocated.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/serial/format.h"
#include "engine/serial/value.h"

namespace engine::serial {

// Decides whether a class may appear: the library's full name as the stream records it
// (empty for a system class) and the class's full name.
using ClassFilter = std::function<bool(std::string_view library, std::string_view name)>;

// The usual filter: class names allowed per library, the library matched by its simple
// name (so that any version of the library passes), or from any library at all (for files
// of earlier builds whose library name is not known). System classes are never matched by
// the second form.
class ClassWhitelist {
 public:
  ClassWhitelist& Allow(std::string librarySimpleName, std::string className);
  ClassWhitelist& AllowFromAnyLibrary(std::string className);
  bool Accepts(std::string_view library, std::string_view name) const;
  // A ClassFilter holding a copy of this list.
  ClassFilter Filter() const;

 private:
  std::set<std::pair<std::string, std::string>, std::less<>> allowed_;
  std::set<std::string, std::less<>> anyLibrary_;
};

struct ReadOptions {
  // Classes the caller accepts. The platform's generic dictionary, its key/value pairs and
  // its default key comparers pass when their type arguments are primitives, strings or
  // accepted classes; any other class must pass this filter. Empty: no other class passes.
  ClassFilter acceptClass;
  PrimitiveSet primitives = PrimitiveSet::AllFixedSize();
  // Records nested inside one another (inline objects and arrays).
  int maxDepth = kDefaultMaxDepth;
  // Member values and array elements of the whole graph, null runs included.
  std::size_t maxValues = std::size_t{1} << 20;
};

// Reads a whole stream. The root is the object the header names.
Graph Read(std::string_view bytes, const ReadOptions& options);

// The class name of the root object when the stream opens with it (after the header and any
// library records), as writers do; nothing otherwise. Reads only that far and accepts any
// class: a caller learns what a stream holds before deciding whether it may read it.
std::optional<std::string> PeekRootClassName(std::string_view bytes);

}  // namespace engine::serial
