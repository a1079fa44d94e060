// Files, digests, JSON and the stored settings.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <sstream>

#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/folder_lock.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/io/read_ahead.h"
#include "engine/settings/settings.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Gives each test an empty folder of its own. The process id and the test's name are both in the
// path, so two runs of the binary at once, or two tests in one run, do not share files.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tonerun-io-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process that died before TearDown can leave a folder under the same name; its files would
    // spoil the tests that count entries.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST(Digest, KnownAnswers) {
  EXPECT_EQ(digest::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(digest::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  std::istringstream stream("abc");
  EXPECT_EQ(digest::Hex(digest::Md5(stream)), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(digest::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Digest, Base64RoundTripAndStrictDecoding) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // The lengths cover every remainder by three: one byte over takes two padding signs, two take
  // one, and three or six bytes take none.
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                        Case{"foobar", "Zm9vYmFy"}}) {
    EXPECT_EQ(digest::Base64Encode(c.plain), c.encoded);
    EXPECT_EQ(digest::Base64Decode(c.encoded), std::optional<std::string>(c.plain));
  }
  EXPECT_EQ(digest::Base64Decode("Zm9v\nYmFy"), std::optional<std::string>("foobar"));
  // In turn: a group of three characters, a foreign character, a lone character that holds too few
  // bits for a byte, data after the padding, and padding at the front.
  for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg==Zg==", "=Zg="})
    EXPECT_FALSE(digest::Base64Decode(bad).has_value()) << bad;
}

TEST_F(TempDir, AtomicWriteReplacesWholeAndLeavesNoTemporaries) {
  const fs::path file = dir / "SAVE.DAT";
  WriteFileAtomic(file, "first");
  WriteFileAtomic(file, "second version");
  EXPECT_EQ(ReadFile(file), "second version");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1u);
  EXPECT_FALSE(TryReadFile(dir / "missing").has_value());
  EXPECT_THROW(ReadFile(dir / "missing"), IoError);
  EXPECT_THROW(WriteFileAtomic(dir / "no" / "such" / "\0bad", "x"), std::exception);
}

// A process that dies in the middle of a replacement (here stopped by a file-size limit far
// below the new text) leaves the old file as it was, byte for byte: never cut short, never
// half old and half new.
TEST_F(TempDir, AReplacementCutShortByADyingProcessLeavesTheOldFile) {
  const fs::path file = dir / "SAVE.DAT";
  WriteFileAtomic(file, "the old progress");
  const std::string longer(64 * 1024, 'n');

  EXPECT_TRUE(test_support::DiedWriting(
      test_support::RunWithFileSizeLimit(4096, [&] { WriteFileAtomic(file, longer); })));

  EXPECT_EQ(ReadFile(file), "the old progress");
  WriteFileAtomic(file, longer);
  EXPECT_EQ(ReadFile(file), longer) << "the next write replaces it whole";

  // The dead writer's temporary file goes; one of a running writer (this process) and files
  // that only look alike stay.
  const fs::path ours = dir / ("SAVE.DAT.tmp-" + std::to_string(::getpid()) + "-7");
  // The name carries the id of a process still alive, which is what keeps the file from the
  // cleanup.
  WriteFile(ours, "being written");
  // None of these is a name followed by ".tmp-", a number, "-" and a number: the first has no
  // numbers, the second has a letter in one, the third has nothing before ".tmp-", and the last
  // has no second number.
  for (const char* name : {"notes.tmp-", "notes.tmp-12x-3", ".tmp-1-2", "song.tmp-99-"}) WriteFile(dir / name, "x");
  EXPECT_EQ(RemoveLeftoverTemporaries(dir), 1u);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  // SAVE.DAT, the file of this process and the four look-alikes make six.
  EXPECT_EQ(entries, 6u);
  EXPECT_TRUE(fs::exists(ours));
  EXPECT_EQ(RemoveLeftoverTemporaries(dir / "missing"), 0u);
}

TEST_F(TempDir, SettingsFlushedByADyingProcessKeepTheStoredOnes) {
  const fs::path file = dir / "settings.json";
  {
    Settings s(file);
    s.SetInt("runs", 4);
    s.SetString("lastMusicId", "tr_neon_drive");
    s.Flush();
  }
  const std::string stored = ReadFile(file);

  EXPECT_TRUE(test_support::DiedWriting(test_support::RunWithFileSizeLimit(4096, [&] {
    Settings s(file);
    s.SetInt("runs", 5);
    s.SetString("history", std::string(64 * 1024, 'h'));
    s.Flush();
  })));

  EXPECT_EQ(ReadFile(file), stored);
  // Reading through a new object shows that no part of the failed flush arrived: runs is still 4
  // and not 5, and history is absent.
  Settings reopened(file);
  EXPECT_EQ(reopened.GetInt("runs"), 4);
  EXPECT_EQ(reopened.GetString("lastMusicId"), "tr_neon_drive");
  EXPECT_FALSE(reopened.Has("history"));
}

TEST_F(TempDir, MoveAsideKeepsTheBytes) {
  const fs::path file = dir / "settings.json";
  WriteFile(file, "broken");
  ScopedLogCapture capture;
  const fs::path kept = MoveAside(file, "test");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadFile(kept), "broken");
  EXPECT_TRUE(capture.sink().Contains(LogLevel::Warning, "kept"));
}

// Work read ahead is taken once, by its own key only, with its error thrown where it is taken.
TEST(ReadAhead, IsTakenOnceByItsKeyWithItsError) {
  ReadAhead<std::string> ahead;
  EXPECT_EQ(ahead.Take("a"), std::nullopt);
  ahead.Start("a", [] { return std::string("first"); });
  EXPECT_EQ(ahead.Take("b"), std::nullopt);  // another key leaves it waiting
  EXPECT_EQ(ahead.Take("a"), "first");
  // Taking the result empties the slot, so the same key finds nothing the second time.
  EXPECT_EQ(ahead.Take("a"), std::nullopt);
  // A later start replaces one nobody took.
  ahead.Start("a", [] { return std::string("stale"); });
  ahead.Start("a", [] { return std::string("fresh"); });
  EXPECT_EQ(ahead.Take("a"), "fresh");
  ahead.Start("a", []() -> std::string { throw IoError("cannot read \"x\""); });
  EXPECT_THROW(ahead.Take("a"), IoError);
  // Throwing the error also counts as taking it, so the slot is empty afterwards.
  EXPECT_EQ(ahead.Take("a"), std::nullopt);
  // One left untaken is waited for when it goes.
  ahead.Start("a", [] { return std::string("left"); });
}

TEST(Files, SafeFileNameNeutralisesOutsideText) {
  EXPECT_EQ(SafeFileName("song_01.ogg"), "song_01.ogg");
  // Slashes turn into underscores and dots stay, so what is left is one file name and no path that
  // climbs out of a folder.
  EXPECT_EQ(SafeFileName("../../etc/passwd"), ".._.._etc_passwd");
  EXPECT_EQ(SafeFileName(".."), "_");
  EXPECT_EQ(SafeFileName(""), "_");
  // The length of 3 keeps the NUL byte in the string; from the bare literal only "a" would arrive.
  EXPECT_EQ(SafeFileName(std::string("a\0b", 3)), "a_b");
}

TEST(Json, ParseErrorsNameTheSource) {
  try {
    json::Parse("{\"a\": ", "chart.json");
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("chart.json"), std::string::npos);
  }
  const Json doc = json::Parse(R"({"n": 3, "s": "x"})", "doc");
  EXPECT_EQ(json::ValueOr(doc, "n", 0), 3);
  EXPECT_EQ(json::ValueOr(doc, "s", 0), 0) << "wrong type gives the fallback";
  EXPECT_THROW(json::Require<int>(doc, "missing", "doc"), FormatError);
  EXPECT_THROW(json::ParseBounded("[1,2,3]", "big", 3), FormatError);
  // A number no type holds is a format error too, naming its source (not the library's own).
  for (const char* huge : {"1e999", "{\"Version\": -85e344}"}) {
    try {
      json::Parse(huge, "VERSION.DAT");
      ADD_FAILURE() << huge;
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("VERSION.DAT"), std::string::npos) << e.what();
    }
  }
}

TEST_F(TempDir, StoredSettingsSurviveAReopenOnlyAfterFlush) {
  const fs::path file = dir / "settings.json";
  {
    Settings s(file);
    s.SetInt("coins", 120);
    s.SetFloat("volume", 0.3f);
    s.SetString("lastMusicId", "tr_neon_drive");
    EXPECT_EQ(s.GetInt("coins"), 120) << "readable at once";
    EXPECT_FALSE(fs::exists(file)) << "nothing on disk before a flush";
  }
  // Closing the object without a flush dropped the changes: a new one finds no coins.
  EXPECT_FALSE(Settings(file).Has("coins"));
  {
    Settings s(file);
    s.SetInt("coins", 120);
    s.SetFloat("volume", 0.3f);
    s.SetString("lastMusicId", "tr_neon_drive");
    s.Flush();
  }
  Settings reopened(file);
  EXPECT_EQ(reopened.GetInt("coins"), 120);
  EXPECT_EQ(reopened.GetFloat("volume"), 0.3f) << "floats round-trip exactly";
  EXPECT_EQ(reopened.GetString("lastMusicId"), "tr_neon_drive");
  EXPECT_EQ(reopened.GetInt("volume", -1), -1) << "another type reads as the fallback";
  reopened.SetFloat("coins", 1.5f);
  EXPECT_EQ(reopened.TypeOf("coins"), Settings::Type::Float);
  reopened.Delete("coins");
  EXPECT_FALSE(reopened.Has("coins"));
}

TEST_F(TempDir, ACorruptSettingsFileIsMovedAsideAndReadsAsEmpty) {
  const fs::path file = dir / "settings.json";
  {
    Settings s(file);
    s.SetInt("runs", 4);
    s.Flush();
  }
  const std::string whole = ReadFile(file);
  // Four ways to be corrupt: a text cut in half, a string where an integer belongs, an array in
  // place of the object, and 99999999999, which is above the 2147483647 an int can hold.
  for (const std::string& broken :
       {whole.substr(0, whole.size() / 2), std::string("{\"int\": {\"runs\": \"x\"}}"),
        std::string("[1, 2]"), std::string("{\"int\": {\"big\": 99999999999}}")}) {
    WriteFile(file, broken);
    // A new capture for each round keeps the warning of an earlier round from passing for this
    // one's.
    ScopedLogCapture capture;
    Settings s(file);
    EXPECT_EQ(s.Count(), 0u) << broken;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(capture.sink().Contains(LogLevel::Warning, "corrupt"));
    s.SetInt("runs", 1);
    s.Flush();  // the program goes on and can save again
    EXPECT_EQ(Settings(file).GetInt("runs"), 1);
  }
  // Each round must keep its file under a new name; if one overwrote another, fewer than four
  // would be found.
  size_t kept = 0;
  for (const auto& e : fs::directory_iterator(dir))
    kept += e.path().filename().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(kept, 4u);
}

// Every way a read can fail names the file (a stream's own error names none).
TEST_F(TempDir, ReadErrorsNameTheFile) {
  fs::create_directories(dir / "a folder");
  for (const fs::path& path : {dir / "a folder", dir / "missing"}) {
    try {
      ReadFile(path);
      ADD_FAILURE() << "read " << path;
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
  // The empty result of TryReadFile stands for a missing file only; a folder at that path is still
  // an error.
  EXPECT_THROW(TryReadFile(dir / "a folder"), IoError);
  WriteFile(dir / "empty", "");
  EXPECT_EQ(ReadFile(dir / "empty"), "");
}

// The settings' load removes the temporaries of its own file that killed flushes left, and no
// other file's.
TEST_F(TempDir, OpeningTheSettingsRemovesTheTemporariesOfKilledFlushes) {
  const fs::path file = dir / "settings.json";
  {
    Settings s(file);
    s.SetInt("runs", 4);
    s.Flush();
  }
  ASSERT_TRUE(test_support::DiedWriting(test_support::RunWithFileSizeLimit(4096, [&] {
    Settings s(file);
    s.SetString("history", std::string(64 * 1024, 'h'));
    s.Flush();
  })));
  // Gets the part after "settings.json.tmp-" from the killed child's file, so that a second
  // temporary can be made that differs only in the file it belongs to.
  std::string dead;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("settings.json.tmp-", 0) == 0) dead = name.substr(std::string("settings.json.tmp-").size());
  }
  ASSERT_FALSE(dead.empty()) << "the killed flush left its temporary";
  WriteFile(dir / ("SAVE_DATA.DAT.tmp-" + dead), "not the settings'");

  // Opening the settings runs the cleanup, and the old value is read because the killed flush
  // never replaced it.
  EXPECT_EQ(Settings(file).GetInt("runs"), 4);
  EXPECT_FALSE(fs::exists(dir / ("settings.json.tmp-" + dead)));
  EXPECT_TRUE(fs::exists(dir / ("SAVE_DATA.DAT.tmp-" + dead)));
  EXPECT_EQ(RemoveLeftoverTemporariesOf(dir / "SAVE_DATA.DAT"), 1u);
  EXPECT_EQ(RemoveLeftoverTemporariesOf(dir / "missing" / "SAVE_DATA.DAT"), 0u);
}

// One holder at a time, named to the one refused; a holder that dies lets go.
TEST_F(TempDir, AFolderLockRefusesASecondHolderAndDiesWithItsHolder) {
  {
    // A wait of zero makes a refusal come at once, so the test does not sit out a timeout.
    FolderLock first = FolderLock::Acquire(dir, "app.lock", std::chrono::milliseconds(0));
    try {
      FolderLock second = FolderLock::Acquire(dir, "app.lock", std::chrono::milliseconds(0));
      ADD_FAILURE() << "two holders";
    } catch (const FolderBusyError& e) {
      // Both attempts come from this process, so the holder named is the process itself: the lock
      // also excludes a second holder within one process.
      EXPECT_EQ(e.Holder(), ::getpid());
      EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("process " + std::to_string(::getpid())), std::string::npos) << e.what();
    }
    // The move hands the lock over without letting go of it; the next attempt is refused although
    // first has given it up.
    FolderLock moved = std::move(first);
    EXPECT_THROW(FolderLock::Acquire(dir, "app.lock", std::chrono::milliseconds(0)), FolderBusyError);
  }
  EXPECT_NO_THROW(FolderLock::Acquire(dir, "app.lock", std::chrono::milliseconds(0)));

  // A child takes the lock and is killed holding it.
  int ready[2];
  // The pipe tells the parent when the child has the lock. Without it the parent could try first
  // and find the folder free.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      FolderLock held = FolderLock::Acquire(dir, "app.lock", std::chrono::milliseconds(0));
      [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
      // The loop matters because pause returns after a handled signal. SIGKILL ends the child
      // without running destructors, so the lock is let go by the end of the process and not by
      // the destructor of held.
      for (;;) ::pause();
    } catch (...) {
      ::_exit(1);
    }
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_THROW(FolderLock::Acquire(dir, "app.lock", std::chrono::milliseconds(0)), FolderBusyError);
  ::kill(child, SIGKILL);
  // kill only sends the signal; waiting for the child makes sure it has ended before the lock is
  // tried again.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_NO_THROW(FolderLock::Acquire(dir, "app.lock", std::chrono::milliseconds(0)));
}

}  // namespace
