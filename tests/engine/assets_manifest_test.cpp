// The catalogue manifest: reading, bounds, errors that name the manifest and the entry, key
// matching and dependency order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/manifest.h"

namespace {

using engine::AssetError;
using engine::Manifest;
using engine::ManifestLimits;
using engine::MergeMode;

const std::string kFixture = std::string(TONERUN_TEST_FIXTURES) + "/assets/basic/catalog.json";

// Gives the message of the error that parsing raises. Accepted text gives "(no error)", which
// lacks the "test.json" prefix and so fails the checks below. Only AssetError is caught: any other
// exception fails the calling test.
std::string ErrorOf(const std::string& text, const ManifestLimits& limits = {}) {
  try {
    Manifest::Parse(text, "test.json", limits);
  } catch (const AssetError& e) {
    return e.what();
  }
  return "(no error)";
}

// Turns indices into addresses in the same order, so a failed comparison prints names instead of
// numbers.
std::vector<std::string> Addresses(const Manifest& m, const std::vector<size_t>& indices) {
  std::vector<std::string> out;
  for (size_t i : indices) out.push_back(m.Entries()[i].address);
  return out;
}

TEST(AssetsManifest, ReadsTheFixtureWithDefaultsAndOwnRemoteGroups) {
  const Manifest m = Manifest::Load(kFixture);
  // Pins the number of entries in the fixture; adding one to catalog.json means changing it here.
  ASSERT_EQ(m.Entries().size(), 11u);
  const auto* hello = m.Find("Text/hello");
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->name, "hello");  // the file's stem
  // An entry that names no group and is not remote falls into the built-in group. Its group is an
  // index into Groups(), not a name.
  EXPECT_EQ(m.Groups()[hello->group].name, Manifest::kBuiltInGroup);
  EXPECT_EQ(m.Find("Fx/Spark")->name, "Spark");  // last part of the address
  EXPECT_EQ(m.Find("Fx/Spark")->params["value"], 7);

  const auto* remote = m.Find("Clip/remote");
  ASSERT_NE(remote, nullptr);
  const auto& own = m.Groups()[remote->group];
  // A remote entry without a group gets one of its own, named "@" plus its address, which also
  // carries the entry's size.
  EXPECT_EQ(own.name, "@Clip/remote");
  EXPECT_TRUE(own.remote);
  EXPECT_EQ(own.size, 1000);
  EXPECT_EQ(m.Groups()[m.Find("Style/R6")->group].name, "styles");
  // An unknown address gives null, so a caller must check before using the result.
  EXPECT_EQ(m.Find("nothing"), nullptr);
}

TEST(AssetsManifest, KeysMatchAddressesAndLabelsInManifestOrder) {
  const Manifest m = Manifest::Load(kFixture);
  using S = std::vector<std::string>;
  // The expected list stands in parentheses because the macro would otherwise split its arguments
  // at the commas inside the braces.
  EXPECT_EQ(Addresses(m, m.Match("fx")), (S{"Fx/Spark", "Fx/Smoke"}));
  EXPECT_EQ(Addresses(m, m.Match("Text/hello")), (S{"Text/hello"}));
  // "fx" matches Spark and Smoke, "bright" matches Spark and Blob/sample. Union lists the shared
  // Spark once, Intersection keeps only Spark, and UseFirst takes the matches of "bright" and
  // leaves Smoke out.
  EXPECT_EQ(Addresses(m, m.Match({"fx", "bright"}, MergeMode::Union)),
            (S{"Fx/Spark", "Fx/Smoke", "Blob/sample"}));
  EXPECT_EQ(Addresses(m, m.Match({"fx", "bright"}, MergeMode::Intersection)), (S{"Fx/Spark"}));
  EXPECT_EQ(Addresses(m, m.Match({"bright", "fx"}, MergeMode::UseFirst)),
            (S{"Fx/Spark", "Blob/sample"}));
  // At this level a key without a match is an empty list, not an error; the caller decides whether
  // that is a failure.
  EXPECT_TRUE(m.Match("unknown").empty());
}

TEST(AssetsManifest, LoadOrderPutsDependenciesFirstAndEachEntryOnce) {
  const Manifest m = Manifest::Load(kFixture);
  using S = std::vector<std::string>;
  // The order can be loaded from front to back: the entry asked for comes last, after everything
  // it needs.
  EXPECT_EQ(Addresses(m, m.LoadOrder(m.Find("Data/core")->index)),
            (S{"Text/hello", "Fx/Spark", "Fx/Smoke", "Data/core"}));
  // Asking for Fx/Spark as well changes nothing, because it already has its place as a dependency
  // of Data/core and must not be listed again.
  EXPECT_EQ(Addresses(m, m.LoadOrder({m.Find("Data/core")->index, m.Find("Fx/Spark")->index})),
            (S{"Text/hello", "Fx/Spark", "Fx/Smoke", "Data/core"}));
}

// Each entry depends on the next, a0 on a1 and so on to a2999, so the chain is as deep as the
// manifest is long. That strains a walk that makes one nested call per dependency.
TEST(AssetsManifest, ALongDependencyChainLoadsInOrder) {
  std::string text = R"({"catalog":1,"entries":[)";
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    if (i) text += ",";
    text += R"({"address":"a)" + std::to_string(i) + R"(","kind":"template","builder":"b")";
    // The last entry has no dependency, which ends the chain; one more would name an address that
    // does not exist and be refused.
    if (i + 1 < n) text += R"(,"dependencies":["a)" + std::to_string(i + 1) + R"("])";
    text += "}";
  }
  text += "]}";
  const Manifest m = Manifest::Parse(text, "chain.json");
  // Index 0 is a0, since entries keep the order of the manifest. The whole chain hangs below it,
  // so all 3000 entries must come back, deepest first.
  const auto order = m.LoadOrder(0);
  ASSERT_EQ(order.size(), static_cast<size_t>(n));
  EXPECT_EQ(m.Entries()[order.front()].address, "a2999");
  EXPECT_EQ(m.Entries()[order.back()].address, "a0");
}

struct BadManifest {
  // Used only to tell the cases apart in a failure message.
  const char* name;
  std::string text;
  std::string expected;  // part of the message
};

// Takes the whole content of the array, not just one entry: several objects separated by commas,
// or something that is no object at all, such as "3".
std::string Entry(const std::string& members) {
  return R"({"catalog":1,"entries":[)" + members + "]}";
}

TEST(AssetsManifest, BrokenManifestsNameTheFileTheEntryAndTheFault) {
  // Keep the rest of a case valid, or another fault may be reported first. The misspelt
  // "dependecies" is deliberate: a typing error must be refused, not ignored. The huge size,
  // 9000000000000000, still fits a 64-bit integer, so it tests the upper bound and not an
  // overflow. "Text" with a capital shows that kinds are case-sensitive.
  const std::vector<BadManifest> cases = {
      {"not json", "{", "test.json: not valid JSON"},
      {"not an object", "[]", "test.json: the manifest must be a JSON object"},
      {"wrong version", R"({"catalog":2,"entries":[]})", "format version 1"},
      {"unknown top member", R"({"catalog":1,"entries":[],"extra":1})", "unknown member \"extra\""},
      {"entries missing", R"({"catalog":1})", "\"entries\" must be an array"},
      {"entry not an object", Entry("3"), "test.json: entry 0 must be an object"},
      {"address missing", Entry(R"({"kind":"text","file":"a.txt"})"), "entry 0: \"address\""},
      {"unknown member", Entry(R"({"address":"A","kind":"text","file":"a.txt","dependecies":[]})"),
       "entry 0 \"A\": unknown member \"dependecies\""},
      {"duplicate address",
       Entry(R"({"address":"A","kind":"text","file":"a.txt"},{"address":"A","kind":"text","file":"b.txt"})"),
       "entry 1 \"A\": the address is used twice"},
      {"bad kind", Entry(R"({"address":"A","kind":"Text","file":"a.txt"})"), "entry 0 \"A\": \"kind\""},
      {"file missing", Entry(R"({"address":"A","kind":"text"})"), "\"file\" is required"},
      {"file escapes", Entry(R"({"address":"A","kind":"text","file":"../secret.txt"})"),
       "must be a relative path inside"},
      {"absolute file", Entry(R"({"address":"A","kind":"data","file":"/etc/passwd"})"),
       "must be a relative path inside"},
      {"template with file", Entry(R"({"address":"A","kind":"template","builder":"b","file":"x"})"),
       "a template entry takes no \"file\""},
      {"template without builder", Entry(R"({"address":"A","kind":"template"})"),
       "needs a \"builder\""},
      {"scene without scene", Entry(R"({"address":"A","kind":"scene"})"), "needs a \"scene\""},
      {"type on text", Entry(R"({"address":"A","kind":"text","file":"a","type":"T"})"),
       "\"type\" is only for data entries"},
      {"unknown group", Entry(R"({"address":"A","kind":"text","file":"a","group":"g"})"),
       "unknown group \"g\""},
      {"group and remote",
       R"({"catalog":1,"groups":[{"name":"g","remote":true}],"entries":[{"address":"A","kind":"text","file":"a","group":"g","remote":true}]})",
       "either \"group\" or \"remote\""},
      {"size without remote", Entry(R"({"address":"A","kind":"text","file":"a","size":10})"),
       "a download size needs \"remote\": true"},
      {"negative size", Entry(R"({"address":"A","kind":"text","file":"a","remote":true,"size":-1})"),
       "\"size\" must be a byte count"},
      {"huge size",
       Entry(R"({"address":"A","kind":"text","file":"a","remote":true,"size":9000000000000000})"),
       "\"size\" must be a byte count"},
      {"dependency matches nothing",
       Entry(R"({"address":"A","kind":"text","file":"a","dependencies":["nope"]})"),
       "entry 0 \"A\": the dependency \"nope\" matches no address or label"},
      {"dependency cycle",
       Entry(R"({"address":"A","kind":"text","file":"a","dependencies":["B"]},{"address":"B","kind":"text","file":"b","dependencies":["A"]})"),
       "dependency cycle"},
      {"depends on its own label",
       Entry(R"({"address":"A","kind":"text","file":"a","labels":["x"],"dependencies":["x"]})"),
       "dependency cycle"},
      {"group twice", R"({"catalog":1,"groups":[{"name":"g"},{"name":"g"}],"entries":[]})",
       "group 1: the group name \"g\" is used twice"},
      {"local group with size", R"({"catalog":1,"groups":[{"name":"g","size":5}],"entries":[]})",
       "a download size needs \"remote\": true"},
      {"deep nesting", "{\"catalog\":1,\"entries\":[" + std::string(200, '[') + std::string(200, ']') + "]}",
       "nesting deeper than"},
      {"label not text", Entry(R"({"address":"A","kind":"text","file":"a","labels":[1]})"),
       "every item of \"labels\""},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorOf(c.text);
    EXPECT_NE(error.find(c.expected), std::string::npos)
        << c.name << ": got \"" << error << "\", expected it to contain \"" << c.expected << "\"";
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the manifest's name.
    EXPECT_EQ(error.rfind("test.json", 0), 0u) << c.name << ": " << error;
  }
}

// The texts share one set of limits, and each is meant to break a single one: three entries
// against 2, two labels against 1, 5002 bytes against 4096.
TEST(AssetsManifest, CountsAreBoundedBeforeTheyAreRead) {
  ManifestLimits limits;
  limits.maxEntries = 2;
  limits.maxLabelsPerEntry = 1;
  limits.maxBytes = 4096;
  EXPECT_NE(ErrorOf(Entry(R"({"address":"A","kind":"text","file":"a"},{"address":"B","kind":"text","file":"b"},{"address":"C","kind":"text","file":"c"})"),
                    limits)
                .find("3 entries are more than the limit of 2"),
            std::string::npos);
  EXPECT_NE(ErrorOf(Entry(R"({"address":"A","kind":"text","file":"a","labels":["x","y"]})"), limits)
                .find("entry 0 \"A\": 2 labels are more than the limit of 1"),
            std::string::npos);
  // The text is also wrong in other ways, as "{}" has neither version nor entries. Getting the
  // size error shows that the length is checked before the content.
  EXPECT_NE(ErrorOf(std::string(5000, ' ') + "{}", limits).find("larger than the limit"),
            std::string::npos);
}

TEST(AssetsManifest, ContainedPathsStayInsideTheirFolder) {
  // Only a part that is exactly ".." climbs out of a folder, so "..a" is an ordinary name.
  for (const char* good : {"a.txt", "dir/a.json", "a/b/c.wav", "..a/b"})
    EXPECT_TRUE(engine::IsContainedRelativePath(good)) << good;
  // The rule goes by the spelling, not by where the path ends up: "a/../b" would stay inside but
  // is refused. So are empty parts, a trailing slash, backslashes and drive letters, which would
  // mean different things on different systems.
  for (const char* bad : {"", "/a", "../a", "a/../b", "a//b", "a/./b", "C:/x", "a\\b", "a/", "."})
    EXPECT_FALSE(engine::IsContainedRelativePath(bad)) << bad;
}

}  // namespace
