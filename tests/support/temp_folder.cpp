/*
 * Creates a uniquely named folder with mkdtemp and deletes it with its contents when its owner is
 * destroyed.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace test_support {

std::filesystem::path MakeTempFolder(const std::string& prefix) {
  const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp overwrites the six X's in place, so it needs a writable, terminated buffer.
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("cannot make a temp folder " + pattern + ": " + std::strerror(errno));
  return std::filesystem::path(name.data());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing from the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
