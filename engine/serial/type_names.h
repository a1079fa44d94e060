#pragma once
// Type names as the format writes them: full names of classes, assembly-qualified names
// ("Name, Library, Version=..., Culture=..., PublicKeyToken=...") and the generic names of
// the platform's collection classes ("Base`2[[Arg1, Lib],[Arg2, Lib]]").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/value.h"

namespace engine::serial {

// The platform's core library, as files written anew name it.
inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kCoreLibraryName = "mscorlib";

// The generic hash dictionary, its key/value pairs and the default key comparers.
inline constexpr std::string_view kDictionaryClass = "System.Collections.Generic.Dictionary`2";
inline constexpr std::string_view kKeyValuePairClass =
    "System.Collections.Generic.KeyValuePair`2";
inline constexpr std::string_view kGenericComparerClass =
    "System.Collections.Generic.GenericEqualityComparer`1";
inline constexpr std::string_view kObjectComparerClass =
    "System.Collections.Generic.ObjectEqualityComparer`1";

// The part of a library's full name before the first comma ("Game" of "Game, Version=...").
std::string_view LibrarySimpleName(std::string_view library);
// Whether a library names the platform's core library, whatever its version.
bool IsCoreLibrary(std::string_view library);

// "Name, Library..." split at the first comma outside brackets; no library gives "".
struct QualifiedName {
  std::string name;
  std::string library;
};
QualifiedName SplitQualifiedName(std::string_view text);

// A class name with its generic arguments taken apart: "Base`2[[A, L],[B, L]][]" gives the
// base "Base`2", the arguments "A, L" and "B, L", and array true. A name without arguments
// gives none. nullopt for brackets that do not parse (or a multi-dimensional array).
struct GenericName {
  std::string base;
  std::vector<std::string> arguments;  // assembly-qualified
  bool array = false;
};
std::optional<GenericName> ParseGenericName(std::string_view name);

// The member type that a type argument stands for: System.Int32 gives Primitive Int32,
// System.String String, System.Object Object, other core-library types SystemClass, types of
// other libraries Class; "[]" gives the array types. nullopt without a library.
std::optional<MemberType> MemberTypeOfQualifiedName(std::string_view text);
// The assembly-qualified name of a member type, the core library written as kCoreLibrary.
std::string QualifiedNameOf(const MemberType& type);
// "Base[[Arg1Qualified],[Arg2Qualified]]".
std::string MakeGenericName(std::string_view base, const std::vector<MemberType>& arguments);
// "System.Int32" of Int32 and so on; empty for a type with no system name.
std::string SystemPrimitiveName(PrimitiveType type);

}  // namespace engine::serial
