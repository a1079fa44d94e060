#pragma once
// The analytics parameter bag: keys (texts or vocabulary members) to loose values, kept in the
// order they were added, and its flattening for channels whose analytics take a map of text to
// value.
//
// A vocabulary member goes out as its name, so only members that have one can be put in a bag:
// a reserved value of an enumeration has none and is refused (ArgumentError) rather than sent
// as a number. Two keys are the same when both are texts with equal text, or both are the same
// member of the same enumeration; a text and a member with the same name are different keys of
// the bag (they meet only when flattened, where the later wins).

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/io/json.h"
#include "framework/singleton/errors.h"
#include "framework/utils/enum_traits.h"
#include "platform/sdk/x_json.h"

namespace Orvex {

namespace kv_detail {
// The member's name; ArgumentError for a value the enumeration gives no name.
template <typename E>
std::string NameOf(E member) {
  for (const auto& entry : Halden::EnumTraits<E>::kEntries)
    if (entry.value == member) return std::string(entry.name);
  throw Halden::ArgumentError("the value " + std::to_string(Halden::EnumValue(member)) + " of " +
                              std::string(Halden::EnumTraits<E>::kName) +
                              " has no name and is never sent");
}
template <typename E>
concept NamedEnum = std::is_enum_v<E> && Halden::HasEnumTraits<E>::value;
}  // namespace kv_detail

// A member of a vocabulary given as a value: it goes out as its name.
struct KVMember {
  std::string_view enumeration;  // the enumeration's full name
  int32_t value = 0;
  std::string name;
  friend bool operator==(const KVMember&, const KVMember&) = default;
};

class KVKey {
 public:
  KVKey(const char* text) : text_(text ? text : "") {}
  KVKey(std::string text) : text_(std::move(text)) {}
  KVKey(std::string_view text) : text_(text) {}
  template <kv_detail::NamedEnum E>
  KVKey(E member)
      : text_(kv_detail::NameOf(member)),
        enumeration_(Halden::EnumTraits<E>::kName),
        value_(Halden::EnumValue(member)) {}
  // A member carried as a loose value (a key of a pair list): the same key as the member.
  explicit KVKey(const KVMember& member)
      : text_(member.name), enumeration_(member.enumeration), value_(member.value) {}

  // The text the key goes out as: the text itself, or the member's name.
  const std::string& Text() const { return text_; }
  bool IsMember() const { return !enumeration_.empty(); }

  friend bool operator==(const KVKey& a, const KVKey& b) {
    if (a.enumeration_ != b.enumeration_) return false;
    return a.IsMember() ? a.value_ == b.value_ : a.text_ == b.text_;
  }

 private:
  std::string text_;
  std::string_view enumeration_;  // the enumeration's full name; empty for a text key
  int32_t value_ = 0;
};

class KVValue {
 public:
  using Data = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                            KVMember>;

  KVValue() = default;  // absent
  KVValue(std::nullptr_t) {}
  KVValue(bool v) : data_(v) {}
  KVValue(float v) : data_(v) {}
  KVValue(double v) : data_(v) {}
  KVValue(const char* v) {
    if (v) data_ = std::string(v);
  }
  KVValue(std::string v) : data_(std::move(v)) {}
  KVValue(std::string_view v) : data_(std::string(v)) {}
  // Signed integers of up to 32 bits box as 32-bit integers, wider ones (and unsigned ones) as
  // 64-bit integers, the way the compiler's own boxing of int and long goes.
  template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
  KVValue(I v) {
    if constexpr (std::is_signed_v<I> && sizeof(I) <= 4) {
      data_ = static_cast<int32_t>(v);
    } else if constexpr (std::is_signed_v<I>) {
      data_ = static_cast<int64_t>(v);
    } else {
      if (static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        throw Halden::ArgumentError("the value " + std::to_string(v) + " is too large for a bag");
      data_ = static_cast<int64_t>(v);
    }
  }
  template <kv_detail::NamedEnum E>
  KVValue(E member)
      : data_(KVMember{Halden::EnumTraits<E>::kName, Halden::EnumValue(member),
                       kv_detail::NameOf(member)}) {}

  const Data& Get() const { return data_; }
  bool IsAbsent() const { return std::holds_alternative<std::monostate>(data_); }
  // The value's text: numbers in the invariant format, booleans "True"/"False", a member's
  // name; the empty text for an absent value.
  std::string Text() const;
  // The value's JSON form: absent as null, a member as its name.
  engine::OrderedJson ToJson() const;

  friend bool operator==(const KVValue& a, const KVValue& b) { return a.data_ == b.data_; }

 private:
  Data data_;
};

class KVItems {
 public:
  using Entry = std::pair<KVKey, KVValue>;
  using const_iterator = std::vector<Entry>::const_iterator;

  KVItems() = default;
  // Adds each pair in turn; ArgumentError when a key comes twice.
  KVItems(std::initializer_list<Entry> entries);

  // ArgumentError when the key is there already.
  void Add(KVKey key, KVValue value);
  // Adds the pair, or replaces the value of a key that is there (keeping its place).
  void Set(KVKey key, KVValue value);
  // The key's value, added as absent when missing.
  KVValue& operator[](const KVKey& key);
  bool ContainsKey(const KVKey& key) const;
  const KVValue* Find(const KVKey& key) const;
  bool Remove(const KVKey& key);
  void Clear() { entries_.clear(); }
  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

// What a flattened bag holds: numbers as they were, everything else as text.
using TrackValue = std::variant<int32_t, int64_t, float, double, std::string>;

// A map of text to value that keeps the order in which its keys first came.
class TrackDictionary {
 public:
  using Entry = std::pair<std::string, TrackValue>;
  // Adds the pair, or replaces the value of a key that is there (keeping its place).
  void Set(std::string key, TrackValue value);
  const TrackValue* Find(std::string_view key) const;
  size_t Count() const { return entries_.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

class KVItemsExtension {
 public:
  // One entry per pair, in order, under the key's text: an absent value becomes the integer 1,
  // numbers stay as they are, a boolean becomes the true or false text, anything else its
  // text. Keys with equal texts end in one entry holding the later value.
  static TrackDictionary ToTrackDictionaryData(const KVItems& items);
};

// A loose value's JSON form (absent as null, a member as its name), read back from a flat
// value: null absent, whole numbers as 32-bit integers when they fit, else 64-bit.
template <>
struct JsonAdapter<KVValue> {
  static void Write(engine::OrderedJson& out, const KVValue& value) { out = value.ToJson(); }
  static void Read(const engine::Json& in, KVValue& value, const JsonPath& path);
};

// A bag's JSON form: an object of the keys' texts (the later of two equal texts wins), read
// back with text keys and flat values (whole numbers as 64-bit integers).
template <>
struct JsonAdapter<KVItems> {
  static void Write(engine::OrderedJson& out, const KVItems& items);
  static void Read(const engine::Json& in, KVItems& items, const JsonPath& path);
};

}  // namespace Orvex
