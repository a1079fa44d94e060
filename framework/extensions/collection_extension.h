#pragma once
// List, queue and loosely typed dictionary helpers.

#include <any>
#include <cstdint>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/log.h"
#include "engine/math/random.h"
#include "framework/services/conversion.h"
#include "framework/utils/framework_texts.h"

namespace Halden {

class ListExtension {
 public:
  template <typename T>
  static std::queue<T> ToQueue(const std::vector<T>& list) {
    std::queue<T> queue;
    for (const auto& item : list) queue.push(item);
    return queue;
  }
  // In place, from the end, with the engine's shared random generator: one draw per item
  // after the first.
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    Shuffle(list, engine::Random::Shared());
  }
  template <typename T>
  static void Shuffle(std::vector<T>& list, engine::Random& random) {
    size_t n = list.size();
    while (n > 1) {
      const auto k = static_cast<size_t>(random.Range(0, static_cast<int>(n)));
      --n;
      Swap(list, k, n);
    }
  }
  template <typename T>
  static void Swap(std::vector<T>& list, size_t left, size_t right) {
    using std::swap;
    swap(list.at(left), list.at(right));
  }
};

class QueueExtension {
 public:
  // A new queue with the same items in the same order.
  template <typename T>
  static std::queue<T> Clone(const std::queue<T>& queue) {
    return queue;
  }
};

// Reads remote-configuration style dictionaries (text keys, values of any kind). A key that
// is absent or whose value has no text leaves the target as it is; so does a number that does
// not parse (it is logged as ignored). Each applied key is logged. Returns whether the target
// was set.
class DictionaryExtension {
 public:
  template <typename Map>
  static bool TryParse(const Map& dic, const std::string& key, int32_t& target) {
    return Apply(dic, key, [&](const std::any& value) -> bool {
      auto v = Extension::ToXInt(value);
      if (v) target = *v;
      return v.has_value();
    });
  }
  template <typename Map>
  static bool TryParse(const Map& dic, const std::string& key, double& target) {
    return Apply(dic, key, [&](const std::any& value) -> bool {
      auto v = Extension::ToXDouble(value);
      if (v) target = *v;
      return v.has_value();
    });
  }
  template <typename Map>
  static bool TryParse(const Map& dic, const std::string& key, float& target) {
    return Apply(dic, key, [&](const std::any& value) -> bool {
      auto v = Extension::ToXDouble(value);
      if (v) target = static_cast<float>(*v);
      return v.has_value();
    });
  }
  template <typename Map>
  static bool TryParse(const Map& dic, const std::string& key, std::string& target) {
    return Apply(dic, key, [&](const std::any& value) -> bool {
      target = *Extension::TextOf(value);
      return true;
    });
  }

 private:
  template <typename Map, typename Convert>
  static bool Apply(const Map& dic, const std::string& key, Convert&& convert) {
    auto it = dic.find(key);
    if (it == dic.end()) return false;
    const auto text = Extension::TextOf(it->second);
    if (!text || text->empty()) return false;
    if (!convert(it->second)) {
      engine::Log::Warning(FrameworkTexts::kRemoteValueIgnored, key);
      return false;
    }
    engine::Log::Info(FrameworkTexts::kRemoteValueApplied, key);
    return true;
  }
};

}  // namespace Halden
