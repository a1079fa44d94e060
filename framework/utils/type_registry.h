#pragma once
// Types that can be found by their full name at run time ("Halden.StyleType"): the
// enumerations and records that register themselves here, with their named constants or
// public fields. C++ has no reflection of its own, so what is listed is what was declared.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/utils/enum_traits.h"

namespace Halden {

struct FieldInfo {
  std::string Name;
  std::string TypeText;      // the field type as written, "float"
  std::string TypeFullName;  // the field type's full name, "System.Single" style or ours
};

struct TypeInfo {
  std::string FullName;  // namespace-qualified with '.', "Halden.StyleType"
  bool IsEnum = false;
  // Named constants in declaration order.
  std::vector<std::pair<std::string, int32_t>> EnumConstants;
  // Public fields in declaration order.
  std::vector<FieldInfo> Fields;

  std::string Name() const;  // the part after the last '.'
};

class TypeRegistry {
 public:
  // Adds the type, or replaces the one of the same full name.
  static void Register(TypeInfo type);
  // Registers an enumeration from its EnumTraits table.
  template <typename E>
  static void RegisterEnum() {
    TypeInfo type;
    type.FullName = std::string(EnumTraits<E>::kName);
    type.IsEnum = true;
    for (const auto& e : EnumTraits<E>::kEntries)
      type.EnumConstants.emplace_back(std::string(e.name), EnumValue(e.value));
    Register(std::move(type));
  }
  // A copy of the type of that exact full name, or false.
  static bool Find(std::string_view fullName, TypeInfo& out);
  static bool Has(std::string_view fullName);
};

}  // namespace Halden
