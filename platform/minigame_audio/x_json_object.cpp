/*
 * Builds the argument object of a page-script call and reads an answer back, both held in one
 * ordered JSON object, `json_`. The Add overloads fill it and ToJson writes it out; in the other
 * direction FromJson parses an answer into a new object, which Has and Get then query by member
 * name.
 */
#include "platform/minigame_audio/x_json_object.h"

#include "platform/sdk/x_json.h"

namespace Orvex {

// Adding a key again replaces its value. Text has to come as a string view or std::string: a bare
// char pointer converts to bool before it converts to std::string_view, so it would pick the next
// overload.
void XJsonObject::Add(std::string_view key, std::string_view text) { json_[std::string(key)] = std::string(text); }
void XJsonObject::Add(std::string_view key, bool value) { json_[std::string(key)] = value; }
void XJsonObject::Add(std::string_view key, int64_t value) { json_[std::string(key)] = value; }
void XJsonObject::Add(std::string_view key, double value) { json_[std::string(key)] = value; }

void XJsonObject::Add(std::string_view key, const std::optional<std::vector<std::string>>& texts) {
  if (!texts) {
    // A present but empty list skips this branch and is written as [].
    json_[std::string(key)] = nullptr;
    return;
  }
  engine::OrderedJson array = engine::OrderedJson::array();
  for (const std::string& t : *texts) array.push_back(t);
  json_[std::string(key)] = std::move(array);
}

void XJsonObject::Add(std::string_view key, const std::optional<std::vector<H5AudioPrepareData>>& items) {
  if (!items) {
    json_[std::string(key)] = nullptr;
    return;
  }
  engine::OrderedJson array = engine::OrderedJson::array();
  for (const H5AudioPrepareData& item : *items) {
    engine::OrderedJson element = engine::OrderedJson::object();
    element["url"] = item.url;
    element["isLong"] = item.isLong;
    array.push_back(std::move(element));
  }
  json_[std::string(key)] = std::move(array);
}

std::string XJsonObject::ToJson() const { return XJson::Dump(json_); }

XJsonObject XJsonObject::FromJson(std::string_view json) {
  const engine::Json document = XJson::Parse(json);
  if (!document.is_object()) throw H5AudioError("the page script's answer is not a JSON object");
  XJsonObject out;
  for (auto it = document.begin(); it != document.end(); ++it) out.json_[it.key()] = it.value();
  return out;
}

bool XJsonObject::Has(std::string_view key) const { return json_.contains(std::string(key)); }

std::any XJsonObject::Get(std::string_view key) const {
  auto it = json_.find(std::string(key));
  if (it == json_.end()) throw H5AudioError("the page script's answer has no member \"" + std::string(key) + "\"");
  const engine::OrderedJson& v = *it;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_float()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return std::any();
  // Arrays and objects come back as their JSON text, so [1,2] is boxed as the std::string "[1,2]",
  // the same type a string member has.
  return v.dump();
}

}  // namespace Orvex
