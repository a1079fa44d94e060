/*
 * Holds the small helpers that the reading code leans on: sizes and names for the codes found in a
 * stream, the UTF-8 check for its strings, a bit set of primitive types and the error with its
 * byte offset. The size function also acts as the test for which primitives are handled, and both
 * the bit set and the reader build on that. The name functions accept codes outside their
 * enumerations, so an error message can be made from any byte.
 */
#include "engine/serial/format.h"

namespace engine::serial {

std::size_t PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    // Zero means "not handled" and covers Char, Decimal, Null, String and undefined codes such as
    // 4. Callers test for it before they divide by the size.
    default:
      return 0;
  }
}

std::string PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  // Reached for codes without an enumerator, so a bad byte can still be named: code 4 gives
  // "primitive type 4".
  return "primitive type " + std::to_string(static_cast<unsigned>(type));
}

std::string_view RecordName(std::uint8_t recordType) {
  switch (static_cast<RecordType>(recordType)) {
    case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
    case RecordType::ClassWithId: return "ClassWithId";
    case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
    case RecordType::ClassWithMembers: return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString: return "BinaryObjectString";
    case RecordType::BinaryArray: return "BinaryArray";
    case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case RecordType::MemberReference: return "MemberReference";
    case RecordType::ObjectNull: return "ObjectNull";
    case RecordType::MessageEnd: return "MessageEnd";
    case RecordType::BinaryLibrary: return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject: return "ArraySingleObject";
    case RecordType::ArraySingleString: return "ArraySingleString";
    case RecordType::MethodCall: return "MethodCall";
    case RecordType::MethodReturn: return "MethodReturn";
  }
  // The reader compares against this exact text to recognise an undefined record type, for
  // instance 18, so the two must change together.
  return "unknown";
}

std::string_view BinaryTypeName(BinaryType type) {
  switch (type) {
    case BinaryType::Primitive: return "Primitive";
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass";
    case BinaryType::Class: return "Class";
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray";
  }
  return "unknown";
}

// Decodes each sequence and then checks the code point's range. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    // C0 and C1 could only start overlong two-byte forms, so leads begin at C2. Stray continuation
    // bytes and leads above F4 fall to the last branch.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07u;
    } else {
      return false;
    }
    // Must precede the loop, which reads len - 1 bytes past the lead. The subtraction cannot wrap
    // because i is below n.
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned cc = p[i + k];
      if ((cc & 0xC0u) != 0x80u) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = cp << 6 | (cc & 0x3Fu);
    }
    // Catches what the lead byte alone does not show: E0 80 80 decodes to 0 and is overlong, ED A0
    // 80 is the surrogate D800, and F4 90 80 80 is 0x110000.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

PrimitiveSet::PrimitiveSet(std::initializer_list<PrimitiveType> types) {
  for (PrimitiveType t : types) Add(t);
}

PrimitiveSet PrimitiveSet::AllFixedSize() {
  PrimitiveSet set;
  // Walks the codes from 1 to 18. The gap at 4 has size 0 and drops out like the other unhandled
  // codes.
  for (unsigned t = 1; t <= static_cast<unsigned>(PrimitiveType::String); ++t) {
    if (PrimitiveSize(static_cast<PrimitiveType>(t)) > 0) set.Add(static_cast<PrimitiveType>(t));
  }
  return set;
}

bool PrimitiveSet::Has(PrimitiveType type) const {
  const auto bit = static_cast<unsigned>(type);
  // The type code is the bit number, so Int32, code 8, is bit 0x100. Codes of 32 and above are
  // reported absent, since shifting a 32-bit value that far is undefined.
  return bit < 32 && (bits_ >> bit & 1u) != 0;
}

PrimitiveSet& PrimitiveSet::Add(PrimitiveType type) {
  const auto bit = static_cast<unsigned>(type);
  if (bit < 32) bits_ |= 1u << bit;
  return *this;
}

namespace {
std::string WithOffset(const std::string& message, std::size_t offset) {
  // Without an offset the text stays as given; with offset 17 it becomes "byte 17: " and the
  // message.
  if (offset == SerialError::kNoOffset) return message;
  return "byte " + std::to_string(offset) + ": " + message;
}
}  // namespace

// The prefix has to go in while the base is constructed, because the text of a runtime_error is
// fixed from then on.
SerialError::SerialError(const std::string& message, std::size_t offset)
    : std::runtime_error(WithOffset(message, offset)), offset_(offset) {}

}  // namespace engine::serial
