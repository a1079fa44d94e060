#pragma once
// The argument map of the page-script calls: entries written in the order they were added, and
// an answer's members read back as boxed values (a JSON integer as int64_t, another number as
// double, a boolean as bool, a string as std::string, null as an absent value), for
// Extension::ToXLong and ToXBool.

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"
#include "platform/minigame_audio/h5_audio_types.h"

namespace Orvex {

class XJsonObject {
 public:
  XJsonObject() = default;

  void Add(std::string_view key, std::string_view text);
  void Add(std::string_view key, bool value);
  void Add(std::string_view key, int64_t value);
  void Add(std::string_view key, double value);
  // An absent list is written as null.
  void Add(std::string_view key, const std::optional<std::vector<std::string>>& texts);
  void Add(std::string_view key, const std::optional<std::vector<H5AudioPrepareData>>& items);

  std::string ToJson() const;
  // JsonReadError (platform/sdk/x_json.h) when the text is not JSON; H5AudioError when it is
  // not an object.
  static XJsonObject FromJson(std::string_view json);

  bool Has(std::string_view key) const;
  // The member's boxed value; H5AudioError when there is no such member.
  std::any Get(std::string_view key) const;

 private:
  engine::OrderedJson json_ = engine::OrderedJson::object();
};

}  // namespace Orvex
