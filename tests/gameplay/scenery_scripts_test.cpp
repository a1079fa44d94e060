// Scene scripts: hide ranges (half-open, by identity), buildings re-testing on every change,
// placements along the road, R6 streaming, recycling and its colour channel, low mode, R5's
// ribbons, music bars and rows, and a style without some building.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/scenery/r5_scene_script.h"
#include "gameplay/scenery/r6_scene_script.h"
#include "gameplay/scenery/road_change_color.h"
#include "gameplay/scenery/road_music_bar_controller.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::BuildingObjectV2;
using Korvane::BuildingPlacement;
using Korvane::GameConfig;
using Korvane::RangeZ;
using Korvane::SceneScript;

// The value is a clip length in seconds. The rider covers 70 units a second, which gives the 7000
// units.
constexpr float kClip = 100.f;  // a straight road of 7000 units along +Z

// The fixture supplies what a scene script needs from a level: a road, a set of building
// templates, the road object and two road materials. Scripts made here point into these members,
// so they must not be used beyond the fixture.
class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gameplay_test::ResetStatics();
    EventCenter::Reset();
    spline_ = gameplay_test::StraightRoad(kClip * 70.f);
    // road_ is built from spline_ and declared after it, so it is also destroyed first.
    road_ = std::make_unique<Korvane::RoadSampleData>(spline_, kClip, 0.01f);
    for (const char* name : {"R6_Building03", "R6_Building04", "R6_Building05", "R6_Building06",
                             "R6_BuildingStart", "R5_Tower_A", "R5_Tower_B", "R5_Arch_A",
                             "R5_Arch_B"})
      AddBuilding(name);
    for (int i = 1; i <= 4; ++i) {
      engine::SceneObject* ribbon = AddBuilding("R5_Ribbon_" + std::to_string(i));
      // The gap component sits on a child, so a script that sets up the ribbons has to look below
      // their root to find it.
      eng_.CreateObject("Segment", &ribbon->GetTransform())->Add<Korvane::ColorBuildingGapAppearZ>();
    }
    engine::SceneObject* view = AddBuilding("R5_MusicView");
    auto* bars = eng_.CreateObject("Bars", &view->GetTransform())->Add<Korvane::RoadMusicBarController>();
    engine::SceneObject* bar = eng_.CreateObject("Bar", &bars->GetTransform());
    bar->Add<Korvane::RoadMusicBar>();
    // The bar is only the pattern for the controller's bars, so it is kept inactive.
    bar->SetActive(false);
    bars->BarPrefab = bar;
    roadObject_ = eng_.CreateObject("MusicRoad");
    blue_ = engine::Material::Create("RoadBlue");
    red_ = engine::Material::Create("RoadRed");
  }
  void TearDown() override {
    EventCenter::Reset();
    gameplay_test::ResetStatics();
  }

  // The template carries the same name as its entry in the database. PlacedDepths compares object
  // names with building names and depends on that. Children added to the returned object later
  // still belong to the registered building.
  engine::SceneObject* AddBuilding(const std::string& name) {
    engine::SceneObject* t = eng_.CreateTemplate(name);
    t->Add<engine::Renderer>();
    buildings_.Add(name, engine::Ref<engine::SceneObject>(t));
    return t;
  }
  Korvane::SceneScriptLevel Level() {
    return {&buildings_, road_.get(), roadObject_, blue_, red_};
  }
  template <typename T>
  T* MakeScript() {
    // Level has to be filled in before Initialize, which works from it. AfterInitialize comes last
    // and may already place buildings, as R6 does. Tests that set other fields first, or another
    // database, go through these steps by hand.
    T* script = eng_.CreateObject("SceneScript")->Add<T>();
    script->Level = Level();
    script->Initialize();
    script->AfterInitialize();
    return script;
  }
  // Buildings of a script's pools in use, by depth.
  std::vector<float> PlacedDepths(const std::string& name) {
    // Pools also hold parked buildings, so only those in use count. The depths are sorted because
    // the order in which objects are found says nothing about where they stand.
    std::vector<float> out;
    for (BuildingObjectV2* b : eng_.FindAll<BuildingObjectV2>())
      if (b->IsUsing() && b->Owner().Name() == name) out.push_back(b->GetTransform().Position().z);
    std::sort(out.begin(), out.end());
    return out;
  }
  size_t PlacedCount() {
    size_t n = 0;
    for (BuildingObjectV2* b : eng_.FindAll<BuildingObjectV2>()) n += b->IsUsing();
    return n;
  }
  // The message carries the shared pointer itself. A caller who wants to lift the range later must
  // keep that pointer, since an equal range does not match.
  static void Hide(const Korvane::RangeZPtr& range) {
    EventCenter::Instance()->Notice(EventID::HideBuilding, std::any(Korvane::HideBuildingMessage{range}));
  }
  static void Unhide(const Korvane::RangeZPtr& range) {
    EventCenter::Instance()->Notice(EventID::RemoveHideBuildingRange,
                                    std::any(Korvane::RemoveHideBuildingRangeMessage{range}));
  }

  engine::Engine eng_;
  engine::Spline spline_;
  std::unique_ptr<Korvane::RoadSampleData> road_;
  Korvane::TemplateDatabase buildings_;
  engine::SceneObject* roadObject_ = nullptr;
  engine::MaterialRef blue_, red_;
};

TEST_F(SceneryTest, ARangeHoldsDepthsAboveItsMinimumUpToItsMaximum) {
  auto* script = MakeScript<Korvane::R6SceneScript>();
  // The bounds are given in the wrong order on purpose: the stored range must still have 300 as
  // its minimum and 500 as its maximum.
  Hide(std::make_shared<RangeZ>(500.f, 300.f));
  ASSERT_EQ(script->HideRanges.size(), 1u);
  EXPECT_EQ(script->HideRanges[0]->MinZ, 300.f);
  EXPECT_EQ(script->HideRanges[0]->MaxZ, 500.f);
  engine::Transform& probe = eng_.CreateObject("Probe")->GetTransform();
  // The minimum is outside and the maximum inside, so 300 stays visible and 500 is hidden. Two
  // ranges that meet at a depth thus never both claim it.
  for (auto [z, hidden] : std::vector<std::pair<float, bool>>{{299.f, false}, {300.f, false}, {300.5f, true},
                                                              {500.f, true}, {500.5f, false}}) {
    probe.SetPosition({0.f, 0.f, z});
    EXPECT_EQ(script->IsHidden(probe), hidden) << z;
  }
}

TEST_F(SceneryTest, HideListenersMayComeAndGoWhileTheyAreCalled) {
  auto* script = MakeScript<Korvane::R6SceneScript>();
  std::vector<std::string> calls;
  // Only the addresses of these variables matter. They serve as four distinct listener keys.
  int a = 0, b = 0, c = 0, d = 0;
  // A removes itself and adds C and D; B stays. C and D are first called on the next change.
  script->AddHideRangeListener(&a, [&] {
    calls.push_back("A");
    script->RemoveHideRangeListener(&a);
    script->AddHideRangeListener(&c, [&] { calls.push_back("C"); });
    script->AddHideRangeListener(&d, [&] { calls.push_back("D"); });
  });
  script->AddHideRangeListener(&b, [&] { calls.push_back("B"); });
  Hide(std::make_shared<RangeZ>(0.f, 10.f));
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  calls.clear();
  Hide(std::make_shared<RangeZ>(20.f, 30.f));
  // A's slot 0 is empty after the first change, so C, the first one added, moves in there. B keeps
  // slot 1, and D is appended as slot 2, hence the order C, B, D.
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "D"})) << "C takes the slot A left";
  // Listeners that come and go all the ride long reuse their slots.
  for (int i = 0; i < 100; ++i) {
    // Each round frees slot 1 and fills it again. If slots were not reused, B would end up behind
    // D and the list would grow with each round.
    script->RemoveHideRangeListener(&b);
    script->AddHideRangeListener(&b, [&] { calls.push_back("B"); });
  }
  calls.clear();
  Hide(std::make_shared<RangeZ>(40.f, 50.f));
  EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "D"}));
}

TEST_F(SceneryTest, RangesAreToldApartByIdentity) {
  auto* script = MakeScript<Korvane::R6SceneScript>();
  int changes = 0;
  // The key is the address of the test itself. With both callbacks alive, the first change would
  // count 2 and not 1.
  script->AddHideRangeListener(this, [&] { ++changes; });
  script->AddHideRangeListener(this, [&] { ++changes; });  // the same key: replaced, not added
  auto range = std::make_shared<RangeZ>(100.f, 200.f);
  Hide(range);
  Hide(range);
  EXPECT_EQ(changes, 1) << "the same range twice changes the set once";
  Hide(std::make_shared<RangeZ>(100.f, 200.f));
  EXPECT_EQ(changes, 2) << "an equal range is another range";
  Unhide(std::make_shared<RangeZ>(100.f, 200.f));
  EXPECT_EQ(changes, 2) << "removing a range never added changes nothing";
  Unhide(range);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(script->HideRanges.size(), 1u);
  // The remaining range is removed after the listener has gone, so the set does change but the
  // counter stays at 3.
  script->RemoveHideRangeListener(this);
  Unhide(script->HideRanges[0]);
  EXPECT_EQ(changes, 3);
}

TEST_F(SceneryTest, PlacedBuildingsRetestOnEveryRangeChange) {
  auto* script = MakeScript<Korvane::R6SceneScript>();
  BuildingObjectV2* building = script->SpawnBuilding(
      BuildingPlacement("R6_Building04", {0.f, 0.f, 500.f}, engine::IdentityQuat()));
  auto range = std::make_shared<RangeZ>(400.f, 600.f);
  // The range is already there when the building appears, so no change event follows to hide it.
  // The building has to test itself at placement.
  Hide(range);
  building->Appear();
  auto* renderer = building->Owner().Get<engine::Renderer>();
  EXPECT_FALSE(building->IsShow) << "placed inside a hidden range: hidden at once";
  EXPECT_FALSE(renderer->Enabled());
  Unhide(range);
  EXPECT_TRUE(building->IsShow);
  EXPECT_TRUE(renderer->Enabled());
  // The building is visible at this point, so hiding the same range again would turn IsShow to
  // false if it still listened.
  building->Disappear();
  Hide(range);
  EXPECT_TRUE(building->IsShow) << "a building that disappeared no longer follows";
}

TEST_F(SceneryTest, PlacementsStepBySpeedRateAlongTheRoad) {
  auto spline = gameplay_test::StraightRoad(3.5f * 70.f);
  Korvane::RoadSampleData road(spline, 3.5f, 0.01f);
  // At 70 units a second, 3.5 s make 245 units. A gap of 70 fits at 0, 70, 140 and 210; the next
  // step at 280 lies beyond the road.
  const auto placements = SceneScript::BuildPlacements(&road, 70.f, 30.f, {"A", "B"});
  ASSERT_EQ(placements.size(), 4u) << "0, 1, 2 and 3 s";
  for (size_t i = 0; i < placements.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(placements[i].Name, i % 2 ? "B" : "A");
    EXPECT_NEAR(placements[i].Position.z, 70.f * i, 1e-3f);
    const engine::Vec3 up = placements[i].Rotation * engine::vec3::Up();
    // A roll of a degrees about the forward axis takes up to (-sin a, cos a), so atan2(-x, y)
    // gives a back. Here the steps are 0, 30, 60 and 90 degrees.
    const float rolled = std::atan2(-up.x, up.y) * engine::kRad2Deg;
    EXPECT_NEAR(rolled, 30.f * i - (i > 5 ? 360.f : 0.f), 1e-3f);
  }
  EXPECT_TRUE(SceneScript::BuildPlacements(nullptr, 70.f, 0.f, {"A"}).empty()) << "no road";
  EXPECT_TRUE(SceneScript::BuildPlacements(&road, 0.f, 0.f, {"A"}).empty()) << "no gap: no endless row";
  EXPECT_TRUE(SceneScript::BuildPlacements(&road, 70.f, 0.f, {}).empty());
}

TEST_F(SceneryTest, R6StreamsItsRowAheadAndRecyclesBehind) {
  auto* script = MakeScript<Korvane::R6SceneScript>();
  // Every 20 units from 0 to 7000, plus the two gates and the last building at the end.
  EXPECT_EQ(script->NormalBuildings.size() + script->AppearBuilding.size(), 350u + 3u);
  // AfterInitialize streamed for depth 0: everything below 1200.
  std::vector<float> expected;
  for (int i = 0; i < 60; ++i) expected.push_back(20.f * i);
  auto depths04 = PlacedDepths("R6_Building04");
  auto depths06 = PlacedDepths("R6_Building06");
  // The row is shared between two building names, so neither list has the full spacing of 20. Only
  // merged and sorted do they give 0, 20, 40 and so on up to 1180.
  std::vector<float> row = depths04;
  row.insert(row.end(), depths06.begin(), depths06.end());
  std::sort(row.begin(), row.end());
  ASSERT_EQ(row.size(), expected.size());
  for (size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(row[i], expected[i], 0.05f);
  EXPECT_EQ(PlacedDepths("R6_BuildingStart"), std::vector<float>{0.f}) << "the start gate";
  EXPECT_EQ(PlacedDepths("R6_Building03").size(), 1u);
  EXPECT_EQ(PlacedDepths("R6_Building05").size(), 1u);

  // At 150, buildings below 150 - 100 = 50 are recycled, so 60 comes first. Those below 150 + 1200
  // = 1350 are placed, so the next one waiting is at 1360.
  EventCenter::Instance()->Notice(EventID::ZValueChanged, std::any(150.f));
  EXPECT_NEAR(script->AppearBuilding.front()->GetTransform().Position().z, 60.f, 0.05f)
      << "the rider is more than 100 units past 0, 20 and 40 only";
  EXPECT_NEAR(script->NormalBuildings.front().Position.z, 1360.f, 0.05f);

  // One jump past the end has to place all that is left and recycle what lies behind within a
  // single event. The limit is then 7100 - 100 = 7000, so the row up to 6980 goes while the
  // buildings at 7000 stay.
  EventCenter::Instance()->Notice(EventID::ZValueChanged, std::any(7100.f));
  EXPECT_TRUE(script->NormalBuildings.empty());
  EXPECT_EQ(PlacedDepths("R6_BuildingStart"), std::vector<float>{7000.f}) << "the end gate";
  EXPECT_EQ(PlacedCount(), 2u + 2u) << "the two long buildings, the end gate and the last Building06";
}

TEST_F(SceneryTest, R6SweepsItsGradientWhileHighAndTheRoadFollows) {
  Korvane::R6SceneScript* script = eng_.CreateObject("SceneScript")->Add<Korvane::R6SceneScript>();
  // The normal colour is pure blue and the gradient runs from red to green without any blue. The
  // blue channel therefore tells normal play from the sweep, and green reads directly as the
  // position in the gradient.
  script->NormalColor = engine::Color(0.f, 0.f, 1.f);
  script->HighGradient = engine::Gradient({{engine::Color(1.f, 0.f, 0.f), 0.f}, {engine::Color(0.f, 1.f, 0.f), 1.f}},
                                          {{1.f, 0.f}, {1.f, 1.f}});
  script->Level = Level();
  script->Initialize();
  script->AfterInitialize();
  ASSERT_NE(script->RoadColor, nullptr);
  EXPECT_EQ(roadObject_->Get<Korvane::RoadChangeColor>(), script->RoadColor);
  EXPECT_EQ(blue_->GetColor(engine::Material::kColor).b, 1.f) << "asked for the colour at once";
  EXPECT_EQ(red_->GetColor(engine::Material::kColor).b, 1.f);

  EventCenter::Instance()->Notice(EventID::OnHighStateChanged, std::any(true));
  // Red is there before a single frame has run, so the event itself applies the start of the
  // gradient.
  EXPECT_EQ(blue_->GetColor(engine::Material::kColor).r, 1.f);
  struct Probe {
    double at;
    float green;  // the gradient's position, forth and back
  };
  double now = 0.0;
  // The sweep takes 3 s each way. At 3.75 s it is 0.75 s into the way back, so 1 - 0.25 = 0.75. At
  // 6.75 s it is 0.75 s into the next way forth, so 0.25.
  for (Probe p : {Probe{1.5, 0.5f}, Probe{3.75, 0.75f}, Probe{4.5, 0.5f}, Probe{6.75, 0.25f}}) {
    // The probe times count from the start of the high state, so only the difference to the
    // previous one is run.
    eng_.RunFor(p.at - now, 0.01);
    now = p.at;
    EXPECT_NEAR(red_->GetColor(engine::Material::kColor).g, p.green, 0.01f) << p.at;
  }
  EventCenter::Instance()->Notice(EventID::OnHighStateChanged, std::any(false));
  EXPECT_EQ(red_->GetColor(engine::Material::kColor).b, 1.f);
  eng_.RunFor(0.5, 0.01);
  EXPECT_EQ(red_->GetColor(engine::Material::kColor).b, 1.f) << "no sweep after the high state";

  // A message of another channel leaves the road alone.
  EventCenter::Instance()->Notice(EventID::ReceiveChangeColor,
                                  std::any(Korvane::ReceiveChangeColorMessage{Korvane::ColorChangeID::None,
                                                                              engine::Color(0.f, 0.f, 0.f)}));
  EXPECT_EQ(red_->GetColor(engine::Material::kColor).b, 1.f);
}

TEST_F(SceneryTest, R6LowModeWidensTheRowAndLeavesTheColoursAlone) {
  // The setting is read when a script is set up, so it has to be in place before MakeScript.
  Korvane::ABTest::Instance().rc_r6_low_mode = 1;
  // A grey that the scene's colours do not use makes a write to the road material visible.
  blue_->SetColor(engine::Material::kColor, engine::Color(0.2f, 0.2f, 0.2f));
  auto* script = MakeScript<Korvane::R6SceneScript>();
  EXPECT_TRUE(script->IsLowMode);
  EXPECT_EQ(script->GAP, 40.f);
  // Doubling the gap to 40 halves the row to 7000 / 40 = 175. The two gates and the last building
  // stay.
  EXPECT_EQ(script->NormalBuildings.size() + script->AppearBuilding.size(), 175u + 3u);
  EXPECT_EQ(roadObject_->Get<Korvane::RoadChangeColor>(), nullptr);
  int colours = 0;
  struct Counter : Halden::IHandleEvent {
    int* n;
    std::vector<EventID> EventList() override { return {EventID::ReceiveChangeColor}; }
    void HandleEvent(EventID, const std::any&) override { ++*n; }
  } counter;
  counter.n = &colours;
  // The listener is declared after the counter it points to, so it is destroyed first.
  Halden::EventListener listener(&counter, true);
  EventCenter::Instance()->Notice(EventID::OnHighStateChanged, std::any(true));
  eng_.RunFor(0.5, 0.01);
  EXPECT_EQ(colours, 0);
  EXPECT_FLOAT_EQ(blue_->GetColor(engine::Material::kColor).r, 0.2f);
  Korvane::ABTest::Instance().rc_r6_low_mode = -1;
  EXPECT_EQ(MakeScript<Korvane::R6SceneScript>()->GAP, 20.f) << "the next level decides again";
}

TEST_F(SceneryTest, R5LaysRibbonsAndMusicBarsAndStreamsBothRows) {
  auto* script = MakeScript<Korvane::R5SceneScript>();
  EXPECT_EQ(PlacedCount(), 4u) << "the ribbons; the rows wait for the rider";
  // The script gives the ribbons shorter bands and gaps than the component has by itself, where
  // gaps run from 500 to 800 and bands from 600 to 1200.
  for (auto* gaps : eng_.FindAll<Korvane::ColorBuildingGapAppearZ>()) {
    EXPECT_EQ(gaps->MinHideGap, 100.f);
    EXPECT_EQ(gaps->MaxHideGap, 150.f);
    EXPECT_EQ(gaps->MinShowRange, 200.f);
    EXPECT_EQ(gaps->MaxShowRange, 800.f);
  }
  ASSERT_NE(script->R5MusicBarController, nullptr);
  EXPECT_EQ(script->R5MusicBarController->Bars.size(), 100u);
  EXPECT_FLOAT_EQ(script->R5MusicBarController->Gap, 2.2f);
  EXPECT_TRUE(script->R5MusicBarController->IsOn);
  EXPECT_TRUE(script->R5MusicBarController->IsListening());
  EXPECT_EQ(script->NormalBuildings.size(), 140u) << "every 50 units";
  // 7000 / 30 is 233.3, and the place at depth 0 counts too, so the row runs from 0 to 6990 with
  // 234 buildings.
  EXPECT_EQ(script->HighBuildings.size(), 234u) << "every 30 units";

  EventCenter::Instance()->Notice(EventID::ZValueChanged, std::any(0.f));
  // Both rows are placed up to 1200 units ahead: 1200 / 50 = 24 and 1200 / 30 = 40, on top of the
  // four ribbons.
  EXPECT_EQ(PlacedCount(), 4u + 24u + 40u);
  // The second row rolls by -9 degrees a step.
  const BuildingObjectV2* second = script->AppearHighBuilding[1].Get();
  const engine::Vec3 up = second->GetTransform().Rotation() * engine::vec3::Up();
  EXPECT_NEAR(std::atan2(-up.x, up.y) * engine::kRad2Deg, -9.f, 1e-3f);
}

TEST_F(SceneryTest, R5OnALowMemoryDeviceKeepsOnlyTheWiderRows) {
  // The flag is static and decides what the script sets up, so it is set before the script is
  // made.
  GameConfig::_isLowDevice = true;
  auto* script = MakeScript<Korvane::R5SceneScript>();
  EXPECT_EQ(script->BUILDING_2_GAP, 60.f);
  // 7000 / 60 is 116.7, which with the place at depth 0 makes 117.
  EXPECT_EQ(script->HighBuildings.size(), 117u);
  EXPECT_EQ(PlacedCount(), 0u);
  EXPECT_EQ(script->R5MusicBarController, nullptr);
}

TEST_F(SceneryTest, AStyleWithoutABuildingLeavesItOutAndSaysSoOnce) {
  Korvane::TemplateDatabase partial;
  partial.Add("R6_Building04", *buildings_.Get("R6_Building04"));
  auto capture = std::make_shared<engine::CaptureSink>();
  engine::Log::AddSink(capture);
  Korvane::R6SceneScript* script = eng_.CreateObject("SceneScript")->Add<Korvane::R6SceneScript>();
  script->Level = Level();
  script->Level.Buildings = &partial;
  script->Initialize();
  script->AfterInitialize();
  engine::Log::RemoveSink(capture);
  // Building04 holds every second of the 60 places within reach. Its missing neighbour leaves
  // holes, and the others do not move up to fill them.
  EXPECT_EQ(PlacedDepths("R6_Building04").size(), 30u);
  // Building06 is wanted at many places and the gate at two, so four lines show that a missing
  // name is reported once and not once per place.
  EXPECT_EQ(capture->Count(engine::LogLevel::Error), 4u)
      << "one line per missing building: 03, 05, 06 and the gate";
}

TEST_F(SceneryTest, DestroyingTheScriptEndsItsRegistrations) {
  // What the event centre holds for scene scripts: the listeners of a script or of its hide
  // handler, and the occupied dispatch slots of the events a script listens for. (The road's
  // colour changer that the script adds to the road belongs to the road and stays.)
  auto registrations = [] {
    const EventCenter& centre = *EventCenter::Instance();
    size_t listeners = 0, slots = 0;
    for (const auto& [id, listener] : centre.Listeners()) {
      const auto* handler = dynamic_cast<const Halden::EventListener*>(listener)->Handler();
      // The two casts are joined by a logical or, so a listener adds at most 1. Listeners of
      // buildings or of the road match neither type and are left out.
      listeners += dynamic_cast<const SceneScript*>(handler) != nullptr ||
                   dynamic_cast<const SceneScript::SceneScriptHandleEvent*>(handler) != nullptr;
    }
    for (EventID event : {EventID::HideBuilding, EventID::RemoveHideBuildingRange, EventID::ZValueChanged,
                          EventID::OnHighStateChanged, EventID::AskChangeColor})
      if (auto list = centre.EventDispatches().find(event); list != centre.EventDispatches().end())
        for (const auto* dispatch : list->second) slots += dispatch != nullptr;
    return std::make_pair(listeners, slots);
  };
  auto* script = MakeScript<Korvane::R6SceneScript>();
  // The script and its hide handler are the two listeners, and together they occupy one slot for
  // each of the five events.
  ASSERT_EQ(registrations(), std::make_pair(size_t{2}, size_t{5}));
  eng_.Destroy(&script->Owner());
  // The count is taken after a step, so that the destruction has been carried through by then.
  eng_.Step(0.01);
  EXPECT_EQ(registrations(), std::make_pair(size_t{0}, size_t{0}));
  Hide(std::make_shared<RangeZ>(0.f, 100.f));  // nobody listens, nothing breaks
  EventCenter::Instance()->Notice(EventID::ZValueChanged, std::any(500.f));
}

}  // namespace
