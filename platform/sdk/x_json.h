#pragma once
// JSON text in and out for the platform layer: records, lists, maps and loose values.
//
// Writing follows the writer's default settings: no indentation, an absent value (an empty
// optional or pointer, an empty `std::any`) as null, maps as objects keyed by their keys'
// texts (an enumeration key by its member's name), records as objects whose members are the
// record's fields in declaration order, spelled as the fields are.
//
// A record declares its members once, next to it:
//
//   template <> struct JsonFields<AreaData> {
//     static constexpr auto kFields = std::make_tuple(JsonField("country", &AreaData::country),
//                                                     JsonField("code", &AreaData::code));
//   };
//
// Reading is strict about types and lenient about presence: a member that is missing keeps the
// field's initial value, a member the record does not have is ignored, and null is accepted
// where the field can be absent (and reads as the empty text for a plain text). A number goes
// only into a number field (whole numbers into integer fields, in range), text only into text,
// a boolean only into a boolean. Outside text is bounded before anything is allocated: its
// length and its nesting depth. Every failure raises JsonReadError naming the place
// ("$.result.contents[2].name").

#include <any>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/io/json.h"
#include "framework/utils/enum_traits.h"
#include "framework/utils/invariant_number.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

// Text that is not JSON, or not JSON of the requested shape.
class JsonReadError : public engine::FormatError {
 public:
  using engine::FormatError::FormatError;
};

// A value the writer has no JSON form for (a boxed value of a type it does not know).
class JsonWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename Owner, typename Member>
struct JsonField {
  constexpr JsonField(std::string_view n, Member Owner::*m) : name(n), member(m) {}
  std::string_view name;
  Member Owner::*member;
};

// Specialised per record with a `kFields` tuple of JsonField; the primary is left undefined.
template <typename T>
struct JsonFields;

// Specialised for types with a JSON form of their own: static Write(OrderedJson&, const T&)
// and Read(const Json&, T&, const JsonPath&).
template <typename T>
struct JsonAdapter;

template <typename T, typename = void>
struct HasJsonFields : std::false_type {};
template <typename T>
struct HasJsonFields<T, std::void_t<decltype(JsonFields<T>::kFields)>> : std::true_type {};

template <typename T, typename = void>
struct HasJsonAdapter : std::false_type {};
template <typename T>
struct HasJsonAdapter<T, std::void_t<decltype(&JsonAdapter<T>::Write)>> : std::true_type {};

// Where a reader stands in the document, for its error messages. Each level lives on the
// reader's stack; the text is built only when a failure is reported.
class JsonPath {
 public:
  JsonPath() = default;
  JsonPath(const JsonPath& parent, std::string_view key) : parent_(&parent), key_(key) {}
  JsonPath(const JsonPath& parent, size_t index) : parent_(&parent), index_(index), isIndex_(true) {}
  std::string Text() const;
  [[noreturn]] void Fail(std::string_view what) const;

 private:
  const JsonPath* parent_ = nullptr;
  std::string_view key_;
  size_t index_ = 0;
  bool isIndex_ = false;
};

namespace json_detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <typename K, typename V, typename H, typename E, typename A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <typename T>
inline constexpr bool kAlwaysFalse = false;

// The JSON form of a float is the shortest text that reads back as the same float, as the
// writer prints it ("0.1", not the double 0.10000000149011612).
void WriteFloating(engine::OrderedJson& out, double value, bool single);
void WriteAny(engine::OrderedJson& out, const std::any& value);
void ReadAny(const engine::Json& in, std::any& value, const JsonPath& path);
double ReadFloating(const engine::Json& in, const JsonPath& path);
int64_t ReadSigned(const engine::Json& in, int64_t min, int64_t max, const JsonPath& path);
uint64_t ReadUnsigned(const engine::Json& in, uint64_t max, const JsonPath& path);
const char* KindOf(const engine::Json& in);

template <typename K>
std::string KeyText(const K& key) {
  if constexpr (std::is_convertible_v<const K&, std::string_view>) {
    return std::string(std::string_view(key));
  } else if constexpr (std::is_enum_v<K>) {
    if constexpr (Halden::HasEnumTraits<K>::value)
      return Halden::EnumToString(key);
    else
      return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  } else if constexpr (std::is_integral_v<K>) {
    return std::to_string(key);
  } else {
    static_assert(kAlwaysFalse<K>, "a JSON map key must be a text, an integer or an enumeration");
  }
}

template <typename K>
K KeyFromText(const std::string& text, const JsonPath& path) {
  if constexpr (std::is_same_v<K, std::string>) {
    return text;
  } else if constexpr (std::is_enum_v<K> && Halden::HasEnumTraits<K>::value) {
    if (auto v = Halden::EnumParse<K>(text)) return *v;
    path.Fail("\"" + text + "\" names no member of " + std::string(Halden::EnumTraits<K>::kName));
  } else if constexpr (std::is_integral_v<K>) {
    auto v = Halden::InvariantNumber::ParseInt64(text);
    if (!v || *v < static_cast<int64_t>(std::numeric_limits<K>::min()) ||
        (*v > 0 && static_cast<uint64_t>(*v) > static_cast<uint64_t>(std::numeric_limits<K>::max())))
      path.Fail("the key \"" + text + "\" is not a whole number in range");
    return static_cast<K>(*v);
  } else {
    static_assert(kAlwaysFalse<K>, "a JSON map key must be a text, an integer or an enumeration");
  }
}

template <typename T>
void Write(engine::OrderedJson& out, const T& value);
template <typename T>
void Read(const engine::Json& in, T& value, const JsonPath& path);

// One member of a record: read when the object has it, left as it is otherwise.
template <typename T, typename Owner, typename Member>
void ReadMember(const engine::Json& in, T& value, const JsonField<Owner, Member>& field,
                const JsonPath& path) {
  auto it = in.find(field.name);
  if (it != in.end()) Read(*it, value.*(field.member), JsonPath(path, field.name));
}

template <typename T>
void Write(engine::OrderedJson& out, const T& value) {
  using engine::OrderedJson;
  if constexpr (HasJsonAdapter<T>::value) {
    JsonAdapter<T>::Write(out, value);
  } else if constexpr (HasJsonFields<T>::value) {
    out = OrderedJson::object();
    std::apply(
        [&](const auto&... field) {
          ((Write(out[std::string(field.name)], value.*(field.member))), ...);
        },
        JsonFields<T>::kFields);
  } else if constexpr (std::is_same_v<T, bool>) {
    out = value;
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<int64_t>(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    out = static_cast<int64_t>(value);
  } else if constexpr (std::is_integral_v<T>) {
    out = static_cast<uint64_t>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    WriteFloating(out, static_cast<double>(value), std::is_same_v<T, float>);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    out = std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, engine::Json>) {
    out = OrderedJson::parse(value.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
  } else if constexpr (std::is_same_v<T, OrderedJson>) {
    out = value;
  } else if constexpr (std::is_same_v<T, std::any>) {
    WriteAny(out, value);
  } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
    if (value)
      Write(out, *value);
    else
      out = nullptr;
  } else if constexpr (IsVector<T>::value) {
    out = OrderedJson::array();
    for (const auto& item : value) {
      OrderedJson element;
      Write(element, item);
      out.push_back(std::move(element));
    }
  } else if constexpr (IsMap<T>::value) {
    out = OrderedJson::object();
    for (const auto& [key, item] : value) Write(out[KeyText(key)], item);
  } else {
    static_assert(kAlwaysFalse<T>, "this type has no JSON form: declare its JsonFields");
  }
}

template <typename T>
void Read(const engine::Json& in, T& value, const JsonPath& path) {
  using engine::Json;
  if constexpr (HasJsonAdapter<T>::value) {
    JsonAdapter<T>::Read(in, value, path);
  } else if constexpr (HasJsonFields<T>::value) {
    if (!in.is_object()) path.Fail(std::string("expected an object, found ") + KindOf(in));
    std::apply([&](const auto&... field) { (ReadMember(in, value, field, path), ...); },
               JsonFields<T>::kFields);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!in.is_boolean()) path.Fail(std::string("expected true or false, found ") + KindOf(in));
    value = in.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    value = static_cast<T>(ReadSigned(in, std::numeric_limits<U>::min(),
                                      std::numeric_limits<U>::max(), path));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    value = static_cast<T>(
        ReadSigned(in, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), path));
  } else if constexpr (std::is_integral_v<T>) {
    value = static_cast<T>(ReadUnsigned(in, std::numeric_limits<T>::max(), path));
  } else if constexpr (std::is_floating_point_v<T>) {
    value = static_cast<T>(ReadFloating(in, path));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (in.is_null()) {
      value.clear();
      return;
    }
    if (!in.is_string()) path.Fail(std::string("expected a text, found ") + KindOf(in));
    value = in.get<std::string>();
  } else if constexpr (std::is_same_v<T, Json>) {
    value = in;
  } else if constexpr (std::is_same_v<T, engine::OrderedJson>) {
    value = engine::OrderedJson::parse(in.dump(-1, ' ', false, Json::error_handler_t::replace));
  } else if constexpr (std::is_same_v<T, std::any>) {
    ReadAny(in, value, path);
  } else if constexpr (IsOptional<T>::value) {
    if (in.is_null()) {
      value.reset();
      return;
    }
    typename T::value_type inner{};
    Read(in, inner, path);
    value = std::move(inner);
  } else if constexpr (IsSharedPtr<T>::value) {
    if (in.is_null()) {
      value.reset();
      return;
    }
    auto inner = std::make_shared<typename T::element_type>();
    Read(in, *inner, path);
    value = std::move(inner);
  } else if constexpr (IsVector<T>::value) {
    if (!in.is_array()) path.Fail(std::string("expected an array, found ") + KindOf(in));
    T out;
    out.reserve(in.size());  // bounded by the document's size, already checked
    for (size_t i = 0; i < in.size(); ++i) {
      typename T::value_type item{};
      Read(in[i], item, JsonPath(path, i));
      out.push_back(std::move(item));
    }
    value = std::move(out);
  } else if constexpr (IsMap<T>::value) {
    if (!in.is_object()) path.Fail(std::string("expected an object, found ") + KindOf(in));
    T out;
    for (auto it = in.begin(); it != in.end(); ++it) {
      const JsonPath here(path, std::string_view(it.key()));
      typename T::mapped_type item{};
      Read(it.value(), item, here);
      out.insert_or_assign(KeyFromText<typename T::key_type>(it.key(), here), std::move(item));
    }
    value = std::move(out);
  } else {
    static_assert(kAlwaysFalse<T>, "this type has no JSON form: declare its JsonFields");
  }
}

}  // namespace json_detail

class XJson {
 public:
  XJson() = default;

  template <typename T>
  static std::string ToJson(const T& obj) {
    engine::OrderedJson out;
    json_detail::Write(out, obj);
    return Dump(out);
  }

  // `json` read into a T; JsonReadError when it is not JSON, exceeds the bounds or does not
  // fit T.
  template <typename T>
  static T FromJson(std::string_view json) {
    const engine::Json document = Parse(json);
    T value{};
    json_detail::Read(document, value, JsonPath());
    return value;
  }

  // The document itself, after the bounds on its length and depth are checked.
  static engine::Json Parse(std::string_view json, size_t maxBytes = SdkTexts::MaxJsonBytes,
                            int maxDepth = SdkTexts::MaxJsonDepth);
  // Compact text; invalid UTF-8 in a text is replaced rather than refused.
  static std::string Dump(const engine::OrderedJson& value);
};

}  // namespace Orvex
