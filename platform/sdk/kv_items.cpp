#include "platform/sdk/kv_items.h"

#include <algorithm>
#include <cstdint>

#include "framework/utils/invariant_number.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

std::string KVValue::Text() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return Halden::InvariantNumber::Format(v); }
    std::string operator()(double v) const { return Halden::InvariantNumber::Format(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const KVMember& v) const { return v.name; }
  };
  return std::visit(Visitor{}, data_);
}

engine::OrderedJson KVValue::ToJson() const {
  engine::OrderedJson out;
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          out = nullptr;
        else if constexpr (std::is_same_v<V, KVMember>)
          out = v.name;
        else
          json_detail::Write(out, v);
      },
      data_);
  return out;
}

KVItems::KVItems(std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) Add(e.first, e.second);
}

void KVItems::Add(KVKey key, KVValue value) {
  if (ContainsKey(key))
    throw Halden::ArgumentError("the key \"" + key.Text() + "\" is in the bag already");
  entries_.emplace_back(std::move(key), std::move(value));
}

void KVItems::Set(KVKey key, KVValue value) { (*this)[key] = std::move(value); }

KVValue& KVItems::operator[](const KVKey& key) {
  for (Entry& e : entries_)
    if (e.first == key) return e.second;
  entries_.emplace_back(key, KVValue());
  return entries_.back().second;
}

bool KVItems::ContainsKey(const KVKey& key) const { return Find(key) != nullptr; }

const KVValue* KVItems::Find(const KVKey& key) const {
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

bool KVItems::Remove(const KVKey& key) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

void TrackDictionary::Set(std::string key, TrackValue value) {
  for (Entry& e : entries_)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(std::move(key), std::move(value));
}

const TrackValue* TrackDictionary::Find(std::string_view key) const {
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

TrackDictionary KVItemsExtension::ToTrackDictionaryData(const KVItems& items) {
  TrackDictionary out;
  for (const auto& entry : items) {
    // Named members rather than a structured binding: the lambda below uses `value`.
    const auto& key = entry.first;
    const auto& value = entry.second;
    TrackValue flat = std::visit(
        [&](const auto& v) -> TrackValue {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>)
            return int32_t{1};
          else if constexpr (std::is_same_v<V, bool>)
            return std::string(v ? SdkTexts::TrackTrue : SdkTexts::TrackFalse);
          else if constexpr (std::is_arithmetic_v<V>)
            return v;
          else
            return value.Text();
        },
        value.Get());
    out.Set(key.Text(), std::move(flat));
  }
  return out;
}

void JsonAdapter<KVValue>::Read(const engine::Json& in, KVValue& value, const JsonPath& path) {
  using engine::Json;
  switch (in.type()) {
    case Json::value_t::null: value = KVValue(); return;
    case Json::value_t::boolean: value = KVValue(in.get<bool>()); return;
    case Json::value_t::number_integer: {
      const int64_t n = in.get<int64_t>();
      if (n >= INT32_MIN && n <= INT32_MAX)
        value = KVValue(static_cast<int32_t>(n));
      else
        value = KVValue(n);
      return;
    }
    case Json::value_t::number_unsigned: {
      const uint64_t n = in.get<uint64_t>();
      if (n > static_cast<uint64_t>(INT64_MAX)) path.Fail("the number is too large for a loose value");
      if (n <= static_cast<uint64_t>(INT32_MAX))
        value = KVValue(static_cast<int32_t>(n));
      else
        value = KVValue(static_cast<int64_t>(n));
      return;
    }
    case Json::value_t::number_float: value = KVValue(in.get<double>()); return;
    case Json::value_t::string: value = KVValue(in.get<std::string>()); return;
    default: path.Fail(std::string("expected a flat value, found ") + json_detail::KindOf(in));
  }
}

void JsonAdapter<KVItems>::Write(engine::OrderedJson& out, const KVItems& items) {
  out = engine::OrderedJson::object();
  for (const auto& [key, value] : items) out[key.Text()] = value.ToJson();
}

void JsonAdapter<KVItems>::Read(const engine::Json& in, KVItems& items, const JsonPath& path) {
  if (!in.is_object()) path.Fail(std::string("expected an object, found ") + json_detail::KindOf(in));
  KVItems out;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const JsonPath here(path, std::string_view(it.key()));
    const engine::Json& v = it.value();
    KVValue value;
    if (v.is_null())
      value = KVValue();
    else if (v.is_boolean())
      value = v.get<bool>();
    else if (v.is_number_integer() || v.is_number_unsigned())
      value = json_detail::ReadSigned(v, std::numeric_limits<int64_t>::min(),
                                      std::numeric_limits<int64_t>::max(), here);
    else if (v.is_number_float())
      value = v.get<double>();
    else if (v.is_string())
      value = v.get<std::string>();
    else
      here.Fail(std::string("a bag holds flat values, found ") + json_detail::KindOf(v));
    out.Set(it.key(), std::move(value));
  }
  items = std::move(out);
}

}  // namespace Orvex
