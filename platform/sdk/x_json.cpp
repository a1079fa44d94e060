/*
 * Holds the non-template half of the JSON layer: the scalar and loose-value conversions that the
 * header's Write and Read templates call, and the bounded parse and dump at either end. Readers
 * receive a JsonPath and report a mismatch through its Fail, which throws, so a failed read never
 * returns a value. The integer readers check the range before the templates narrow the result to
 * the field's own type.
 */
#include "platform/sdk/x_json.h"

#include <vector>

#include "engine/assets/manifest.h"

namespace Orvex {

using engine::Json;
using engine::OrderedJson;

std::string JsonPath::Text() const {
  std::vector<const JsonPath*> chain;
  // Walks from the innermost level outwards and stops at the root, which has no parent and is
  // printed as "$". For "$.items[2].id" the chain holds id, 2, items, and the reverse loop below
  // puts them in reading order.
  for (const JsonPath* p = this; p && p->parent_; p = p->parent_) chain.push_back(p);
  std::string out = "$";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if ((*it)->isIndex_) {
      out += "[" + std::to_string((*it)->index_) + "]";
    } else {
      out += ".";
      out += (*it)->key_;
    }
  }
  return out;
}

// Being [[noreturn]], this can be the last statement of a reader that returns a value, as in
// ReadFloating and ReadSigned.
void JsonPath::Fail(std::string_view what) const {
  throw JsonReadError("JSON at " + Text() + ": " + std::string(what));
}

namespace json_detail {

const char* KindOf(const Json& in) {
  switch (in.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

// The non-finite cases must come first, because the JSON library would dump such numbers as null.
void WriteFloating(OrderedJson& out, double value, bool single) {
  // Not-a-number and the infinities have no JSON number: they go out as texts, the way the
  // reader below takes them back.
  if (std::isnan(value)) {
    out = "NaN";
    return;
  }
  if (std::isinf(value)) {
    out = value > 0 ? "Infinity" : "-Infinity";
    return;
  }
  if (single) {
    // A float 0.1 arrives here widened to 0.10000000149011612. Formatting it as a float gives
    // "0.1", and parsing that gives the double 0.1, which the dump prints as 0.1. If the parse
    // yields nothing, the widened value is written.
    const auto shortest = Halden::InvariantNumber::Format(static_cast<float>(value));
    out = Halden::InvariantNumber::ParseDouble(shortest).value_or(value);
    return;
  }
  out = value;
}

// Whole numbers are accepted too, so 3 reads as 3.0. Of texts, just the three spellings that
// WriteFloating produces pass; "1.5" in quotes is refused.
double ReadFloating(const Json& in, const JsonPath& path) {
  if (in.is_number()) return in.get<double>();
  if (in.is_string()) {
    const auto& text = in.get_ref<const std::string&>();
    if (text == "NaN" || text == "Infinity" || text == "-Infinity")
      return *Halden::InvariantNumber::ParseDouble(text);
  }
  path.Fail(std::string("expected a number, found ") + KindOf(in));
}

int64_t ReadSigned(const Json& in, int64_t min, int64_t max, const JsonPath& path) {
  // The unsigned test has to come first: the library's is_number_integer is also true for unsigned
  // numbers, and one above the int64_t maximum would change its value if fetched as signed. For an
  // int8_t field, 200 fails here against 127 and -129 fails in the branch below. 1.0 is stored as
  // a floating number, so it is refused as not whole.
  if (in.is_number_unsigned()) {
    const uint64_t v = in.get<uint64_t>();
    if (v > static_cast<uint64_t>(max)) path.Fail("the number " + in.dump() + " is out of range");
    return static_cast<int64_t>(v);
  }
  if (in.is_number_integer()) {
    const int64_t v = in.get<int64_t>();
    if (v < min || v > max) path.Fail("the number " + in.dump() + " is out of range");
    return v;
  }
  path.Fail(std::string("expected a whole number, found ") + KindOf(in));
}

uint64_t ReadUnsigned(const Json& in, uint64_t max, const JsonPath& path) {
  if (in.is_number_unsigned()) {
    const uint64_t v = in.get<uint64_t>();
    if (v > max) path.Fail("the number " + in.dump() + " is out of range");
    return v;
  }
  // The parser stores non-negative whole numbers as unsigned, so a parsed number that gets here is
  // negative: -1 is reported as out of range rather than as the wrong kind.
  if (in.is_number_integer()) path.Fail("the number " + in.dump() + " is out of range");
  path.Fail(std::string("expected a whole number, found ") + KindOf(in));
}

// The pointer form of any_cast matches the exact boxed type and gives nullptr otherwise, with no
// conversion. Each supported type therefore needs its own line, and a boxed short, for example,
// reaches the throw at the end.
void WriteAny(OrderedJson& out, const std::any& value) {
  if (!value.has_value()) {
    out = nullptr;
    return;
  }
  if (const auto* s = std::any_cast<std::string>(&value)) { out = *s; return; }
  if (const auto* c = std::any_cast<const char*>(&value)) {
    if (*c) out = std::string(*c); else out = nullptr;
    return;
  }
  if (const auto* b = std::any_cast<bool>(&value)) { out = *b; return; }
  if (const auto* i = std::any_cast<int32_t>(&value)) { out = *i; return; }
  if (const auto* l = std::any_cast<int64_t>(&value)) { out = *l; return; }
  // int64_t is long on some platforms and long long on others; this line catches long long where
  // it is a separate type.
  if (const auto* ll = std::any_cast<long long>(&value)) { out = static_cast<int64_t>(*ll); return; }
  if (const auto* u = std::any_cast<uint32_t>(&value)) { out = *u; return; }
  if (const auto* ul = std::any_cast<uint64_t>(&value)) { out = *ul; return; }
  if (const auto* f = std::any_cast<float>(&value)) { WriteFloating(out, *f, true); return; }
  if (const auto* d = std::any_cast<double>(&value)) { WriteFloating(out, *d, false); return; }
  if (const auto* j = std::any_cast<Json>(&value)) {
    // Goes through text to turn one document type into the other. The replace handler keeps
    // invalid UTF-8 from making the dump throw.
    out = OrderedJson::parse(j->dump(-1, ' ', false, Json::error_handler_t::replace));
    return;
  }
  if (const auto* o = std::any_cast<OrderedJson>(&value)) { out = *o; return; }
  throw JsonWriteError(std::string("no JSON form for a boxed value of type ") + value.type().name());
}

void ReadAny(const Json& in, std::any& value, const JsonPath&) {
  // Loose values come back boxed the way a dynamic reader boxes them: whole numbers as
  // 64-bit integers, other numbers as doubles, nested objects and arrays as documents.
  switch (in.type()) {
    case Json::value_t::null: value.reset(); break;
    case Json::value_t::boolean: value = in.get<bool>(); break;
    case Json::value_t::number_integer: value = in.get<int64_t>(); break;
    // A parsed 5 arrives as unsigned and is boxed as int64_t, so callers can cast small positive
    // and negative numbers alike. Just values above 9223372036854775807 stay uint64_t.
    case Json::value_t::number_unsigned: {
      const uint64_t v = in.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        value = static_cast<int64_t>(v);
      else
        value = v;
      break;
    }
    case Json::value_t::number_float: value = in.get<double>(); break;
    case Json::value_t::string: value = in.get<std::string>(); break;
    // Boxes a copy of the object or array, which therefore outlives the parsed document; WriteAny
    // accepts it back as a Json.
    default: value = in; break;
  }
}

}  // namespace json_detail

// The order matters: the length is checked first, then the nesting depth is scanned on the raw
// text, and only then does the parser build the document. A text of exactly maxBytes is allowed.
Json XJson::Parse(std::string_view json, size_t maxBytes, int maxDepth) {
  if (json.size() > maxBytes)
    throw JsonReadError("JSON text of " + std::to_string(json.size()) +
                        " bytes is longer than the " + std::to_string(maxBytes) + " allowed");
  try {
    engine::CheckJsonDepth(json, "JSON text", maxDepth);
  } catch (const engine::AssetError& e) {
    // Rethrown as JsonReadError so that callers of Parse handle a depth failure and a syntax
    // failure as one type.
    throw JsonReadError(e.what());
  }
  try {
    return Json::parse(json.begin(), json.end());
  } catch (const Json::exception& e) {
    // A syntax error, or a number too large for any number type.
    throw JsonReadError("not JSON: " + std::string(e.what()));
  }
}

std::string XJson::Dump(const OrderedJson& value) {
  // An indent of -1 means a single line. The library's default handler would throw on invalid
  // UTF-8.
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace Orvex
