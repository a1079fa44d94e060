#pragma once
// Text encodings of table files. Text inside the framework is always UTF-8; these convert
// at the edge, where bytes are read or written.

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Halden {

enum class TextEncoding : int32_t {
  Utf8 = 0,         // no byte-order mark written
  Utf8WithBom = 1,  // UTF-8, written with its byte-order mark
  Utf16LE = 2,      // written with its byte-order mark
  Utf16BE = 3,      // written with its byte-order mark
};

// The encoding a byte-order mark at the start of `bytes` selects, and the mark's length.
struct DetectedBom {
  TextEncoding encoding;
  size_t length;
};
std::optional<DetectedBom> DetectBom(std::string_view bytes);

// UTF-8 text in the given encoding, with the byte-order mark the encoding writes.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// Reads lines of text from a byte stream: a byte-order mark at the start is skipped and
// selects the encoding it marks, else `encoding` applies. Lines end at "\n", "\r" or "\r\n";
// the terminator is not part of the line. Invalid UTF-16 becomes U+FFFD.
class TextLineReader {
 public:
  TextLineReader(std::istream& in, TextEncoding encoding);
  // The next line, or nothing at the end of the data.
  std::optional<std::string> ReadLine();

 private:
  // The next byte of the decoded UTF-8 text, or -1 at the end.
  int NextChar();
  int DecodeNext();
  int RawByte();
  void Start();

  std::istream* in_;
  TextEncoding encoding_;
  bool started_ = false;
  int lookahead_ = -2;     // one decoded byte read ahead, -2 when none
  char pending_[4] = {};   // rest of a decoded code point not yet handed out
  int pendingCount_ = 0;
  int pendingPos_ = 0;
  char rawBack_[3] = {};   // bytes read while looking for a byte-order mark
  int rawBackCount_ = 0;
  int rawBackPos_ = 0;
};

}  // namespace Halden
