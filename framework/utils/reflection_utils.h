#pragma once
// Enumeration constants, field lists and copies of object graphs, for tools and diagnostics.
// Enumerations are known through their EnumTraits tables; types found by name must be in
// the TypeRegistry.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/singleton/errors.h"
#include "framework/utils/enum_traits.h"
#include "framework/utils/type_registry.h"

namespace engine {
class SceneObject;
}

namespace Halden {

// Types whose objects a deep copy shares instead of copying (scene objects live in the engine).
template <typename T>
struct DeepCopyShares : std::bool_constant<std::is_base_of_v<engine::SceneObject, T>> {};

class ReflectionUtils {
 public:
  ReflectionUtils() = default;

  // Values of the named constants, in declaration order.
  static std::vector<int32_t> GetEnumValues(const TypeInfo& type);
  // ArgumentError when no enumeration of that name is registered.
  static std::vector<int32_t> GetEnumValues(const std::string& type);
  template <typename T>
  static std::vector<int32_t> GetEnumValues() {
    return GetEnumValues(InfoOf<T>());
  }

  // Each constant's value rendered as its name (the first name of a value shared by two).
  static std::vector<std::string> GetEnumNames(const TypeInfo& type);
  static std::vector<std::string> GetEnumNames(const std::string& typeName);
  template <typename T>
  static std::vector<std::string> GetEnumNames() {
    return GetEnumNames(InfoOf<T>());
  }

  // Name to value; ArgumentError when two constants share a value.
  static std::map<std::string, int32_t> GetEnumNamesValues(const TypeInfo& type);
  static std::map<std::string, int32_t> GetEnumNamesValues(const std::string& className);
  template <typename T>
  static std::map<std::string, int32_t> GetEnumNamesValues() {
    return GetEnumNamesValues(InfoOf<T>());
  }

  static std::vector<FieldInfo> GetFields(const TypeInfo& type) { return type.Fields; }
  static bool HasField(const TypeInfo& type, const std::string& fieldName);
  // Logs three lines per field (name, type text, type full name), then the field list.
  static void GetMember(const TypeInfo& type);

  // A copy of the object graph: values are copied, shared kinds (scene objects) are the same
  // object; ArgumentError without an object.
  template <typename T>
  static std::shared_ptr<T> DeepCopy(const std::shared_ptr<T>& obj) {
    if (!obj) throw ArgumentError("obj");
    if constexpr (DeepCopyShares<T>::value) {
      return obj;
    } else {
      static_assert(std::is_copy_constructible_v<T>, "DeepCopy needs a copyable type");
      return std::make_shared<T>(*obj);
    }
  }

  template <typename T>
  static TypeInfo InfoOf() {
    static_assert(std::is_enum_v<T>, "only enumerations describe themselves");
    TypeInfo type;
    type.FullName = std::string(EnumTraits<T>::kName);
    type.IsEnum = true;
    for (const auto& e : EnumTraits<T>::kEntries)
      type.EnumConstants.emplace_back(std::string(e.name), EnumValue(e.value));
    return type;
  }
};

}  // namespace Halden
