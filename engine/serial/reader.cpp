/*
 * Turns a binary stream into an object graph and refuses anything outside the caller's limits. A
 * cursor does the bounds-checked reads, and the reader on top of it dispatches on record types,
 * checks class names and primitive types as they appear, and builds objects and arrays directly in
 * the graph. References are queued while records are read and filled in after the end record, so
 * the root is looked up last. Failures are raised as SerialError with the byte offset of the
 * fault. A separate quick look returns just the root's class name without building a graph.
 */
#include "engine/serial/reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/serial/type_names.h"

namespace engine::serial {

// ---- ClassWhitelist ----

ClassWhitelist& ClassWhitelist::Allow(std::string librarySimpleName, std::string className) {
  allowed_.emplace(std::move(librarySimpleName), std::move(className));
  return *this;
}

ClassWhitelist& ClassWhitelist::AllowFromAnyLibrary(std::string className) {
  anyLibrary_.insert(std::move(className));
  return *this;
}

bool ClassWhitelist::Accepts(std::string_view library, std::string_view name) const {
  // An empty library stands for a system class and does not count as "any library", so a name
  // added by AllowFromAnyLibrary does not admit a system class.
  if (!library.empty() && anyLibrary_.count(name) > 0) return true;
  // The library is reduced to its simple name, the form in which Allow expects it.
  const auto key = std::make_pair(std::string(LibrarySimpleName(library)), std::string(name));
  return allowed_.count(key) > 0;
}

ClassFilter ClassWhitelist::Filter() const {
  // The filter holds its own copy of the list. It can outlive this object, and names allowed later
  // do not reach a filter made earlier.
  auto list = std::make_shared<const ClassWhitelist>(*this);
  return [list](std::string_view library, std::string_view name) {
    return list->Accepts(library, name);
  };
}

namespace {

// Generic type names nest; deeper than this they are refused.
constexpr int kMaxTypeNameDepth = 8;

// Writes the low eight bits as two digits, so 11 gives "0x0b".
std::string Hex(unsigned value) {
  static const char* digits = "0123456789abcdef";
  std::string s = "0x";
  s += digits[(value >> 4) & 0xF];
  s += digits[value & 0xF];
  return s;
}

// Bounds-checked little-endian reads over the stream.
class Cursor {
 public:
  // Keeps a view and not a copy, so the bytes must stay alive as long as the cursor does.
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return pos_; }
  // Cannot wrap: pos_ moves only after a check against the bytes left, so it stays at or below the
  // size.
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  std::uint8_t U8(const char* what) {
    Need(1, what);
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

  // Reads up to eight bytes, lowest first: the bytes 01 02 give 0x0201. A size above eight would
  // shift past the width of the result.
  std::uint64_t Raw(std::size_t size, const char* what) {
    Need(size, what);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) {
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    }
    pos_ += size;
    return v;
  }

  std::int32_t I32(const char* what) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4, what)));
  }

  // A length written in 7-bit groups (at most five bytes, at most 2^31 - 1), then that many
  // bytes of UTF-8.
  std::string String(const char* what) {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t b = U8(what);
      // Four bytes supply 28 bits, so the fifth may add just three more to stay within 31. The
      // mask also covers the continuation bit, which ends the loop here at the latest.
      if (i == 4 && (b & 0xF8u) != 0) throw SerialError(std::string("bad length of ") + what, at);
      // Groups come lowest first: the bytes AC 02 give 44 + (2 << 7) = 300.
      length |= static_cast<std::uint32_t>(b & 0x7Fu) << (7 * i);
      if ((b & 0x80u) == 0) break;
    }
    // Checked before the text is copied, so a false length cannot cause a large allocation.
    if (length > Remaining()) {
      throw SerialError(std::string(what) + " of " + std::to_string(length) +
                            " bytes is longer than the " + std::to_string(Remaining()) +
                            " bytes left",
                        at);
    }
    std::string text(bytes_.substr(pos_, length));
    if (!IsValidUtf8(text)) throw SerialError(std::string(what) + " is not valid UTF-8", pos_);
    pos_ += length;
    return text;
  }

  std::string_view Rest() const { return bytes_.substr(pos_); }

 private:
  void Need(std::size_t size, const char* what) const {
    if (size > Remaining()) {
      throw SerialError(std::string("unexpected end of data in ") + what, pos_);
    }
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// The two class records without member types are left out on purpose of this test; they end up in
// Refuse, which has a message for them.
bool IsClassRecord(std::uint8_t rt) {
  return rt == static_cast<std::uint8_t>(RecordType::ClassWithId) ||
         rt == static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes) ||
         rt == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes);
}

bool IsArrayRecord(std::uint8_t rt) {
  return rt == static_cast<std::uint8_t>(RecordType::BinaryArray) ||
         rt == static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive) ||
         rt == static_cast<std::uint8_t>(RecordType::ArraySingleObject) ||
         rt == static_cast<std::uint8_t>(RecordType::ArraySingleString);
}

// System classes arrive either without a library or with the core library spelled out. Both count
// as the same here, so the class rules cannot differ by spelling.
bool IsSystemLibrary(std::string_view library) {
  return library.empty() || IsCoreLibrary(library);
}

bool IsSystemValueName(std::string_view name) {
  if (name == "System.String" || name == "System.Object") return true;
  for (unsigned t = 1; t <= static_cast<unsigned>(PrimitiveType::UInt64); ++t) {
    const std::string s = SystemPrimitiveName(static_cast<PrimitiveType>(t));
    // The code range has gaps, so an empty name is skipped and cannot match.
    if (!s.empty() && s == name) return true;
  }
  return false;
}

// Reads one stream into a graph. References are collected while reading and resolved once
// the end record is reached, so they may point forward.
class Reader {
 public:
  // The options are kept by reference and the bytes by view, so both must outlive the reader. Run
  // moves the graph out, so one reader serves one stream.
  Reader(std::string_view bytes, const ReadOptions& options) : cur_(bytes), options_(options) {}

  Graph Run() {
    const std::int32_t rootId = ReadHeader();
    for (;;) {
      // Taken before the type byte is consumed, so an error points at the start of the record.
      const std::size_t at = cur_.Offset();
      const std::uint8_t rt = cur_.U8("a record type");
      if (rt == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
      if (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        ReadLibrary();
      } else if (IsClassRecord(rt)) {
        ReadClass(rt, at, 0);
      } else if (IsArrayRecord(rt)) {
        ReadArray(rt, at, 0);
      } else if (rt == static_cast<std::uint8_t>(RecordType::BinaryObjectString)) {
        ReadString(at);
      } else {
        Refuse(rt, at, "between objects");
      }
    }
    // The end record closes the data, so the rest is checked first. Resolving has to wait until
    // here because a reference may name an object that came later in the stream.
    CheckTail();
    Resolve();
    auto root = objects_.find(rootId);
    if (root == objects_.end()) {
      throw SerialError("the root object id " + std::to_string(rootId) + " is not in the data",
                        kRootIdOffset);
    }
    graph_.SetRoot(ValueOf(root->second));
    // The move is spelled out because a member, unlike a local variable, is not moved by a plain
    // return.
    return std::move(graph_);
  }

 private:
  using Target = std::variant<ClassObject*, ArrayObject*, std::shared_ptr<const std::string>>;

  // A reference waiting for its object: the slot (member of an object, or element of an
  // array) and the type declared for it.
  struct Fixup {
    // Exactly one of object and array is set; index counts members for the first and elements for
    // the second.
    ClassObject* object;
    ArrayObject* array;
    std::size_t index;
    // Points into the class layout or into the array's own element type. Both stay in place until
    // Resolve has run.
    const MemberType* slot;
    std::int32_t id;
    std::size_t at;
  };

  // One value record: a value, a reference to resolve later, or a run of nulls.
  struct Item {
    Value value;
    bool isReference = false;
    std::int32_t id = 0;
    // Set for arrays only, where 1 is a single null. A null member is returned as a default Value
    // with this left at 0.
    std::size_t nulls = 0;
    std::size_t at = 0;
  };

  // The root id follows the one-byte record type, so it starts at byte 1.
  static constexpr std::size_t kRootIdOffset = 1;

  std::int32_t ReadHeader() {
    const std::uint8_t rt = cur_.U8("the header");
    if (rt != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      throw SerialError("not a serialised object graph: the first record is " +
                            std::string(RecordName(rt)) + " (" + Hex(rt) + "), not the header",
                        0);
    }
    const std::int32_t rootId = cur_.I32("the header");
    cur_.I32("the header");  // header id: not used by object graphs
    const std::size_t versionAt = cur_.Offset();
    const std::int32_t major = cur_.I32("the header");
    const std::int32_t minor = cur_.I32("the header");
    if (major != 1 || minor != 0) {
      throw SerialError("unsupported format version " + std::to_string(major) + "." +
                            std::to_string(minor),
                        versionAt);
    }
    // Ids of 0 are refused throughout the reader, so a root of 0 could not be found later.
    if (rootId == 0) throw SerialError("the header names no root object", kRootIdOffset);
    return rootId;
  }

  // Picks the most telling message: unsupported records first, then undefined codes, and last a
  // known record in the wrong place, the one case that uses `where`.
  [[noreturn]] void Refuse(std::uint8_t rt, std::size_t at, const char* where) const {
    const auto type = static_cast<RecordType>(rt);
    if (type == RecordType::SystemClassWithMembers || type == RecordType::ClassWithMembers) {
      throw SerialError("record " + std::string(RecordName(rt)) +
                            " (members without types) is not supported",
                        at);
    }
    if (type == RecordType::MethodCall || type == RecordType::MethodReturn) {
      throw SerialError("record " + std::string(RecordName(rt)) + " is not supported", at);
    }
    if (RecordName(rt) == "unknown") {
      throw SerialError("unknown record type " + Hex(rt), at);
    }
    throw SerialError("unexpected record " + std::string(RecordName(rt)) + " " + where, at);
  }

  void Spend(std::size_t count, std::size_t at) {
    // Written as a subtraction so that a huge count cannot overflow a sum. values_ stays at or
    // below maxValues, so it does not wrap: with a limit of 100 and 90 spent, 10 pass and 11
    // throw.
    if (count > options_.maxValues - values_) {
      throw SerialError("the graph holds more than " + std::to_string(options_.maxValues) +
                            " values",
                        at);
    }
    values_ += count;
  }

  // Serves both for ids that objects define and for ids that references name. Zero is refused;
  // negative ids pass.
  std::int32_t ReadObjectId(const char* what) {
    const std::size_t at = cur_.Offset();
    const std::int32_t id = cur_.I32(what);
    if (id == 0) throw SerialError(std::string(what) + " is 0", at);
    return id;
  }

  // Strings, objects and arrays share one id space, so a string and an array with the same id
  // clash as well.
  void Register(std::int32_t id, Target target, std::size_t at) {
    if (!objects_.emplace(id, std::move(target)).second) {
      throw SerialError("object id " + std::to_string(id) + " appears twice", at);
    }
  }

  // A count that needs at least `minBytesEach` bytes per item.
  std::size_t ReadCount(const char* what, std::size_t minBytesEach) {
    const std::size_t at = cur_.Offset();
    const std::int32_t n = cur_.I32(what);
    if (n < 0) throw SerialError(std::string("negative ") + what, at);
    const auto count = static_cast<std::size_t>(n);
    // Divides instead of multiplying, which avoids overflow: with 10 bytes left and 2 per item, at
    // most 5 items pass. A minimum of 0 skips the test, for counts that a few bytes can stand for.
    if (minBytesEach > 0 && count > cur_.Remaining() / minBytesEach) {
      throw SerialError(std::string(what) + " " + std::to_string(count) +
                            " is larger than the bytes left allow",
                        at);
    }
    return count;
  }

  void ReadLibrary() {
    const std::size_t at = cur_.Offset();
    const std::int32_t id = cur_.I32("a library record");
    if (id <= 0) throw SerialError("library id " + std::to_string(id) + " is not positive", at);
    const std::size_t nameAt = cur_.Offset();
    std::string name = cur_.String("a library name");
    if (name.empty()) throw SerialError("a library with an empty name", nameAt);
    // An id is bound once. Redeclaring it, even with the same name, is an error.
    if (!libraries_.emplace(id, std::move(name)).second) {
      throw SerialError("library id " + std::to_string(id) + " appears twice", at);
    }
  }

  // Lookup covers the libraries read so far, so a library record has to come before the first
  // class that uses it.
  const std::string& Library(std::int32_t id, std::size_t at) const {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) {
      throw SerialError("library id " + std::to_string(id) + " was not declared", at);
    }
    return it->second;
  }

  // ---- which classes pass ----

  bool ArgumentAccepted(std::string_view argument, int depth) const {
    const QualifiedName q = SplitQualifiedName(argument);
    // A type argument has to name its library, so a bare class name is refused.
    if (q.name.empty() || q.library.empty()) return false;
    if (IsCoreLibrary(q.library)) {
      // Strips one pair of brackets, so that an array such as System.Int32[] passes on its
      // element's name. The size test keeps a bare "[]" from becoming an empty name.
      std::string_view element = q.name;
      if (element.size() > 2 && element.substr(element.size() - 2) == "[]") {
        element.remove_suffix(2);
      }
      if (IsSystemValueName(element)) return true;
      // Anything else from the core library goes through the full check as a system class, with
      // its brackets still on.
      return Accepted("", q.name, depth + 1);
    }
    return Accepted(q.library, q.name, depth + 1);
  }

  bool Accepted(std::string_view library, std::string_view name, int depth) const {
    // Arrays and type arguments each add a level and call back here. Levels 0 to 8 are examined,
    // and the limit bounds the recursion that a hostile or broken name can cause.
    if (depth > kMaxTypeNameDepth || name.empty()) return false;
    const auto generic = ParseGenericName(name);
    if (!generic) return false;
    if (generic->array) {
      // An array is accepted exactly when its element class is, so the caller's filter sees names
      // without the brackets.
      return Accepted(library, name.substr(0, name.size() - 2), depth + 1);
    }
    if (!generic->arguments.empty() && IsSystemLibrary(library)) {
      const std::string& base = generic->base;
      const std::size_t arity = generic->arguments.size();
      // These four system generics pass without asking the filter, provided their arguments pass.
      // With another number of arguments they are treated like any other class.
      const bool known = ((base == kDictionaryClass || base == kKeyValuePairClass) && arity == 2) ||
                         ((base == kGenericComparerClass || base == kObjectComparerClass) &&
                          arity == 1);
      if (known) {
        return std::all_of(generic->arguments.begin(), generic->arguments.end(),
                           [&](const std::string& a) { return ArgumentAccepted(a, depth); });
      }
    }
    // Both spellings of the system library reach the filter as an empty one, so a caller needs a
    // single entry per system class.
    const std::string_view recorded = IsSystemLibrary(library) ? std::string_view{} : library;
    // Without a filter, each class that gets this far is refused.
    return options_.acceptClass && options_.acceptClass(recorded, name);
  }

  void CheckClass(std::string_view library, std::string_view name, std::size_t at) const {
    if (Accepted(library, name, 0)) return;
    if (IsSystemLibrary(library)) {
      throw SerialError("system class " + std::string(name) + " is not accepted", at);
    }
    throw SerialError("class " + std::string(name) + " of library " + std::string(library) +
                          " is not accepted",
                      at);
  }

  // Once this returns, the size of the type is above 0, which the callers rely on when they read
  // or divide by it. Char and Decimal are refused even if the caller's set contains them.
  void CheckPrimitive(std::uint8_t code, std::size_t at) const {
    const auto type = static_cast<PrimitiveType>(code);
    if (PrimitiveSize(type) == 0) {
      if (type == PrimitiveType::Char || type == PrimitiveType::Decimal) {
        throw SerialError("primitive type " + PrimitiveName(type) + " is not supported", at);
      }
      throw SerialError("bad primitive type " + Hex(code), at);
    }
    if (!options_.primitives.Has(type)) {
      throw SerialError("primitive type " + PrimitiveName(type) + " is not accepted", at);
    }
  }

  // The additional type information that follows a binary type.
  MemberType ReadTypeInfo(std::uint8_t kindCode, std::size_t kindAt) {
    // Checked while the code is still a plain byte, so the switch below sees defined values only.
    if (kindCode > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
      throw SerialError("bad binary type " + Hex(kindCode), kindAt);
    }
    const auto kind = static_cast<BinaryType>(kindCode);
    switch (kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: {
        const std::size_t at = cur_.Offset();
        const std::uint8_t p = cur_.U8("a primitive type");
        CheckPrimitive(p, at);
        return kind == BinaryType::Primitive
                   ? MemberType::Primitive(static_cast<PrimitiveType>(p))
                   : MemberType::PrimitiveArray(static_cast<PrimitiveType>(p));
      }
      case BinaryType::SystemClass: {
        const std::size_t at = cur_.Offset();
        std::string name = cur_.String("a class name");
        CheckClass("", name, at);
        return MemberType::SystemClass(std::move(name));
      }
      case BinaryType::Class: {
        const std::size_t at = cur_.Offset();
        std::string name = cur_.String("a class name");
        const std::size_t libAt = cur_.Offset();
        // The class name comes before the library id in the stream, so the name is read first and
        // can be judged only after the id is known.
        const std::string& library = Library(cur_.I32("a library id"), libAt);
        CheckClass(library, name, at);
        return MemberType::Class(std::move(name), library);
      }
      case BinaryType::String: return MemberType::String();
      case BinaryType::Object: return MemberType::Object();
      // This kind and the three beside it carry no further bytes, so nothing is read for them.
      case BinaryType::ObjectArray: return MemberType::ObjectArray();
      case BinaryType::StringArray: return MemberType::StringArray();
    }
    throw SerialError("bad binary type " + Hex(kindCode), kindAt);
  }

  // ---- records ----

  std::shared_ptr<const std::string> ReadString(std::size_t at) {
    const std::int32_t id = ReadObjectId("a string id");
    auto text = std::make_shared<const std::string>(cur_.String("a string"));
    // The text is registered as a shared pointer, so the inline value and later references use one
    // string.
    Register(id, text, at);
    return text;
  }

  ClassObject* ReadClass(std::uint8_t rt, std::size_t at, int depth) {
    std::shared_ptr<const ClassLayout> layout;
    std::int32_t id;
    if (rt == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
      id = ReadObjectId("an object id");
      const std::size_t metaAt = cur_.Offset();
      const std::int32_t metadataId = cur_.I32("a metadata id");
      // The metadata id is the object id of an earlier class record. Its layout passed the class
      // check when it was stored, so the check is not repeated.
      auto it = metadata_.find(metadataId);
      if (it == metadata_.end()) {
        throw SerialError("no class record with id " + std::to_string(metadataId) +
                              " precedes this object",
                          metaAt);
      }
      layout = it->second;
    } else {
      id = ReadObjectId("an object id");
      auto built = std::make_shared<ClassLayout>();
      const std::size_t nameAt = cur_.Offset();
      built->name = cur_.String("a class name");
      if (built->name.empty()) throw SerialError("a class with an empty name", nameAt);
      // Each member takes at least a name length byte and a type byte.
      const std::size_t count = ReadCount("member count", 2);
      // Sized once, before the names are read. The set below holds views into these strings, and
      // growing the vector later could move them and leave the views dangling.
      built->members.resize(count);
      std::unordered_set<std::string_view> names;
      names.reserve(count);
      for (MemberInfo& m : built->members) {
        const std::size_t memberAt = cur_.Offset();
        m.name = cur_.String("a member name");
        if (!names.insert(m.name).second) {
          throw SerialError("class " + built->name + " names member " + m.name + " twice",
                            memberAt);
        }
      }
      // The stream stores all names, then all type codes, then the extra information of each type.
      // The codes are therefore kept with their offsets until the next loop can use them.
      std::vector<std::pair<std::uint8_t, std::size_t>> kinds(count);
      for (auto& k : kinds) {
        k.second = cur_.Offset();
        k.first = cur_.U8("member types");
      }
      for (std::size_t i = 0; i < count; ++i) {
        built->members[i].type = ReadTypeInfo(kinds[i].first, kinds[i].second);
      }
      if (rt == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes)) {
        const std::size_t libAt = cur_.Offset();
        built->library = Library(cur_.I32("a library id"), libAt);
      }
      // Has to wait for the library id, which comes last, though the error points back at the
      // name.
      CheckClass(built->library, built->name, nameAt);
      layout = built;
      // Stored before the members are read, because a nested object among them may already refer
      // to this layout by id.
      metadata_.emplace(id, layout);
    }
    const std::size_t count = layout->members.size();
    // Each member takes at least one byte, so this bounds the allocation below. A reused layout
    // needs the test most, as its count was measured against an earlier point in the stream.
    if (count > cur_.Remaining()) {
      throw SerialError("class " + layout->name + " has more members than the bytes left", at);
    }
    Spend(count, at);
    ClassObject* object = graph_.NewClass(layout);
    Register(id, object, at);
    for (std::size_t i = 0; i < count; ++i) {
      // A reference into the layout and not a copy, because a fixup keeps its address.
      const MemberType& type = layout->members[i].type;
      Item item = ReadItem(type, depth, false);
      if (item.isReference) {
        fixups_.push_back(Fixup{object, nullptr, i, &type, item.id, item.at});
      } else {
        object->SetValueAt(i, std::move(item.value));
      }
    }
    return object;
  }

  ArrayObject* ReadArray(std::uint8_t rt, std::size_t at, int depth) {
    const std::int32_t id = ReadObjectId("an array id");
    const auto type = static_cast<RecordType>(rt);
    std::size_t length = 0;
    MemberType element;
    if (type == RecordType::ArraySinglePrimitive) {
      // A minimum of 0 turns off the bytes-left test at this point, since the element size is not
      // known until the next byte.
      length = ReadCount("array length", 0);
      const std::size_t pAt = cur_.Offset();
      const std::uint8_t p = cur_.U8("a primitive type");
      CheckPrimitive(p, pAt);
      element = MemberType::Primitive(static_cast<PrimitiveType>(p));
    } else if (type == RecordType::ArraySingleObject || type == RecordType::ArraySingleString) {
      // No bytes-left test here: a null run of a few bytes can stand for many elements. Spend
      // limits the length instead.
      length = ReadCount("array length", 0);
      element = type == RecordType::ArraySingleObject ? MemberType::Object() : MemberType::String();
    } else {
      const std::size_t shapeAt = cur_.Offset();
      const std::uint8_t shape = cur_.U8("an array shape");
      if (shape != static_cast<std::uint8_t>(BinaryArrayType::Single)) {
        throw SerialError("only one-dimensional arrays with lower bound 0 are supported",
                          shapeAt);
      }
      const std::size_t rankAt = cur_.Offset();
      if (cur_.I32("an array rank") != 1) {
        throw SerialError("only one-dimensional arrays are supported", rankAt);
      }
      length = ReadCount("array length", 0);
      const std::size_t kindAt = cur_.Offset();
      const std::uint8_t kind = cur_.U8("an element type");
      element = ReadTypeInfo(kind, kindAt);
      // The last three type codes are the array kinds, so one comparison refuses them all.
      if (kind >= static_cast<std::uint8_t>(BinaryType::ObjectArray)) {
        throw SerialError("arrays of arrays are not supported", kindAt);
      }
    }
    // Int32 elements with 10 bytes left allow a length of 2 at most. The type was checked before,
    // so the divisor is not 0.
    if (element.kind == BinaryType::Primitive &&
        length > cur_.Remaining() / PrimitiveSize(element.primitive)) {
      throw SerialError("array length " + std::to_string(length) +
                            " is larger than the bytes left allow",
                        at);
    }
    // Charged before the array is created, so a length beyond the limit allocates nothing.
    Spend(length, at);
    ArrayObject* array = graph_.NewArray(element);
    Register(id, array, at);
    // Taken from the array in the graph and not from the local `element`, because fixups keep this
    // address after the method returns.
    const MemberType& slot = array->ElementType();
    if (slot.kind == BinaryType::Primitive) {
      array->Reserve(length);
      const std::size_t size = PrimitiveSize(slot.primitive);
      for (std::size_t i = 0; i < length; ++i) {
        // Primitive elements stand packed one after another, without a record type in front of
        // them.
        array->Push(Value::FromBits(slot.primitive, cur_.Raw(size, "array elements")));
      }
      return array;
    }
    // Reserves no more than the bytes left, so a large declared length backed by little data does
    // not claim memory up front.
    array->Reserve(std::min(length, cur_.Remaining()));
    while (array->Size() < length) {
      Item item = ReadItem(slot, depth, true);
      if (item.nulls > 0) {
        // A run must end within the array: with length 5 and 3 elements filled, a run of 2 passes
        // and a run of 3 throws.
        if (item.nulls > length - array->Size()) {
          throw SerialError("a run of " + std::to_string(item.nulls) +
                                " nulls overruns the array",
                            item.at);
        }
        for (std::size_t k = 0; k < item.nulls; ++k) array->Push(Value{});
      } else if (item.isReference) {
        // Size() is the index of the element about to be added, so the fixup has to be recorded
        // before the push. The null pushed next holds the place until Resolve.
        fixups_.push_back(Fixup{nullptr, array, array->Size(), &slot, item.id, item.at});
        array->Push(Value{});
      } else {
        array->Push(std::move(item.value));
      }
    }
    return array;
  }

  [[noreturn]] void Mismatch(const MemberType& slot, const Value& value, std::size_t at) const {
    throw SerialError("a slot declared " + slot.Describe() + " cannot hold " + value.Describe(),
                      at);
  }

  // One member value or array element of the declared type.
  Item ReadItem(const MemberType& slot, int depth, bool inArray) {
    Item item;
    item.at = cur_.Offset();
    // The declared type says all there is to know about a primitive, so its bytes follow directly
    // without a record type.
    if (slot.kind == BinaryType::Primitive) {
      item.value =
          Value::FromBits(slot.primitive, cur_.Raw(PrimitiveSize(slot.primitive), "a value"));
      return item;
    }
    std::uint8_t rt = cur_.U8("a record type");
    // Library records may stand in front of a value. They are consumed here, and item.at moves on
    // so that errors point at the value itself.
    while (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
      ReadLibrary();
      item.at = cur_.Offset();
      rt = cur_.U8("a record type");
    }
    switch (static_cast<RecordType>(rt)) {
      case RecordType::MemberReference:
        // The target may not have been read yet, so its type is tested in Resolve and not here.
        item.isReference = true;
        item.id = ReadObjectId("a referenced id");
        return item;
      case RecordType::ObjectNull:
        // An array counts nulls, so a single null and a run take the same path there. A member
        // simply receives the default Value.
        if (inArray) item.nulls = 1;
        return item;
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple: {
        // A run stands for several slots and therefore makes sense among array elements only.
        if (!inArray) Refuse(rt, item.at, "in a member");
        const std::size_t countAt = cur_.Offset();
        const std::size_t count = rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)
                                      ? ReadCount("null count", 0)
                                      : cur_.U8("a null count");
        // Besides being pointless, a zero would look to ReadArray like "not a null" and still add
        // one element.
        if (count == 0) throw SerialError("a run of zero nulls", countAt);
        item.nulls = count;
        return item;
      }
      case RecordType::MemberPrimitiveTyped: {
        // The type travels with the value here, which only a slot declared Object leaves open.
        // Such a slot needs no further test, hence the direct return below.
        if (slot.kind != BinaryType::Object) {
          throw SerialError("a typed primitive in a slot declared " + slot.Describe(), item.at);
        }
        const std::size_t pAt = cur_.Offset();
        const std::uint8_t p = cur_.U8("a primitive type");
        CheckPrimitive(p, pAt);
        const auto type = static_cast<PrimitiveType>(p);
        item.value = Value::FromBits(type, cur_.Raw(PrimitiveSize(type), "a value"));
        return item;
      }
      case RecordType::BinaryObjectString:
        item.value = Value::String(ReadString(item.at));
        break;
      default:
        if (IsClassRecord(rt) || IsArrayRecord(rt)) {
          // Records at the top level have depth 0, so maxDepth is the number of levels that may
          // lie inside one of them. The limit also bounds the mutual recursion with ReadClass and
          // ReadArray.
          if (depth + 1 > options_.maxDepth) {
            throw SerialError("records nest deeper than " + std::to_string(options_.maxDepth),
                              item.at);
          }
          if (IsClassRecord(rt)) {
            ClassObject* object = ReadClass(rt, item.at, depth + 1);
            // Being written inline is what marks an object as a value type; class records between
            // objects are not marked.
            object->SetValueType(true);
            item.value = object;
          } else {
            item.value = ReadArray(rt, item.at, depth + 1);
          }
          break;
        }
        Refuse(rt, item.at, inArray ? "in an array" : "in a member");
    }
    // Reached by inline strings, objects and arrays. The other cases have returned or thrown by
    // now.
    if (!Fits(slot, item.value)) Mismatch(slot, item.value, item.at);
    return item;
  }

  void CheckTail() const {
    const std::string_view rest = cur_.Rest();
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // Zero bytes after the end record are tolerated as padding. The error names the first byte
      // that is something else.
      if (rest[i] != '\0') {
        throw SerialError("data after the end record", cur_.Offset() + i);
      }
    }
  }

  static Value ValueOf(const Target& target) {
    // The case numbers follow the order of the alternatives in Target, so reordering those means
    // changing this switch.
    switch (target.index()) {
      case 0: return Value(std::get<ClassObject*>(target));
      case 1: return Value(std::get<ArrayObject*>(target));
      default: return Value::String(std::get<std::shared_ptr<const std::string>>(target));
    }
  }

  // Fills each waiting slot with the object its id names. Several slots may name the same id and
  // then share one object, and cycles are possible because every object already exists.
  void Resolve() {
    for (const Fixup& f : fixups_) {
      auto it = objects_.find(f.id);
      if (it == objects_.end()) {
        throw SerialError("reference to object id " + std::to_string(f.id) +
                              ", which is not in the data",
                          f.at);
      }
      Value value = ValueOf(it->second);
      // The type test that ReadItem skipped for references; the error points back at the place
      // where the reference was read.
      if (!Fits(*f.slot, value)) Mismatch(*f.slot, value, f.at);
      if (f.object) {
        f.object->SetValueAt(f.index, std::move(value));
      } else {
        f.array->Set(f.index, std::move(value));
      }
    }
  }

  Cursor cur_;
  const ReadOptions& options_;
  Graph graph_;
  std::unordered_map<std::int32_t, Target> objects_;
  // Keyed by the object id of the class record that introduced the layout.
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> metadata_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  std::vector<Fixup> fixups_;
  // Members and array elements charged so far, over the whole stream.
  std::size_t values_ = 0;
};

}  // namespace

// Reads no further than the root's class record. The name it returns has not been through a class
// filter, and a malformed stream gives nullopt instead of an exception.
std::optional<std::string> PeekRootClassName(std::string_view bytes) {
  try {
    Cursor c(bytes);
    if (c.U8("the header") != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) return std::nullopt;
    const std::int32_t rootId = c.I32("the header");
    // Skips the header id and the two version numbers without judging them; Read does check the
    // version.
    for (int i = 0; i < 3; ++i) c.I32("the header");
    // Library records may come first; the root's class record is the first object.
    for (int libraries = 0; libraries < 64; ++libraries) {
      const std::uint8_t rt = c.U8("a record type");
      if (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        c.I32("a library id");
        c.String("a library name");
        continue;
      }
      // Accepts the record without member types as well, since the name stands in the same place.
      // A root stored as a system class, an array or a string gives nullopt.
      if (rt != static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes) &&
          rt != static_cast<std::uint8_t>(RecordType::ClassWithMembers))
        return std::nullopt;
      const std::int32_t id = c.I32("an object id");
      std::string name = c.String("a class name");
      // The first object has to be the root itself. If the root comes later in the stream, no name
      // is returned.
      if (id != rootId) return std::nullopt;
      return name;
    }
  } catch (const SerialError&) {
  }
  return std::nullopt;
}

Graph Read(std::string_view bytes, const ReadOptions& options) {
  // The reader lives for this call only, so the bytes and options need not outlast it: strings are
  // copied out of the stream into the graph.
  return Reader(bytes, options).Run();
}

}  // namespace engine::serial
