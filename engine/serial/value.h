#pragma once
// The value model of a serialised object graph: class objects (a library, a class name and
// ordered members, each with its declared type and its value), arrays, strings, primitives
// and null.
//
// A Graph owns its class objects and arrays; values refer to them by pointer, so an object
// may be shared by several members and a graph may hold cycles. Strings are shared,
// immutable texts. Nothing here knows any particular class: callers name their own.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/serial/format.h"

namespace engine::serial {

class ClassObject;
class ArrayObject;

// The declared type of a member or of an array's elements, as a class record states it.
struct MemberType {
  BinaryType kind = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // for Primitive and PrimitiveArray
  std::string className;                          // for SystemClass and Class: the full name
  std::string library;                            // for Class: the library's full name

  static MemberType Primitive(PrimitiveType type);
  static MemberType String();
  static MemberType Object();
  static MemberType SystemClass(std::string name);
  static MemberType Class(std::string name, std::string library);
  static MemberType ObjectArray();
  static MemberType StringArray();
  static MemberType PrimitiveArray(PrimitiveType type);

  // For messages: "Int32", "String", "class Foo (Lib)", "Int32[]", ...
  std::string Describe() const;
  friend bool operator==(const MemberType&, const MemberType&) = default;
};

enum class ValueKind { Null, Primitive, String, Object, Array };

class Value {
 public:
  Value() = default;  // null
  // A null pointer gives the null value.
  Value(ClassObject* object);  // NOLINT: a class object is a value
  Value(ArrayObject* array);   // NOLINT: an array is a value

  static Value Null() { return {}; }
  static Value Boolean(bool v);
  static Value Byte(std::uint8_t v);
  static Value SByte(std::int8_t v);
  static Value Int16(std::int16_t v);
  static Value UInt16(std::uint16_t v);
  static Value Int32(std::int32_t v);
  static Value UInt32(std::uint32_t v);
  static Value Int64(std::int64_t v);
  static Value UInt64(std::uint64_t v);
  static Value Single(float v);
  static Value Double(double v);
  static Value TimeSpan(std::int64_t ticks);
  static Value DateTime(std::uint64_t raw);
  // A primitive from its little-endian bits (the low PrimitiveSize bytes); Boolean keeps
  // 0 or 1. SerialError for a type that is not a fixed-size primitive.
  static Value FromBits(PrimitiveType type, std::uint64_t bits);
  static Value String(std::string text);
  static Value String(std::shared_ptr<const std::string> text);

  ValueKind Kind() const;
  bool IsNull() const { return Kind() == ValueKind::Null; }
  bool IsPrimitive(PrimitiveType type) const;

  // The accessors raise SerialError when the value is of another kind or primitive type.
  PrimitiveType Primitive() const;
  std::uint64_t Bits() const;
  bool AsBoolean() const;
  std::uint8_t AsByte() const;
  std::int8_t AsSByte() const;
  std::int16_t AsInt16() const;
  std::uint16_t AsUInt16() const;
  std::int32_t AsInt32() const;
  std::uint32_t AsUInt32() const;
  std::int64_t AsInt64() const;
  std::uint64_t AsUInt64() const;
  float AsSingle() const;
  double AsDouble() const;
  const std::string& AsString() const;
  const std::shared_ptr<const std::string>& SharedString() const;
  ClassObject& AsObject() const;
  ArrayObject& AsArray() const;

  // For messages: "null", "Int32 5", "string", "object Foo", "array of String".
  std::string Describe() const;

  // Primitives by type and bits, strings by text, objects and arrays by identity.
  friend bool operator==(const Value& a, const Value& b);

 private:
  struct Prim {
    PrimitiveType type;
    std::uint64_t bits;
  };
  std::variant<std::monostate, Prim, std::shared_ptr<const std::string>, ClassObject*,
               ArrayObject*>
      v_;
};

// Whether `value` may stand in a slot declared `type`: a primitive of exactly that type; a
// string or null for String; anything for Object; a class object, an array or null for
// SystemClass and Class; an array of the matching elements or null for the array types.
bool Fits(const MemberType& type, const Value& value);

struct MemberInfo {
  std::string name;
  MemberType type;
  friend bool operator==(const MemberInfo&, const MemberInfo&) = default;
};

// A class's name, library and members, as one class record describes them. Objects read
// from a stream share the layout of their class.
struct ClassLayout {
  std::string library;  // empty for a system class (one of the platform's core library)
  std::string name;
  std::vector<MemberInfo> members;

  // Position of the member, or -1.
  std::ptrdiff_t IndexOf(std::string_view member) const;
  friend bool operator==(const ClassLayout&, const ClassLayout&) = default;
};

class ClassObject {
 public:
  // Objects made from one layout share it; the first Add to such an object gives it a copy
  // of its own.
  explicit ClassObject(std::shared_ptr<const ClassLayout> layout);

  const std::string& Name() const { return layout_->name; }
  const std::string& Library() const { return layout_->library; }
  bool IsSystemClass() const { return layout_->library.empty(); }
  const ClassLayout& Layout() const { return *layout_; }
  const std::shared_ptr<const ClassLayout>& SharedLayout() const { return layout_; }

  // A value type is written inline where it is used; any other object is written once, on
  // its own, and referred to by id.
  bool IsValueType() const { return valueType_; }
  void SetValueType(bool valueType) { valueType_ = valueType; }

  std::size_t MemberCount() const { return values_.size(); }
  const MemberInfo& MemberAt(std::size_t index) const { return layout_->members.at(index); }
  const Value& ValueAt(std::size_t index) const { return values_.at(index); }
  // SerialError when the value does not fit the member's type.
  void SetValueAt(std::size_t index, Value value);

  bool Has(std::string_view member) const { return layout_->IndexOf(member) >= 0; }
  // SerialError naming the class and the member when there is no such member.
  const Value& Get(std::string_view member) const;
  void Set(std::string_view member, Value value);

  // Appends a member (names must be unique). The second form takes the type from the value:
  // Primitive for primitives, String for strings, Class or SystemClass of the object's
  // class, the matching array type for arrays; a null value needs the first form.
  ClassObject& Add(std::string member, MemberType type, Value value);
  ClassObject& Add(std::string member, Value value);

  // Typed reads of a member; SerialError naming class and member on a missing member, a
  // value of another type, or (for strings) null. GetObject and GetArray give nullptr for
  // null.
  bool GetBoolean(std::string_view member) const;
  std::int32_t GetInt32(std::string_view member) const;
  std::int64_t GetInt64(std::string_view member) const;
  float GetSingle(std::string_view member) const;
  double GetDouble(std::string_view member) const;
  const std::string& GetString(std::string_view member) const;
  ClassObject* GetObject(std::string_view member) const;
  ArrayObject* GetArray(std::string_view member) const;

 private:
  friend class Graph;
  std::size_t IndexOrThrow(std::string_view member) const;
  std::string Where(std::string_view member) const;

  std::shared_ptr<const ClassLayout> layout_;
  std::vector<Value> values_;
  bool ownsLayout_ = false;  // layout_ was made here and is not shared: Add may extend it
  bool valueType_ = false;
};

// A one-dimensional array. Its elements are primitives of one type, strings, objects of any
// kind, or objects of one class (SystemClass or Class); arrays of arrays are not handled.
class ArrayObject {
 public:
  // SerialError for an element type of an array kind.
  explicit ArrayObject(MemberType elementType);

  const MemberType& ElementType() const { return elementType_; }
  std::size_t Size() const { return elements_.size(); }
  const Value& At(std::size_t index) const { return elements_.at(index); }
  const std::vector<Value>& Elements() const { return elements_; }
  // SerialError when the value does not fit the element type.
  void Push(Value value);
  void Set(std::size_t index, Value value);
  void Reserve(std::size_t count) { elements_.reserve(count); }

 private:
  MemberType elementType_;
  std::vector<Value> elements_;
};

// The type of the slots an array fills: the member type that declares such an array
// (Int32 elements give PrimitiveArray Int32, objects of class X give class "X[]", ...).
MemberType ArrayTypeOf(const MemberType& elementType);

// Owns the objects and arrays of one graph and names its root. Addresses stay valid while
// the graph lives, also when it is moved.
class Graph {
 public:
  Graph() = default;
  Graph(Graph&&) noexcept = default;
  Graph& operator=(Graph&&) noexcept = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  // An object with no members yet; an empty library makes a system class.
  ClassObject* NewClass(std::string library, std::string name);
  // An object of a given layout, its primitive members 0 and the others null.
  ClassObject* NewClass(std::shared_ptr<const ClassLayout> layout);
  ArrayObject* NewArray(MemberType elementType);
  // One member-less system object per name for the whole graph (such as the default key
  // comparer that every dictionary of a key type shares).
  ClassObject* SharedSystemObject(const std::string& name);

  const Value& Root() const { return root_; }
  void SetRoot(Value root) { root_ = std::move(root); }

  std::size_t ObjectCount() const { return classes_.size(); }
  std::size_t ArrayCount() const { return arrays_.size(); }

 private:
  std::deque<ClassObject> classes_;
  std::deque<ArrayObject> arrays_;
  std::map<std::string, ClassObject*, std::less<>> shared_;
  Value root_;
};

}  // namespace engine::serial
