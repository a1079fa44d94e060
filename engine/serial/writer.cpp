#include "engine/serial/writer.h"

#include <deque>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine::serial {

namespace {

class Writer {
 public:
  explicit Writer(const WriteOptions& options) : options_(options) {}

  std::string Run(const Value& root) {
    U8(RecordType::SerializedStreamHeader);
    I32(1);   // root id
    I32(-1);  // header id
    I32(1);   // major version
    I32(0);   // minor version
    switch (root.Kind()) {
      case ValueKind::Object: {
        const ClassObject* o = &root.AsObject();
        ids_.emplace(o, NextId());
        queue_.push_back(Node{o, nullptr});
        break;
      }
      case ValueKind::Array: {
        const ArrayObject* a = &root.AsArray();
        ids_.emplace(a, NextId());
        queue_.push_back(Node{nullptr, a});
        break;
      }
      case ValueKind::String: {
        const std::string& text = root.AsString();
        const std::int32_t id = NextId();
        strings_.emplace(text, id);
        U8(RecordType::BinaryObjectString);
        I32(id);
        String(text, "the root string");
        break;
      }
      default:
        throw SerialError("the root must be an object, an array or a string, not " +
                          root.Describe());
    }
    while (!queue_.empty()) {
      const Node node = queue_.front();
      queue_.pop_front();
      if (node.object) {
        WriteClass(*node.object, ids_.at(node.object), 0);
      } else {
        WriteArray(*node.array, ids_.at(node.array));
      }
    }
    U8(RecordType::MessageEnd);
    return std::move(out_);
  }

 private:
  struct Node {
    const ClassObject* object;
    const ArrayObject* array;
  };

  // ---- bytes ----

  void U8(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void U8(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
  void U8(BinaryType t) { U8(static_cast<std::uint8_t>(t)); }
  void U8(PrimitiveType t) { U8(static_cast<std::uint8_t>(t)); }

  void Raw(std::uint64_t v, std::size_t size) {
    char bytes[8];
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
    out_.append(bytes, size);
  }

  void I32(std::int32_t v) { Raw(static_cast<std::uint32_t>(v), 4); }

  void Count(std::size_t n, const char* what) {
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw SerialError(std::string("too many ") + what);
    }
    I32(static_cast<std::int32_t>(n));
  }

  void String(std::string_view text, const char* what) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw SerialError(std::string(what) + " is too long");
    }
    if (!IsValidUtf8(text)) throw SerialError(std::string(what) + " is not valid UTF-8");
    auto length = static_cast<std::uint32_t>(text.size());
    do {
      std::uint8_t b = length & 0x7Fu;
      length >>= 7;
      if (length != 0) b |= 0x80u;
      U8(b);
    } while (length != 0);
    out_.append(text);
  }

  std::int32_t NextId() {
    if (next_ == std::numeric_limits<std::int32_t>::max()) {
      throw SerialError("the graph has too many objects");
    }
    return next_++;
  }

  // ---- records ----

  std::int32_t LibraryId(const std::string& library) {
    if (library.empty()) throw SerialError("a class of a library with no name");
    auto it = libraries_.find(library);
    if (it != libraries_.end()) return it->second;
    const std::int32_t id = NextId();
    libraries_.emplace(library, id);
    U8(RecordType::BinaryLibrary);
    I32(id);
    String(library, "a library name");
    return id;
  }

  void TypeInfo(const MemberType& t) {
    switch (t.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        if (PrimitiveSize(t.primitive) == 0) {
          throw SerialError("primitive type " + PrimitiveName(t.primitive) +
                            " cannot be written");
        }
        U8(t.primitive);
        break;
      case BinaryType::SystemClass:
        if (t.className.empty()) throw SerialError("a member of a class with no name");
        String(t.className, "a class name");
        break;
      case BinaryType::Class:
        if (t.className.empty()) throw SerialError("a member of a class with no name");
        String(t.className, "a class name");
        I32(libraries_.at(t.library));
        break;
      default:
        break;
    }
  }

  // The id of the first object written with an equal layout, or 0.
  std::int32_t MetadataOf(const ClassLayout& layout) const {
    auto fast = metadataByLayout_.find(&layout);
    if (fast != metadataByLayout_.end()) return fast->second;
    auto it = metadataByName_.find(layout.name);
    if (it == metadataByName_.end()) return 0;
    for (const auto& [seen, id] : it->second) {
      if (*seen == layout) return id;
    }
    return 0;
  }

  void WriteClass(const ClassObject& o, std::int32_t id, int depth) {
    const ClassLayout& layout = o.Layout();
    if (const std::int32_t meta = MetadataOf(layout); meta != 0) {
      metadataByLayout_.emplace(&layout, meta);
      U8(RecordType::ClassWithId);
      I32(id);
      I32(meta);
    } else {
      if (layout.name.empty()) throw SerialError("a class with no name");
      std::unordered_set<std::string_view> names;
      for (const MemberInfo& m : layout.members) {
        if (!names.insert(m.name).second) {
          throw SerialError("class " + layout.name + " names member " + m.name + " twice");
        }
      }
      const bool system = o.IsSystemClass();
      std::int32_t libraryId = 0;
      if (!system) libraryId = LibraryId(layout.library);
      for (const MemberInfo& m : layout.members) {
        if (m.type.kind == BinaryType::Class) LibraryId(m.type.library);
      }
      U8(system ? RecordType::SystemClassWithMembersAndTypes
                : RecordType::ClassWithMembersAndTypes);
      I32(id);
      String(layout.name, "a class name");
      Count(layout.members.size(), "members");
      for (const MemberInfo& m : layout.members) String(m.name, "a member name");
      for (const MemberInfo& m : layout.members) U8(m.type.kind);
      for (const MemberInfo& m : layout.members) TypeInfo(m.type);
      if (!system) I32(libraryId);
      metadataByLayout_.emplace(&layout, id);
      metadataByName_[layout.name].emplace_back(&layout, id);
    }
    for (std::size_t i = 0; i < o.MemberCount(); ++i) {
      const MemberInfo& m = layout.members[i];
      const Value& v = o.ValueAt(i);
      if (!Fits(m.type, v)) {
        throw SerialError("member " + m.name + " of class " + layout.name + " is declared " +
                          m.type.Describe() + " and holds " + v.Describe());
      }
      Slot(m.type, v, depth);
    }
  }

  void Nulls(std::size_t count) {
    if (count == 1) {
      U8(RecordType::ObjectNull);
    } else if (count < 256) {
      U8(RecordType::ObjectNullMultiple256);
      U8(static_cast<std::uint8_t>(count));
    } else {
      U8(RecordType::ObjectNullMultiple);
      Count(count, "nulls");
    }
  }

  void WriteArray(const ArrayObject& a, std::int32_t id) {
    const MemberType& element = a.ElementType();
    const std::vector<Value>& items = a.Elements();
    switch (element.kind) {
      case BinaryType::Primitive: {
        U8(RecordType::ArraySinglePrimitive);
        I32(id);
        Count(items.size(), "array elements");
        U8(element.primitive);
        const std::size_t size = PrimitiveSize(element.primitive);
        for (const Value& v : items) Raw(v.Bits(), size);
        return;
      }
      case BinaryType::String:
        U8(RecordType::ArraySingleString);
        I32(id);
        Count(items.size(), "array elements");
        break;
      case BinaryType::Object:
        U8(RecordType::ArraySingleObject);
        I32(id);
        Count(items.size(), "array elements");
        break;
      case BinaryType::SystemClass:
      case BinaryType::Class:
        if (element.kind == BinaryType::Class) LibraryId(element.library);
        U8(RecordType::BinaryArray);
        I32(id);
        U8(static_cast<std::uint8_t>(BinaryArrayType::Single));
        I32(1);  // rank
        Count(items.size(), "array elements");
        U8(element.kind);
        TypeInfo(element);
        break;
      default:
        throw SerialError("arrays of arrays cannot be written");
    }
    for (std::size_t i = 0; i < items.size();) {
      if (items[i].IsNull()) {
        std::size_t run = 1;
        while (i + run < items.size() && items[i + run].IsNull()) ++run;
        Nulls(run);
        i += run;
      } else {
        Slot(element, items[i], 0);
        ++i;
      }
    }
  }

  void Reference(std::int32_t id) {
    U8(RecordType::MemberReference);
    I32(id);
  }

  // A value in a slot whose type it fits.
  void Slot(const MemberType& type, const Value& v, int depth) {
    if (type.kind == BinaryType::Primitive) {
      Raw(v.Bits(), PrimitiveSize(type.primitive));
      return;
    }
    switch (v.Kind()) {
      case ValueKind::Null:
        U8(RecordType::ObjectNull);
        return;
      case ValueKind::Primitive: {
        const PrimitiveType p = v.Primitive();
        U8(RecordType::MemberPrimitiveTyped);
        U8(p);
        Raw(v.Bits(), PrimitiveSize(p));
        return;
      }
      case ValueKind::String: {
        const std::string& text = v.AsString();
        auto it = strings_.find(text);
        if (it != strings_.end()) {
          Reference(it->second);
          return;
        }
        const std::int32_t id = NextId();
        strings_.emplace(text, id);
        U8(RecordType::BinaryObjectString);
        I32(id);
        String(text, "a string");
        return;
      }
      case ValueKind::Object: {
        const ClassObject* o = &v.AsObject();
        if (auto it = ids_.find(o); it != ids_.end()) {
          Reference(it->second);
          return;
        }
        // Past the nesting limit a value type is written on its own and referred to, like any
        // other object, so that what the reader accepts can always be written again.
        if (o->IsValueType() && depth + 1 <= options_.maxDepth) {
          const std::int32_t id = -NextId();
          ids_.emplace(o, id);
          WriteClass(*o, id, depth + 1);
          return;
        }
        const std::int32_t id = NextId();
        ids_.emplace(o, id);
        queue_.push_back(Node{o, nullptr});
        Reference(id);
        return;
      }
      case ValueKind::Array: {
        const ArrayObject* a = &v.AsArray();
        if (auto it = ids_.find(a); it != ids_.end()) {
          Reference(it->second);
          return;
        }
        const std::int32_t id = NextId();
        ids_.emplace(a, id);
        queue_.push_back(Node{nullptr, a});
        Reference(id);
        return;
      }
    }
  }

  const WriteOptions& options_;
  std::string out_;
  std::int32_t next_ = 1;
  std::unordered_map<const void*, std::int32_t> ids_;
  std::unordered_map<std::string_view, std::int32_t> strings_;  // views into the graph's texts
  std::unordered_map<std::string, std::int32_t> libraries_;
  std::unordered_map<const ClassLayout*, std::int32_t> metadataByLayout_;
  std::unordered_map<std::string_view, std::vector<std::pair<const ClassLayout*, std::int32_t>>>
      metadataByName_;
  std::deque<Node> queue_;
};

}  // namespace

std::string Write(const Value& root, const WriteOptions& options) {
  return Writer(options).Run(root);
}

std::string Write(const Graph& graph, const WriteOptions& options) {
  return Write(graph.Root(), options);
}

}  // namespace engine::serial
