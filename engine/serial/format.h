#pragma once
// The binary record format of serialised object graphs ([MS-NRBF]): the enumerations that
// appear in the bytes, and the error raised by the reader and the writer.
//
// A stream is a header record, then the records of the objects (classes with their member
// names and types, strings, arrays), the libraries that name where classes come from, and a
// closing end record. All integers are little-endian.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::serial {

// The first byte of every record.
enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// How a member (or an array's elements) is typed in a class record.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,  // a class of the platform's core library, named by its full name
  Class = 4,        // a class of a named library
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,  // signed 64-bit ticks
  DateTime = 13,  // 64 bits: ticks and the kind in the top two bits
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// The shape of a BinaryArray record; only Single (one dimension, lower bound 0) is handled.
enum class BinaryArrayType : std::uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Byte size of a fixed-size primitive; 0 for Char and Decimal (variable-width encodings,
// which the reader and the writer do not handle) and for the values that are not primitives.
std::size_t PrimitiveSize(PrimitiveType type);
// "Int32", "Boolean", ...; "primitive type N" for values outside the enumeration.
std::string PrimitiveName(PrimitiveType type);
std::string_view RecordName(std::uint8_t recordType);
std::string_view BinaryTypeName(BinaryType type);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// A set of primitive types (the reader accepts only the types its caller names).
class PrimitiveSet {
 public:
  PrimitiveSet() = default;
  PrimitiveSet(std::initializer_list<PrimitiveType> types);
  // Every fixed-size primitive: all but Char, Decimal, Null and String.
  static PrimitiveSet AllFixedSize();
  bool Has(PrimitiveType type) const;
  PrimitiveSet& Add(PrimitiveType type);

 private:
  std::uint32_t bits_ = 0;
};

// A stream that cannot be read, or a graph that cannot be written. For a stream, Offset()
// is the byte where the fault lies and the message starts with it.
class SerialError : public std::runtime_error {
 public:
  static constexpr std::size_t kNoOffset = std::numeric_limits<std::size_t>::max();
  explicit SerialError(const std::string& message, std::size_t offset = kNoOffset);
  std::size_t Offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// Nesting of records written inline inside one another (value types, inline arrays) that
// the reader accepts and the writer produces by default.
inline constexpr int kDefaultMaxDepth = 32;

}  // namespace engine::serial
