#pragma once
// Text-to-value parsing. Numbers use the invariant format ('.' as decimal mark).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Halden {

class StringExtension {
 public:
  // True exactly for the text "true".
  static bool ToBool(std::string_view text);
  // engine::FormatError for text that is not a whole number / a number.
  static int32_t ToInt(std::string_view text);
  static float ToFloat(std::string_view text);
  // Empty for blank text; otherwise every piece between `split` characters (empty pieces
  // kept), converted in order.
  static std::vector<bool> ToBoolArray(std::string_view text, char split);
  static std::vector<int32_t> ToIntArray(std::string_view text, char split);
  static std::vector<float> ToFloatArray(std::string_view text, char split);
  static bool IsNullOrWhiteSpace(std::string_view text);
  static bool HasValueNotWhiteSpace(std::string_view text) { return !IsNullOrWhiteSpace(text); }
};

// Every occurrence of `from` replaced by `to`, left to right; what is put in is never searched
// again. An empty `from` leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace Halden
