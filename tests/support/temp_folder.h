#pragma once
// A folder of the test's own under the temp folder: made with a unique name (mkdtemp), so two
// suites on one machine (dev and release side by side, two checkouts) never share one.

#include <filesystem>
#include <string>

namespace test_support {

// Makes a new empty folder named `prefix` and six unique characters under the temp folder and
// returns its path; throws when it cannot be made.
std::filesystem::path MakeTempFolder(const std::string& prefix);

// A folder made by MakeTempFolder, removed with everything in it when this goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) : path_(MakeTempFolder(prefix)) {}
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
