// Extension helpers: text parsing, collections, remote dictionaries, durations, placement,
// UI presets, easing, JSON vectors and particle durations.
#include <gtest/gtest.h>

#include <any>
#include <clocale>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "framework/extensions/collection_extension.h"
#include "framework/extensions/json_vectors.h"
#include "framework/extensions/math_extension.h"
#include "framework/extensions/particle_extension.h"
#include "framework/extensions/rect_extension.h"
#include "framework/extensions/string_extension.h"
#include "framework/extensions/time_extension.h"
#include "framework/extensions/vector_extension.h"
#include "framework/utils/time_zone.h"

namespace {

using namespace Halden;
using engine::Vec2;
using engine::Vec3;

// Numbers are strict and flags lenient. An empty piece is an error in an int list but reads as
// false in a bool list, and text that is empty or only spaces gives an empty list instead of one
// bad piece.
TEST(StringExtensionTest, ArraysSplitEveryPieceAndFailOnBadNumbers) {
  EXPECT_EQ(StringExtension::ToIntArray("1,2,-3", ','), (std::vector<int32_t>{1, 2, -3}));
  EXPECT_THROW(StringExtension::ToIntArray("1,,3", ','), engine::FormatError);
  EXPECT_TRUE(StringExtension::ToBoolArray("   ", ',').empty());
  EXPECT_TRUE(StringExtension::ToIntArray("", ',').empty());
  // Four pieces give four entries. The empty third one is kept as false, so later entries hold
  // their positions, and "TRUE" is false because the match is case-sensitive.
  EXPECT_EQ(StringExtension::ToBoolArray("true,false,,TRUE", ','),
            (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(StringExtension::ToFloatArray("0.5|2", '|'), (std::vector<float>{0.5f, 2.f}));
  EXPECT_THROW(StringExtension::ToFloat("1,5"), engine::FormatError) << "the decimal mark is '.'";
  EXPECT_FALSE(StringExtension::ToBool("True"));
  EXPECT_TRUE(StringExtension::HasValueNotWhiteSpace(" x "));
  EXPECT_TRUE(StringExtension::IsNullOrWhiteSpace("\t\n"));
}

TEST(CollectionExtensionTest, ShuffleDrawsOncePerItemAfterTheFirst) {
  // Both generators start from the same seed, so equal states mean equal numbers of draws. The
  // reference is advanced by hand to the count expected of Shuffle.
  engine::Random random(7), reference(7);
  std::vector<int> none, one = {5};
  ListExtension::Shuffle(none, random);
  ListExtension::Shuffle(one, random);
  EXPECT_EQ(random.State(), reference.State()) << "0 or 1 item draws nothing";
  std::vector<int> two = {1, 2};
  ListExtension::Shuffle(two, random);
  reference.NextUInt();
  EXPECT_EQ(random.State(), reference.State()) << "2 items draw once";

  std::vector<int> many = {1, 2, 3, 4, 5, 6, 7, 8};
  ListExtension::Shuffle(many, random);
  // The eight values are distinct, so a sorted copy equal to 1..8 shows that none was lost or
  // doubled. The shuffled order itself is not checked.
  std::vector<int> sorted = many;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "a permutation";

  auto q = ListExtension::ToQueue(std::vector<int>{3, 1, 2});
  // The clone must have storage of its own: the pop moves its front from 3 to 1 while q still
  // holds all three items.
  auto copy = QueueExtension::Clone(q);
  copy.pop();
  EXPECT_EQ(q.size(), 3u);
  EXPECT_EQ(q.front(), 3);
  EXPECT_EQ(copy.front(), 1);
  std::vector<int> v = {1, 2, 3};
  ListExtension::Swap(v, 0, 2);
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
}

TEST(DictionaryExtensionTest, RemoteValuesParseInvariantlyAndBadTextStaysUnset) {
  engine::ScopedLogCapture log;
  // The values mix boxed numbers, text and JSON nodes under one std::any, so TryParse has to look
  // at the type held before it converts.
  const std::map<std::string, std::any> dic = {
      {"boxed", std::any(int32_t{7})},      {"int_text", std::any(std::string("42"))},
      {"float_text", std::any(std::string("0.75"))}, {"empty", std::any(std::string(""))},
      {"junk", std::any(std::string("abc"))}, {"comma", std::any(std::string("1,5"))},
      {"json_number", std::any(engine::Json(2.5))}, {"name", std::any(std::string("hello"))}};
  int32_t i = -1;
  EXPECT_TRUE(DictionaryExtension::TryParse(dic, "boxed", i));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(DictionaryExtension::TryParse(dic, "int_text", i));
  EXPECT_EQ(i, 42);
  // These three calls share the check on i below: it still holds the 42 of the last success, so an
  // absent key, empty text and junk must all leave the target alone.
  EXPECT_FALSE(DictionaryExtension::TryParse(dic, "empty", i));
  EXPECT_FALSE(DictionaryExtension::TryParse(dic, "missing", i));
  EXPECT_FALSE(DictionaryExtension::TryParse(dic, "junk", i));
  EXPECT_EQ(i, 42) << "unparsable text leaves the target unset";
  // Log lines name the key. A parsed text value is reported at Info and junk at Warning, while an
  // empty value leaves no Info line.
  EXPECT_FALSE(log.sink().Contains(engine::LogLevel::Info, "empty"));
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Info, "int_text"));
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "junk"));

  double d = -1;
  float f = -1;
  EXPECT_TRUE(DictionaryExtension::TryParse(dic, "float_text", d));
  EXPECT_EQ(d, 0.75);
  EXPECT_TRUE(DictionaryExtension::TryParse(dic, "json_number", f));
  EXPECT_EQ(f, 2.5f);
  // "1,5" is refused outright. Reading only the part before the comma would have put 1 in f, which
  // must keep its 2.5.
  EXPECT_FALSE(DictionaryExtension::TryParse(dic, "comma", f));
  EXPECT_EQ(f, 2.5f);
  // The device's language does not change how a value reads.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // setlocale returns null where this locale is not installed, and the check is then skipped. With
  // a comma as decimal mark, a parser that follows the locale would stop after the "0" of "0.75".
  // As f holds 2.5 beforehand, 0.75 can only come from this call.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_TRUE(DictionaryExtension::TryParse(dic, "float_text", f));
    EXPECT_EQ(f, 0.75f);
  }
  // The locale belongs to the whole process, so it must go back before other tests run. The saved
  // name is a std::string copy because a later setlocale call may overwrite the text it returned
  // earlier.
  std::setlocale(LC_NUMERIC, saved.c_str());

  std::string s;
  std::unordered_map<std::string, std::any> unordered = {{"name", std::any(std::string("x"))}};
  EXPECT_TRUE(DictionaryExtension::TryParse(dic, "name", s));
  EXPECT_EQ(s, "hello");
  EXPECT_TRUE(DictionaryExtension::TryParse(unordered, "name", s));
  EXPECT_EQ(s, "x");
}

// Fractions are cut, not rounded: 3725.9 s is 1 h, 2 min and 5.9 s and shows 05. In the hour form
// 90000 s is one day of 86400 s plus 3600 s, so only the hour is left.
TEST(TimeExtensionTest, DurationTexts) {
  EXPECT_EQ(FloatExtension::ToStringHMS(3725.9f), "01:02:05");
  EXPECT_EQ(FloatExtension::ToStringHMS(90000.f), "01:00:00") << "whole days dropped";
  EXPECT_EQ(FloatExtension::ToStringHMS(0.f), "00:00:00");
  // The minutes are those within the hour. 3725 s holds 62 full minutes, shown as 02, and the hour
  // is lost.
  EXPECT_EQ(FloatExtension::ToStringMS(3725.9f), "02:05");
  // Rounding 59.99 would carry into the minutes and give 01:00.
  EXPECT_EQ(FloatExtension::ToStringMS(59.99f), "00:59");
}

TEST(TimeExtensionTest, TimeStampsRoundTripThroughTheLocalZone) {
  // A fixed offset of nine hours makes the result independent of the machine's own zone.
  TimeZones::SetLocal(std::make_shared<FixedOffsetTimeZone>(9 * 3600));
  const DateTime local = DateTimeExtension::ToDateTime(1700000000);
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  // 22 + 9 = 31, which wraps to 7 o'clock on the next day.
  EXPECT_EQ(local.Hour(), (22 + 9) % 24);  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(DateTimeExtension::ToTimeStamp(local), 1700000000);
  // The zone was set through a static call, so it would stay in force for later tests. A failed
  // EXPECT does not leave the function, so this line is still reached.
  TimeZones::ResetLocal();
}

TEST(VectorExtensionTest, SettersKeepTheOtherCoordinates) {
  Vec3 v(1, 2, 3);
  Vector3Extension::SetY(v, 9);
  EXPECT_EQ(v, Vec3(1, 9, 3));
  Vec2 w(1, 2);
  Vector2Extension::SetX(w, 5);
  EXPECT_EQ(w, Vec2(5, 2));

  engine::Engine eng;
  auto* parent = eng.CreateObject("Parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  auto* child = eng.CreateObject("Child", &parent->GetTransform());
  child->GetTransform().SetLocalPosition({1, 2, 3});
  // World x 0 under a parent at x 10 means local x -10. Local y and z must come through unchanged.
  TransformExtension::SetPositionX(child->GetTransform(), 0);
  EXPECT_EQ(child->GetTransform().LocalPosition(), Vec3(-10, 2, 3));
  TransformExtension::SetLocalPositionZ(child->GetTransform(), 7);
  // The parent adds only its x of 10, so local (-10, 2, 7) lies at world (0, 2, 7).
  EXPECT_EQ(child->GetTransform().Position(), Vec3(0, 2, 7));
}

TEST(VectorExtensionTest, GetChildNodeSearchesActiveNodesDepthFirst) {
  engine::Engine eng;
  auto* root = eng.CreateObject("Root");
  auto* a = eng.CreateObject("A", &root->GetTransform());
  auto* deep = eng.CreateObject("Target", &a->GetTransform());
  auto* hidden = eng.CreateObject("Hidden", &root->GetTransform());
  // This second "Target" is nearer to the root but comes after A among the children. A depth-first
  // search finishes A's subtree first and returns the deeper node, where a breadth-first one would
  // return this node.
  eng.CreateObject("Target", &root->GetTransform());
  eng.CreateObject("OnlyHidden", &hidden->GetTransform());
  // Only the parent is switched off. "OnlyHidden" is never deactivated itself, yet the search must
  // not reach it through an inactive node.
  hidden->SetActive(false);
  // The search starts with the node it is given, so a root can find itself.
  EXPECT_EQ(TransformExtension::GetChildNode(root->GetTransform(), "Root"), &root->GetTransform());
  EXPECT_EQ(TransformExtension::GetChildNode(root->GetTransform(), "Target"), &deep->GetTransform());
  EXPECT_EQ(TransformExtension::GetChildNode(root->GetTransform(), "OnlyHidden"), nullptr);
  EXPECT_EQ(TransformExtension::GetChildNode(root->GetTransform(), "Nobody"), nullptr);
}

TEST(RectExtensionTest, AnchorAndPivotPresets) {
  RectTransformData rect;
  RectTransformExtensions::SetAnchor(rect, AnchorPresets::StretchAll, 3, -4);
  EXPECT_EQ(RectTransformExtensions::GetAnchorPresets(rect), AnchorPresets::StretchAll);
  EXPECT_EQ(rect.anchoredPosition, Vec2(3, -4));
  // This preset writes the position but no anchors, so (0, 0) and (1, 1) are still those of
  // StretchAll.
  RectTransformExtensions::SetAnchor(rect, AnchorPresets::BottomStretch, 1, 1);
  EXPECT_EQ(rect.anchorMin, Vec2(0, 0)) << "BottomStretch keeps the anchors";
  EXPECT_EQ(rect.anchorMax, Vec2(1, 1));
  EXPECT_EQ(rect.anchoredPosition, Vec2(1, 1));
  for (int i = 0; i <= 16; ++i) {
    const auto preset = static_cast<AnchorPresets>(i);
    // With no anchors written, reading back would return the preset of the previous pass, so the
    // round trip cannot hold for this one.
    if (preset == AnchorPresets::BottomStretch) continue;
    RectTransformExtensions::SetAnchor(rect, preset);
    EXPECT_EQ(RectTransformExtensions::GetAnchorPresets(rect), preset) << i;
  }
  rect.anchorMin = {0.2f, 0.2f};
  // MiddleCenter is also the answer for anchors that match no preset, so a caller cannot tell a
  // centred rect from an unknown one by this result. The pivot lookup below behaves alike.
  EXPECT_EQ(RectTransformExtensions::GetAnchorPresets(rect), AnchorPresets::MiddleCenter);

  RectTransformExtensions::SetPivot(rect, PivotPresets::TopRight);
  EXPECT_EQ(rect.pivot, Vec2(1, 1));
  EXPECT_EQ(RectTransformExtensions::GetPivotPresets(rect), PivotPresets::TopRight);
  rect.pivot = {0.3f, 0.3f};
  EXPECT_EQ(RectTransformExtensions::GetPivotPresets(rect), PivotPresets::MiddleCenter);
  // Near 1 the step between floats is about 1.2e-7, so 1 + 1e-6 is a different number from 1 and
  // an exact comparison would fall through to MiddleCenter.
  rect.pivot = {0.f, 1.f + 1e-6f};
  EXPECT_EQ(RectTransformExtensions::GetPivotPresets(rect), PivotPresets::TopLeft) << "near enough";
  // An unknown preset value leaves the pivot as it was and applies no default.
  RectTransformExtensions::SetPivot(rect, static_cast<PivotPresets>(42));
  EXPECT_EQ(rect.pivot, Vec2(0.f, 1.f + 1e-6f));
  RectTransformExtension::SetAnchoredPositionY(rect, 8);
  // The x of 0 stems from the loop above, where SetAnchor without offsets replaced the earlier (1,
  // 1).
  EXPECT_EQ(rect.anchoredPosition, Vec2(0, 8));

  CanvasGroupData group;
  // Visibility and raycast blocking change together, so a hidden group does not go on catching
  // input.
  CanvasGroupExtension::SetValid(group, false);
  EXPECT_EQ(group.alpha, 0.f);
  EXPECT_FALSE(group.blocksRaycasts);
  CanvasGroupExtension::SetValid(group, true);
  EXPECT_EQ(group.alpha, 1.f);
  EXPECT_TRUE(group.blocksRaycasts);
}

// The same helpers accept the engine's components, which are read through accessors, as well as
// the plain data structs with public fields.
TEST(RectExtensionTest, WorksOnTheEnginesRectsAndGroups) {
  engine::Engine eng;
  engine::SceneObject* node = eng.CreateObject("Node");
  auto* rect = node->Add<engine::RectTransform>();
  RectTransformExtensions::SetAnchor(*rect, AnchorPresets::TopLeft, 5, -6);
  // Anchor y grows upwards, so the top left corner is (0, 1).
  EXPECT_EQ(rect->AnchorMin(), Vec2(0, 1));
  EXPECT_EQ(rect->AnchoredPosition(), Vec2(5, -6));
  EXPECT_EQ(RectTransformExtensions::GetAnchorPresets(*rect), AnchorPresets::TopLeft);
  RectTransformExtensions::SetPivot(*rect, PivotPresets::BottomRight);
  EXPECT_EQ(RectTransformExtensions::GetPivotPresets(*rect), PivotPresets::BottomRight);
  RectTransformExtension::SetAnchoredPositionX(*rect, 9);
  EXPECT_EQ(rect->AnchoredPosition(), Vec2(9, -6));
  auto* group = node->Add<engine::CanvasGroup>();
  CanvasGroupExtension::SetValid(*group, false);
  EXPECT_EQ(group->Alpha(), 0.f);
  EXPECT_FALSE(group->BlocksRaycasts());
}

TEST(MathExtensionTest, EasingAndBezierEnds) {
  // At t = 0.5 the ease-in value is 0.5² = 0.25 and the ease-out value is 1 - 0.5² = 0.75. Both
  // are exact in binary, so plain equality will do.
  EXPECT_EQ(MathUntil::EaseIn(0.5f), 0.25f);
  EXPECT_EQ(MathUntil::EaseOut(0.5f), 0.75f);
  const Vec3 s(0, 0, 0), c(1, 2, 0), e(4, 0, 0);
  Vec3 p, d;
  // p receives the point and d the derivative of the quadratic curve. At t = 0 the slope is 2(c -
  // s) = (2, 4, 0), and at t = 1 it is 2(e - c) = (6, -4, 0).
  BezierUtils::MissileBezierCurve(s, c, e, 0.f, p, d);
  EXPECT_EQ(p, s);
  EXPECT_EQ(d, 2.f * (c - s));
  BezierUtils::MissileBezierCurve(s, c, e, 1.f, p, d);
  EXPECT_EQ(p, e);
  EXPECT_EQ(d, 2.f * (e - c));
  BezierUtils::MissileBezierCurve(s, c, e, 0.5f, p, d);
  // The weights at the middle are 0.25, 0.5 and 0.25, so x = 0.5 · 1 + 0.25 · 4 = 1.5 and y = 0.5
  // · 2 = 1.
  EXPECT_EQ(p, Vec3(1.5f, 1.f, 0.f));
}

TEST(JsonVectorsTest, MembersKeepTheirNames) {
  const JsonSplinePoint point(1, 2, 3, 0, 1, 0);
  const engine::Json j = point;
  // Json sorts its members by name, so N precedes P although the constructor takes the position
  // first. OrderedJson below keeps the order of insertion; sorted, W would come before X.
  EXPECT_EQ(j.dump(), R"({"N":{"X":0.0,"Y":1.0,"Z":0.0},"P":{"X":1.0,"Y":2.0,"Z":3.0}})");
  EXPECT_EQ(j.get<JsonSplinePoint>(), point);
  const engine::OrderedJson ordered = JsonVector4(1, 2, 3, 4);
  EXPECT_EQ(ordered.dump(), R"({"X":1.0,"Y":2.0,"Z":3.0,"W":4.0})");
  // A missing member reads as 0, while a member of the wrong type throws.
  EXPECT_EQ(engine::Json::parse(R"({"X":5})").get<JsonVector2>(), JsonVector2(5, 0));
  EXPECT_THROW(engine::Json::parse(R"({"X":"five"})").get<JsonVector3>(), engine::Json::exception);

  // This quaternion has length 2. Normalising would turn z into 1 and break the round trip to
  // JSON.
  const engine::Quat q = JsonExtension::ToQuaternion({0, 0, 2, 0});
  EXPECT_EQ(q.z, 2.f) << "not normalised";
  EXPECT_EQ(JsonExtension::ToJsonVector4(q), JsonVector4(0, 0, 2, 0));
  EXPECT_EQ(JsonExtension::ToVector3(JsonExtension::ToJsonVector3({1, 2, 3})), Vec3(1, 2, 3));
  EXPECT_EQ(JsonExtension::ToVector2(JsonExtension::ToJsonVector2({1, 2})), Vec2(1, 2));
}

TEST(ParticleExtensionTest, DurationOfEffects) {
  auto effect = [](float rate, float lifetime, float delay, float duration) {
    ParticleEffectSettings e;
    e.rateOverTime.constant = rate;
    e.startLifetime.constant = lifetime;
    e.startDelay.constant = delay;
    e.duration = duration;
    return e;
  };
  // The results fit delay + max(duration, lifetime) + lifetime: 0.5 + 5 + 2 = 7.5 here, and 0.5 +
  // 8 + 8 = 16.5 in the next case, where particles outlive the emission time.
  EXPECT_FLOAT_EQ(ParticleSystemExtension::GetDuration(effect(10, 2, 0.5f, 5), false), 7.5f);
  EXPECT_FLOAT_EQ(ParticleSystemExtension::GetDuration(effect(10, 8, 0.5f, 5), false), 16.5f);
  // With a rate of 0 no trailing lifetime is added, which leaves 0.5 + 5.
  EXPECT_FLOAT_EQ(ParticleSystemExtension::GetDuration(effect(0, 2, 0.5f, 5), false), 5.5f);
  auto looping = effect(10, 2, 0.5f, 5);
  looping.loop = true;
  // -1 stands for a duration without end. Passing true ignores the loop flag and gives the length
  // of one pass.
  EXPECT_EQ(ParticleSystemExtension::GetDuration(looping, false), -1.f);
  EXPECT_FLOAT_EQ(ParticleSystemExtension::GetDuration(looping, true), 7.5f);
  auto silent = looping;
  silent.emissionEnabled = false;
  // The copy still has its loop flag set, so 0 instead of -1 shows that disabled emission is
  // decided before looping.
  EXPECT_EQ(ParticleSystemExtension::GetDuration(silent, false), 0.f);

  MinMaxCurveValue two;
  two.mode = MinMaxCurveValue::Mode::TwoConstants;
  // Minimum and maximum are swapped on purpose: the larger of both must win, not the field called
  // constantMax.
  two.constantMin = 3;
  two.constantMax = 1;
  EXPECT_EQ(ParticleSystemExtension::GetMaxValue(two), 3.f);
  two.mode = static_cast<MinMaxCurveValue::Mode>(9);
  EXPECT_EQ(ParticleSystemExtension::GetMaxValue(two), -1.f);

  const std::vector<ParticleEffectSettings> set = {effect(10, 2, 0.5f, 5), effect(0, 2, 0.5f, 5)};
  EXPECT_FLOAT_EQ(ParticleSystemExtension::GetDuration(set), 7.5f);
  EXPECT_EQ(ParticleSystemExtension::GetDuration(std::vector<ParticleEffectSettings>{}), -1.f);
  const std::vector<ParticleEffectSettings> withLoop = {effect(10, 2, 0.5f, 5), looping};
  // One looping effect makes the whole set endless. A plain maximum would return 7.5, since -1 is
  // the smaller number.
  EXPECT_EQ(ParticleSystemExtension::GetDuration(withLoop), -1.f);
}

}  // namespace
