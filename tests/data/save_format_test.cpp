// The save's byte form: files of other builds, what the restricted reader refuses, damaged
// bytes (a seeded mutation run), the JSON form, and the `tonerun save` command.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <random>

#include "engine/serial/dictionary.h"
#include "engine/serial/writer.h"
#include "tests/data/save_test_support.h"
#include "tests/support/run_command.h"

namespace save_test {
namespace {

namespace serial = engine::serial;
using serial::MemberType;
using serial::PrimitiveType;
using serial::Value;

// Each class and record type in the hand-built save carries this library name, so a load that
// succeeds shows that classes are matched by their own name and not by the library they claim to
// come from.
const std::string kOtherLibrary = "Other.Build, Version=3.1.0.0, Culture=neutral, PublicKeyToken=null";
const MemberType kInt32 = MemberType::Primitive(PrimitiveType::Int32);

// A version-12 save as another build might lay it out: its own library name, the members
// of the root and of the records in reverse order.
std::string ForeignVersion12(const std::function<void(serial::Graph&, serial::ClassObject&)>& spoil = {}) {
  serial::Graph g;
  auto record = [&](const char* cls, std::vector<std::pair<const char*, Value>> members) {
    serial::ClassObject* o = g.NewClass(kOtherLibrary, cls);
    // Members go in from last to first: a MusicData record starts with FinishTime and ends with
    // MusicId, so a reader that filled fields by position would get wrong values.
    for (auto it = members.rbegin(); it != members.rend(); ++it) o->Add(it->first, it->second);
    return o;
  };
  const Value song = record("MusicData", {{"MusicId", Value::String("tune")},
                                          {"IsUnlock", Value::Boolean(true)},
                                          {"Score", Value::Int32(3100)},
                                          {"IsLike", Value::Boolean(false)},
                                          {"TpRatio", Value::Single(0.5f)},
                                          {"FinishTime", Value::Int32(2)}});
  const Value motor = record("MotoData", {{"MotoId", Value::Int32(2)}, {"IsUnlock", Value::Boolean(true)}});
  serial::ClassObject* root = g.NewClass(kOtherLibrary, "SaveDataV12");
  // AwardData is the one member added with an explicit type, because its value is null and so says
  // nothing about which dictionary it stands for. The motor's id 2 serves as MotoId, as dictionary
  // key and as DriveMotoId.
  root->Add("LevelEnterTimes", serial::MakeDictionary(g, MemberType::String(), kInt32,
                                                      {{Value::String("tune"), Value::Int32(5)}}))
      .Add("LastLoginDayStamp", Value::Int64(kNoon))
      .Add("Exp", Value::Int32(40))
      .Add("DriveMotoId", Value::Int32(2))
      .Add("AwardData", MemberType::SystemClass(serial::DictionaryClassName(
                            kInt32, MemberType::Class("LvAwardData", kOtherLibrary))),
           Value())
      .Add("MotoData", serial::MakeDictionary(g, kInt32, MemberType::Class("MotoData", kOtherLibrary),
                                              {{Value::Int32(2), motor}}))
      .Add("MusicData", serial::MakeDictionary(g, MemberType::String(),
                                               MemberType::Class("MusicData", kOtherLibrary),
                                               {{Value::String("tune"), song}}))
      .Add("Coin", Value::Int32(77));
  // The hook runs once every valid member is in place and before the graph is written, so a case
  // can replace a member with Set or append one with Add. An empty std::function throws when
  // called, hence the test first.
  if (spoil) spoil(g, *root);
  g.SetRoot(root);
  return serial::Write(g);
}

TEST(SaveFormat, AFileOfAnotherBuildLoadsWhateverItsLibraryAndMemberOrder) {
  auto save = ReadSaveBytes(ForeignVersion12());
  ASSERT_EQ(save->GetSaveVersion(), SaveDataVersion::Version12);
  // static_cast does not check the type, so the ASSERT on the version has to come first: it leaves
  // the test if another class was read.
  const auto& v12 = static_cast<const SaveDataV12&>(*save);
  EXPECT_EQ(v12.Coin, 77);
  EXPECT_EQ(v12.Exp, 40);
  EXPECT_EQ(v12.LastLoginDayStamp, kNoon);
  EXPECT_EQ(v12.MusicData.At("tune", "songs"), (MusicData{"tune", true, 3100, false, 0.5f, 2}));
  EXPECT_TRUE(v12.MotoData.At(2, "motors").IsUnlock);
  EXPECT_TRUE(v12.AwardData.empty()) << "a null dictionary reads as an empty one";
  EXPECT_EQ(v12.GetLevelEnterTimes("tune"), 5);
}

// One way to spoil the valid save and the text its refusal must contain. The name becomes part of
// the test's name, so it has to be unique and made of letters and digits.
struct RefusedCase {
  const char* name;
  std::function<void(serial::Graph&, serial::ClassObject&)> spoil;
  const char* message;
};

class SaveFormatRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SaveFormatRefusedTest, IsASaveFormatErrorNamingTheFault) {
  // The bytes are built outside the try block, so an exception while building the save is not
  // mistaken for the reader refusing it.
  const std::string bytes = ForeignVersion12(GetParam().spoil);
  try {
    ReadSaveBytes(bytes);
    FAIL() << "read a spoilt save";
  } catch (const SaveFormatError& e) {
    // Only a fragment has to match, which leaves the wording around it free to change. An
    // exception of another type is not caught here, and the test framework reports it as a
    // failure.
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFormatRefusedTest,
    ::testing::Values(
        RefusedCase{"SongsKeyedByNumber",
                    [](serial::Graph& g, serial::ClassObject& root) {
                      // The dictionary has no entries, so the refusal can only come from its
                      // declared key and value types.
                      root.Set("MusicData", serial::MakeDictionary(g, kInt32, kInt32, {}));
                    },
                    "SaveDataV12.MusicData maps Int32 to Int32"},
        RefusedCase{"ARecordOfAnotherClass",
                    [](serial::Graph& g, serial::ClassObject& root) {
                      // The dictionary correctly declares MotoData values and LvAwardData is
                      // itself a class of the save, so only a check of each entry's class finds
                      // this one.
                      serial::ClassObject* award = g.NewClass(kOtherLibrary, "LvAwardData");
                      award->Add("LvAwardId", Value::Int32(1)).Add("IsReceive", Value::Boolean(true));
                      root.Set("MotoData", serial::MakeDictionary(
                                               g, kInt32, MemberType::Class("MotoData", kOtherLibrary),
                                               {{Value::Int32(1), award}}));
                    },
                    "holds a LvAwardData, not a MotoData"},
        RefusedCase{"ANullRecord",
                    [](serial::Graph& g, serial::ClassObject& root) {
                      // Null is accepted in place of a whole dictionary, as AwardData shows, but
                      // not in place of a record inside one.
                      root.Set("MotoData", serial::MakeDictionary(
                                               g, kInt32, MemberType::Class("MotoData", kOtherLibrary),
                                               {{Value::Int32(1), Value()}}));
                    },
                    "holds null, not a MotoData"},
        RefusedCase{"AClassTheSaveDoesNotHave",
                    [](serial::Graph& g, serial::ClassObject& root) {
                      // An unknown member alone is ignored, as UnknownMembersAreIgnored shows with
                      // an Int32, so it is the class that causes this refusal.
                      root.Add("Extra", g.NewClass(kOtherLibrary, "Trojan"));
                    },
                    "class Trojan"},
        RefusedCase{"APrimitiveTheSaveDoesNotUse",
                    [](serial::Graph&, serial::ClassObject& root) {
                      // Here too the member name is harmless, and the primitive type is what gets
                      // refused.
                      root.Add("Ratio", Value::Double(0.5));
                    },
                    "Double is not accepted"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFormat, UnknownMembersAreIgnored) {
  auto save = ReadSaveBytes(ForeignVersion12([](serial::Graph&, serial::ClassObject& root) {
    root.Add("AddedLater", Value::Int32(9));
  }));
  EXPECT_EQ(static_cast<const SaveDataV12&>(*save).Coin, 77);
}

// Damaged copies of a real save: each is read or refused with SaveFormatError, never a
// crash, a hang or another failure; what is read writes again and reads back the same.
TEST(SaveFormat, MutatedBytesAreReadOrRefusedCleanly) {
  SaveDataV16 save;
  save.Coin = 4321;
  for (int i = 0; i < 20; ++i) {
    const std::string id = "song_" + std::to_string(i);
    // Song 6 becomes {"song_6", true, 600, true, 0.3, 6} and song 7 {"song_7", false, 700, false,
    // 0.35, 7}, so the records differ from each other.
    save.MusicData.Set(id, {id, i % 2 == 0, i * 100, i % 3 == 0, i / 20.f, i});
    save.LevelEnterTimes.Set(id, i);
  }
  for (int32_t id = 1; id <= 5; ++id) {
    save.MotoData.Set(id, {id, id == 2});
    save.RolesV2.Set(id, RoleDataV2(id, id == 1, id * 100 + 1));
    save.Pets.Set(1000 + id, {1000 + id, 1, false});
  }
  const std::string base = WriteSaveBytes(save);
  // The undamaged save must survive a round trip unchanged, or the comparisons in the rounds below
  // would fail for reasons unrelated to the damage.
  ASSERT_EQ(WriteSaveBytes(*ReadSaveBytes(base)), base);

  // The fixed seed makes the same build repeat the same damage, so a round number in a failure
  // message is enough to find it again.
  std::mt19937 rng(20240615u);
  // n must not be zero, since the remainder would be undefined. The edit loop therefore stops once
  // a truncation at position 0 has emptied the string.
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  size_t read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = base;
    const int edits = 1 + static_cast<int>(below(4));
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = below(bytes.size());
      switch (below(6)) {
        // Flipping one of the eight bits is sure to change the byte, while the random byte of the
        // next case may happen to equal the old one.
        case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8))); break;
        case 1: bytes[at] = static_cast<char>(rng()); break;
        case 2: bytes.resize(at); break;
        case 3: bytes.insert(at, std::string(1 + below(8), static_cast<char>(rng()))); break;
        // Removes 1 to 16 bytes; erase stops at the end of the string when fewer are left.
        case 4: bytes.erase(at, 1 + below(16)); break;
        default: {
          // A copy of another stretch of the stream (a plausible record in the wrong place).
          const size_t from = below(bytes.size());
          // substr returns a string of its own, so the copied stretch may overlap the place it is
          // inserted at.
          bytes.insert(at, bytes.substr(from, 1 + below(32)));
        }
      }
    }
    try {
      auto back = ReadSaveBytes(bytes);
      ++read;
      // The damaged input may lay out the same values differently from the writer, so two writings
      // are compared with each other and not with the input.
      const std::string again = WriteSaveBytes(*back);
      EXPECT_EQ(WriteSaveBytes(*ReadSaveBytes(again)), again) << "round " << round;
    } catch (const SaveFormatError&) {
    } catch (const std::exception& e) {
      // Handlers are tried in order, so a refusal never gets here. ADD_FAILURE does not leave the
      // test, and the remaining rounds still run.
      ADD_FAILURE() << "round " << round << ": " << typeid(e).name() << ": " << e.what();
    }
  }
  // Without this the test would also pass if every round were refused and the rewriting check
  // never ran.
  EXPECT_GT(read, 0u) << "some damage (in a value) still reads";
}

TEST(SaveFormat, TheJsonFormListsEveryFieldOfTheVersion) {
  auto save = OldProgress<SaveDataV13>();
  const engine::OrderedJson j = SaveToJson(*save);
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  // Comparing vectors checks the order of the keys as well as their names, so a field that is
  // added, dropped or moved fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"Class", "Coin", "MusicData", "MotoData", "AwardData",
                                            "DriveMotoId", "Exp", "LastLoginDayStamp",
                                            "LevelEnterTimes", "RoleData", "CurrentSelectRole"}));
  EXPECT_EQ(j["Class"], "SaveDataV13");
  EXPECT_EQ(j["MusicData"]["song_a"]["Score"], 900);
  // JSON object keys are strings, so the role with the integer id 2 is found under "2".
  EXPECT_EQ(j["RoleData"]["2"]["Unlocked"], true);
}

// ---- tonerun save ----

// The arguments may redirect the standard error themselves (the braces keep that redirection).
std::pair<int, std::string> Tonerun(const std::string& arguments) {
  // The shell needs the space after the opening brace and the semicolon before the closing one to
  // read this as a group.
  return test_support::RunCommand("{ " + std::string(TONERUN_TONERUN_BINARY) + " " + arguments + "; }");
}

using SaveCommandTest = SaveTest;

TEST_F(SaveCommandTest, NewWritesAFreshSaveAndDumpShowsIt) {
  // The command gets the test's own folder, so the files it writes can be checked through DataPath
  // and FilesStartingWith.
  const std::string dir = " --data-dir " + engine::Paths::PersistentFolder().string();
  EXPECT_EQ(Tonerun("save dump" + dir + " 2>&1").first, 1) << "no save yet";

  auto [status, output] = Tonerun("save new" + dir + " 2>&1");
  ASSERT_EQ(status, 0) << output;
  ASSERT_TRUE(fs::exists(DataPath()));

  // Standard error is dropped here because the output is parsed as JSON, and a stray message would
  // break it.
  auto [dumpStatus, dump] = Tonerun("save dump" + dir + " 2>/dev/null");
  ASSERT_EQ(dumpStatus, 0) << dump;
  const engine::Json j = engine::json::Parse(dump, "dump");
  EXPECT_EQ(j["VERSION.DAT"]["Version"], 16);
  EXPECT_EQ(j["SAVE_DATA.DAT"]["Class"], "SaveDataV16");
  EXPECT_EQ(j["SAVE_DATA.DAT"]["DriveMotoId"], 2);

  // A second `new` keeps the first save aside.
  ASSERT_EQ(Tonerun("save new" + dir + " 2>&1").first, 0);
  // Exactly one file was put aside, so the first `new`, which found an empty folder, put none
  // there.
  EXPECT_EQ(FilesStartingWith("SAVE_DATA.DAT.").size(), 1u);
  EXPECT_EQ(FilesStartingWith("VERSION.DAT.").size(), 1u);
}

TEST_F(SaveCommandTest, DumpOfABadSaveFailsAndTouchesNothing) {
  const std::string dir = " --data-dir " + engine::Paths::PersistentFolder().string();
  Store(*OldProgress<SaveDataV14>());
  // The intact save of an older version dumps without error, which ties the later failure to the
  // cut.
  EXPECT_EQ(Tonerun("save dump" + dir + " 2>/dev/null").first, 0);
  const std::string cut = Bytes(DataPath()).substr(0, 300);
  engine::WriteFile(DataPath(), cut);
  const std::string version = Bytes(VersionPath());

  auto [status, output] = Tonerun("save dump" + dir + " 2>&1");
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("cannot be read"), std::string::npos) << output;
  EXPECT_EQ(Bytes(DataPath()), cut);
  EXPECT_EQ(Bytes(VersionPath()), version);
  // A load by the game moves a damaged data file aside under a name with this prefix; a dump must
  // not.
  EXPECT_TRUE(FilesStartingWith("SAVE_DATA.DAT.").empty());
}

}  // namespace
}  // namespace save_test
