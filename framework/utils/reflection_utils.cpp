/*
 * Answers questions about enumerations and fields from TypeInfo descriptions. The overloads taking
 * a name resolve it through FindEnum and then share the TypeInfo versions, so both give the same
 * results and differ only in the lookup error.
 */
#include "framework/utils/reflection_utils.h"

#include "engine/io/log.h"
#include "framework/singleton/errors.h"
#include "framework/utils/framework_texts.h"

namespace Halden {
namespace {
TypeInfo FindEnum(const std::string& name) {
  TypeInfo type;
  // A registered type that is not an enumeration is refused like an unknown name.
  if (!TypeRegistry::Find(name, type) || !type.IsEnum)
    throw ArgumentError("no enumeration named \"" + name + "\"");
  return type;
}

// A value's name as the enumeration renders it: the first constant holding it.
std::string NameOf(const TypeInfo& type, int32_t value) {
  // With constants A = 1 and B = 1 the value 1 always reads as "A". Callers here pass values from
  // the same table, so the decimal fallback does not arise for them.
  for (const auto& [name, v] : type.EnumConstants)
    if (v == value) return name;
  return std::to_string(value);
}
}  // namespace

std::vector<int32_t> ReflectionUtils::GetEnumValues(const TypeInfo& type) {
  std::vector<int32_t> values;
  for (const auto& c : type.EnumConstants) values.push_back(c.second);
  return values;
}
std::vector<int32_t> ReflectionUtils::GetEnumValues(const std::string& type) {
  return GetEnumValues(FindEnum(type));
}

std::vector<std::string> ReflectionUtils::GetEnumNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const auto& c : type.EnumConstants) names.push_back(NameOf(type, c.second));
  return names;
}
std::vector<std::string> ReflectionUtils::GetEnumNames(const std::string& typeName) {
  return GetEnumNames(FindEnum(typeName));
}

std::map<std::string, int32_t> ReflectionUtils::GetEnumNamesValues(const TypeInfo& type) {
  std::map<std::string, int32_t> out;
  for (const auto& c : type.EnumConstants) {
    const std::string name = NameOf(type, c.second);
    // Two constants sharing a value render to the same name, so the second insertion fails and
    // throws. The map orders entries by name, not by declaration.
    if (!out.emplace(name, c.second).second)
      throw ArgumentError("an item with the same key has already been added: " + name);
  }
  return out;
}
std::map<std::string, int32_t> ReflectionUtils::GetEnumNamesValues(const std::string& className) {
  return GetEnumNamesValues(FindEnum(className));
}

bool ReflectionUtils::HasField(const TypeInfo& type, const std::string& fieldName) {
  for (const auto& f : type.Fields)
    if (f.Name == fieldName) return true;
  return false;
}

void ReflectionUtils::GetMember(const TypeInfo& type) {
  std::string list;
  for (const auto& f : type.Fields) {
    engine::Log::Info(FrameworkTexts::kMemberNamePrefix, f.Name);
    engine::Log::Info(FrameworkTexts::kMemberTypePrefix, f.TypeText);
    engine::Log::Info(f.TypeFullName);
    // The separator goes in front of each name but the first; a type without fields logs "[]".
    list += list.empty() ? f.Name : ", " + f.Name;
  }
  engine::Log::Info(type.FullName, " fields: [", list, "]");
}

}  // namespace Halden
