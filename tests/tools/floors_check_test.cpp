// The build's include check (cmake/check_floors.cmake) on small trees of its own: an include
// that reaches up a floor, across one floor or out of a nested folder is refused with its file,
// line and reason; a file outside every floor is refused; tests may use their own floor and
// the ones below; a clean tree passes and leaves its stamp.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/files.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

// engine < data < ui/framework < game/a, game/b < game/c < ui, platform
constexpr const char* kFloors = "engine|data|ui/framework|game/a game/b|game/c|ui platform";

// Gives each test a freshly written tree that passes the check and runs the real CMake script on
// it; a test adds a file to that tree to provoke a refusal.
class FloorsCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tonerun-floors-" + std::to_string(::getpid()));
    // Tests in one process share this name, and a killed run may leave its folder behind, so old
    // files are cleared before the script can count them.
    fs::remove_all(root_);
    // A tree that keeps to its floors.
    Write("engine/core/a.h", "#include \"engine/core/b.h\"\n#include \"nlohmann/json.hpp\"\n");
    Write("engine/core/b.h", "#include <vector>\n");
    Write("data/d.h", "#include \"engine/core/a.h\"\n");
    Write("ui/framework/m.h", "#include \"data/d.h\"\n");
    Write("game/a/x.h", "#include \"ui/framework/m.h\"\n#include \"x2.h\"\n");
    Write("game/c/y.cpp", "#include \"game/a/x.h\"\n#include \"game/b/z.h\"\n");
    Write("game/b/z.h", "\n");
    // No game/c/y.h is ever written, yet this tree must pass: an include is judged by its path,
    // not by whether the file exists.
    Write("ui/screens/s.cpp", "#include \"game/c/y.h\"\n#include \"ui/framework/m.h\"\n");
    Write("tests/support/help.h", "#include \"engine/core/a.h\"\n");
    Write("tests/game/t.cpp", "#include \"game/c/y.h\"\n#include \"tests/support/help.h\"\n#include \"tests/data/f.h\"\n");
    Write("tests/data/f.h", "#include \"data/d.h\"\n");
    // tests/tools bears no floor's name and may include even ui and app, while tests/data is
    // refused game/a in the cases below.
    Write("tests/tools/any.cpp", "#include \"ui/screens/s.h\"\n#include \"app/main.h\"\n");
    Write("app/main.cpp", "#include \"tests/support/help.h\"\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& file, const std::string& text) {
    // Cases add files in folders the tree lacks, such as platform and game/new.
    fs::create_directories((root_ / file).parent_path());
    engine::WriteFile(root_ / file, text);
  }
  std::pair<int, std::string> Check() {
    // The inner quotes keep the shell from reading the bars in kFloors as pipes and splitting it
    // at its spaces. CMake needs the -D settings before -P for the script to see them.
    return test_support::RunCommand(std::string(TONERUN_CMAKE_COMMAND) + " -DROOT=" + root_.string() +
                                    " \"-DFLOORS=" + kFloors + "\" -DSTAMP=" + (root_ / "stamp").string() +
                                    " -P " + TONERUN_SOURCE_DIR + "/cmake/check_floors.cmake");
  }

  fs::path root_;
};

TEST_F(FloorsCheckTest, ATreeOnItsFloorsPassesAndLeavesItsStamp) {
  const auto [code, output] = Check();
  EXPECT_EQ(code, 0) << output;
  ASSERT_TRUE(fs::exists(root_ / "stamp"));
  // SetUp writes 13 files and the stamp counts 12 of them, so adding a checked file there changes
  // this text.
  EXPECT_EQ(engine::ReadFile(root_ / "stamp"), "12 files checked\n");
}

TEST_F(FloorsCheckTest, AnIncludeOffItsFloorIsRefusedWithItsPlaceAndReason) {
  struct Case {
    const char* file;
    const char* text;
    const char* refusal;
  } cases[] = {
      {"data/up.h", "#include <string>\n#include \"game/c/y.h\"\n",
       "data/up.h:2: includes \"game/c/y.h\": game/c/ is a floor above"},
      {"game/a/side.h", "#include \"game/b/z.h\"\n", "game/a/side.h:1: includes \"game/b/z.h\": game/b/ is on the same floor"},
      {"ui/framework/out.h", "#include \"ui/screens/s.h\"\n",
       "ui/framework/out.h:1: includes \"ui/screens/s.h\": ui/ is a floor above"},
      {"platform/p.h", "#include \"ui/screens/s.h\"\n", "platform/p.h:1: includes \"ui/screens/s.h\": ui/ is on the same floor"},
      {"engine/e.h", "#include \"app/main.h\"\n", "engine/e.h:1: includes \"app/main.h\": app/ stands above every floor"},
      {"game/b/t.h", "#include \"tests/support/help.h\"\n", "game/b/t.h:1: includes \"tests/support/help.h\": a test's file"},
      {"game/new/n.h", "#include \"engine/core/a.h\"\n", "game/new/n.h: in no floor's folder"},
      {"tests/data/g.cpp", "#include \"game/a/x.h\"\n", "tests/data/g.cpp:1: includes \"game/a/x.h\": game/a/ is a floor above"},
      {"tests/data/h.cpp", "#include \"tests/game/u.h\"\n",
       "tests/data/h.cpp:1: includes \"tests/game/u.h\": the tests of a floor above"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    // Clears any stamp from an earlier case, so that one found after the check can only come from
    // this run; removing a missing file is no error.
    fs::remove(root_ / "stamp");
    const auto [code, output] = Check();
    EXPECT_NE(code, 0);
    EXPECT_NE(output.find(c.refusal), std::string::npos) << output;
    EXPECT_NE(output.find("1 place(s) off their floors"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(root_ / "stamp")) << "a refused tree leaves no stamp";
    // The next case expects a single place off its floor, so this file must not stay in the tree.
    fs::remove(root_ / c.file);
  }
}

}  // namespace
