#pragma once
// One log line from any number of values: numbers, booleans, enumeration values and texts as
// they are, records as their JSON text (anything nlohmann can write), joined by " | " after
// the prefix "[console] ", at information level.

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/io/json.h"
#include "engine/io/log.h"

namespace Korvane {

class ConsoleUtil {
 public:
  static constexpr std::string_view Separator = " | ";
  static constexpr std::string_view Prefix = "[console] ";

  template <typename... Items>
  static void Log(const Items&... items) {
    engine::Log::Info(Join(items...));
  }

  // The line Log writes (without the log's own decoration).
  template <typename... Items>
  static std::string Join(const Items&... items) {
    std::string line(Prefix);
    bool first = true;
    (Append(line, first, items), ...);
    return line;
  }

 private:
  template <typename Item>
  static void Append(std::string& line, bool& first, const Item& item) {
    if (!first) line.append(Separator);
    first = false;
    line.append(TextOf(item));
  }

  template <typename Item>
  static std::string TextOf(const Item& item) {
    using V = std::decay_t<Item>;
    if constexpr (std::is_same_v<V, std::nullptr_t>) {
      return {};
    } else if constexpr (std::is_same_v<V, bool>) {
      return item ? "True" : "False";
    } else if constexpr (std::is_enum_v<V>) {
      return std::to_string(static_cast<std::underlying_type_t<V>>(item));
    } else if constexpr (std::is_arithmetic_v<V>) {
      return engine::Json(item).dump();
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
      return std::string(std::string_view(item));
    } else if constexpr (std::is_pointer_v<V>) {
      return item ? TextOf(*item) : std::string();
    } else {
      // A record: its JSON text (a to_json of its own, or a JSON value).
      return engine::Json(item).dump();
    }
  }
};

}  // namespace Korvane
