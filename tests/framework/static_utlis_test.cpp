// Static utilities: time stamps and zones, numbers, geometry, scene-object chores, files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/math/random.h"
#include "engine/math/seeding.h"
#include "framework/prefs/pref_keys.h"
#include "framework/singleton/errors.h"
#include "framework/utils/static_utlis.h"
#include "framework/utils/time_zone.h"

namespace {

namespace fs = std::filesystem;
using namespace Halden;
using engine::Vec2;
using engine::Vec3;

// Pins the device clock and zone for one test.
class TimeFixture : public ::testing::Test {
 protected:
  // The zone and the clock set by a test are process-wide, so both are put back after each test;
  // otherwise a later test would run with this one's fixed time or offset.
  void TearDown() override {
    TimeZones::ResetLocal();
    SystemTime::Reset();
  }
  static void Zone(std::shared_ptr<const TimeZone> zone) { TimeZones::SetLocal(std::move(zone)); }
  // Builds an expected stamp from UTC calendar fields. It goes through the conversion under test,
  // but with a Utc kind, so the pinned zone plays no part; the epoch check in the next test
  // anchors it at 0.
  static int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return StaticUtlis::DateTimeToTimeStamp(DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc));
  }
};

// With a zone eight hours ahead of UTC, the Utc epoch still has to give 0, and local and UTC
// readings of one instant have to give one stamp.
TEST_F(TimeFixture, EpochAndNowAgree) {
  Zone(std::make_shared<FixedOffsetTimeZone>(8 * 3600));
  EXPECT_EQ(StaticUtlis::DateTimeToTimeStamp(DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)), 0);
  // The fraction .75 is there to be dropped: whole seconds are expected, not a rounded 1711929601.
  SystemTime::SetFixed(1711929600.75);  // 2024-04-01 00:00:00.75 UTC
  EXPECT_EQ(StaticUtlis::TimeStampNow(), 1711929600);
  // Now() carries the wall time, which is eight hours ahead here, so the conversion must take the
  // offset off again. The next line reaches the same stamp from a value that needs no shift.
  EXPECT_EQ(StaticUtlis::DateTimeToTimeStamp(DateTime::Now()), 1711929600);
  EXPECT_EQ(StaticUtlis::DateTimeToTimeStamp(DateTime::UtcNow()), 1711929600);
  // Before 1970 the seconds are truncated toward zero.
  SystemTime::SetFixed(-1.5);
  // Truncation gives -1 for -1.5, where rounding down would give -2.
  EXPECT_EQ(StaticUtlis::TimeStampNow(), -1);
}

// A DateTime without a kind and one marked Local are both read as wall time in the pinned zone. At
// UTC-5, 07:00 on the wall is 12:00 UTC.
TEST_F(TimeFixture, LocalAndUnspecifiedValuesAreTakenAsLocalTime) {
  Zone(std::make_shared<FixedOffsetTimeZone>(-5 * 3600));
  const DateTime wall(2024, 1, 10, 7, 0, 0);
  EXPECT_EQ(StaticUtlis::DateTimeToTimeStamp(wall), Utc(2024, 1, 10, 12));
  // The same ticks with an explicit Local kind must give the same stamp as the unspecified value
  // above.
  EXPECT_EQ(StaticUtlis::DateTimeToTimeStamp(DateTime(wall.Ticks(), DateTimeKind::Local)),
            Utc(2024, 1, 10, 12));
  const DateTime back = StaticUtlis::TimeStampToDateTime(Utc(2024, 1, 10, 12));
  EXPECT_EQ(back.Kind(), DateTimeKind::Local);
  // The two values differ in kind, Local against unspecified, and still compare equal, so the kind
  // needs its own check on the line before.
  EXPECT_EQ(back, wall);
  // Stamp 0 shown as local time: midnight of 1970-01-01 minus five hours falls on the evening
  // before.
  EXPECT_EQ(StaticUtlis::ZeroTimeStampDateTime(), DateTime(1969, 12, 31, 19, 0, 0));
}

// The offset has to be looked up for the converted instant. One fixed offset taken from the epoch
// date would turn 22:00 UTC on June 30 into 23:00 instead of midnight of July 1.
TEST_F(TimeFixture, TimeStampToDateTimeUsesTheOffsetInForceAtTheInstant) {
  Zone(std::make_shared<NamedTimeZone>("Europe/Berlin"));
  // Summer: UTC+2, while the epoch date was UTC+1.
  EXPECT_EQ(StaticUtlis::TimeStampToDateTime(Utc(2024, 6, 30, 22)), DateTime(2024, 7, 1));
  // Winter case at UTC+1: 23:00 UTC is local midnight of the next day.
  EXPECT_EQ(StaticUtlis::TimeStampToDateTime(Utc(2024, 1, 15, 23)), DateTime(2024, 1, 16));
  // Local midnights convert back to the same stamps.
  EXPECT_EQ(StaticUtlis::DateTimeToTimeStamp(DateTime(2024, 7, 1)), Utc(2024, 6, 30, 22));
  // The reverse direction needs the offset of the wall date: one hour is taken off in January, two
  // in July on the line above.
  EXPECT_EQ(StaticUtlis::DateTimeToTimeStamp(DateTime(2024, 1, 16)), Utc(2024, 1, 15, 23));
}

// Days are compared by their local calendar date. A day with a clock change lasts 23 or 25 hours,
// so counting blocks of 86400 seconds would put the boundary in the wrong place.
TEST_F(TimeFixture, IsSameDayAcrossADaylightSavingChange) {
  Zone(std::make_shared<NamedTimeZone>("Europe/Berlin"));
  // Clocks went forward on 2024-03-31 at 01:00 UTC; local midnight of April 1 is 22:00 UTC.
  const DateTime lateMarch31 = StaticUtlis::TimeStampToDateTime(Utc(2024, 3, 31, 21, 30));
  const DateTime earlyApril1 = StaticUtlis::TimeStampToDateTime(Utc(2024, 3, 31, 22, 30));
  // This instant precedes the change, so UTC+1 applies and 23:30 UTC becomes 00:30 on March 31.
  // The late value is 22 hours later and already at UTC+2, yet belongs to the same local day.
  const DateTime morningMarch31 = StaticUtlis::TimeStampToDateTime(Utc(2024, 3, 30, 23, 30));
  EXPECT_EQ(lateMarch31, DateTime(2024, 3, 31, 23, 30, 0));
  EXPECT_EQ(earlyApril1, DateTime(2024, 4, 1, 0, 30, 0));
  EXPECT_FALSE(StaticUtlis::IsSameDay(lateMarch31, earlyApril1));
  EXPECT_TRUE(StaticUtlis::IsSameDay(morningMarch31, lateMarch31));
  // And in autumn (back on 2024-10-27 at 01:00 UTC).
  EXPECT_TRUE(StaticUtlis::IsSameDay(StaticUtlis::TimeStampToDateTime(Utc(2024, 10, 26, 22, 30)),
                                     StaticUtlis::TimeStampToDateTime(Utc(2024, 10, 27, 22, 30))));
  // After the autumn change the offset is UTC+1, so 22:59 UTC is 23:59 on October 27 and 23:00 UTC
  // is midnight of October 28: one minute apart, but on different days.
  EXPECT_FALSE(StaticUtlis::IsSameDay(StaticUtlis::TimeStampToDateTime(Utc(2024, 10, 27, 22, 59)),
                                      StaticUtlis::TimeStampToDateTime(Utc(2024, 10, 27, 23, 0))));
}

// Covers the two wall times that do not map to exactly one instant: 02:30 on the spring day never
// occurs, and 02:30 on the autumn day occurs twice.
TEST_F(TimeFixture, WallTimesSkippedOrRepeatedByAChange) {
  const NamedTimeZone berlin("Europe/Berlin");
  // Turns wall-clock fields into seconds since 1970 without applying any zone, which is the form
  // LocalToUtc is given.
  const int64_t local = [](const DateTime& d) {
    return (d.Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond;
  }(DateTime(2024, 3, 31, 2, 30, 0));
  // The old offset of one hour is used for the missing time, so 02:30 becomes 01:30 UTC, an
  // instant at which Berlin clocks show 03:30.
  EXPECT_EQ(berlin.LocalToUtc(local), Utc(2024, 3, 31, 1, 30)) << "skipped: offset before the change";
  // The literal is the number of ticks in a second, the same division as in the lambda above.
  const int64_t repeated = (DateTime(2024, 10, 27, 2, 30, 0).Ticks() - DateTime::UnixEpochTicks) / 10000000;
  // Wall time 02:30 comes first at UTC+2, which is 00:30 UTC, and again an hour later at UTC+1.
  // The earlier instant is the expected one.
  EXPECT_EQ(berlin.LocalToUtc(repeated), Utc(2024, 10, 27, 0, 30)) << "repeated: the first one";
  EXPECT_THROW(NamedTimeZone("No/Such_Zone"), ArgumentError);
  // A name shaped like a relative path has to fail in the same way as an unknown zone name.
  EXPECT_THROW(NamedTimeZone("../etc/passwd"), ArgumentError);
  // The sign covers the whole offset: -12600 seconds is three and a half hours behind, written
  // with the minutes as a plain 30.
  EXPECT_EQ(FixedOffsetTimeZone(-(3 * 3600 + 1800)).Name(), "UTC-03:30");
}

TEST(StaticUtlisTime, SameDayAndTimeSpans) {
  // Two minutes apart but on different dates; the line after has nearly 24 hours within one date.
  // Elapsed time therefore does not decide.
  EXPECT_FALSE(StaticUtlis::IsSameDay(DateTime(2024, 5, 1, 23, 59), DateTime(2024, 5, 2, 0, 1)));
  EXPECT_TRUE(StaticUtlis::IsSameDay(DateTime(2024, 5, 1, 0, 0), DateTime(2024, 5, 1, 23, 59)));
  const DateTime t0(2024, 5, 1, 12, 0, 0);
  // The span is the second argument minus the first, cut toward zero on both sides: 90.9 gives 90
  // and -90.9 gives -90, not -91.
  EXPECT_EQ(StaticUtlis::CalculateTimeSpanIntValue(t0, t0.AddSeconds(90.9)), 90);
  EXPECT_EQ(StaticUtlis::CalculateTimeSpanIntValue(t0, t0.AddSeconds(-90.9)), -90);
  EXPECT_DOUBLE_EQ(StaticUtlis::CalculateTimeSpanDoubleValue(t0, t0.AddSeconds(1.25)), 1.25);
  EXPECT_FLOAT_EQ(StaticUtlis::CalculateTimeSpanFloatValue(t0, t0.AddSeconds(-2.5)), -2.5f);
  // Nearly ten thousand years are roughly 3.2e11 seconds, far beyond a 32-bit integer, so the
  // result is held at the maximum instead of wrapping.
  EXPECT_EQ(StaticUtlis::CalculateTimeSpanIntValue(DateTime(1, 1, 1), DateTime(9999, 1, 1)), INT32_MAX);
}

// Each row holds an input and its expected value in both ranges, and the input is printed when a
// row fails.
TEST(StaticUtlisNumbers, AnglesAndPowers) {
  struct Case {
    float in, to180, to360;
  };
  // The 540 and -180 rows fix the ends of the signed range: 540 reduces to 180, while -180 stays
  // -180 and is not turned into 180. In the other range -180 becomes 180 and 720 becomes 0.
  for (const Case& c : {Case{190, -170, 190}, Case{-190, 170, 170}, Case{540, 180, 180},
                        Case{-90, -90, 270}, Case{720, 0, 0}, Case{-180, -180, 180}, Case{0, 0, 0}}) {
    EXPECT_FLOAT_EQ(StaticUtlis::AngleTo180(c.in), c.to180) << c.in;
    EXPECT_FLOAT_EQ(StaticUtlis::AngleTo360(c.in), c.to360) << c.in;
  }
  // Adding 360 to so small a negative number rounds to exactly 360 in float, as neighbouring
  // floats there are about 3e-5 apart. The result must still stay below 360.
  EXPECT_LT(StaticUtlis::AngleTo360(-1e-6f), 360.f);
  float r = 0;
  EXPECT_TRUE(StaticUtlis::TryPow(2.f, 10, r));
  EXPECT_EQ(r, 1024.f);
  // 10 to the 40th exceeds the largest float, about 3.4e38, so the call reports failure through
  // its return value.
  EXPECT_FALSE(StaticUtlis::TryPow(10.f, 40, r));
  // A negative exponent gives the reciprocal, 1 / -8, with the sign kept. The value is exact in
  // binary, so plain equality is enough.
  EXPECT_TRUE(StaticUtlis::TryPow(-8.f, -1, r));
  EXPECT_EQ(r, -0.125f);
}

TEST(StaticUtlisNumbers, ExtremesAndLists) {
  EXPECT_EQ(StaticUtlis::Max({3, 9, -2}), 9);
  EXPECT_EQ(StaticUtlis::MIn({3, 9, -2}), -2);
  EXPECT_EQ(StaticUtlis::Max({1.5f}), 1.5f);
  EXPECT_EQ(StaticUtlis::Min({1.5f, -0.5f}), -0.5f);
  // An empty list has no extreme and is refused rather than answered with 0. The span is typed
  // because an empty brace list would name no element type.
  EXPECT_THROW(StaticUtlis::Max(std::span<const int>()), ArgumentError);
  EXPECT_THROW(StaticUtlis::Min(std::span<const float>()), ArgumentError);
  EXPECT_THROW(StaticUtlis::MIn(std::span<const int>()), ArgumentError);
  // Against a, list c is a prefix and d differs only in its last element, so both the length and
  // the whole content have to be compared.
  const std::vector<int> a = {1, 2, 3}, b = {1, 2, 3}, c = {1, 2}, d = {1, 2, 4};
  EXPECT_TRUE(StaticUtlis::IsMatch(a, b));
  EXPECT_FALSE(StaticUtlis::IsMatch(a, c));
  EXPECT_FALSE(StaticUtlis::IsMatch(a, d));
  // Every element is followed by a comma, including the last, and an empty list gives an empty
  // text.
  EXPECT_EQ(StaticUtlis::ToLogString(a), "1,2,3,");
  EXPECT_EQ(StaticUtlis::ToLogString(std::span<const int>()), "");
}

TEST(StaticUtlisNumbers, TypesAreFoundByFullName) {
  // Registered before the lookup, so that the full name can be found whichever tests ran earlier.
  TypeRegistry::RegisterEnum<StyleType>();
  auto type = StaticUtlis::GetType("Halden.StyleType");
  ASSERT_TRUE(type.has_value());
  EXPECT_TRUE(type->IsEnum);
  EXPECT_EQ(type->Name(), "StyleType");
  // An unknown name is an empty result, not an exception.
  EXPECT_FALSE(StaticUtlis::GetType("Halden.NoSuchType").has_value());
}

TEST(StaticUtlisNumbers, ResettingTheRandomStateFollowsASeededRun) {
  // Resets the shared generator twice and returns a copy of its state after each reset, so whole
  // sequences of resets can be compared.
  auto resetTwice = [] {
    StaticUtlis::ResetRandomState();
    const engine::RandomState first = engine::Random::Shared().State();
    StaticUtlis::ResetRandomState();
    return std::make_pair(first, engine::Random::Shared().State());
  };
  engine::SeedRun(3);
  const auto seeded = resetTwice();
  EXPECT_NE(seeded.first, seeded.second) << "each reset takes a new seed";
  // A reset derives a seed of its own; it does not simply start the generator from the run's
  // number 3.
  EXPECT_NE(seeded.first, engine::Random(3).State());
  // Seeding the run again with the same number also restarts the series of reset seeds, so both
  // states repeat.
  engine::SeedRun(3);
  EXPECT_EQ(resetTwice(), seeded);
  // Ends the seeded mode, which is shared by the process, before the last comparison; tests that
  // follow then run unseeded too.
  engine::UnseedRun();
  EXPECT_NE(resetTwice(), seeded) << "unseeded, the system's entropy";
}

TEST(StaticUtlisGeometry, TriangleInsideTestIsStrict) {
  const Vec2 a(0, 0), b(4, 0), c(0, 4);
  const Vec2 centroid((a + b + c) / 3.f);
  EXPECT_TRUE(StaticUtlis::IsInTriangle2D(centroid, a, b, c));
  EXPECT_TRUE(StaticUtlis::IsInTriangle2D(centroid, a, c, b)) << "either winding";
  EXPECT_FALSE(StaticUtlis::IsInTriangle2D(a, a, b, c)) << "a corner";
  // The point lies on the side from a to b. Borders count as outside, just like the corner above.
  EXPECT_FALSE(StaticUtlis::IsInTriangle2D({2, 0}, a, b, c)) << "an edge";
  EXPECT_FALSE(StaticUtlis::IsInTriangle2D({5, 5}, a, b, c));
  // All three corners lie on one line and the point is on it as well. A triangle without area
  // contains nothing.
  EXPECT_FALSE(StaticUtlis::IsInTriangle2D({1, 1}, a, {2, 2}, {4, 4})) << "degenerate";
  // Only x and z count: the heights 99, 5 and -5 are ignored, which leaves the point (1, 1) in the
  // triangle used above.
  EXPECT_TRUE(StaticUtlis::IsInTriangle3DPlaneXZ({1, 99, 1}, {0, 0, 0}, {4, 5, 0}, {0, -5, 4}));
  // The offsets 3 and 4 in the plane give 5; the height difference of 9 is left out.
  EXPECT_FLOAT_EQ(StaticUtlis::DistanceInPlaneXZ({0, 7, 0}, {3, -2, 4}), 5.f);
}

TEST(StaticUtlisGeometry, AnglesBetweenVectors) {
  EXPECT_FLOAT_EQ(StaticUtlis::Vector2Angle({1, 0}, {0, 1}), -90.f) << "counter-clockwise is negative";
  EXPECT_FLOAT_EQ(StaticUtlis::Vector2Angle({1, 0}, {0, -1}), 90.f);
  // A zero vector has no direction, and the expected answer is 0, not NaN.
  EXPECT_FLOAT_EQ(StaticUtlis::Vector2Angle({0, 0}, {0, 1}), 0.f);
  // The third argument is the axis that decides the sign, so turning it round on the next line
  // flips -90 to 90.
  EXPECT_FLOAT_EQ(StaticUtlis::Vector3Angle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.f);
  EXPECT_FLOAT_EQ(StaticUtlis::Vector3Angle({1, 0, 0}, {0, 0, 1}, {0, -1, 0}), 90.f);
  // Nearly opposite vectors: the tiny z part picks the side and so the sign. The true angle is
  // about 0.006 degrees short of -180, hence the tolerance.
  EXPECT_NEAR(StaticUtlis::Vector3Angle({1, 0, 0}, {-1, 0, 0.0001f}, {0, 1, 0}), -180.f, 0.01f);
}

TEST(StaticUtlisGeometry, ScalingAndMatrices) {
  const std::vector<Vec3> pts = {{0, 0, 0}, {2, 2, 2}};
  // The results are scaled offsets from the pivot, and the pivot is not added back: (0 - 1) * 2 =
  // -2 and (2 - 1) * 2 = 2.
  EXPECT_EQ(StaticUtlis::ScalePosition({1, 1, 1}, 2.f, pts), (std::vector<Vec3>{{-2, -2, -2}, {2, 2, 2}}));
  // The centre of the two points is (1, 1, 1), so the offsets of -1 and 1 become -3 and 3.
  EXPECT_EQ(StaticUtlis::ScalePositionFromCenter(3.f, pts), (std::vector<Vec3>{{-3, -3, -3}, {3, 3, 3}}));
  // Only z is changed, and only the pivot's z is read; its x and y of 9 have no effect.
  EXPECT_EQ(StaticUtlis::ScalePositionZ({9, 9, 1}, 2.f, pts), (std::vector<Vec3>{{0, 0, -2}, {2, 2, 2}}));
  EXPECT_EQ(StaticUtlis::ScalePositionZFromCenter(0.5f, pts), (std::vector<Vec3>{{0, 0, -0.5f}, {2, 2, 0.5f}}));

  const engine::Quat quarter = glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0));
  const engine::Mat4 m = StaticUtlis::CreateMatrix4X4({10, 0, 0}, quarter, {2, 2, 2});
  // Scale is applied first, then rotation, then translation: (1, 0, 0) grows to (2, 0, 0), the
  // quarter turn about y takes it to (0, 0, -2), and the offset moves it to (10, 0, -2).
  const Vec3 world = StaticUtlis::LocalToWorldPoint(m, {1, 0, 0});
  EXPECT_NEAR(world.x, 10.f, 1e-5f);
  EXPECT_NEAR(world.z, -2.f, 1e-5f);
  const Vec3 back = StaticUtlis::WorldToLocalPoint(m, world);
  EXPECT_NEAR(back.x, 1.f, 1e-5f);
  const Vec3 dir = StaticUtlis::LocalToWorldDirection(m, {1, 0, 0});
  EXPECT_NEAR(dir.x, 0.f, 1e-5f) << "no translation";
  // A direction keeps the scale, so its length is 2 and not 1; the inverse on the next line has to
  // divide it out again.
  EXPECT_NEAR(dir.z, -2.f, 1e-5f);
  EXPECT_NEAR(StaticUtlis::WorldToLocalDirection(m, dir).x, 1.f, 1e-5f);
}

TEST(StaticUtlisScene, SetLayerSkipsOnlyTheIgnoredDirectChildrenSubtrees) {
  engine::Engine eng;
  auto* root = eng.CreateObject("Root");
  auto* kept = eng.CreateObject("Kept", &root->GetTransform());
  auto* keptChild = eng.CreateObject("KeptChild", &kept->GetTransform());
  auto* ignored = eng.CreateObject("Ignored", &root->GetTransform());
  auto* ignoredChild = eng.CreateObject("IgnoredChild", &ignored->GetTransform());
  // Two different starting layers make it visible below that neither object in the skipped subtree
  // was written.
  ignored->SetLayer(3);
  ignoredChild->SetLayer(4);
  // The ignore list names a grandchild too: deeper levels are never skipped.
  StaticUtlis::SetLayer(*root, 8, {ignored, keptChild});
  EXPECT_EQ(root->Layer(), 8);
  EXPECT_EQ(kept->Layer(), 8);
  EXPECT_EQ(keptChild->Layer(), 8);
  EXPECT_EQ(ignored->Layer(), 3);
  // Not named in the list, but below an ignored direct child, so it is left alone with its parent.
  EXPECT_EQ(ignoredChild->Layer(), 4);
  StaticUtlis::SetTag(*root, "Player");
  EXPECT_EQ(root->Tag(), "Player");
}

TEST(StaticUtlisScene, TidyAndResetPlaceObjects) {
  engine::Engine eng;
  std::vector<engine::SceneObject*> objs;
  for (char name = 'a'; name < 'h'; ++name) objs.push_back(eng.CreateObject(std::string(1, name)));
  // Index divided by the column count gives the row along x, and the remainder gives the column
  // along z. Object 4 is in row 1, column 1, at (2, 0, 2); object 6 is in row 2, column 0, at (4,
  // 0, 0).
  StaticUtlis::TidyGameObjects(3, 2.f, objs);
  EXPECT_EQ(objs[4]->GetTransform().Position(), Vec3(2, 0, 2));
  EXPECT_EQ(objs[6]->GetTransform().Position(), Vec3(4, 0, 0));
  StaticUtlis::TidyGameObjects(0, 1.f, objs);  // a column count below 1 counts as 1
  EXPECT_EQ(objs[6]->GetTransform().Position(), Vec3(6, 0, 0));

  auto& t = objs[0]->GetTransform();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalEulerAngles({10, 20, 30});
  t.SetLocalScale({2, 2, 2});
  StaticUtlis::ResetTransform(t);
  EXPECT_EQ(t.LocalPosition(), Vec3(0));
  EXPECT_EQ(t.LocalScale(), Vec3(1));
  // The rotation is checked by its angle, within a tolerance, instead of comparing quaternion
  // parts.
  EXPECT_NEAR(glm::angle(t.LocalRotation()), 0.f, 1e-5f);
}

TEST(StaticUtlisScene, HierarchyPaths) {
  engine::Engine eng;
  auto* a = eng.CreateObject("Canvas");
  auto* b = eng.CreateObject("Panel", &a->GetTransform());
  auto* c = eng.CreateObject("List", &b->GetTransform());
  auto* d = eng.CreateObject("Item", &c->GetTransform());
  // The topmost object is left out of the path, which is why the root itself yields an empty text
  // on the next line.
  EXPECT_EQ(StaticUtlis::GetGameObjectHierarchyPath(d->GetTransform()), "Panel/List/Item");
  EXPECT_EQ(StaticUtlis::GetGameObjectHierarchyPath(a->GetTransform()), "");
  // Only ancestors with two ancestors of their own: "List" (below Panel below Canvas).
  EXPECT_EQ(StaticUtlis::GetUICompentPath(d->GetTransform(), "Label"), "List/Label");
  // Above "List" are only Panel, with one ancestor, and Canvas, with none. Neither qualifies, so
  // just the given name remains.
  EXPECT_EQ(StaticUtlis::GetUICompentPath(c->GetTransform(), "Label"), "Label");
}

TEST(StaticUtlisCurves, BothLinerMakesSegmentsStraight) {
  // Each key holds time, value, incoming and outgoing tangent. The tangents start with arbitrary
  // values so that every one of them has to be overwritten.
  engine::Curve curve({{0.f, 0.f, 5.f, 5.f}, {1.f, 2.f, -3.f, 9.f}, {3.f, 0.f, 1.f, 1.f}});
  StaticUtlis::BothLiner(curve);
  const auto& k = curve.Keys();
  EXPECT_EQ(k[0].inTangent, 0.f);
  // The slope of the first segment is (2 - 0) / (1 - 0) = 2 and that of the second (0 - 2) / (3 -
  // 1) = -1. The tangents on both sides of a segment take its slope, and the two outer ones become
  // 0.
  EXPECT_EQ(k[0].outTangent, 2.f);
  EXPECT_EQ(k[1].inTangent, 2.f);
  EXPECT_EQ(k[1].outTangent, -1.f);
  EXPECT_EQ(k[2].inTangent, -1.f);
  EXPECT_EQ(k[2].outTangent, 0.f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2.f), 1.f);
}

class StaticUtlisFiles : public ::testing::Test {
 protected:
  // The process id keeps parallel runs apart and the counter keeps tests in one run apart.
  // Leftovers are removed but the folder is not created, so a test that needs it has to make it or
  // prove that the called code does.
  void SetUp() override {
    static int n = 0;
    dir_ = fs::temp_directory_path() / ("tonerun-su-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(StaticUtlisFiles, WriteByteToFileCreatesFoldersAndAppends) {
  const fs::path file = dir_ / "a" / "b" / "clip.bin";
  // The length is passed explicitly so that the text is treated as raw bytes, not as a terminated
  // string.
  auto first = StaticUtlis::WriteByteToFile(file, std::string("\x01\x02", 2));
  ASSERT_TRUE(first.IsDone());
  EXPECT_FALSE(first.IsFaulted());
  StaticUtlis::WriteByteToFile(file, std::string("\x03\x04", 2));
  EXPECT_EQ(engine::ReadFile(file), std::string("\x01\x02\x03\x04", 4));
  // A path whose folder is a file fails the task instead of throwing.
  auto bad = StaticUtlis::WriteByteToFile(file / "inside", "x");
  EXPECT_TRUE(bad.IsFaulted());
}

TEST_F(StaticUtlisFiles, CopyFileToAsyncRespectsOverwriteAndMissingSources) {
  fs::create_directories(dir_);
  engine::WriteFile(dir_ / "from", "new bytes");
  engine::WriteFile(dir_ / "to", "old");
  // An existing target without permission to overwrite gives false and keeps its bytes.
  EXPECT_FALSE(StaticUtlis::CopyFileToAsync(dir_ / "from", dir_ / "to", false).Result());
  EXPECT_EQ(engine::ReadFile(dir_ / "to"), "old");
  EXPECT_TRUE(StaticUtlis::CopyFileToAsync(dir_ / "from", dir_ / "fresh", false).Result());
  EXPECT_EQ(engine::ReadFile(dir_ / "fresh"), "new bytes");
  EXPECT_TRUE(StaticUtlis::CopyFileToAsync(dir_ / "from", dir_ / "to", true).Result());
  EXPECT_EQ(engine::ReadFile(dir_ / "to"), "new bytes");
  EXPECT_FALSE(StaticUtlis::CopyFileToAsync(dir_ / "missing", dir_ / "none", true).Result());
  // A missing source must not leave an empty target behind.
  EXPECT_FALSE(fs::exists(dir_ / "none"));
  // Source and target are the same path. Opening the target for writing first would empty the
  // source, so the copy has to be declined before that.
  EXPECT_FALSE(StaticUtlis::CopyFileToAsync(dir_ / "from", dir_ / "from", true).Result());
  EXPECT_EQ(engine::ReadFile(dir_ / "from"), "new bytes") << "a copy onto itself keeps the file";
}

}  // namespace
