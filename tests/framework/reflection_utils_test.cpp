// Enumeration lists, deep copies, hierarchy paths and the authoring helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/singleton/errors.h"
#include "framework/utils/halden_utlis.h"
#include "framework/utils/reflection_utils.h"
#include "framework/utils/static_editor_utlis.h"

namespace Halden::TestTypes {
enum class Sparse : int32_t { Zero = 0, Five = 5, Two = 2 };
enum class Aliased : int32_t { First = 1, Same = 1, Other = 3 };
}  // namespace Halden::TestTypes

namespace Halden {
template <>
struct EnumTraits<TestTypes::Sparse> {
  static constexpr std::string_view kName = "Halden.TestTypes.Sparse";
  static constexpr EnumEntry<TestTypes::Sparse> kEntries[] = {
      {TestTypes::Sparse::Zero, "Zero"}, {TestTypes::Sparse::Five, "Five"}, {TestTypes::Sparse::Two, "Two"}};
};
template <>
struct EnumTraits<TestTypes::Aliased> {
  static constexpr std::string_view kName = "Halden.TestTypes.Aliased";
  static constexpr EnumEntry<TestTypes::Aliased> kEntries[] = {{TestTypes::Aliased::First, "First"},
                                                               {TestTypes::Aliased::Same, "Same"},
                                                               {TestTypes::Aliased::Other, "Other"}};
};
}  // namespace Halden

namespace {

using namespace Halden;
using TestTypes::Aliased;
using TestTypes::Sparse;

TEST(ReflectionUtilsTest, EnumerationsInDeclarationOrder) {
  EXPECT_EQ(ReflectionUtils::GetEnumValues<Sparse>(), (std::vector<int32_t>{0, 5, 2}));
  EXPECT_EQ(ReflectionUtils::GetEnumNames<Sparse>(), (std::vector<std::string>{"Zero", "Five", "Two"}));
  EXPECT_EQ(ReflectionUtils::GetEnumNamesValues<Sparse>().at("Five"), 5);

  TypeRegistry::RegisterEnum<Sparse>();
  EXPECT_EQ(ReflectionUtils::GetEnumValues(std::string("Halden.TestTypes.Sparse")),
            (std::vector<int32_t>{0, 5, 2}));
  EXPECT_THROW(ReflectionUtils::GetEnumValues(std::string("Halden.Nope")), ArgumentError);

  // Two constants of one value render with the first name; the map refuses them.
  EXPECT_EQ(ReflectionUtils::GetEnumNames<Aliased>(), (std::vector<std::string>{"First", "First", "Other"}));
  EXPECT_THROW(ReflectionUtils::GetEnumNamesValues<Aliased>(), ArgumentError);
}

TEST(ReflectionUtilsTest, FieldsAndMemberLog) {
  TypeInfo type;
  type.FullName = "Halden.Sample";
  type.Fields = {{"Speed", "float", "System.Single"}, {"Name", "string", "System.String"}};
  EXPECT_TRUE(ReflectionUtils::HasField(type, "Speed"));
  EXPECT_FALSE(ReflectionUtils::HasField(type, "speed"));
  engine::ScopedLogCapture log;
  ReflectionUtils::GetMember(type);
  EXPECT_EQ(log.sink().Records().size(), 7u);
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Info, "System.Single"));
}

struct Graph {
  std::vector<int> values;
  std::shared_ptr<engine::SceneObject> unused;
};

TEST(ReflectionUtilsTest, DeepCopyCopiesValuesAndSharesSceneObjects) {
  auto original = std::make_shared<Graph>(Graph{{1, 2}, nullptr});
  auto copy = ReflectionUtils::DeepCopy(original);
  copy->values.push_back(3);
  EXPECT_EQ(original->values.size(), 2u);
  EXPECT_THROW(ReflectionUtils::DeepCopy(std::shared_ptr<Graph>()), ArgumentError);
  static_assert(DeepCopyShares<engine::SceneObject>::value);
}

class HierarchyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = eng.CreateObject("A");
    b = eng.CreateObject("B", &a->GetTransform());
    c = eng.CreateObject("C", &b->GetTransform());
  }
  engine::Engine eng;
  engine::SceneObject *a, *b, *c;
};

class Marker : public engine::Component {};

TEST_F(HierarchyTest, PathsFromTheRootAndBetweenNodes) {
  EXPECT_EQ(HaldenUtlis::GetHierarchyPath(c->GetTransform(), "x", true), "A/B/C");
  EXPECT_EQ(HaldenUtlis::GetHierarchyPath(c->GetTransform(), "x", false), "A/B/x");
  EXPECT_EQ(HaldenUtlis::GetHierarchyPath(a->GetTransform(), "x", true), "x");

  std::shared_ptr<HaldenUtlis::NodeStack> nodes;
  EXPECT_EQ(HaldenUtlis::GetHierarchyPath(c->GetTransform(), nodes), "A/B/C");
  ASSERT_TRUE(nodes);
  EXPECT_TRUE(nodes->empty());
  std::shared_ptr<HaldenUtlis::NodeStack> alone;
  EXPECT_EQ(HaldenUtlis::GetHierarchyPath(a->GetTransform(), alone), "");
  EXPECT_EQ(alone->size(), 1u);
  // A caller's stack: the target itself is not pushed.
  auto mine = std::make_shared<HaldenUtlis::NodeStack>();
  EXPECT_EQ(HaldenUtlis::GetHierarchyPath(c->GetTransform(), mine), "A/B");

  EXPECT_EQ(HaldenUtlis::GetSearchHierarchyPath(a->GetTransform(), c->GetTransform()), "B/C");
  EXPECT_EQ(HaldenUtlis::GetSearchHierarchyPath(b->GetTransform(), c->GetTransform()), "C");
  EXPECT_THROW(HaldenUtlis::GetSearchHierarchyPath(c->GetTransform(), a->GetTransform()), HierarchyPathError);
}

TEST_F(HierarchyTest, ParentComponentSkipsTheNodeItself) {
  a->Add<Marker>();
  c->Add<Marker>();
  EXPECT_EQ(HaldenUtlis::GetParentComponent<Marker>(c->GetTransform()), a->Get<Marker>());
  EXPECT_EQ(HaldenUtlis::GetParentComponent<Marker>(a->GetTransform()), nullptr);
  c->GetTransform().SetLocalScale({3, 3, 3});
  c->GetTransform().SetLocalPosition({1, 1, 1});
  HaldenUtlis::ResetTransform(c->GetTransform());
  EXPECT_EQ(c->GetTransform().LocalScale(), engine::Vec3(1));
  EXPECT_EQ(c->GetTransform().LocalPosition(), engine::Vec3(0));
}

TEST(StaticEditorUtlisTest, InputTestsReadTheCurrentEvent) {
  engine::Vec2 delta(9, 9);
  EXPECT_FALSE(StaticEditorUtlis::GetKeyDown(65)) << "no current event";
  EXPECT_FALSE(StaticEditorUtlis::GetMouseScrollWheel(delta));
  EXPECT_EQ(delta, engine::Vec2(0, 0));

  ImmediateEvent key{ImmediateEventType::KeyDown, 65, 0, EventModifiers::None, {}};
  StaticEditorUtlis::SetCurrentEvent(&key);
  EXPECT_TRUE(StaticEditorUtlis::GetKeyDown(65));
  EXPECT_TRUE(StaticEditorUtlis::GetKey(65));
  EXPECT_FALSE(StaticEditorUtlis::GetMouseDown(0));
  key.modifiers = EventModifiers::Shift;
  EXPECT_FALSE(StaticEditorUtlis::GetKey(65)) << "GetKey wants no modifiers";
  EXPECT_TRUE(StaticEditorUtlis::GetModifier(EventModifiers::Shift));
  EXPECT_TRUE(StaticEditorUtlis::CheckCombineKey(EventModifiers::Shift, ImmediateEventType::KeyDown, 65));

  ImmediateEvent mouse{ImmediateEventType::MouseDrag, 0, 1, EventModifiers::None, {}};
  StaticEditorUtlis::SetCurrentEvent(&mouse);
  EXPECT_TRUE(StaticEditorUtlis::GetMouse(1));
  EXPECT_FALSE(StaticEditorUtlis::GetMouseUp(1));
  mouse.type = ImmediateEventType::MouseUp;
  EXPECT_FALSE(StaticEditorUtlis::GetMouse(1));
  EXPECT_TRUE(StaticEditorUtlis::GetMouseUp(1));
  ImmediateEvent wheel{ImmediateEventType::ScrollWheel, 0, 0, EventModifiers::None, {0, -3}};
  StaticEditorUtlis::SetCurrentEvent(&wheel);
  EXPECT_TRUE(StaticEditorUtlis::GetMouseScrollWheel(delta));
  EXPECT_EQ(delta, engine::Vec2(0, -3));
  EXPECT_TRUE(StaticEditorUtlis::GetInputEventType(ImmediateEventType::ScrollWheel));
  StaticEditorUtlis::SetCurrentEvent(nullptr);
}

TEST(StaticEditorUtlisTest, FoldersAndPaths) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("tonerun-folders-" + std::to_string(::getpid()));
  fs::remove_all(root);
  EXPECT_TRUE(StaticEditorUtlis::GetAllFolder(root, true).empty());
  fs::create_directories(root / "b" / "deep");
  fs::create_directories(root / "a");
  const auto folders = StaticEditorUtlis::GetAllFolder(root, true);
  EXPECT_EQ(folders, (std::vector<fs::path>{root, root / "a", root / "b", root / "b" / "deep"}));
  EXPECT_EQ(StaticEditorUtlis::GetAllFolder(root, false).size(), 3u);
  fs::remove_all(root);

  EXPECT_EQ(StaticEditorUtlis::FullPathToAssetDatabasePath("x\\y\\z"), "x/y/z");
  EXPECT_THROW(StaticEditorUtlis::GetScriptFolderPath<int>(), ArgumentError);
  EXPECT_TRUE(StaticEditorUtlis::LoadAssets<int>("any").empty());
  EXPECT_FALSE(StaticEditorUtlis::CopyDirectory("a", "b"));
}

}  // namespace
