// Tone behaviours: the particle set chosen once per appearance, materials following the high
// state, nodes pinned onto the road (and inactive in loop scenes), and hidden ranges announced
// and withdrawn by identity.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/tones/tone_behaviours.h"
#include "gameplay/tones/tone_interfaces.h"
#include "gameplay/tones/tone_pool_object.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Korvane::ElementNode;
using Korvane::HideBuilding;
using Korvane::RangeZPtr;

// Drives tone behaviours through the life of a pooled tone and checks what they do to particles,
// materials, child nodes and hidden ranges. A test adds a behaviour to an object, sets its fields,
// calls Make to initialise the tone, then Bind with chart data and Appear, and in some tests
// Disappear. The behaviours reach their surroundings through process-wide statics: this stage for
// the road, ToneBehaviourServices, the HighState instance and the event centre. The fixture sets
// these up and clears them around each test, so none of them carries over to the next.
struct Stage : Korvane::IToneStage {
  const Korvane::RoadSampleData* road = nullptr;
  engine::Transform* CarrierTransform() const override { return nullptr; }
  float CarrierFollowTime() const override { return 0.f; }
  bool IsPlatformJumping() const override { return false; }
  const Korvane::RoadSampleData* Road() const override { return road; }
};

// The ranges announced and withdrawn, in order.
class RangeLog : public Halden::IHandleEvent {
 public:
  RangeLog() : listener_(std::make_unique<Halden::EventListener>(this, true)) {}
  // The listener was given a pointer to this log, so it is disposed before the log goes away.
  ~RangeLog() override { listener_->Dispose(); }
  std::vector<EventID> EventList() override { return {EventID::HideBuilding, EventID::RemoveHideBuildingRange}; }
  void HandleEvent(EventID id, const std::any& data) override {
    // The else branch relies on EventList naming just these two events. A third id added there
    // would land in it, and the any_cast would throw std::bad_any_cast for a different message
    // type.
    if (id == EventID::HideBuilding)
      shown.push_back(std::any_cast<Korvane::HideBuildingMessage>(data).Range);
    else
      withdrawn.push_back(std::any_cast<Korvane::RemoveHideBuildingRangeMessage>(data).Range);
  }
  std::vector<RangeZPtr> shown, withdrawn;

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

class ToneBehavioursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gameplay_test::ResetStatics();
    EventCenter::Reset();
    Korvane::ToneBehaviourServices::Current() = {};
    // The road is 7000 units long and taken in 100 seconds, which gives the 70 units a second
    // behind the times and z values in the tests below.
    spline_ = gameplay_test::StraightRoad(100.f * 70.f);
    road_ = std::make_unique<Korvane::RoadSampleData>(spline_, 100.f, 0.01f);
    auto stage = std::make_shared<Stage>();
    stage->road = road_.get();
    Korvane::ToneStage::Install(stage);
    // Called for its effect alone, since the result is dropped. TearDown takes the instance away
    // again, so a test that ends in the high state does not pass it on.
    Korvane::HighState::Instance();
  }
  void TearDown() override {
    // The stage holds a bare pointer to road_, which is freed only after TearDown, when the
    // fixture's members go. Clearing the stage first means nothing can reach the road through it
    // by then.
    Korvane::ToneStage::Clear();
    Korvane::ToneBehaviourServices::Current() = {};
    Korvane::HighState::SetInstanceNull();
    EventCenter::Reset();
    gameplay_test::ResetStatics();
  }

  // A light tone object; behaviours are added before Make() initialises it.
  engine::SceneObject* Object() { return eng_.CreateObject("Tone"); }
  // Initialize reaches the behaviours already on the object: once it returns, ChooseFx has stopped
  // its particles and NodesFollowRoad has filled Data. Fields that are read at that point must
  // therefore be set before this call. The returned pointer belongs to the scene object and ends
  // with it.
  Korvane::TonePoolObject* Make(engine::SceneObject* object) {
    auto* tone = object->Add<Korvane::ToneLightPoolObject>();
    tone->Initialize(row_);
    return tone;
  }
  // The time is in milliseconds and the z in road units, and nothing here ties them together. At
  // 70 units a second 1000 ms goes with z 70, and 10'000 ms with z 700.
  static ElementNode Light(float ms, float z) {
    return ElementNode(std::make_shared<Korvane::ToneLightElementData>(engine::Vec3(0.f, 0.f, z),
                                                                        engine::IdentityQuat(), ms, 0.f),
                       ms, 0.f);
  }
  static ElementNode High(float ms, bool isOn) {
    return ElementNode(std::make_shared<Korvane::ToneHighElementData>(engine::Vec3(0.f), engine::IdentityQuat(), ms,
                                                                       isOn, 0.f),
                       ms, 0.f);
  }
  engine::ParticleSystem* Particles(engine::SceneObject* parent, const char* name) {
    return eng_.CreateObject(name, &parent->GetTransform())->Add<engine::ParticleSystem>();
  }

  engine::Engine eng_;
  engine::Spline spline_;
  std::unique_ptr<Korvane::RoadSampleData> road_;
  Halden::Excel2Json::Export::TableTone row_;
};

TEST_F(ToneBehavioursTest, ChooseFxPicksItsSetOnceAtEachAppearance) {
  struct Case {
    const char* name;
    Korvane::ChooseFx::Mode mode;
    bool highTone, isOn, highState, red;
  };
  // In HighTone mode the tone's own data decides: a light tone stays blue even in the high state,
  // and a high tone is red only when it switches on. In HighState mode the state at the moment of
  // appearing decides. The unknown mode comes with every condition for red fulfilled and still
  // gives blue, so blue is the fallback.
  for (Case k : {Case{"light tone, HighTone mode, high state", Korvane::ChooseFx::Mode::HighTone, false, false, true, false},
                 Case{"light tone, HighState mode, high state", Korvane::ChooseFx::Mode::HighState, false, false, true, true},
                 Case{"light tone, HighState mode, normal", Korvane::ChooseFx::Mode::HighState, false, false, false, false},
                 Case{"high tone that switches on", Korvane::ChooseFx::Mode::HighTone, true, true, false, true},
                 Case{"high tone that ends it", Korvane::ChooseFx::Mode::HighTone, true, false, true, false},
                 Case{"a mode outside the list", static_cast<Korvane::ChooseFx::Mode>(7), true, true, true, false}}) {
    SCOPED_TRACE(k.name);
    engine::SceneObject* object = Object();
    engine::ParticleSystem* blue = Particles(object, "Blue");
    engine::ParticleSystem* red = Particles(object, "Red");
    auto* fx = object->Add<Korvane::ChooseFx>();
    fx->Blue = {blue};
    fx->Red = {red};
    fx->UseMode = k.mode;
    Korvane::TonePoolObject* tone = Make(object);
    EXPECT_FALSE(blue->IsPlaying());
    EXPECT_FALSE(red->IsPlaying()) << "stopped when the tone is made";
    // The state has to be set before Appear, because that is when the set is chosen. The flip
    // after the checks goes to the opposite state, which would show up if the behaviour kept
    // following it.
    Korvane::HighState::Instance()->SetHigh(k.highState);
    tone->Bind(k.highTone ? High(1000.f, k.isOn) : Light(1000.f, 70.f));
    tone->Appear();
    EXPECT_EQ(red->IsPlaying(), k.red);
    EXPECT_EQ(blue->IsPlaying(), !k.red);
    Korvane::HighState::Instance()->SetHigh(!k.highState);
    EXPECT_EQ(red->IsPlaying(), k.red) << "a later change does not switch the set";
    eng_.Destroy(object);
    eng_.RunFrames(1, 0.01);
  }
}

TEST_F(ToneBehavioursTest, ChangeMatFollowsTheHighStateWithTheDatabaseMaterials) {
  Korvane::MaterialDatabase materials;
  engine::MaterialRef blue = engine::Material::Create("ToneBlue");
  engine::MaterialRef red = engine::Material::Create("ToneRed");
  materials.Add("ToneBlue", blue);
  materials.Add("ToneRed", red);
  // Set before Make, because the names are looked up while the tone is initialised. The lambda
  // refers to the local database, so it may be called only while this test body runs.
  Korvane::ToneBehaviourServices::Current().ToneMaterials = [&] { return &materials; };
  engine::SceneObject* object = Object();
  auto* a = eng_.CreateObject("A", &object->GetTransform())->Add<engine::MeshRenderer>();
  auto* b = eng_.CreateObject("B", &object->GetTransform())->Add<engine::MeshRenderer>();
  auto* change = object->Add<Korvane::ChangeMat>();
  change->Renderers = {a, b};
  change->Blue = "ToneBlue";
  change->Red = "ToneRed";
  Korvane::TonePoolObject* tone = Make(object);
  tone->Bind(Light(500.f, 35.f));
  tone->Appear();
  EXPECT_EQ(a->SharedMaterial(), blue);
  // No frame is stepped between the change and the checks, so the materials must be swapped inside
  // SetHigh itself and not at the next update.
  Korvane::HighState::Instance()->SetHigh(true);
  EXPECT_EQ(a->SharedMaterial(), red) << "within the delivery of the change";
  EXPECT_EQ(b->SharedMaterial(), red);
  Korvane::HighState::Instance()->SetHigh(false);
  EXPECT_EQ(b->SharedMaterial(), blue);

  change->Red = "NotThere";
  // Runs the lookup a second time by hand. RedMat still holds the red material from Make, so the
  // null shows that a failed lookup overwrites the old value.
  change->OnInitialize();
  EXPECT_EQ(change->RedMat, nullptr) << "a name outside the database gives no material";
}

TEST_F(ToneBehavioursTest, NodesFollowTheRoadFromTheToneTime) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop scene" : "normal scene");
    Korvane::ToneBehaviourServices::Current().IsLoopScene = [loop] { return loop; };
    engine::SceneObject* object = Object();
    engine::SceneObject* near = eng_.CreateObject("Near", &object->GetTransform());
    // At 70 units a second the local z of 7 is 0.1 s and the 35 of the far node is 0.5 s. Added to
    // the tone's 10 s they give the sample times 10.1 and 10.5 checked below.
    near->GetTransform().SetLocalPosition({1.f, 0.f, 7.f});
    engine::SceneObject* far = eng_.CreateObject("Far", &object->GetTransform());
    far->GetTransform().SetLocalPosition({-1.f, 0.f, 35.f});
    engine::SceneObject* frame = eng_.CreateObject("Frame", &object->GetTransform());
    auto* follow = object->Add<Korvane::NodesFollowRoad>();
    follow->Load();
    EXPECT_EQ(follow->Nodes.size(), 3u) << "the direct children";
    // Load took all three children, the frame among them. The list is narrowed to the two nodes
    // before Make, which builds one Data entry for each node from its local offset.
    follow->Nodes = {near, far};
    follow->FramePrefab = frame;
    Korvane::TonePoolObject* tone = Make(object);
    ASSERT_EQ(follow->Data.size(), 2u);
    EXPECT_FLOAT_EQ(follow->Data[1].OffsetZ, 35.f);
    EXPECT_EQ(near->ActiveSelf(), !loop);
    EXPECT_EQ(frame->ActiveSelf(), !loop);
    object->GetTransform().SetPosition({0.f, 0.f, 700.f});
    tone->Bind(Light(10'000.f, 700.f));
    tone->Appear();
    // 10 s + 35 / 70 s along the road: z 735, on the road's centre line.
    EXPECT_NEAR(far->GetTransform().Position().z, road_->SamplePosition(10.5f).z, 1e-3f);
    // The far node started at x -1, so 0 here shows that its sideways offset is not kept. These
    // position checks run in the loop scene too, where the nodes are inactive but are still
    // placed.
    EXPECT_NEAR(far->GetTransform().Position().x, 0.f, 1e-4f);
    EXPECT_NEAR(near->GetTransform().Position().z, road_->SamplePosition(10.1f).z, 1e-3f);
    eng_.Destroy(object);
    eng_.RunFrames(1, 0.01);
  }
}

TEST_F(ToneBehavioursTest, HideBuildingAnnouncesOneRangeAndWithdrawsThatSameObject) {
  RangeLog log;
  engine::SceneObject* object = Object();
  auto* hide = object->Add<HideBuilding>();
  Korvane::TonePoolObject* tone = Make(object);
  object->GetTransform().SetPosition({0.f, 0.f, 1000.f});
  tone->Bind(Light(1000.f / 70.f * 1000.f, 1000.f));
  tone->Appear();
  ASSERT_EQ(log.shown.size(), 1u);
  // The range comes from the object's position, 100 units to either side of z 1000. Its lower end
  // is open and its upper end closed: 900 is outside, 1100 inside.
  EXPECT_EQ(log.shown[0]->MinZ, 900.f);
  EXPECT_EQ(log.shown[0]->MaxZ, 1100.f);
  EXPECT_FALSE(log.shown[0]->Holds(900.f));
  EXPECT_TRUE(log.shown[0]->Holds(1100.f));

  // No recovery rule: the range stays after the tone is gone, until it is placed again.
  tone->Disappear();
  EXPECT_TRUE(log.withdrawn.empty());
  tone->Bind(Light(1000.f, 70.f));
  tone->Appear();
  ASSERT_EQ(log.withdrawn.size(), 1u);
  // Compares the pointers, not the two z values, so an equal range in a new object would fail.
  // Listeners can therefore find a range again by identity.
  EXPECT_EQ(log.withdrawn[0], log.shown[0]) << "the very object announced";
  ASSERT_EQ(log.shown.size(), 2u);

  // The rule is added while the second range still stands, and Disappear obeys it, so Recovery is
  // read when the tone goes and not when the range is announced. With the range withdrawn,
  // CanRecovery turns false.
  hide->Recovery = {HideBuilding::RecoveryType::RecoveryOnDisappear};
  tone->Disappear();
  ASSERT_EQ(log.withdrawn.size(), 2u);
  EXPECT_EQ(log.withdrawn[1], log.shown[1]);
  EXPECT_FALSE(hide->CanRecovery());
}

// A tone hides again at each appearance. The withdrawn range is refilled only when nobody else
// keeps it: a range a listener kept never changes under it.
TEST_F(ToneBehavioursTest, HideBuildingNeverChangesARangeSomeoneKeeps) {
  struct Values : Halden::IHandleEvent {
    Values() : listener(std::make_unique<Halden::EventListener>(this, true)) {}
    ~Values() override { listener->Dispose(); }
    std::vector<EventID> EventList() override { return {EventID::HideBuilding}; }
    void HandleEvent(EventID, const std::any& data) override {
      // Bound by reference, so listening alone adds no owner to the range; only the copy into kept
      // does. The values go into seen as plain numbers, which a later refill cannot alter.
      const RangeZPtr& range = std::any_cast<const Korvane::HideBuildingMessage&>(data).Range;
      seen.push_back({range->MinZ, range->MaxZ});
      if (keep) kept = range;
    }
    std::unique_ptr<Halden::EventListener> listener;
    std::vector<std::pair<float, float>> seen;
    bool keep = false;
    RangeZPtr kept;
  } values;
  engine::SceneObject* object = Object();
  auto* hide = object->Add<HideBuilding>();
  hide->Recovery = {HideBuilding::RecoveryType::RecoveryOnDisappear};
  Korvane::TonePoolObject* tone = Make(object);
  const auto appearAt = [&](float z) {
    object->GetTransform().SetPosition({0.f, 0.f, z});
    tone->Bind(Light(z / 70.f * 1000.f, z));
    tone->Appear();
    tone->Disappear();
  };
  // The first range gets a second owner, so the appearance at 2000 must use another object. Nobody
  // keeps that one, so the appearance at 3000 may refill it. Had the first been reused, kept would
  // read 1900 to 2100 or later values instead of 900 to 1100.
  values.keep = true;
  appearAt(1000.f);
  values.keep = false;
  appearAt(2000.f);
  appearAt(3000.f);
  EXPECT_EQ(values.seen, (std::vector<std::pair<float, float>>{{900.f, 1100.f}, {1900.f, 2100.f}, {2900.f, 3100.f}}));
  ASSERT_TRUE(values.kept);
  EXPECT_EQ(values.kept->MinZ, 900.f) << "a kept range is never refilled";
  EXPECT_EQ(values.kept->MaxZ, 1100.f);
}

TEST_F(ToneBehavioursTest, HideBuildingBetweenNodesOrdersItsEnds) {
  RangeLog log;
  engine::SceneObject* object = Object();
  engine::SceneObject* from = eng_.CreateObject("From", &object->GetTransform());
  engine::SceneObject* to = eng_.CreateObject("To", &object->GetTransform());
  // From lies behind To on purpose, 1300 against 1200, so taking the ends as given would make a
  // range with its minimum above its maximum. The tone's own z of 70 plays no part in this mode.
  from->GetTransform().SetPosition({0.f, 0.f, 1300.f});
  to->GetTransform().SetPosition({0.f, 0.f, 1200.f});
  auto* hide = object->Add<HideBuilding>();
  hide->UseMode = HideBuilding::Mode::Nodes;
  hide->From = from;
  hide->To = to;
  hide->Recovery = {HideBuilding::RecoveryType::RecoveryBeforeTrigger};
  Korvane::TonePoolObject* tone = Make(object);
  tone->Bind(Light(1000.f, 70.f));
  tone->Appear();
  ASSERT_EQ(log.shown.size(), 1u);
  EXPECT_EQ(log.shown[0]->MinZ, 1200.f);
  EXPECT_EQ(log.shown[0]->MaxZ, 1300.f);
  struct Judge : Korvane::IToneJudge {
    float RoadSpeed() const override { return 70.f; }
  } judge;
  // Called directly, without a Disappear, so the withdrawal can come from the
  // RecoveryBeforeTrigger rule alone.
  hide->BeforeTrigger(judge);
  ASSERT_EQ(log.withdrawn.size(), 1u);
  EXPECT_EQ(log.withdrawn[0], log.shown[0]);
}

}  // namespace
