// The two save files on the device: first start, loading what is stored, the byte form, and
// every way the files can be bad, stale or cut short without the progress being lost.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <thread>

#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/serial/dictionary.h"
#include "engine/serial/writer.h"
#include "tests/data/save_test_support.h"
#include "tests/support/child_process.h"

namespace save_test {
namespace {

namespace serial = engine::serial;

using SaveStorageTest = SaveTest;

TEST_F(SaveStorageTest, FirstStartWritesBothFilesWithTheDefaultsOfANewPlayer) {
  const SaveDataV16& save = SaveDataTool::Data();

  EXPECT_EQ(Bytes(VersionPath()), "{\"Version\":16,\"BuildTimeStamp\":" + std::to_string(kNoon) + "}");
  ASSERT_TRUE(fs::exists(DataPath()));
  EXPECT_EQ(save.Coin, 0);
  EXPECT_EQ(save.Exp, 0);
  EXPECT_TRUE(save.MusicData.empty());
  EXPECT_EQ(save.LastLoginDayStamp, kNoon - kDay / 2) << "local midnight of the creation day";
  const auto& tables = Halden::Excel2Json::Export::TableHelper::AllTables();
  ASSERT_EQ(save.MotoData.size(), tables.moto.Data.size());
  for (const auto& [id, motor] : save.MotoData) EXPECT_EQ(motor.IsUnlock, id == 2) << id;
  EXPECT_EQ(save.DriveMotoId, 2);
  ASSERT_EQ(save.AwardData.size(), tables.lvAward.Data.size());
  for (const auto& [id, award] : save.AwardData) EXPECT_FALSE(award.IsReceive) << id;
  EXPECT_TRUE(save.RoleData.empty());
  EXPECT_EQ(save.CurrentSelectRole, 1);
  ASSERT_EQ(save.RolesV2.size(), 3u);
  EXPECT_EQ(save.RolesV2.At(1, "roles"), RoleDataV2(1, true, 101));
  EXPECT_EQ(save.RolesV2.At(2, "roles"), RoleDataV2(2, false, 201));
  EXPECT_EQ(save.RolesV2.At(3, "roles"), RoleDataV2(3, false, 301));
  ASSERT_EQ(save.RoleSkins.size(), tables.roleSkin.Data.size());
  for (const auto& [id, skin] : save.RoleSkins)
    EXPECT_EQ(skin.IsUnlocked, id == 101 || id == 201 || id == 301) << id;
  ASSERT_EQ(save.Pets.size(), tables.pet.Data.size());
  for (const auto& [id, pet] : save.Pets) EXPECT_EQ(pet, (PetData{id, 1, false}));
  EXPECT_EQ(save.EquipPet, -1);
  EXPECT_EQ(save.CurrentLevelReward, 0);

  // What is on disk is what is in memory.
  auto stored = ReadSaveBytes(Bytes(DataPath()));
  ASSERT_EQ(stored->GetSaveVersion(), SaveDataVersion::Version16);
  EXPECT_EQ(WriteSaveBytes(*stored), WriteSaveBytes(save));
}

TEST_F(SaveStorageTest, WriteReadWriteGivesTheSameBytes) {
  SaveDataTool::Data();
  SaveData::UpdateData(std::vector<SongSaveInfo>{{"song_a", true, 0}, {"song_b", false, 300}});
  SaveData::SettleWinMusicData("song_a", 4200, 0.8f, false);
  SaveData::AddLevelEnterTimes("song_b", false);
  SaveData::ModifyCoin(777, CoinChangeReason::winsettle, true);

  const std::string first = Bytes(DataPath());
  const std::string second = WriteSaveBytes(*ReadSaveBytes(first));
  EXPECT_EQ(second, first);
  // A save of an older shape keeps its bytes too (its dictionaries' change counts included).
  const auto old = OldProgress<SaveDataV13>();
  const std::string oldBytes = WriteSaveBytes(*old, kOldLibrary);
  EXPECT_EQ(WriteSaveBytes(*ReadSaveBytes(oldBytes), kOldLibrary), oldBytes);
}

TEST_F(SaveStorageTest, ZeroBytesAfterTheEndRecordLoad) {
  SaveDataTool::Data();
  SaveData::ModifyCoin(42, CoinChangeReason::unknown, true);
  const std::string tailed = Bytes(DataPath()) + std::string(4096, '\0');
  engine::WriteFile(DataPath(), tailed);
  SaveDataTool::DataSetNull();

  EXPECT_EQ(SaveData::Coin(), 42);
  EXPECT_FALSE(SaveDataTool::LastRecovery());
  EXPECT_EQ(Bytes(DataPath()), tailed) << "a current save is not rewritten by loading it";
}

TEST_F(SaveStorageTest, ANewerVersionFailsAndLeavesBothFilesAsTheyAre) {
  Store(*OldProgress<SaveDataV16>());
  WriteVersionFile(17);
  const std::string data = Bytes(DataPath());
  const std::string version = Bytes(VersionPath());

  try {
    SaveDataTool::Data();
    FAIL() << "loaded a save of version 17";
  } catch (const SaveVersionError& e) {
    EXPECT_NE(std::string(e.what()).find("17"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("16"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(SaveDataTool::HasInstance());
  EXPECT_FALSE(SaveDataTool::Write()) << "nothing loaded, nothing written";
  EXPECT_THROW(SaveDataTool::Data(), SaveVersionError) << "and again on the next access";
  EXPECT_EQ(Bytes(DataPath()), data);
  EXPECT_EQ(Bytes(VersionPath()), version);
  EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.").empty());
}

// The data file names its own version: a version file that is missing, unreadable or
// behind it never costs the progress.
struct VersionFileCase {
  const char* name;
  SaveDataVersion stored;                 // the class written to the data file
  std::function<void()> spoil;            // what happens to the version file
  bool versionFileKeptAside;
};

class SaveVersionFileTest : public SaveTest,
                            public ::testing::WithParamInterface<VersionFileCase> {};

TEST_P(SaveVersionFileTest, TheProgressOfTheDataFileIsLoaded) {
  const VersionFileCase& c = GetParam();
  if (c.stored == SaveDataVersion::Version16) {
    Store(*OldProgress<SaveDataV16>());
  } else {
    Store(*OldProgress<SaveDataV14>());
  }
  c.spoil();

  const SaveDataV16& save = SaveDataTool::Data();
  EXPECT_EQ(save.Coin, 1234);
  EXPECT_EQ(save.Exp, 567);
  EXPECT_EQ(save.MusicData.At("song_a", "songs").Score, 900);
  EXPECT_TRUE(save.RoleSkins.At(102, "skins").IsUnlocked);
  EXPECT_FALSE(SaveDataTool::LastRecovery());
  EXPECT_EQ(VersionInfo::ReadVersion(Bytes(VersionPath())), 16);
  EXPECT_EQ(ReadSaveBytes(Bytes(DataPath()))->GetSaveVersion(), SaveDataVersion::Version16);
  EXPECT_EQ(FilesStartingWith("VERSION.DAT.").size(), c.versionFileKeptAside ? 1u : 0u);
  EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveVersionFileTest,
    ::testing::Values(
        VersionFileCase{"Missing16", SaveDataVersion::Version16, [] { fs::remove(SaveTest::VersionPath()); }, false},
        VersionFileCase{"Missing14", SaveDataVersion::Version14, [] { fs::remove(SaveTest::VersionPath()); }, false},
        VersionFileCase{"NotJson", SaveDataVersion::Version14,
                        [] { engine::WriteFile(SaveTest::VersionPath(), "{\"Version\":1"); }, true},
        VersionFileCase{"WithoutVersion", SaveDataVersion::Version16,
                        [] { engine::WriteFile(SaveTest::VersionPath(), "{}"); }, false},
        // The data file is written first: an upgrade cut short leaves the version file behind.
        VersionFileCase{"BehindTheData", SaveDataVersion::Version16, [] { SaveTest::WriteVersionFile(14); }, false},
        VersionFileCase{"AheadOfTheData", SaveDataVersion::Version14, [] { SaveTest::WriteVersionFile(16); }, false},
        VersionFileCase{"BelowTen", SaveDataVersion::Version14, [] { SaveTest::WriteVersionFile(9); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Streams that are not a save of ours.
std::string UnknownRootClass() {
  serial::Graph g;
  serial::ClassObject* root = g.NewClass(std::string(kOldLibrary), "SaveDataV9");
  root->Add("Coin", serial::Value::Int32(5));
  g.SetRoot(root);
  return serial::Write(g);
}

std::string RootWithoutAMember() {
  serial::Graph g;
  serial::ClassObject* root = g.NewClass(std::string(kOldLibrary), "SaveDataV10");
  root->Add("Coin", serial::Value::Int32(5));
  g.SetRoot(root);
  return serial::Write(g);
}

// Coin as a 64-bit number: the reader takes Int64 primitives, the save does not here.
std::string CoinOfTheWrongType() {
  auto save = OldProgress<SaveDataV10>();
  serial::Graph g;
  serial::ClassObject* root = g.NewClass(std::string(kOldLibrary), "SaveDataV10");
  root->Add("Coin", serial::Value::Int64(save->Coin));
  g.SetRoot(root);
  return serial::Write(g);
}

struct CorruptCase {
  const char* name;
  std::function<std::string(const std::string& good)> spoil;
};

class SaveCorruptDataTest : public SaveTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SaveCorruptDataTest, IsKeptAsideAndANewSaveStarts) {
  Store(*OldProgress<SaveDataV15>());
  const std::string bad = GetParam().spoil(Bytes(DataPath()));
  engine::WriteFile(DataPath(), bad);
  const std::string version = Bytes(VersionPath());
  engine::ScopedLogCapture log;

  const SaveDataV16& save = SaveDataTool::Data();

  EXPECT_EQ(save.Coin, 0) << "a fresh save";
  const auto& recovery = SaveDataTool::LastRecovery();
  ASSERT_TRUE(recovery);
  EXPECT_NE(recovery->problem.find("SAVE_DATA.DAT cannot be read"), std::string::npos)
      << recovery->problem;
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "SAVE_DATA.DAT cannot be read"));
  ASSERT_FALSE(recovery->keptDataFile.empty());
  EXPECT_EQ(Bytes(recovery->keptDataFile), bad) << "the original bytes are kept";
  ASSERT_FALSE(recovery->keptVersionFile.empty());
  EXPECT_EQ(Bytes(recovery->keptVersionFile), version);
  EXPECT_EQ(VersionInfo::ReadVersion(Bytes(VersionPath())), 16);
  EXPECT_EQ(ReadSaveBytes(Bytes(DataPath()))->GetSaveVersion(), SaveDataVersion::Version16);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveCorruptDataTest,
    ::testing::Values(
        CorruptCase{"Empty", [](const std::string&) { return std::string(); }},
        CorruptCase{"CutInHalf", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
        CorruptCase{"WithoutEndRecord", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
        CorruptCase{"NotARecordStream", [](const std::string&) { return std::string("progress: lots"); }},
        CorruptCase{"ByteAfterTheEnd", [](const std::string& g) { return g + std::string("\0\0\x01", 3); }},
        CorruptCase{"FlippedRecordType",
                    [](const std::string& g) {
                      std::string b = g;
                      b[17] = '\x7f';
                      return b;
                    }},
        CorruptCase{"UnknownRootClass", [](const std::string&) { return UnknownRootClass(); }},
        CorruptCase{"RootWithoutAMember", [](const std::string&) { return RootWithoutAMember(); }},
        CorruptCase{"MemberOfTheWrongType", [](const std::string&) { return CoinOfTheWrongType(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A save that cannot be kept aside (a read-only folder, say) is never written over: the load,
// or the new save the player asked for, fails with the reason; the bytes stay where they were
// and no fresh save is written in their place.
struct StuckMoveCase {
  const char* name;
  std::string_view stuckFile;  // the file whose move aside fails
  bool askedForNew;            // ReplaceWithNew instead of a load of the damaged file
};

class SaveStuckMoveTest : public SaveTest, public ::testing::WithParamInterface<StuckMoveCase> {};

TEST_P(SaveStuckMoveTest, FailsAndWritesNothing) {
  const StuckMoveCase& c = GetParam();
  Store(*OldProgress<SaveDataV15>());
  const std::string damaged = Bytes(DataPath()).substr(0, 40);
  engine::WriteFile(DataPath(), damaged);
  const std::string version = Bytes(VersionPath());
  std::vector<std::string> written;
  SaveDataTool::SetFileWriter([&](const fs::path& p, std::string_view bytes) {
    written.push_back(p.filename().string());
    engine::WriteFileAtomic(p, bytes);
  });
  SaveDataTool::SetFileMover([&](const fs::path& p, std::string_view reason) {
    if (p.filename() == c.stuckFile)
      throw engine::IoError("cannot keep \"" + p.string() + "\" aside: read-only file system");
    return engine::MoveAside(p, reason);
  });

  try {
    if (c.askedForNew)
      SaveDataTool::ReplaceWithNew("the player asked for a new save");
    else
      SaveDataTool::Data();
    FAIL() << "a fresh save replaced a file that was not kept";
  } catch (const engine::IoError& e) {
    EXPECT_NE(std::string(e.what()).find("read-only file system"), std::string::npos) << e.what();
  }

  EXPECT_TRUE(written.empty()) << written.front();
  EXPECT_FALSE(SaveDataTool::HasInstance());
  EXPECT_EQ(Bytes(VersionPath()), version);
  if (c.stuckFile == SaveDataConfig::SAVE_DATA_FILE_NAME) {
    EXPECT_EQ(Bytes(DataPath()), damaged);
    EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.").empty());
  } else {
    // The data file went aside whole before the version file's move failed.
    EXPECT_FALSE(fs::exists(DataPath()));
    const auto kept = FilesStartingWith("SAVE_DATA.DAT.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Bytes(kept[0]), damaged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStuckMoveTest,
    ::testing::Values(StuckMoveCase{"DataFileOnLoad", SaveDataConfig::SAVE_DATA_FILE_NAME, false},
                      StuckMoveCase{"VersionFileOnLoad", SaveDataConfig::SAVE_DATA_VERSION_FILE, false},
                      StuckMoveCase{"DataFileOnNew", SaveDataConfig::SAVE_DATA_FILE_NAME, true},
                      StuckMoveCase{"VersionFileOnNew", SaveDataConfig::SAVE_DATA_VERSION_FILE, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The game dies in the middle of writing the save (stopped here by a file-size limit below
// the save's size): the next start loads the progress stored before, byte for byte.
TEST_F(SaveStorageTest, ASaveCutShortByADyingProcessLeavesTheStoredOne) {
  Store(*OldProgress<SaveDataV16>());
  ASSERT_EQ(SaveDataTool::Data().Coin, 1234);
  const std::string data = Bytes(DataPath());
  const std::string version = Bytes(VersionPath());

  EXPECT_TRUE(test_support::DiedWriting(test_support::RunWithFileSizeLimit(data.size() / 2, [] {
    SaveData::ModifyCoin(1000, CoinChangeReason::winsettle, false);
    SaveDataTool::SaveWithVersion();
  })));

  EXPECT_EQ(Bytes(DataPath()), data);
  EXPECT_EQ(Bytes(VersionPath()), version);
  SaveDataTool::DataSetNull();
  EXPECT_EQ(SaveDataTool::Data().Coin, 1234);
  EXPECT_FALSE(SaveDataTool::LastRecovery());
}

TEST_F(SaveStorageTest, SaveRewritesTheDataFileAloneAfterBeforeSaveEvent) {
  SaveDataTool::Data();
  const std::string version = Bytes(VersionPath());
  now_ += 3600;
  int before = 0;
  auto token = SaveDataTool::BeforeSaveEvent().Subscribe([&] {
    ++before;
    EXPECT_EQ(ReadSaveBytes(Bytes(DataPath()))->GetSaveVersion(), SaveDataVersion::Version16);
  });

  SaveData::ModifyCoin(10, CoinChangeReason::unknown, false);
  EXPECT_EQ(before, 0) << "save false writes nothing";
  SaveData::ModifyCoin(10, CoinChangeReason::unknown, true);

  EXPECT_EQ(before, 1);
  EXPECT_EQ(Bytes(VersionPath()), version) << "the version file and its time stay";
  auto stored = ReadSaveBytes(Bytes(DataPath()));
  EXPECT_EQ(static_cast<SaveDataV16&>(*stored).Coin, 20);
}

TEST_F(SaveStorageTest, AWriteThatFailsLeavesTheStoredSave) {
  SaveDataTool::Data();
  SaveData::ModifyCoin(50, CoinChangeReason::unknown, true);
  const std::string stored = Bytes(DataPath());
  SaveDataTool::SetFileWriter([](const fs::path& p, std::string_view) {
    throw engine::IoError("no space left on the device writing " + p.string());
  });

  EXPECT_THROW(SaveData::ModifyCoin(25, CoinChangeReason::unknown, true), engine::IoError);
  EXPECT_EQ(SaveData::Coin(), 75) << "the change stays in memory";
  EXPECT_EQ(Bytes(DataPath()), stored);

  SaveDataTool::SetFileWriter(nullptr);
  SaveDataTool::Save();
  SaveDataTool::DataSetNull();
  EXPECT_EQ(SaveData::Coin(), 75);
}

// The process is killed between the two files of an upgrade: the data file is of version 16,
// the version file still says 14. The next start loads the progress.
TEST_F(SaveStorageTest, AnUpgradeKilledBetweenTheTwoFilesStillLoads) {
  Store(*OldProgress<SaveDataV14>());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SaveDataTool::SetFileWriter([](const fs::path& p, std::string_view bytes) {
      if (p.filename() == SaveDataConfig::SAVE_DATA_VERSION_FILE) raise(SIGKILL);
      engine::WriteFileAtomic(p, bytes);
    });
    SaveDataTool::Data();
    _exit(3);  // not reached: the version file is never written
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  ASSERT_EQ(VersionInfo::ReadVersion(Bytes(VersionPath())), 14);
  ASSERT_EQ(ReadSaveBytes(Bytes(DataPath()))->GetSaveVersion(), SaveDataVersion::Version16);

  const SaveDataV16& save = SaveDataTool::Data();
  EXPECT_EQ(save.Coin, 1234);
  EXPECT_EQ(save.CurrentSelectRole, 2);
  EXPECT_EQ(save.RolesV2.At(1, "roles").SkinId, 102);
  EXPECT_EQ(save.Pets.size(), 4u);
  EXPECT_EQ(VersionInfo::ReadVersion(Bytes(VersionPath())), 16);
  EXPECT_FALSE(SaveDataTool::LastRecovery());
}

TEST_F(SaveStorageTest, TwoThreadsTouchingDataLoadItOnce) {
  engine::ScopedLogCapture log;
  SaveDataV16* seen[2] = {nullptr, nullptr};
  std::thread a([&] { seen[0] = &SaveDataTool::Data(); });
  std::thread b([&] { seen[1] = &SaveDataTool::Data(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  size_t created = 0;
  for (const auto& r : log.sink().Records())
    created += r.message.find("creating a new save") != std::string::npos;
  EXPECT_EQ(created, 1u);
}

TEST_F(SaveStorageTest, InspectReadsWithoutChangingAnything) {
  EXPECT_FALSE(SaveDataTool::Inspect().data);
  EXPECT_FALSE(fs::exists(DataPath())) << "inspecting creates nothing";
  Store(*OldProgress<SaveDataV13>());
  const std::string data = Bytes(DataPath());
  SaveInspection found = SaveDataTool::Inspect();
  ASSERT_TRUE(found.data);
  EXPECT_EQ(found.data->GetSaveVersion(), SaveDataVersion::Version13);
  EXPECT_EQ(Bytes(DataPath()), data);
  engine::WriteFile(DataPath(), data.substr(0, 40));
  EXPECT_THROW(SaveDataTool::Inspect(), SaveFormatError);
  EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.").empty());
}

// A write killed before its rename leaves its temporary file; the next load removes those of
// the two save files and nothing else in the folder.
TEST_F(SaveStorageTest, ALoadRemovesTheTemporariesOfKilledSaveWritesOnly) {
  Store(*OldProgress<SaveDataV16>());
  ASSERT_EQ(SaveDataTool::Data().Coin, 1234);
  const int status = test_support::RunWithFileSizeLimit(Bytes(DataPath()).size() / 2, [] {
    SaveData::ModifyCoin(1000, CoinChangeReason::winsettle, false);
    SaveDataTool::SaveWithVersion();
  });
  ASSERT_TRUE(test_support::DiedWriting(status));
  const std::vector<fs::path> left = FilesStartingWith("SAVE_DATA.DAT.tmp-");
  ASSERT_EQ(left.size(), 1u) << "the killed write left its temporary";
  // The same dead writer's temporary of a file that is not the save's, and one of a live process.
  const std::string deadPid = left[0].filename().string().substr(std::string("SAVE_DATA.DAT.tmp-").size());
  const fs::path other = engine::Paths::PersistentFolder() / ("notes.txt.tmp-" + deadPid);
  const fs::path live = engine::Paths::PersistentFolder() / ("VERSION.DAT.tmp-" + std::to_string(::getppid()) + "-1");
  engine::WriteFile(other, "x");
  engine::WriteFile(live, "x");
  const fs::path deadVersion = engine::Paths::PersistentFolder() / ("VERSION.DAT.tmp-" + deadPid);
  engine::WriteFile(deadVersion, "x");

  SaveDataTool::DataSetNull();
  EXPECT_EQ(SaveDataTool::Data().Coin, 1234);
  EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.tmp-").empty());
  EXPECT_FALSE(fs::exists(deadVersion));
  EXPECT_TRUE(fs::exists(other)) << "another file's temporary is not the save's to remove";
  EXPECT_TRUE(fs::exists(live)) << "a running process may still rename it";
}

// A save written by a newer build: its root class names the version, whatever the version file
// says or whether it can be read. The load refuses; both files stay byte for byte and nothing is
// kept aside (it is not damaged).
std::string SaveOfVersion17() {
  serial::Graph g;
  serial::ClassObject* root = g.NewClass(std::string(SaveTexts::SaveLibrary), "SaveDataV17");
  root->Add("Coin", serial::Value::Int32(5786));
  // A record class this build has never heard of.
  serial::ClassObject* trophy = g.NewClass(std::string(SaveTexts::SaveLibrary), "TrophyData");
  trophy->Add("TrophyId", serial::Value::Int32(3));
  root->Add("Trophy", serial::MemberType::Class("TrophyData", std::string(SaveTexts::SaveLibrary)), trophy);
  g.SetRoot(root);
  return serial::Write(g);
}

TEST_F(SaveStorageTest, AVersion17DataFileRefusesWhateverTheVersionFileSays) {
  struct Case {
    const char* name;
    std::function<void()> versionFile;
  };
  const Case cases[] = {
      {"missing", [] {}},
      {"16", [] { WriteVersionFile(16); }},
      {"17", [] { WriteVersionFile(17); }},
      {"not a record", [] { engine::WriteFile(VersionPath(), "{\"Version\":"); }},
      {"a folder", [] { fs::create_directories(VersionPath()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveDataTool::DataSetNull();
    fs::remove_all(engine::Paths::PersistentFolder());
    fs::create_directories(engine::Paths::PersistentFolder());
    const std::string data = SaveOfVersion17();
    engine::WriteFile(DataPath(), data);
    c.versionFile();
    const bool versionIsFile = fs::is_regular_file(VersionPath());
    const std::string version = versionIsFile ? Bytes(VersionPath()) : "";

    try {
      SaveDataTool::Data();
      ADD_FAILURE() << "loaded a save of version 17";
    } catch (const SaveVersionError& e) {
      EXPECT_TRUE(versionIsFile || !fs::exists(VersionPath())) << "a folder is refused before the data is read";
      EXPECT_NE(std::string(e.what()).find("version 17"), std::string::npos) << e.what();
    } catch (const engine::FileAccessError& e) {
      // A version file that may not be opened stops the load before the data is read.
      EXPECT_TRUE(fs::is_directory(VersionPath())) << e.what();
    }
    EXPECT_FALSE(SaveDataTool::HasInstance());
    EXPECT_EQ(Bytes(DataPath()), data);
    if (versionIsFile) {
      EXPECT_EQ(Bytes(VersionPath()), version);
    }
    EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.").empty());
    EXPECT_TRUE(FilesStartingWith("VERSION.DAT.").empty());
  }
}

// A save file that may not be opened (a folder, a pipe or a device in its place; the data file
// or the version file) is not a damaged save: the load stops with an error naming it and what
// it is, nothing is kept aside, nothing is written, and the next access fails the same way.
TEST_F(SaveStorageTest, SaveFilesThatMayNotBeOpenedStopTheLoadAndStay) {
  struct Case {
    const char* name;
    bool versionFile;  // the version file is the one in the way, else the data file
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder as the data file", false, [](const fs::path& p) { fs::create_directories(p / "inside"); }, "a folder"},
      {"a pipe as the data file", false, [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a pipe"},
      {"/dev/zero as the data file", false, [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "a character device"},
      {"a folder as the version file", true, [](const fs::path& p) { fs::create_directories(p); }, "a folder"},
      {"a pipe as the version file", true, [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a pipe"},
  };
  ::alarm(60);  // a read that waits on a pipe ends the test program rather than hanging it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveDataTool::DataSetNull();
    fs::remove_all(DataPath());
    fs::remove_all(VersionPath());
    Store(*OldProgress<SaveDataV16>());
    const fs::path blocked = c.versionFile ? VersionPath() : DataPath();
    fs::remove(blocked);
    c.make(blocked);
    for (int access = 0; access < 2; ++access) {
      try {
        SaveDataTool::Data();
        ADD_FAILURE() << "loaded";
      } catch (const engine::FileAccessError& e) {
        EXPECT_NE(std::string(e.what()).find(blocked.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      }
    }
    EXPECT_FALSE(SaveDataTool::LastRecovery());
    EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.").empty());
    EXPECT_TRUE(FilesStartingWith("VERSION.DAT.").empty());
    std::error_code ec;
    EXPECT_TRUE(fs::exists(fs::symlink_status(blocked, ec))) << "left where it was";
    if (c.versionFile) {
      EXPECT_EQ(ReadSaveBytes(Bytes(DataPath()))->GetSaveVersion(), SaveDataVersion::Version16);
    }
  }
  ::alarm(0);
}

// A save of another user that this one may not read: the load stops naming the file and
// "Permission denied", and the progress stays. Run in a child that drops to another user (the
// tests run as root, for whom permissions do not apply).
TEST_F(SaveStorageTest, ASaveThisUserMayNotReadStopsTheLoadAndStays) {
  Store(*OldProgress<SaveDataV16>());
  WriteVersionFile(16);
  const std::string before = Bytes(DataPath());
  ::chmod(DataPath().c_str(), 0600);
  ::chmod(VersionPath().c_str(), 0644);
  ::chmod(DataPath().parent_path().c_str(), 0777);  // the other user could keep it aside and write anew
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    try {
      SaveDataTool::Data();
      ::_exit(10);
    } catch (const engine::FileAccessError& e) {
      const std::string what = e.what();
      ::_exit(what.find(DataPath().string()) != std::string::npos && what.find("Permission denied") != std::string::npos
                  ? 0
                  : 11);
    } catch (...) {
      ::_exit(12);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Bytes(DataPath()), before);
  EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.").empty());
  EXPECT_EQ(SaveDataTool::Data().Coin, 1234);
}

// Values the game never makes are read as the nearest it does, with one warning naming each
// field; the file keeps its bytes until the next save.
TEST_F(SaveStorageTest, StoredValuesOutsideTheirRangeAreClampedWithOneWarningEach) {
  struct Case {
    const char* name;
    std::function<void(SaveDataV16&)> spoil;
    const char* field;
    std::function<bool(const SaveDataV16&)> read;
  };
  const Case cases[] = {
      {"Coin -1", [](SaveDataV16& d) { d.Coin = -1; }, "\"Coin\" holds -1", [](const SaveDataV16& d) { return d.Coin == 0; }},
      {"Exp at its least", [](SaveDataV16& d) { d.Exp = std::numeric_limits<int32_t>::min(); }, "\"Exp\" holds -2147483648",
       [](const SaveDataV16& d) { return d.Exp == 0; }},
      {"a day stamp of -2^63", [](SaveDataV16& d) { d.LastLoginDayStamp = std::numeric_limits<int64_t>::min(); },
       "\"LastLoginDayStamp\" holds -9223372036854775808", [](const SaveDataV16& d) { return d.LastLoginDayStamp == 0; }},
      {"a day stamp of 2^63-1", [](SaveDataV16& d) { d.LastLoginDayStamp = std::numeric_limits<int64_t>::max(); },
       "\"LastLoginDayStamp\" holds 9223372036854775807",
       [](const SaveDataV16& d) { return d.LastLoginDayStamp == 253402300799; }},
      {"a level reward below 0", [](SaveDataV16& d) { d.CurrentLevelReward = -3; }, "\"CurrentLevelReward\" holds -3",
       [](const SaveDataV16& d) { return d.CurrentLevelReward == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveDataTool::DataSetNull();
    auto save = OldProgress<SaveDataV16>();
    c.spoil(*save);
    Store(*save);
    WriteVersionFile(16);
    const std::string stored = Bytes(DataPath());
    engine::ScopedLogCapture capture;
    const SaveDataV16& loaded = SaveDataTool::Data();
    EXPECT_TRUE(c.read(loaded));
    size_t warnings = 0;
    for (const auto& r : capture.sink().Records())
      warnings += r.level == engine::LogLevel::Warning && r.message.find("SAVE_DATA.DAT") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(capture.sink().Contains(engine::LogLevel::Warning, c.field));
    EXPECT_EQ(Bytes(DataPath()), stored) << "not rewritten by the load";
    EXPECT_FALSE(SaveDataTool::LastRecovery());
  }
}

}  // namespace
}  // namespace save_test
