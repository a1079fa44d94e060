/*
 * Gives the tests two ways to a stream. Bytes appends raw fields one after another and checks
 * nothing, so a test can write broken records as easily as valid ones; BuildProgress fills a Graph
 * that serial::Write turns into bytes. GameClasses and GameOptions make the whitelist and the read
 * options under which that graph is accepted, and FromHex and ToHex convert between bytes and
 * readable text. The Bytes calls return the object itself, so a chain lists the fields in stream
 * order.
 */
#pragma once
// Helpers for the serialiser tests: assembling record bytes by hand, and a small graph
// shaped like a game's progress file (a root with numbers and dictionaries of records).

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/serial/dictionary.h"
#include "engine/serial/reader.h"
#include "engine/serial/type_names.h"
#include "engine/serial/value.h"
#include "engine/serial/writer.h"

namespace serial_test {

namespace serial = engine::serial;

// Little-endian fields and length-prefixed strings, appended in order.
class Bytes {
 public:
  // Keeps the low eight bits only. I32 and I64 rely on this when they pass a shifted value whose
  // higher bits are still set.
  Bytes& U8(unsigned v) {
    data_.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Bytes& I32(std::int32_t v) {
    // Unsigned, so that the shifts below bring in zeros and negative numbers come out in two's
    // complement: -5 becomes FB FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(u >> (8 * i));
    return *this;
  }
  Bytes& I64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) U8(static_cast<unsigned>(u >> (8 * i)));
    return *this;
  }
  Bytes& F32(float v) {
    std::uint32_t u;
    // Copies the bit pattern; a cast would convert the number instead, and 1.5 would turn into 1.
    std::memcpy(&u, &v, 4);
    return I32(static_cast<std::int32_t>(u));
  }
  // The length in 7-bit groups, then the bytes.
  Bytes& Str(std::string_view s) {
    std::size_t n = s.size();
    // The test stands at the end so that an empty string still writes its one length byte, 0.
    do {
      unsigned b = n & 0x7F;
      n >>= 7;
      // The high bit says that another length byte follows. For 300 bytes the low group is 0x2C
      // and 2 remains, so the prefix is AC 02.
      if (n) b |= 0x80;
      U8(b);
    } while (n);
    data_.append(s);
    return *this;
  }
  // Appends the bytes without a length, unlike Str.
  Bytes& Raw(std::string_view s) {
    data_.append(s);
    return *this;
  }
  // SerializedStreamHeader: root id, header id -1, version 1.0.
  Bytes& Header(std::int32_t rootId = 1) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }
  Bytes& End() { return U8(11); }

  const std::string& str() const { return data_; }
  std::size_t size() const { return data_.size(); }

 private:
  std::string data_;
};

// "00 01 ff" -> bytes.
inline std::string FromHex(std::string_view hex) {
  std::string out;
  // -1 means that no first digit is waiting; 0 could not serve, because it is a digit's value.
  int high = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else {
      // Anything that is not a hex digit is skipped, even between the two digits of one byte.
      continue;
    }
    if (high < 0) {
      high = v;
    } else {
      // The first digit is the upper half: "1f" gives 1 << 4 | 15, which is 31. A single digit
      // left at the end adds no byte.
      out.push_back(static_cast<char>(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    // char may be signed; without the cast a byte such as 0xFF could become a negative index into
    // digits.
    const auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

inline constexpr std::string_view kGameLibrary =
    "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The classes of the progress-like graph below.
inline serial::ClassWhitelist GameClasses() {
  serial::ClassWhitelist list;
  // Listed by simple name, which matches the full kGameLibrary that BuildProgress writes.
  list.Allow("Game", "Progress").Allow("Game", "SongRecord").Allow("Game", "BikeRecord");
  return list;
}

// A root "Progress" with numbers, a string-keyed dictionary of "SongRecord" objects (a dozen
// members each), an int-keyed dictionary of "BikeRecord" objects, a string-to-int dictionary,
// an empty dictionary that never held an entry and a null one.
inline void BuildProgress(serial::Graph& g, int songs) {
  using serial::MemberType;
  using serial::Value;
  const std::string lib(kGameLibrary);
  const MemberType songType = MemberType::Class("SongRecord", lib);
  const MemberType bikeType = MemberType::Class("BikeRecord", lib);

  std::vector<std::pair<Value, Value>> songEntries;
  std::vector<std::pair<Value, Value>> plays;
  // The fields follow from i by different rules, so mixed-up records show. Song 0 has a null
  // Comment and song 1 a real one, so a few songs already cover both.
  for (int i = 0; i < songs; ++i) {
    const std::string id = "song_" + std::to_string(i);
    serial::ClassObject* s = g.NewClass(lib, "SongRecord");
    s->Add("MusicId", Value::String(id))
        .Add("IsUnlock", Value::Boolean(i % 3 == 0))
        .Add("Score", Value::Int32(i * 1000 + 7))
        .Add("IsLike", Value::Boolean(i % 5 == 0))
        .Add("TpRatio", Value::Single(static_cast<float>(i % 100) / 100.f))
        .Add("FinishTime", Value::Int32(i % 9))
        .Add("BestCombo", Value::Int32(i * 3))
        .Add("LastPlayed", Value::Int64(1700000000LL + i))
        .Add("Stars", Value::Byte(static_cast<std::uint8_t>(i % 4)))
        .Add("Accuracy", Value::Double(i / 512.0))
        .Add("Comment", MemberType::String(), i % 7 == 0 ? Value() : Value::String("n" + id))
        .Add("Difficulty", Value::Int16(static_cast<std::int16_t>(i % 3)));
    songEntries.emplace_back(Value::String(id), s);
    // Only songs with an even i have a play count: three songs give two entries, 0 and 2.
    if (i % 2 == 0) plays.emplace_back(Value::String(id), Value::Int32(i));
  }
  std::vector<std::pair<Value, Value>> bikeEntries;
  for (int i = 1; i <= 6; ++i) {
    serial::ClassObject* b = g.NewClass(lib, "BikeRecord");
    // Bike 2 alone is unlocked, the one DriveMotoId names below.
    b->Add("MotoId", Value::Int32(i)).Add("IsUnlock", Value::Boolean(i == 2));
    bikeEntries.emplace_back(Value::Int32(i), b);
  }

  serial::ClassObject* root = g.NewClass(lib, "Progress");
  // Most members take their type from the value. A null Value has none to give, so Comment and
  // Unused state their declared type.
  root->Add("Coin", Value::Int32(1234))
      .Add("Songs", serial::MakeDictionary(g, MemberType::String(), songType,
                                           std::move(songEntries)))
      .Add("Bikes", serial::MakeDictionary(g, MemberType::Primitive(serial::PrimitiveType::Int32),
                                           bikeType, std::move(bikeEntries)))
      .Add("DriveMotoId", Value::Int32(2))
      .Add("LastLoginDayStamp", Value::Int64(1718409600))
      .Add("Plays", serial::MakeDictionary(g, MemberType::String(),
                                           MemberType::Primitive(serial::PrimitiveType::Int32),
                                           std::move(plays)))
      .Add("Pets", serial::MakeDictionary(g, MemberType::Primitive(serial::PrimitiveType::Int32),
                                          bikeType, {}))
      .Add("Unused", MemberType::SystemClass(serial::DictionaryClassName(
                         MemberType::Primitive(serial::PrimitiveType::Int32), bikeType)),
           Value());
  g.SetRoot(root);
}

inline serial::ReadOptions GameOptions(const serial::ClassWhitelist& list) {
  serial::ReadOptions o;
  o.acceptClass = list.Filter();
  return o;
}

}  // namespace serial_test
