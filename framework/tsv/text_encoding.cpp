/*
 * Converts between UTF-8 and the supported encodings, and splits a byte stream into lines of
 * UTF-8. EncodeText turns a whole text into output bytes. TextLineReader works in layers: RawByte
 * fetches bytes, DecodeNext turns UTF-16 units into UTF-8, NextChar adds queued bytes and one byte
 * of lookahead, and ReadLine looks for line ends. The first NextChar call runs Start, which
 * settles the encoding before anything is decoded.
 */
#include "framework/tsv/text_encoding.h"

#include <utility>

#include "engine/io/utf8.h"

namespace Halden {
namespace {

// Decodes one code point of UTF-8 at `i`; malformed bytes give U+FFFD and move on by one.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // Gives the six payload bits of a continuation byte, or -1 when the text ends first or the byte
  // does not have the form 10xxxxxx.
  auto cont = [&](size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0) {
    int c1 = cont(1);
    if (c1 >= 0) {
      uint32_t cp = ((b0 & 0x1Fu) << 6) | static_cast<uint32_t>(c1);
      // Refuses overlong forms: C1 81 would decode to 0x41, which fits in one byte. It falls
      // through to the replacement character, and 81 is then examined by itself.
      if (cp >= 0x80) {
        i += 2;
        return cp;
      }
    }
  } else if ((b0 & 0xF0) == 0xE0) {
    int c1 = cont(1), c2 = cont(2);
    if (c1 >= 0 && c2 >= 0) {
      uint32_t cp = ((b0 & 0x0Fu) << 12) | (static_cast<uint32_t>(c1) << 6) | static_cast<uint32_t>(c2);
      // The range D800 to DFFF is reserved for UTF-16 surrogates and is not a valid code point, so
      // ED A0 80 is refused.
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
        i += 3;
        return cp;
      }
    }
  } else if ((b0 & 0xF8) == 0xF0) {
    int c1 = cont(1), c2 = cont(2), c3 = cont(3);
    if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
      uint32_t cp = ((b0 & 0x07u) << 18) | (static_cast<uint32_t>(c1) << 12) |
                    (static_cast<uint32_t>(c2) << 6) | static_cast<uint32_t>(c3);
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        i += 4;
        return cp;
      }
    }
  }
  ++i;
  return 0xFFFD;
}

void AppendUtf16(std::string& out, uint16_t unit, bool bigEndian) {
  const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
  if (bigEndian) {
    out += hi;
    out += lo;
  } else {
    out += lo;
    out += hi;
  }
}

}  // namespace

std::optional<DetectedBom> DetectBom(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    return DetectedBom{TextEncoding::Utf8WithBom, 3};
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
    return DetectedBom{TextEncoding::Utf16LE, 2};
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
    return DetectedBom{TextEncoding::Utf16BE, 2};
  return std::nullopt;
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return std::string(utf8);
    case TextEncoding::Utf8WithBom:
      return "\xEF\xBB\xBF" + std::string(utf8);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
      const bool be = encoding == TextEncoding::Utf16BE;
      std::string out;
      // An upper bound: each input byte yields at most one two-byte unit, plus two bytes for the
      // mark.
      out.reserve(2 + utf8.size() * 2);
      AppendUtf16(out, 0xFEFF, be);
      for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = DecodeUtf8(utf8, i);
        if (cp >= 0x10000) {
          // Splits the code point into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
          // upper bits give D83D and whose low ten bits give DE00.
          cp -= 0x10000;
          AppendUtf16(out, static_cast<uint16_t>(0xD800 | (cp >> 10)), be);
          AppendUtf16(out, static_cast<uint16_t>(0xDC00 | (cp & 0x3FF)), be);
        } else {
          AppendUtf16(out, static_cast<uint16_t>(cp), be);
        }
      }
      return out;
    }
  }
  // Reached only for a value outside the enumeration; the text is then returned as UTF-8.
  return std::string(utf8);
}

TextLineReader::TextLineReader(std::istream& in, TextEncoding encoding)
    : in_(&in), encoding_(encoding) {}

int TextLineReader::RawByte() {
  // Bytes put back by Start come first. The unsigned cast keeps the byte FF distinct from -1,
  // which means the end.
  if (rawBackPos_ < rawBackCount_) return static_cast<unsigned char>(rawBack_[rawBackPos_++]);
  auto* buf = in_->rdbuf();
  if (!buf) return -1;
  const auto c = buf->sbumpc();
  if (c == std::char_traits<char>::eof()) return -1;
  return static_cast<unsigned char>(c);
}

void TextLineReader::Start() {
  started_ = true;
  // Up to three bytes decide whether a byte-order mark is there; the bytes after the mark
  // go back in front of the rest of the stream.
  char head[3];
  int n = 0;
  while (n < 3) {
    const int c = RawByte();
    if (c < 0) break;
    head[n++] = static_cast<char>(c);
  }
  size_t skip = 0;
  if (const auto bom = DetectBom(std::string_view(head, static_cast<size_t>(n)))) {
    encoding_ = bom->encoding;
    skip = bom->length;
  }
  // A mark overrides the encoding given to the constructor. With a two-byte mark, the third byte
  // read belongs to the text and is put back; without a mark, all bytes read are.
  rawBackCount_ = rawBackPos_ = 0;
  for (int k = static_cast<int>(skip); k < n; ++k) rawBack_[rawBackCount_++] = head[k];
}

int TextLineReader::DecodeNext() {
  // UTF-8 input passes through byte by byte and is not validated.
  if (encoding_ == TextEncoding::Utf8 || encoding_ == TextEncoding::Utf8WithBom) return RawByte();
  const bool be = encoding_ == TextEncoding::Utf16BE;
  auto unit = [&]() -> int {
    const int a = RawByte();
    if (a < 0) return -1;
    const int b = RawByte();
    if (b < 0) return 0xFFFD;  // a lone trailing byte
    return be ? (a << 8) | b : (b << 8) | a;
  };
  int u = unit();
  if (u < 0) return -1;
  uint32_t cp = static_cast<uint32_t>(u);
  // Joins a surrogate pair: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If the
  // data ends after the first half, `low` is -1 and the result is U+FFFD.
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    const int low = unit();
    if (low >= 0xDC00 && low <= 0xDFFF)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
    else
      cp = 0xFFFD;  // the unit after a lone high surrogate is dropped with it
  } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
    cp = 0xFFFD;
  }
  std::string bytes;
  engine::AppendUtf8(bytes, static_cast<char32_t>(cp));
  // One byte is returned now and the rest wait for NextChar: for E2 82 AC, the last two are
  // queued. The queue must be empty on entry, which NextChar ensures by draining it first.
  for (size_t k = 1; k < bytes.size(); ++k) pending_[pendingCount_++] = bytes[k];
  pendingPos_ = 0;
  return static_cast<unsigned char>(bytes[0]);
}

int TextLineReader::NextChar() {
  if (!started_) Start();
  // -2 means no lookahead, since -1 already stands for the end of data. It is served before the
  // queue because it may be the first byte of a character whose other bytes wait there.
  if (lookahead_ != -2) return std::exchange(lookahead_, -2);
  if (pendingPos_ < pendingCount_) {
    const int c = static_cast<unsigned char>(pending_[pendingPos_++]);
    if (pendingPos_ == pendingCount_) pendingCount_ = pendingPos_ = 0;
    return c;
  }
  return DecodeNext();
}

std::optional<std::string> TextLineReader::ReadLine() {
  int c = NextChar();
  // Only an end before the first character ends the data, so a last line without a terminator is
  // still returned, and a final line break adds no empty line.
  if (c < 0) return std::nullopt;
  std::string line;
  while (c >= 0) {
    if (c == '\n') break;
    if (c == '\r') {
      const int next = NextChar();
      // Whatever follows a lone carriage return belongs to the next line. If that is the end of
      // data, the stored -1 makes the next call report it.
      if (next != '\n') lookahead_ = next;
      break;
    }
    line += static_cast<char>(c);
    c = NextChar();
  }
  return line;
}

}  // namespace Halden
