#include "engine/serial/type_names.h"

namespace engine::serial {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Primitive types that have a system name, in enumeration order.
constexpr PrimitiveType kNamedPrimitives[] = {
    PrimitiveType::Boolean, PrimitiveType::Byte,     PrimitiveType::Char,
    PrimitiveType::Decimal, PrimitiveType::Double,   PrimitiveType::Int16,
    PrimitiveType::Int32,   PrimitiveType::Int64,    PrimitiveType::SByte,
    PrimitiveType::Single,  PrimitiveType::TimeSpan, PrimitiveType::DateTime,
    PrimitiveType::UInt16,  PrimitiveType::UInt32,   PrimitiveType::UInt64,
};

std::optional<PrimitiveType> PrimitiveOfSystemName(std::string_view name) {
  for (PrimitiveType t : kNamedPrimitives) {
    if (name == SystemPrimitiveName(t)) return t;
  }
  return std::nullopt;
}

}  // namespace

std::string_view LibrarySimpleName(std::string_view library) {
  const auto comma = library.find(',');
  return Trim(comma == std::string_view::npos ? library : library.substr(0, comma));
}

bool IsCoreLibrary(std::string_view library) {
  return LibrarySimpleName(library) == kCoreLibraryName;
}

QualifiedName SplitQualifiedName(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      return {std::string(Trim(text.substr(0, i))), std::string(Trim(text.substr(i + 1)))};
    }
  }
  return {std::string(Trim(text)), {}};
}

std::optional<GenericName> ParseGenericName(std::string_view name) {
  GenericName out;
  const auto open = name.find('[');
  if (open == std::string_view::npos) {
    if (name.find(']') != std::string_view::npos) return std::nullopt;
    out.base = std::string(name);
    return out;
  }
  out.base = std::string(name.substr(0, open));
  if (out.base.empty()) return std::nullopt;
  std::string_view rest = name.substr(open);
  if (rest.size() >= 2 && rest[1] == '[') {
    // Arguments: "[[...],[...]]", each argument bracketed.
    std::size_t i = 1;
    for (;;) {
      if (i >= rest.size() || rest[i] != '[') return std::nullopt;
      const std::size_t start = i + 1;
      int depth = 1;
      ++i;
      while (i < rest.size() && depth > 0) {
        if (rest[i] == '[') ++depth;
        if (rest[i] == ']') --depth;
        ++i;
      }
      if (depth != 0) return std::nullopt;
      out.arguments.emplace_back(rest.substr(start, i - 1 - start));
      if (i >= rest.size()) return std::nullopt;
      if (rest[i] == ',') {
        ++i;
        continue;
      }
      if (rest[i] != ']') return std::nullopt;
      ++i;
      break;
    }
    rest = rest.substr(i);
  }
  if (rest == "[]") {
    out.array = true;
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  return out;
}

std::string SystemPrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Null:
    case PrimitiveType::String:
      return {};
    default:
      break;
  }
  const std::string name = PrimitiveName(type);
  if (name.rfind("primitive type", 0) == 0) return {};
  return "System." + name;
}

std::optional<MemberType> MemberTypeOfQualifiedName(std::string_view text) {
  QualifiedName q = SplitQualifiedName(text);
  if (q.name.empty() || q.library.empty()) return std::nullopt;
  if (!IsCoreLibrary(q.library)) return MemberType::Class(std::move(q.name), std::move(q.library));
  std::string_view name = q.name;
  const bool array = name.size() > 2 && name.substr(name.size() - 2) == "[]";
  const std::string_view element = array ? name.substr(0, name.size() - 2) : name;
  if (element == "System.String") return array ? MemberType::StringArray() : MemberType::String();
  if (element == "System.Object") return array ? MemberType::ObjectArray() : MemberType::Object();
  if (auto p = PrimitiveOfSystemName(element)) {
    return array ? MemberType::PrimitiveArray(*p) : MemberType::Primitive(*p);
  }
  return MemberType::SystemClass(std::move(q.name));
}

std::string QualifiedNameOf(const MemberType& type) {
  const std::string core = ", " + std::string(kCoreLibrary);
  switch (type.kind) {
    case BinaryType::Primitive: return SystemPrimitiveName(type.primitive) + core;
    case BinaryType::String: return "System.String" + core;
    case BinaryType::Object: return "System.Object" + core;
    case BinaryType::SystemClass: return type.className + core;
    case BinaryType::Class: return type.className + ", " + type.library;
    case BinaryType::ObjectArray: return "System.Object[]" + core;
    case BinaryType::StringArray: return "System.String[]" + core;
    case BinaryType::PrimitiveArray: return SystemPrimitiveName(type.primitive) + "[]" + core;
  }
  return {};
}

std::string MakeGenericName(std::string_view base, const std::vector<MemberType>& arguments) {
  std::string out(base);
  out += '[';
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) out += ',';
    out += '[';
    out += QualifiedNameOf(arguments[i]);
    out += ']';
  }
  out += ']';
  return out;
}

}  // namespace engine::serial
