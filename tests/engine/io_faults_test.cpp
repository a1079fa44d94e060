// Files that are there but may not be read, reads without an end, writes that find no room,
// documents nested without end, and the data folder's lock for a run that only reads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/assets/object_layout.h"
#include "engine/io/files.h"
#include "engine/io/folder_lock.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// The user a child drops to, so that permission checks apply (the tests run as root, for whom
// they do not).
constexpr uid_t kNobody = 65534;

class IoFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tonerun-io-faults-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A read that would wait on a pipe for good ends the test program instead of hanging it.
    ::alarm(60);
  }
  void TearDown() override {
    ::alarm(0);
    fs::remove_all(dir);
  }

  // In a forked child that runs as another user: `work` returns the child's exit code.
  static int AsAnotherUser(const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(90);
      int code = 91;
      try {
        code = work();
      } catch (...) {
        code = 92;
      }
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Things that stand where a file is read but are not a file that may be read.
  struct Blocker {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // in the error
  };
  static std::vector<Blocker> Blockers() {
    return {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a pipe"},
        {"a link to the zero device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "a character device"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "a folder"},
    };
  }

  fs::path dir;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A pipe or a device in a file's place is refused at once, naming it and what it is; the read
// neither waits for a writer nor reads without end.
TEST_F(IoFaults, OnlyRegularFilesAreRead) {
  for (const Blocker& b : Blockers()) {
    SCOPED_TRACE(b.name);
    const fs::path path = dir / (std::string(b.name) + ".dat");
    b.make(path);
    for (const auto& read : std::vector<std::function<void()>>{[&] { ReadFile(path); }, [&] { TryReadFile(path); }}) {
      try {
        read();
        ADD_FAILURE() << "read";
      } catch (const FileAccessError& e) {
        EXPECT_TRUE(Contains(e.what(), path.string())) << e.what();
        EXPECT_TRUE(Contains(e.what(), b.reason)) << e.what();
      }
    }
  }
  EXPECT_EQ(TryReadFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(TryReadFile(dir / "missing" / "below"), std::nullopt);
}

// The cap holds whatever the size looked like: a file that grew past it is refused.
TEST_F(IoFaults, AReadStopsAtItsCap) {
  const fs::path path = dir / "big";
  WriteFile(path, std::string(100, 'x'));
  EXPECT_EQ(ReadFile(path, 100).size(), 100u);
  EXPECT_THROW(ReadFile(path, 99), FileTooLargeError);
  EXPECT_THROW(TryReadFile(path, 0), FileTooLargeError);
}

// A buffer read into again holds exactly the new file, whether it is smaller or larger than
// what the buffer held, and sizes around the first read's room read whole; the cap still holds.
TEST_F(IoFaults, AReadIntoAReusedBufferHoldsExactlyTheFile) {
  std::string buffer(200'000, '#');
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{150'000}, size_t{3}}) {
    std::string bytes(size, 'a');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    const fs::path path = dir / ("file" + std::to_string(size));
    WriteFile(path, bytes);
    ReadFileInto(path, buffer);
    EXPECT_EQ(buffer, bytes) << size;
  }
  WriteFile(dir / "capped", std::string(5000, 'x'));
  ReadFileInto(dir / "capped", buffer, 5000);
  EXPECT_EQ(buffer.size(), 5000u);
  EXPECT_THROW(ReadFileInto(dir / "capped", buffer, 4999), FileTooLargeError);
}

// A file this user may not open is an error that names it and the reason, not an empty file
// and not a damaged one: the settings that cannot be opened stop the store's opening and stay
// where they are. Tested in a child that runs as another user than the file's owner.
TEST_F(IoFaults, AFileThatMayNotBeOpenedIsAnErrorAndLeftAsItIs) {
  const fs::path file = dir / "settings.json";
  {
    Settings s(file);
    s.SetInt("coins", 40);
    s.Flush();
  }
  ::chmod(file.c_str(), 0600);
  ::chmod(dir.c_str(), 0777);  // the other user could move it aside
  const int code = AsAnotherUser([&] {
    try {
      ReadFile(file);
      return 10;
    } catch (const FileAccessError& e) {
      if (!Contains(e.what(), file.string()) || !Contains(e.what(), "Permission denied")) return 11;
    }
    try {
      Settings s(file);
      return 12;
    } catch (const FileAccessError& e) {
      if (!Contains(e.what(), file.string()) || !Contains(e.what(), "Permission denied")) return 13;
    }
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Settings(file).GetInt("coins"), 40) << "the file is where it was, whole";
  size_t kept = 0;
  for (const auto& e : fs::directory_iterator(dir)) kept += Contains(e.path().filename().string(), ".corrupt-");
  EXPECT_EQ(kept, 0u);
}

// A pipe, a device or a folder where the settings live is not a damaged store: the store's
// opening fails naming it, and nothing is moved or written over it.
TEST_F(IoFaults, SettingsThatAreNotAFileStopTheOpeningAndStay) {
  for (const Blocker& b : Blockers()) {
    SCOPED_TRACE(b.name);
    const fs::path file = dir / (std::string(b.name) + ".json");
    b.make(file);
    try {
      Settings s(file);
      ADD_FAILURE() << "opened";
    } catch (const FileAccessError& e) {
      EXPECT_TRUE(Contains(e.what(), file.string())) << e.what();
      EXPECT_TRUE(Contains(e.what(), b.reason)) << e.what();
    }
    std::error_code ec;
    EXPECT_TRUE(fs::exists(fs::symlink_status(file, ec))) << "left where it was";
  }
  size_t kept = 0;
  for (const auto& e : fs::directory_iterator(dir)) kept += Contains(e.path().filename().string(), ".corrupt-");
  EXPECT_EQ(kept, 0u);
}

// No write makes a store file larger than a load reads back: the write is refused with the key
// and the sizes, and what was stored before stays, on disk and in the store.
TEST_F(IoFaults, ASettingsWriteThatWouldOutgrowTheFileIsRefused) {
  const fs::path file = dir / "settings.json";
  const std::string chunk(Settings::kMaxFileBytes / 4, 'a');
  const std::string quotes(Settings::kMaxFileBytes / 12, '"');  // each stored as two bytes
  Settings s(file);
  s.SetInt("tutorial", 1);
  s.SetFloat("volume", 0.5f);
  int stored = 0;
  std::string refusal;
  for (int i = 0; i < 8 && refusal.empty(); ++i) {
    try {
      s.SetString("archive." + std::to_string(i), i % 2 ? quotes : chunk);
      ++stored;
    } catch (const SettingsFullError& e) {
      refusal = e.what();
    }
  }
  ASSERT_FALSE(refusal.empty()) << "every write was taken";
  EXPECT_TRUE(Contains(refusal, "archive." + std::to_string(stored))) << refusal;
  EXPECT_TRUE(Contains(refusal, std::to_string(Settings::kMaxFileBytes))) << refusal;
  EXPECT_FALSE(s.Has("archive." + std::to_string(stored)));
  s.Flush();
  EXPECT_LE(fs::file_size(file), Settings::kMaxFileBytes);
  const Settings reopened(file);
  EXPECT_EQ(reopened.GetInt("tutorial"), 1);
  EXPECT_FLOAT_EQ(reopened.GetFloat("volume"), 0.5f);
  EXPECT_EQ(reopened.Count(), static_cast<size_t>(stored) + 2);
  // Room made by a deletion is room again.
  s.Delete("archive.0");
  EXPECT_NO_THROW(s.SetString("archive.again", "small"));
}

// Out of room the error says so in plain words: a full disk (/dev/full), and the file-size
// limit, whose signal the game ignores so that the write fails instead of the game dying.
TEST_F(IoFaults, AWriteWithoutRoomSaysTheDiskIsFull) {
  try {
    WriteFile("/dev/full", "x");
    ADD_FAILURE() << "wrote";
  } catch (const DiskFullError& e) {
    EXPECT_TRUE(Contains(e.what(), "the disk is full")) << e.what();
    EXPECT_TRUE(Contains(e.what(), "/dev/full")) << e.what();
  }
  const fs::path file = dir / "save";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteFileAtomic(file, std::string(64 * 1024, 's'));
      ::_exit(10);
    } catch (const DiskFullError& e) {
      ::_exit(Contains(e.what(), "file-size limit") && Contains(e.what(), "save.tmp-") ? 0 : 11);
    } catch (...) {
      ::_exit(12);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(file));
  for (const auto& e : fs::directory_iterator(dir)) ADD_FAILURE() << "left " << e.path();
}

// A document nested without end is refused before it is walked, naming the file and the
// depth: the JSON readers and the object layouts.
TEST_F(IoFaults, DocumentsNestedTooDeepAreRefusedWithTheirDepth) {
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  std::string layout;
  for (int i = 0; i < 20000; ++i) layout += R"({"name":"o","children":[)";
  layout += "{}";
  for (int i = 0; i < 20000; ++i) layout += "]}";
  WriteFile(dir / "deep.json", layout);
  const std::vector<std::pair<const char*, std::function<void()>>> readers = {
      {"Parse", [&] { json::Parse(deep, "deep.json"); }},
      {"ParseOrdered", [&] { json::ParseOrdered(deep, "deep.json"); }},
      {"ParseBounded", [&] { json::ParseBounded(layout, "deep.json", 1u << 20); }},
      {"an object layout", [&] { ObjectLayout::ReadFile((dir / "deep.json").string(), "deep.json"); }},
  };
  for (const auto& [name, read] : readers) {
    SCOPED_TRACE(name);
    try {
      read();
      ADD_FAILURE() << "read";
    } catch (const FormatError& e) {
      EXPECT_TRUE(Contains(e.what(), "deep.json")) << e.what();
      EXPECT_TRUE(Contains(e.what(), "deeper than " + std::to_string(json::kMaxDepth))) << e.what();
    }
  }
  // Brackets inside strings are text, and the deepest allowed document reads.
  EXPECT_NO_THROW(json::Parse("[\"" + std::string(1000, '[') + "\"]", "text"));
  EXPECT_NO_THROW(json::Parse(std::string(json::kMaxDepth, '[') + std::string(json::kMaxDepth, ']'), "edge"));
}

// A run that writes nothing takes the lock for reading: readers share it, a writer keeps them
// out, and where the lock file is missing (a folder no run wrote) it takes none.
TEST_F(IoFaults, TheReadingLockIsSharedAndWaitsOnlyForAWriter) {
  using std::chrono::milliseconds;
  {
    FolderLock none = FolderLock::AcquireShared(dir, "app.lock", milliseconds(0));
    EXPECT_FALSE(fs::exists(dir / "app.lock")) << "a reader makes no file";
  }
  { FolderLock writer = FolderLock::Acquire(dir, "app.lock", milliseconds(0)); }
  const auto inChild = [&](const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      try {
        work();
        ::_exit(0);
      } catch (const FolderBusyError&) {
        ::_exit(1);
      } catch (...) {
        ::_exit(2);
      }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  {
    FolderLock reader = FolderLock::AcquireShared(dir, "app.lock", milliseconds(0));
    EXPECT_EQ(inChild([&] { FolderLock::AcquireShared(dir, "app.lock", milliseconds(0)); }), 0) << "readers share";
    EXPECT_EQ(inChild([&] { FolderLock::Acquire(dir, "app.lock", milliseconds(0)); }), 1) << "a writer waits";
  }
  FolderLock writer = FolderLock::Acquire(dir, "app.lock", milliseconds(0));
  EXPECT_EQ(inChild([&] { FolderLock::AcquireShared(dir, "app.lock", milliseconds(0)); }), 1);
}

}  // namespace
