#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// Readable name of a type: "Korvane::TimerManager".
std::string DemangledName(const std::type_info& type);
// The name without its namespaces or template arguments' namespaces cut: "TimerManager".
std::string SimpleTypeName(const std::type_info& type);

template <typename T>
std::string TypeName() { return DemangledName(typeid(T)); }
template <typename T>
std::string SimpleTypeName() { return SimpleTypeName(typeid(T)); }

}  // namespace engine
