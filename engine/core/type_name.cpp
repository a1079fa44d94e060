/*
 * Turns compiler type names into readable ones, in full or cut to the bare class name.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it must be released with free.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string SimpleTypeName(const std::type_info& type) {
  std::string full = DemangledName(type);
  // Cut at the first template bracket, then keep what follows the last "::".
  const auto bracket = full.find('<');
  // Cutting first matters: "a::B<c::D>" gives "B", while searching the whole name would give "D>".
  std::string head = bracket == std::string::npos ? full : full.substr(0, bracket);
  const auto colon = head.rfind("::");
  return colon == std::string::npos ? head : head.substr(colon + 2);
}

}  // namespace engine
