#pragma once
// Run-time names of enumerations.
//
// An enumeration whose member names matter at run time (preference keys, lists of constants)
// declares one table of its members next to it by specialising EnumTraits:
//
//   template <> struct EnumTraits<StyleType> {
//     static constexpr std::string_view kName = "Halden.StyleType";
//     static constexpr EnumEntry<StyleType> kEntries[] = {{StyleType::Default, "Default"},
//                                                         {StyleType::Second, "Second"}};
//   };
//
// The table keeps declaration order; kName is the full name used to find the type by text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Halden {

template <typename E>
struct EnumEntry {
  E value;
  std::string_view name;
};

// Specialised per enumeration; the primary template is left undefined on purpose.
template <typename E>
struct EnumTraits;

template <typename E, typename = void>
struct HasEnumTraits : std::false_type {};
template <typename E>
struct HasEnumTraits<E, std::void_t<decltype(EnumTraits<E>::kEntries)>> : std::true_type {};

template <typename E>
constexpr int32_t EnumValue(E value) {
  return static_cast<int32_t>(static_cast<std::underlying_type_t<E>>(value));
}

// The member's name; a value without a member reads as its decimal number, as a value
// cast from an integer does when it is written out.
template <typename E>
std::string EnumToString(E value) {
  for (const auto& entry : EnumTraits<E>::kEntries)
    if (entry.value == value) return std::string(entry.name);
  return std::to_string(EnumValue(value));
}

// The member of that exact name, if any.
template <typename E>
std::optional<E> EnumParse(std::string_view name) {
  for (const auto& entry : EnumTraits<E>::kEntries)
    if (entry.name == name) return entry.value;
  return std::nullopt;
}

template <typename E>
constexpr bool EnumIsDefined(E value) {
  for (const auto& entry : EnumTraits<E>::kEntries)
    if (entry.value == value) return true;
  return false;
}

}  // namespace Halden
