#include "engine/serial/value.h"

#include <bit>
#include <utility>

namespace engine::serial {

// ---- MemberType ----

MemberType MemberType::Primitive(PrimitiveType type) {
  MemberType t;
  t.kind = BinaryType::Primitive;
  t.primitive = type;
  return t;
}

MemberType MemberType::String() {
  MemberType t;
  t.kind = BinaryType::String;
  return t;
}

MemberType MemberType::Object() { return MemberType{}; }

MemberType MemberType::SystemClass(std::string name) {
  MemberType t;
  t.kind = BinaryType::SystemClass;
  t.className = std::move(name);
  return t;
}

MemberType MemberType::Class(std::string name, std::string library) {
  MemberType t;
  t.kind = BinaryType::Class;
  t.className = std::move(name);
  t.library = std::move(library);
  return t;
}

MemberType MemberType::ObjectArray() {
  MemberType t;
  t.kind = BinaryType::ObjectArray;
  return t;
}

MemberType MemberType::StringArray() {
  MemberType t;
  t.kind = BinaryType::StringArray;
  return t;
}

MemberType MemberType::PrimitiveArray(PrimitiveType type) {
  MemberType t;
  t.kind = BinaryType::PrimitiveArray;
  t.primitive = type;
  return t;
}

std::string MemberType::Describe() const {
  switch (kind) {
    case BinaryType::Primitive: return PrimitiveName(primitive);
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "system class " + className;
    case BinaryType::Class: return "class " + className + " (" + library + ")";
    case BinaryType::ObjectArray: return "Object[]";
    case BinaryType::StringArray: return "String[]";
    case BinaryType::PrimitiveArray: return PrimitiveName(primitive) + "[]";
  }
  return "binary type " + std::to_string(static_cast<unsigned>(kind));
}

MemberType ArrayTypeOf(const MemberType& elementType) {
  switch (elementType.kind) {
    case BinaryType::Primitive: return MemberType::PrimitiveArray(elementType.primitive);
    case BinaryType::String: return MemberType::StringArray();
    case BinaryType::Object: return MemberType::ObjectArray();
    case BinaryType::SystemClass: return MemberType::SystemClass(elementType.className + "[]");
    case BinaryType::Class:
      return MemberType::Class(elementType.className + "[]", elementType.library);
    default:
      throw SerialError("arrays of arrays are not supported");
  }
}

// ---- Value ----

Value::Value(ClassObject* object) {
  if (object) v_ = object;
}

Value::Value(ArrayObject* array) {
  if (array) v_ = array;
}

Value Value::FromBits(PrimitiveType type, std::uint64_t bits) {
  const std::size_t size = PrimitiveSize(type);
  if (size == 0) throw SerialError("not a fixed-size primitive type: " + PrimitiveName(type));
  if (type == PrimitiveType::Boolean) {
    bits = (bits & 0xFFu) != 0 ? 1 : 0;
  } else if (size < 8) {
    bits &= (std::uint64_t{1} << (size * 8)) - 1;
  }
  Value v;
  v.v_ = Prim{type, bits};
  return v;
}

Value Value::Boolean(bool v) { return FromBits(PrimitiveType::Boolean, v ? 1 : 0); }
Value Value::Byte(std::uint8_t v) { return FromBits(PrimitiveType::Byte, v); }
Value Value::SByte(std::int8_t v) {
  return FromBits(PrimitiveType::SByte, static_cast<std::uint8_t>(v));
}
Value Value::Int16(std::int16_t v) {
  return FromBits(PrimitiveType::Int16, static_cast<std::uint16_t>(v));
}
Value Value::UInt16(std::uint16_t v) { return FromBits(PrimitiveType::UInt16, v); }
Value Value::Int32(std::int32_t v) {
  return FromBits(PrimitiveType::Int32, static_cast<std::uint32_t>(v));
}
Value Value::UInt32(std::uint32_t v) { return FromBits(PrimitiveType::UInt32, v); }
Value Value::Int64(std::int64_t v) {
  return FromBits(PrimitiveType::Int64, static_cast<std::uint64_t>(v));
}
Value Value::UInt64(std::uint64_t v) { return FromBits(PrimitiveType::UInt64, v); }
Value Value::Single(float v) { return FromBits(PrimitiveType::Single, std::bit_cast<std::uint32_t>(v)); }
Value Value::Double(double v) { return FromBits(PrimitiveType::Double, std::bit_cast<std::uint64_t>(v)); }
Value Value::TimeSpan(std::int64_t ticks) {
  return FromBits(PrimitiveType::TimeSpan, static_cast<std::uint64_t>(ticks));
}
Value Value::DateTime(std::uint64_t raw) { return FromBits(PrimitiveType::DateTime, raw); }

Value Value::String(std::string text) {
  Value v;
  v.v_ = std::shared_ptr<const std::string>(std::make_shared<std::string>(std::move(text)));
  return v;
}

Value Value::String(std::shared_ptr<const std::string> text) {
  Value v;
  if (text) v.v_ = std::move(text);
  return v;
}

ValueKind Value::Kind() const {
  switch (v_.index()) {
    case 1: return ValueKind::Primitive;
    case 2: return ValueKind::String;
    case 3: return ValueKind::Object;
    case 4: return ValueKind::Array;
    default: return ValueKind::Null;
  }
}

bool Value::IsPrimitive(PrimitiveType type) const {
  const auto* p = std::get_if<Prim>(&v_);
  return p && p->type == type;
}

PrimitiveType Value::Primitive() const {
  const auto* p = std::get_if<Prim>(&v_);
  if (!p) throw SerialError("expected a primitive, found " + Describe());
  return p->type;
}

std::uint64_t Value::Bits() const {
  const auto* p = std::get_if<Prim>(&v_);
  if (!p) throw SerialError("expected a primitive, found " + Describe());
  return p->bits;
}

namespace {
std::uint64_t BitsOf(const Value& v, PrimitiveType type) {
  if (!v.IsPrimitive(type)) {
    throw SerialError("expected " + PrimitiveName(type) + ", found " + v.Describe());
  }
  return v.Bits();
}
}  // namespace

bool Value::AsBoolean() const { return BitsOf(*this, PrimitiveType::Boolean) != 0; }
std::uint8_t Value::AsByte() const {
  return static_cast<std::uint8_t>(BitsOf(*this, PrimitiveType::Byte));
}
std::int8_t Value::AsSByte() const {
  return static_cast<std::int8_t>(BitsOf(*this, PrimitiveType::SByte));
}
std::int16_t Value::AsInt16() const {
  return static_cast<std::int16_t>(BitsOf(*this, PrimitiveType::Int16));
}
std::uint16_t Value::AsUInt16() const {
  return static_cast<std::uint16_t>(BitsOf(*this, PrimitiveType::UInt16));
}
std::int32_t Value::AsInt32() const {
  return static_cast<std::int32_t>(BitsOf(*this, PrimitiveType::Int32));
}
std::uint32_t Value::AsUInt32() const {
  return static_cast<std::uint32_t>(BitsOf(*this, PrimitiveType::UInt32));
}
std::int64_t Value::AsInt64() const {
  return static_cast<std::int64_t>(BitsOf(*this, PrimitiveType::Int64));
}
std::uint64_t Value::AsUInt64() const { return BitsOf(*this, PrimitiveType::UInt64); }
float Value::AsSingle() const {
  return std::bit_cast<float>(static_cast<std::uint32_t>(BitsOf(*this, PrimitiveType::Single)));
}
double Value::AsDouble() const { return std::bit_cast<double>(BitsOf(*this, PrimitiveType::Double)); }

const std::string& Value::AsString() const { return *SharedString(); }

const std::shared_ptr<const std::string>& Value::SharedString() const {
  const auto* s = std::get_if<std::shared_ptr<const std::string>>(&v_);
  if (!s) throw SerialError("expected a string, found " + Describe());
  return *s;
}

ClassObject& Value::AsObject() const {
  const auto* o = std::get_if<ClassObject*>(&v_);
  if (!o) throw SerialError("expected a class object, found " + Describe());
  return **o;
}

ArrayObject& Value::AsArray() const {
  const auto* a = std::get_if<ArrayObject*>(&v_);
  if (!a) throw SerialError("expected an array, found " + Describe());
  return **a;
}

std::string Value::Describe() const {
  switch (Kind()) {
    case ValueKind::Null: return "null";
    case ValueKind::Primitive: {
      const Prim& p = std::get<Prim>(v_);
      return PrimitiveName(p.type);
    }
    case ValueKind::String: return "a string";
    case ValueKind::Object: return "an object of class " + std::get<ClassObject*>(v_)->Name();
    case ValueKind::Array:
      return "an array of " + std::get<ArrayObject*>(v_)->ElementType().Describe();
  }
  return "?";
}

bool operator==(const Value& a, const Value& b) {
  if (a.v_.index() != b.v_.index()) return false;
  switch (a.Kind()) {
    case ValueKind::Null: return true;
    case ValueKind::Primitive: {
      const auto& pa = std::get<Value::Prim>(a.v_);
      const auto& pb = std::get<Value::Prim>(b.v_);
      return pa.type == pb.type && pa.bits == pb.bits;
    }
    case ValueKind::String: return a.AsString() == b.AsString();
    case ValueKind::Object: return std::get<ClassObject*>(a.v_) == std::get<ClassObject*>(b.v_);
    case ValueKind::Array: return std::get<ArrayObject*>(a.v_) == std::get<ArrayObject*>(b.v_);
  }
  return false;
}

bool Fits(const MemberType& type, const Value& value) {
  const ValueKind kind = value.Kind();
  switch (type.kind) {
    case BinaryType::Primitive:
      return value.IsPrimitive(type.primitive);
    case BinaryType::String:
      return kind == ValueKind::Null || kind == ValueKind::String;
    case BinaryType::Object:
      return true;
    case BinaryType::SystemClass:
    case BinaryType::Class:
      return kind == ValueKind::Null || kind == ValueKind::Object || kind == ValueKind::Array;
    case BinaryType::ObjectArray:
      return kind == ValueKind::Null ||
             (kind == ValueKind::Array && value.AsArray().ElementType().kind == BinaryType::Object);
    case BinaryType::StringArray:
      return kind == ValueKind::Null ||
             (kind == ValueKind::Array && value.AsArray().ElementType().kind == BinaryType::String);
    case BinaryType::PrimitiveArray:
      if (kind == ValueKind::Null) return true;
      if (kind != ValueKind::Array) return false;
      return value.AsArray().ElementType() == MemberType::Primitive(type.primitive);
  }
  return false;
}

// ---- ClassLayout and ClassObject ----

std::ptrdiff_t ClassLayout::IndexOf(std::string_view member) const {
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].name == member) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

namespace {
Value DefaultFor(const MemberType& type) {
  if (type.kind == BinaryType::Primitive && PrimitiveSize(type.primitive) > 0) {
    return Value::FromBits(type.primitive, 0);
  }
  return {};
}
}  // namespace

ClassObject::ClassObject(std::shared_ptr<const ClassLayout> layout) : layout_(std::move(layout)) {
  if (!layout_) {
    layout_ = std::make_shared<ClassLayout>();
    ownsLayout_ = true;
  }
  values_.reserve(layout_->members.size());
  for (const MemberInfo& m : layout_->members) values_.push_back(DefaultFor(m.type));
}

std::string ClassObject::Where(std::string_view member) const {
  return "member " + std::string(member) + " of class " + layout_->name;
}

std::size_t ClassObject::IndexOrThrow(std::string_view member) const {
  const std::ptrdiff_t i = layout_->IndexOf(member);
  if (i < 0) throw SerialError("class " + layout_->name + " has no member " + std::string(member));
  return static_cast<std::size_t>(i);
}

void ClassObject::SetValueAt(std::size_t index, Value value) {
  const MemberInfo& m = layout_->members.at(index);
  if (!Fits(m.type, value)) {
    throw SerialError(Where(m.name) + " is declared " + m.type.Describe() + " and cannot hold " +
                      value.Describe());
  }
  values_[index] = std::move(value);
}

const Value& ClassObject::Get(std::string_view member) const {
  return values_[IndexOrThrow(member)];
}

void ClassObject::Set(std::string_view member, Value value) {
  SetValueAt(IndexOrThrow(member), std::move(value));
}

ClassObject& ClassObject::Add(std::string member, MemberType type, Value value) {
  if (layout_->IndexOf(member) >= 0) throw SerialError(Where(member) + " is already present");
  if (!Fits(type, value)) {
    throw SerialError(Where(member) + " is declared " + type.Describe() + " and cannot hold " +
                      value.Describe());
  }
  // A layout shared with other objects is copied first, so that only this object changes.
  if (!ownsLayout_ || layout_.use_count() > 1) {
    layout_ = std::make_shared<ClassLayout>(*layout_);
    ownsLayout_ = true;
  }
  // Made by make_shared<ClassLayout> above or in Graph::NewClass, so not a const object.
  auto& own = const_cast<ClassLayout&>(*layout_);
  own.members.push_back(MemberInfo{std::move(member), std::move(type)});
  values_.push_back(std::move(value));
  return *this;
}

ClassObject& ClassObject::Add(std::string member, Value value) {
  MemberType type;
  switch (value.Kind()) {
    case ValueKind::Null:
      throw SerialError(Where(member) + ": a null value needs a declared type");
    case ValueKind::Primitive: type = MemberType::Primitive(value.Primitive()); break;
    case ValueKind::String: type = MemberType::String(); break;
    case ValueKind::Object: {
      const ClassObject& o = value.AsObject();
      type = o.IsSystemClass() ? MemberType::SystemClass(o.Name())
                               : MemberType::Class(o.Name(), o.Library());
      break;
    }
    case ValueKind::Array: type = ArrayTypeOf(value.AsArray().ElementType()); break;
  }
  return Add(std::move(member), std::move(type), std::move(value));
}

namespace {
template <typename F>
auto Typed(const ClassObject& o, std::string_view member, F read) {
  const Value& v = o.Get(member);
  try {
    return read(v);
  } catch (const SerialError& e) {
    throw SerialError("member " + std::string(member) + " of class " + o.Name() + ": " + e.what());
  }
}
}  // namespace

bool ClassObject::GetBoolean(std::string_view member) const {
  return Typed(*this, member, [](const Value& v) { return v.AsBoolean(); });
}
std::int32_t ClassObject::GetInt32(std::string_view member) const {
  return Typed(*this, member, [](const Value& v) { return v.AsInt32(); });
}
std::int64_t ClassObject::GetInt64(std::string_view member) const {
  return Typed(*this, member, [](const Value& v) { return v.AsInt64(); });
}
float ClassObject::GetSingle(std::string_view member) const {
  return Typed(*this, member, [](const Value& v) { return v.AsSingle(); });
}
double ClassObject::GetDouble(std::string_view member) const {
  return Typed(*this, member, [](const Value& v) { return v.AsDouble(); });
}
const std::string& ClassObject::GetString(std::string_view member) const {
  return *Typed(*this, member, [](const Value& v) { return &v.AsString(); });
}
ClassObject* ClassObject::GetObject(std::string_view member) const {
  return Typed(*this, member,
               [](const Value& v) { return v.IsNull() ? nullptr : &v.AsObject(); });
}
ArrayObject* ClassObject::GetArray(std::string_view member) const {
  return Typed(*this, member, [](const Value& v) { return v.IsNull() ? nullptr : &v.AsArray(); });
}

// ---- ArrayObject ----

ArrayObject::ArrayObject(MemberType elementType) : elementType_(std::move(elementType)) {
  switch (elementType_.kind) {
    case BinaryType::Primitive:
      if (PrimitiveSize(elementType_.primitive) == 0) {
        throw SerialError("arrays of " + PrimitiveName(elementType_.primitive) +
                          " are not supported");
      }
      break;
    case BinaryType::String:
    case BinaryType::Object:
    case BinaryType::SystemClass:
    case BinaryType::Class:
      break;
    default:
      throw SerialError("arrays of arrays are not supported");
  }
}

void ArrayObject::Push(Value value) {
  if (!Fits(elementType_, value)) {
    throw SerialError("an array of " + elementType_.Describe() + " cannot hold " +
                      value.Describe());
  }
  elements_.push_back(std::move(value));
}

void ArrayObject::Set(std::size_t index, Value value) {
  if (!Fits(elementType_, value)) {
    throw SerialError("an array of " + elementType_.Describe() + " cannot hold " +
                      value.Describe());
  }
  elements_.at(index) = std::move(value);
}

// ---- Graph ----

ClassObject* Graph::NewClass(std::string library, std::string name) {
  auto layout = std::make_shared<ClassLayout>();
  layout->library = std::move(library);
  layout->name = std::move(name);
  ClassObject* o = NewClass(std::shared_ptr<const ClassLayout>(std::move(layout)));
  o->ownsLayout_ = true;
  return o;
}

ClassObject* Graph::NewClass(std::shared_ptr<const ClassLayout> layout) {
  return &classes_.emplace_back(std::move(layout));
}

ArrayObject* Graph::NewArray(MemberType elementType) {
  return &arrays_.emplace_back(std::move(elementType));
}

ClassObject* Graph::SharedSystemObject(const std::string& name) {
  auto it = shared_.find(name);
  if (it != shared_.end()) return it->second;
  ClassObject* o = NewClass(std::string{}, name);
  shared_.emplace(name, o);
  return o;
}

}  // namespace engine::serial
