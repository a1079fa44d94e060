#include "engine/io/json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <future>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/io/utf8.h"

namespace engine::json {

void CheckDepth(std::string_view text, std::string_view source, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        throw FormatError(std::string(source) + ": arrays and objects nest deeper than " + std::to_string(maxDepth) +
                          " levels (at byte " + std::to_string(i) + ")");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

namespace {

// A strict JSON reader that builds the library's document directly. It accepts and refuses
// exactly what the library's parser does (an optional UTF-8 byte order mark, no comments, no
// trailing commas, well-formed UTF-8, the last of two equal keys kept) and gives the same
// values (whole numbers without a sign as unsigned, with one as signed, either as a double
// when they do not fit), at several times its speed: the interface's templates alone are
// half a megabyte read at every start. Nesting is checked as it reads.
class Reader {
 public:
  Reader(std::string_view text, int maxDepth)
      : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

  // The document; false with the byte and the reason when the text is not one.
  bool Read(Json& out) {
    if (std::string_view(p_, static_cast<size_t>(end_ - p_)).starts_with("\xEF\xBB\xBF")) p_ += 3;
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    // The library ends its input at a NUL byte, so what follows one is not read (but its
    // nesting is still counted).
    if (p_ != end_ && *p_ != '\0') return Fail("text after the document");
    unread_ = p_ != end_;
    return true;
  }

  size_t Byte() const { return static_cast<size_t>(p_ - begin_); }
  const char* Reason() const { return reason_; }
  // Whether bytes after a NUL ended the document unread.
  bool Unread() const { return unread_; }

 private:
  bool Fail(const char* reason) {
    reason_ = reason;
    return false;
  }

  void SkipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool Literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return Fail("not a value");
    p_ += word.size();
    return true;
  }

  bool Value(Json& out, int depth) {
    if (p_ == end_) return Fail("the document ends early");
    switch (*p_) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"': {
        out = Json(Json::value_t::string);
        return String(out.get_ref<Json::string_t&>());
      }
      case 't':
        out = true;
        return Literal("true");
      case 'f':
        out = false;
        return Literal("false");
      case 'n':
        out = nullptr;
        return Literal("null");
      default:
        return Number(out);
    }
  }

  bool Deeper(int depth) { return depth <= maxDepth_ || Fail("nested too deep"); }

  bool Object(Json& out, int depth) {
    if (!Deeper(depth)) return false;
    ++p_;
    out = Json(Json::value_t::object);
    Json::object_t& members = out.get_ref<Json::object_t&>();
    SkipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    std::string key;
    for (;;) {
      if (p_ == end_ || *p_ != '"') return Fail("a member's name must be a string");
      key.clear();
      if (!String(key)) return false;
      SkipSpace();
      if (p_ == end_ || *p_ != ':') return Fail("a ':' must follow a member's name");
      ++p_;
      SkipSpace();
      Json& slot = members[key];
      if (!Value(slot, depth)) return false;
      SkipSpace();
      if (p_ == end_) return Fail("the document ends inside an object");
      if (*p_ == ',') {
        ++p_;
        SkipSpace();
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      return Fail("a ',' or '}' must follow a member");
    }
  }

  bool Array(Json& out, int depth) {
    if (!Deeper(depth)) return false;
    ++p_;
    out = Json(Json::value_t::array);
    SkipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    Json::array_t& items = out.get_ref<Json::array_t&>();
    for (;;) {
      items.emplace_back();
      if (!Value(items.back(), depth)) return false;
      SkipSpace();
      if (p_ == end_) return Fail("the document ends inside an array");
      if (*p_ == ',') {
        ++p_;
        SkipSpace();
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      return Fail("a ',' or ']' must follow an item");
    }
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u".
  bool Unit(unsigned& unit) {
    if (end_ - p_ < 4) return Fail("a \\u escape needs four hex digits");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(p_[i]);
      if (h < 0) return Fail("a \\u escape needs four hex digits");
      unit = unit * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  bool Escape(std::string& out) {
    ++p_;  // the backslash
    if (p_ == end_) return Fail("the document ends inside a string");
    const char c = *p_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return Fail("an unknown escape in a string");
    }
    unsigned unit = 0;
    if (!Unit(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail("a low surrogate without a high one");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      unsigned low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return Fail("a high surrogate without a low one");
      p_ += 2;
      if (!Unit(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without a low one");
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, static_cast<char32_t>(unit));
    return true;
  }

  // The length of the well-formed UTF-8 sequence at p_ (its lead byte at least 0x80), or 0.
  size_t Sequence() const {
    const auto at = [this](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const ptrdiff_t left = end_ - p_;
    const unsigned char b = at(0);
    auto follows = [&](ptrdiff_t i, unsigned char lo, unsigned char hi) {
      return i < left && at(i) >= lo && at(i) <= hi;
    };
    if (b >= 0xC2 && b <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (b == 0xE0) return follows(1, 0xA0, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
    if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
      return follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
    if (b == 0xED) return follows(1, 0x80, 0x9F) && follows(2, 0x80, 0xBF) ? 3 : 0;
    if (b == 0xF0) return follows(1, 0x90, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    if (b >= 0xF1 && b <= 0xF3)
      return follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    if (b == 0xF4) return follows(1, 0x80, 0x8F) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
  }

  // A string from its opening quote; plain runs are copied whole.
  bool String(std::string& out) {
    ++p_;
    for (;;) {
      const char* run = p_;
      while (p_ != end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
      }
      out.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) return Fail("the document ends inside a string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else if (c < 0x20) {
        return Fail("a control character in a string must be escaped");
      } else {
        const size_t n = Sequence();
        if (n == 0) return Fail("a string that is not UTF-8");
        out.append(p_, n);
        p_ += n;
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number(Json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !Digit(*p_)) return Fail("not a value");
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !Digit(*p_)) return Fail("a number's fraction needs a digit");
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return Fail("a number's exponent needs a digit");
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    if (whole) {
      // A whole number that its type cannot hold is read as a double, as the library does.
      if (negative) {
        int64_t v = 0;
        if (std::from_chars(start, p_, v).ec == std::errc()) {
          out = v;
          return true;
        }
      } else {
        uint64_t v = 0;
        if (std::from_chars(start, p_, v).ec == std::errc()) {
          out = v;
          return true;
        }
      }
    }
    double v = 0.0;
    const auto result = std::from_chars(start, p_, v);
    if (result.ec == std::errc::result_out_of_range) {
      if (Overflows(start, p_)) return Fail("a number too large for a double");
      v = negative ? -0.0 : 0.0;  // too small: rounds to zero, as strtod gives
    } else if (result.ec != std::errc() || result.ptr != p_) {
      return Fail("not a number");
    }
    out = v;
    return true;
  }

  // Whether a number that no double holds is too large (else too small): the place of its
  // first significant digit, shifted by its exponent, lies above the decimal point.
  static bool Overflows(const char* p, const char* end) {
    if (*p == '-') ++p;
    long long place = 0;
    bool seen = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') break;
      if (*p != '0' || seen) {
        seen = true;
        ++place;
      }
    }
    if (p != end && *p == '.') {
      for (++p; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (seen) break;
        if (*p != '0') seen = true;
        else --place;
      }
      while (p != end && *p != 'e' && *p != 'E') ++p;
    }
    long long exponent = 0;
    if (p != end) {
      ++p;
      const bool minus = *p == '-';
      if (*p == '+' || *p == '-') ++p;
      for (; p != end; ++p) exponent = std::min<long long>(exponent * 10 + (*p - '0'), 1'000'000'000);
      if (minus) exponent = -exponent;
    }
    return place + exponent > 0;
  }

  const char* p_;
  const char* begin_;
  const char* end_;
  int maxDepth_;
  const char* reason_ = "";
  bool unread_ = false;
};

}  // namespace

Json Parse(std::string_view text, std::string_view source) {
  Reader reader(text, kMaxDepth);
  Json out;
  const bool read = reader.Read(out);
  // Nesting counts before any other fault, wherever in the text it lies.
  if (!read || reader.Unread()) CheckDepth(text, source);
  if (read) return out;
  throw FormatError(std::string(source) + ": not valid JSON at byte " + std::to_string(reader.Byte()) + " (" +
                    reader.Reason() + ")");
}

OrderedJson ParseOrdered(std::string_view text, std::string_view source) {
  CheckDepth(text, source);
  try {
    return OrderedJson::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    throw FormatError(std::string(source) + ": not valid JSON at byte " + std::to_string(e.byte) +
                      " (" + e.what() + ")");
  } catch (const nlohmann::json::exception& e) {
    // A number too large for any type ("1e999") is not a parse error to the library.
    throw FormatError(std::string(source) + ": not valid JSON (" + e.what() + ")");
  }
}

Json ParseOrDiscarded(std::string_view text) {
  try {
    return Parse(text, "");
  } catch (const FormatError&) {
    return Json(Json::value_t::discarded);
  }
}

namespace {

void EmptyLeavesFirst(Json& value) {
  if (value.is_object()) {
    Json::object_t& members = value.get_ref<Json::object_t&>();
    for (auto& member : members)
      if (member.second.is_structured()) EmptyLeavesFirst(member.second);
    members.clear();
  } else if (value.is_array()) {
    Json::array_t& items = value.get_ref<Json::array_t&>();
    for (Json& item : items)
      if (item.is_structured()) EmptyLeavesFirst(item);
    items.clear();
  }
}

}  // namespace

void Free(Json& document) {
  EmptyLeavesFirst(document);
  document = nullptr;
}

void FreeInTheBackground(std::vector<Json> documents) {
  static std::mutex mutex;
  static std::future<void> freeing;  // the batch before
  std::future<void> next;
  try {
    next = std::async(std::launch::async, [documents = std::move(documents)]() mutable {
      for (Json& document : documents) Free(document);
    });
  } catch (const std::system_error&) {
    return;  // no thread to be had: the documents went with the task, freed here
  }
  std::future<void> previous;  // waited for here, outside the lock
  const std::lock_guard<std::mutex> guard(mutex);
  previous = std::exchange(freeing, std::move(next));
}

const Json& ListOr(const Json& object, std::string_view key) {
  static const Json kEmpty = Json::array();
  if (!object.is_object())
    throw FormatError("expected an object holding \"" + std::string(key) + "\", not " + object.type_name());
  auto it = object.find(key);
  return it == object.end() ? kEmpty : *it;
}

Json ParseBounded(std::string_view text, std::string_view source, size_t maxBytes) {
  if (text.size() > maxBytes)
    throw FormatError(std::string(source) + ": document of " + std::to_string(text.size()) +
                      " bytes is larger than the limit of " + std::to_string(maxBytes));
  return Parse(text, source);
}

}  // namespace engine::json
