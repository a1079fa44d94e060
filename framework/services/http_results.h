#pragma once
// The answers of a successful web request, as the platform layer's HTTP client hands them
// over. They belong to the platform layer (namespace Orvex) and are declared on this floor so
// that the framework's SDK service can carry them too; there is one definition of each.
// The GET record names its status `StatusCode`, the POST record `StateCode`.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Orvex {

// Header names compare without regard to case ("Content-Type" finds "content-type").
struct HeaderNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      const char x = Fold(a[i]);
      const char y = Fold(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }

 private:
  static char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
};

using HttpHeaders = std::map<std::string, std::string, HeaderNameLess>;

struct HttpGetSuccessResult {
  std::string Data;    // the response body
  HttpHeaders Header;  // the response headers
  int64_t StatusCode = 0;
};

struct HttpPostSuccessResult {
  std::string Data;
  HttpHeaders Header;
  int64_t StateCode = 0;
};

}  // namespace Orvex

namespace Halden {
using Orvex::HttpGetSuccessResult;
using Orvex::HttpHeaders;
}  // namespace Halden
