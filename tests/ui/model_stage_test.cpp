// The home screens' model stage: the stage data, one load per model, the last wanted state
// applied when a load ends, the rider shown a frame after its pose with its skin set, pets only
// for pet ids, the held texture, failed loads and the layouts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "gameplay/effects/scene_animators.h"
#include "gameplay/level/level_assets.h"
#include "ui/screens/home/model_stage.h"
#include "ui/screens/home/stage_models.h"
#include "ui/screens/home/ui_model_center.h"

namespace {

using namespace Korvane;
namespace fs = std::filesystem;

// The catalog the fixture opens first; kManifest is then loaded on top of it.
const std::string kRoot = std::string(TONERUN_TEST_FIXTURES) + "/assets/basic";

// Motors 1 and 2, riders 1 (skins 101 to 103) and 2, pets 1001 and 1002 of the bundled tables.
constexpr const char* kManifest = R"({"catalog": 1, "entries": [
  { "address": "Motors/Dart", "kind": "template", "builder": "model" },
  { "address": "Motors/Rookie", "kind": "template", "builder": "model" },
  { "address": "Pets/Bolt", "kind": "template", "builder": "model" },
  { "address": "Pets/Bubble", "kind": "template", "builder": "model" },
  { "address": "RoleDatabase/Kai", "kind": "data", "type": "RoleDatabase", "file": "data/settings.json" },
  { "address": "RoleDatabase/Mika", "kind": "data", "type": "RoleDatabase", "file": "data/settings.json" } ]})";

class ModelStageTest : public ::testing::Test {
 protected:
  ModelStageTest() : catalog(eng, Options()) {
    Halden::Excel2Json::Export::TableHelper::CreateAllTable(
        engine::ReadFile(std::string(TONERUN_CONTENT_DIR) + "/tables/tables.json"), false);
    catalog.LoadManifestText(kManifest, "test");
    // The Wheel child gives each model some depth, so a stage layer set on the root alone is
    // noticed by AllOnLayer.
    catalog.RegisterBuilder("model", [this](const engine::LoadContext& c) {
      ++builds[c.Address()];
      engine::SceneObject* t = c.GetEngine().CreateTemplate(c.Name());
      c.GetEngine().CreateObject("Wheel", &t->GetTransform());
      return t;
    });
    // Makes the database in code and leaves the file named in the manifest unread. Body and Hair
    // are two nested skinned meshes, so a skin change that reaches just one of them makes SkinOf
    // return an empty name.
    catalog.RegisterDataType<RoleDatabase>("RoleDatabase", [this](const engine::LoadContext& c) {
      ++builds[c.Address()];
      auto db = std::make_shared<RoleDatabase>();
      db->Name = c.Address();
      engine::SceneObject* prefab = c.GetEngine().CreateTemplate(c.Name());
      engine::SceneObject* body = c.GetEngine().CreateObject("Body", &prefab->GetTransform());
      body->Add<engine::SkinnedMeshRenderer>();
      c.GetEngine().CreateObject("Hair", &body->GetTransform())->Add<engine::SkinnedMeshRenderer>();
      db->Prefab = prefab;
      // Both riders get the same three materials; which one is put on depends on the skin id
      // passed to ShowRole.
      for (const char* mat : {"Kai_Classic_Mat", "Kai_Street_Mat", "Mika_Classic_Mat"})
        db->MaterialDatabase.Add(mat, engine::Material::Create(mat));
      return db;
    });
    // Comes after the tables and builders, since a pose needs both to find and build its models.
    stage = BuildHomeStage(TONERUN_CONTENT_DIR);
    Center().Initialize(stage);
  }
  // The singletons outlive a test, so they are dropped here to give the next one a fresh center,
  // timers and tables. A destructor's body runs before the members are destroyed, which means the
  // engine still exists while the center goes.
  ~ModelStageTest() override {
    UIModelCenter::SetInstanceNull();
    Halden::TimerManager::SetInstanceNull();
    Halden::Excel2Json::Export::TableHelper::Unload();
  }

  // Static because it is called in the constructor's initializer list, before the fixture's
  // members exist.
  static engine::CatalogOptions Options() {
    engine::CatalogOptions o;
    o.manifest = kRoot + "/catalog.json";
    o.contentRoot = kRoot;
    return o;
  }
  static UIModelCenter& Center() { return *UIModelCenter::Instance(); }
  void Frames(int n) { eng.RunFrames(n, 1.0 / 60.0); }

  // These return the records the center itself poses, so a reference taken once follows later
  // changes, such as a model arriving or being hidden.
  StageMotor& Motor(int32_t id) { return *Center().GetOrCreateMotor(id); }
  StageRole& Role(int32_t id) { return *Center().GetOrCreateRole(id); }
  StagePet& Pet(int32_t id) { return *Center().GetOrCreatePet(id); }
  // The reference is empty until the load has ended, so it is tested first. ActiveInHierarchy also
  // takes the parents into account: a model under an inactive anchor counts as not shown.
  static bool Shown(const engine::Ref<engine::SceneObject>& model) {
    return model.Get() && model->ActiveInHierarchy();
  }
  // The material every skinned mesh of the rider draws with ("" when they differ).
  static std::string SkinOf(StageRole& role) {
    std::string name;
    // A rider without meshes gives an empty name as well, so a comparison with a material name
    // fails for it too. A mesh without a material counts as "none", which keeps that case apart.
    for (auto& r : role.Renderers) {
      const std::string n = r->SharedMaterial() ? r->SharedMaterial()->Name() : "none";
      if (!name.empty() && n != name) return "";
      name = n;
    }
    return name;
  }

  // The engine is declared before the catalog because members are built in this order and the
  // catalog's constructor takes the engine.
  engine::Engine eng;
  engine::AssetCatalog catalog;
  // Calls of the builders by address. Reading an address that was not built yields 0, which the
  // tests use to prove that nothing was built.
  std::map<std::string, int> builds;
  engine::SceneObject* stage = nullptr;
};

bool AllOnLayer(engine::SceneObject& root, int layer) {
  if (root.Layer() != layer) return false;
  for (engine::Transform* child : root.GetTransform().Children())
    if (!AllOnLayer(child->Owner(), layer)) return false;
  return true;
}

TEST_F(ModelStageTest, TheHomeStageDataHasACameraOnTheStageLayerThreeAnchorsAndTwoLayouts) {
  engine::Camera* camera = Center().StageCamera();
  ASSERT_NE(camera, nullptr);
  // The mask has one bit per layer, so equality with this single bit excludes the other layers.
  EXPECT_EQ(camera->cullingMask, 1 << kStageLayer) << "the camera draws the stage's layer only";
  EXPECT_FALSE(camera->Enabled()) << "off until a screen opens it";
  for (engine::SceneObject* anchor : {Center().RolePoint(), Center().MotorPoint(), Center().PetPoint()})
    ASSERT_NE(anchor, nullptr);
  ASSERT_NE(Center().Stage(), nullptr);
  ASSERT_FALSE(Center().Stage()->LayoutSelectors.empty());

  // Each layout puts every part in its own pose; the two layouts differ.
  engine::Transform& scratch = eng.CreateObject("Scratch")->GetTransform();
  std::vector<std::vector<float>> poses;
  for (int layout : {UIModelCenter::kRoomLayout, UIModelCenter::kHomeLayout}) {
    // No frame runs between the pose and the checks: the layout is applied during the call and
    // does not wait for the models.
    if (layout == UIModelCenter::kHomeLayout) Center().ShowHome(1, 1, 101, 0);
    else Center().ShowRoom(1, 1, 101, 0);
    std::vector<float> pose;
    for (auto& selector : Center().Stage()->LayoutSelectors) {
      SCOPED_TRACE(selector->Owner().Name());
      ASSERT_EQ(selector->Layouts.size(), 2u);
      const TransformLayoutSelector::LayoutData& want = selector->Layouts[static_cast<size_t>(layout)];
      const engine::Transform& t = selector->GetTransform();
      scratch.SetLocalEulerAngles(want.LocalEulerAngles);
      EXPECT_NEAR(glm::distance(t.LocalPosition(), want.LocalPosition), 0.f, 1e-4f);
      // q and −q are the same rotation, so the absolute dot product is compared with 1.
      EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), scratch.LocalRotation())), 1.f, 1e-5f);
      // Seven numbers per part, three of position and four of rotation. The final comparison of
      // the two lists holds if a single one of them differs.
      for (int i = 0; i < 3; ++i) pose.push_back(t.LocalPosition()[i]);
      for (int i = 0; i < 4; ++i) pose.push_back(t.LocalRotation()[i]);
    }
    poses.push_back(pose);
  }
  EXPECT_NE(poses[0], poses[1]);
}

TEST_F(ModelStageTest, AMissingOrBrokenStageFileLeavesABareStageAndTheStageStillPoses) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("tonerun_stage_" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  // The empty text stands for a missing file, as nothing is written for it. The second one parses
  // but names a selector object that does not exist. It runs after the first because it leaves its
  // file in the folder.
  for (const char* text : {"", "{ \"name\": \"ModelStage\", \"components\": [{\"type\": \"ModelStage\", "
                               "\"selectors\": [\"Nowhere\"]}] }"}) {
    SCOPED_TRACE(text);
    if (*text) engine::WriteFile((root / kHomeStageFile).string(), text);
    engine::ScopedLogCapture log;
    engine::SceneObject* bare = BuildHomeStage(root);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTransform().ChildCount(), 0u);
    EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "model stage:")) << "the fault is named";
    // Puts the bare stage in place of the one the fixture built.
    Center().Initialize(bare);
    EXPECT_EQ(Center().StageCamera(), nullptr);
    Center().ShowHome(1, 1, 101, 1001);
    Frames(4);
    EXPECT_TRUE(Shown(Motor(1).Motor)) << "models without an anchor still load and show";
    // The texture is handed out although this stage has no camera to draw into it.
    EXPECT_NE(Center().OpenCamera(64, 64), nullptr);
  }
  fs::remove_all(root);
}

TEST_F(ModelStageTest, EachModelLoadsOnceAndSitsAtItsAnchorOnTheStageLayer) {
  Center().ShowHome(1, 1, 101, 1001);
  Frames(4);
  StageMotor& dart = Motor(1);
  ASSERT_TRUE(Shown(dart.Motor));
  EXPECT_EQ(dart.Motor->GetTransform().Parent(), &Center().MotorPoint()->GetTransform());
  EXPECT_EQ(dart.Motor->GetTransform().LocalPosition(), engine::Vec3(0.f));
  EXPECT_TRUE(AllOnLayer(*dart.Motor, kStageLayer));
  // The motor does have the spin component, so the check on IsOn is about its state and not about
  // its absence.
  ASSERT_NE(dart.RotaAroundUp.Get(), nullptr);
  EXPECT_FALSE(dart.RotaAroundUp->IsOn) << "the preview motor never spins";
  ASSERT_TRUE(Shown(Role(1).Role));
  EXPECT_TRUE(AllOnLayer(*Role(1).Role, kStageLayer));
  EXPECT_EQ(SkinOf(Role(1)), "Kai_Classic_Mat");
  ASSERT_TRUE(Shown(Pet(1001).Pet));
  engine::Transform& petPoint = Center().PetPoint()->GetTransform();
  // The offset of 0.25 is measured along the anchor's own up axis. Adding it to the world's y
  // would give another point as soon as the anchor is tilted.
  EXPECT_NEAR(glm::distance(Pet(1001).Pet->GetTransform().Position(), petPoint.Position() + petPoint.Up() * 0.25f),
              0.f, 1e-4f)
      << "the pet rises along its anchor's up axis by its row's offset";

  // Another motor, rider and pet, then back: the first ones are hidden and shown again, never
  // loaded again.
  engine::SceneObject* firstMotor = dart.Motor.Get();
  // Kept to compare after the round trip: the same id together with the same object shows that the
  // loader was not started again.
  const uint64_t firstLoad = dart._loader.Id();
  Center().ShowRoom(2, 2, 201, 1002);
  Frames(4);
  EXPECT_FALSE(Shown(dart.Motor));
  EXPECT_FALSE(Shown(Role(1).Role));
  EXPECT_FALSE(Shown(Pet(1001).Pet));
  EXPECT_TRUE(Shown(Motor(2).Motor) && Shown(Role(2).Role) && Shown(Pet(1002).Pet));
  Center().ShowHome(1, 1, 101, 1001);
  // Two frames are enough this time, since the models are already there and just the rider waits a
  // frame.
  Frames(2);
  EXPECT_TRUE(Shown(dart.Motor));
  EXPECT_EQ(dart.Motor.Get(), firstMotor);
  EXPECT_EQ(dart._loader.Id(), firstLoad);
  EXPECT_FALSE(Shown(Motor(2).Motor));
  // These are the six addresses of the manifest. A count of 1 rules out both a second load and a
  // model that was not built at all.
  for (const char* address : {"Motors/Dart", "Motors/Rookie", "Pets/Bolt", "Pets/Bubble", "RoleDatabase/Kai",
                              "RoleDatabase/Mika"})
    EXPECT_EQ(builds[address], 1) << address;
}

TEST_F(ModelStageTest, TheLastWantedStateBeforeTheLoadEndsIsTheOneApplied) {
  // Show then hide, and show one motor then another, all before the loads end.
  Center().ShowMotor(1, true, 90.f);
  Center().ShowMotor(2, false, 0.f);
  Center().ShowRole(1, 101);
  Role(1).Hide();
  Center().ShowPet(1001);
  Center().ShowPet(0);
  // Confirms that the calls above came before the loads ended; otherwise the test would check
  // plain showing and hiding.
  EXPECT_FALSE(Motor(1).IsLoaded);
  Frames(4);
  // Hiding does not cancel a load: the models arrive and are kept, inactive.
  ASSERT_TRUE(Motor(1).IsLoaded && Role(1).IsLoaded && Pet(1001).IsLoaded);
  EXPECT_FALSE(Shown(Motor(1).Motor));
  EXPECT_FALSE(Motor(1).RotaAroundUp->IsOn) << "hiding stops the spin";
  EXPECT_TRUE(Shown(Motor(2).Motor));
  EXPECT_FALSE(Shown(Role(1).Role));
  EXPECT_FALSE(Shown(Pet(1001).Pet));
}

TEST_F(ModelStageTest, PetIdsBelowOneHideEveryPetAndShowNone) {
  Center().ShowPet(1001);
  Frames(4);
  ASSERT_TRUE(Shown(Pet(1001).Pet));
  for (int32_t id : {0, -1}) {
    SCOPED_TRACE(id);
    // Shown again in each round, so that the id under test has a visible pet to hide.
    Center().ShowPet(1001);
    Center().ShowPet(id);
    Frames(1);
    EXPECT_FALSE(Shown(Pet(1001).Pet));
  }
  // Pets/Bubble belongs to pet 1002, which was not asked for. An id below 1 must not fall back to
  // some other pet.
  EXPECT_EQ(builds["Pets/Bubble"], 0);
  EXPECT_EQ(Pet(1001).PetId, 1001) << "only the pet asked for has a stage object";
}

// Poses in a frame's input phase, before the timers' turn in that frame.
class PoseInFrame {
 public:
  // The subscription holds a pointer to this object, so the object must stay where it was made.
  // armed_ is declared before sub_: it is set before the callback can run and is destroyed after
  // the subscription has ended.
  PoseInFrame(engine::Engine& eng, std::function<void()> pose)
      : sub_(eng.InputPhase.Subscribe([this, pose = std::move(pose)] {
          // Each Arm gives one pose, in the next input phase. A pose made between two frames would
          // be followed by the timers of the very next frame, and the frame without a rider could
          // not be observed.
          if (armed_) pose();
          armed_ = false;
        })) {}
  void Arm() { armed_ = true; }

 private:
  bool armed_ = false;
  engine::Subscription sub_;
};

TEST_F(ModelStageTest, ARiderAppearsTheFrameAfterItsPoseWithItsSkinAlreadySet) {
  Center().ShowRole(1, 101);
  Frames(4);
  ASSERT_TRUE(Shown(Role(1).Role));
  int32_t shownId = 1;

  struct Case {
    const char* what;
    int32_t role, skin;
    const char* material;
  };
  // Each case starts from the state the one before left. The second meets a rider that is not
  // loaded yet, the third goes back to one that is.
  for (const Case& c : {Case{"a skin change", 1, 102, "Kai_Street_Mat"}, Case{"another rider", 2, 201, "Mika_Classic_Mat"},
                        Case{"the first rider back", 1, 101, "Kai_Classic_Mat"}}) {
    SCOPED_TRACE(c.what);
    Frames(2);
    // In the skin change this is the same rider as the new one, so the same object has to go off
    // for a frame and come back with the other material.
    StageRole* before = &Role(shownId);
    ASSERT_TRUE(Shown(before->Role));
    PoseInFrame pose(eng, [&] { Center().ShowRole(c.role, c.skin); });
    pose.Arm();
    Frames(1);
    StageRole& now = Role(c.role);
    // The first pose of rider 2 just starts its load. Once that has ended the pose is repeated, so
    // the checks below see a loaded rider in the frame of its pose, as in the other cases.
    if (!now.IsLoaded) {  // a first pose loads the rider first
      Frames(3);
      ASSERT_TRUE(now.IsLoaded);
      pose.Arm();
      Frames(1);
    }
    EXPECT_FALSE(Shown(before->Role)) << "the rider shown before is off at once";
    EXPECT_FALSE(Shown(now.Role)) << "the frame of the pose draws no rider";
    EXPECT_EQ(SkinOf(now), c.material) << "the skin is set before the rider is seen";
    // One more frame, in which the delayed activation takes its turn.
    Frames(1);
    EXPECT_TRUE(Shown(now.Role));
    EXPECT_EQ(SkinOf(now), c.material);
    shownId = c.role;
  }
}

TEST_F(ModelStageTest, ARiderHiddenBeforeItsFrameComesNeverAppears) {
  Center().ShowRole(1, 101);
  Frames(4);
  // The rider is loaded already, so this pose leaves just the delayed activation open when Hide is
  // called. Three frames are more than the one it would need.
  Center().ShowRole(1, 102);
  Role(1).Hide();
  Frames(3);
  EXPECT_FALSE(Shown(Role(1).Role)) << "the pending activation is cancelled";
}

TEST_F(ModelStageTest, TheTextureIsKeptForTheSameSizeAndReleasedBeforeAnotherOne) {
  engine::RenderTexturePool& pool = engine::RenderTexturePool::Of(eng);
  engine::RenderTextureRef first = Center().OpenCamera(512, 512);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->depthBits, 16);
  EXPECT_EQ(first->format, engine::RenderTextureFormat::ARGBFloat);
  EXPECT_TRUE(Center().StageCamera()->Enabled());
  EXPECT_EQ(Center().StageCamera()->targetTexture, first);
  EXPECT_EQ(Center().OpenCamera(512, 512), first);

  // Closing the tab and opening it again reuses the texture.
  Center().HideCamera();
  EXPECT_FALSE(Center().StageCamera()->Enabled());
  EXPECT_EQ(Center().HeldTexture(), first);
  EXPECT_EQ(Center().OpenCamera(512, 512), first);
  EXPECT_EQ(pool.InUseCount(), 1u);

  // Another size gives the old texture back and takes a new one: one in use, one free. Taking the
  // new one while still holding the old would leave two in use.
  engine::RenderTextureRef wide = Center().GetTexture(1024, 512);
  EXPECT_NE(wide, first);
  EXPECT_EQ(pool.InUseCount(), 1u) << "the old texture went back to the pool first";
  EXPECT_EQ(pool.FreeCount(), 1u);
  EXPECT_FALSE(pool.IsInUse(first.get()));
  EXPECT_EQ(Center().StageCamera()->targetTexture, wide);
  // Asking for the first size again swaps the two: the wide texture goes back and the free 512 ×
  // 512 object is handed out again.
  EXPECT_EQ(Center().GetTexture(512, 512), first) << "the pool hands the free one out again";

  // The center ends with its scene and gives the texture back.
  eng.DestroyImmediate(&Center().Owner());
  // The test still holds references to both textures here, so the pool counts what is handed out
  // and not who still refers to it.
  EXPECT_EQ(pool.InUseCount(), 0u);
}

TEST_F(ModelStageTest, AModelWhoseLoadFailsIsLoggedAndStaysAbsent) {
  // The functions hide the different calls and types of motor, rider and pet, so one loop can take
  // all three through the same steps.
  struct Case {
    const char* address;
    std::function<void()> pose;
    std::function<bool()> absent;
  };
  const std::vector<Case> cases = {
      {"Motors/Rookie", [] { Center().ShowMotor(2, false, 0.f); }, [this] { return !Motor(2).Motor.Get(); }},
      {"RoleDatabase/Mika", [] { Center().ShowRole(2, 201); }, [this] { return !Role(2).Role.Get(); }},
      {"Pets/Bubble", [] { Center().ShowPet(1002); }, [this] { return !Pet(1002).Pet.Get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Set before the pose, because the pose is what starts the load.
    catalog.Faults().FailLoad(c.address);
    // Declared inside the loop, so the message has to come from this case and not from an earlier
    // one.
    engine::ScopedLogCapture log;
    c.pose();
    Frames(4);
    EXPECT_TRUE(c.absent());
    EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "did not load")) << "the failure is logged";
    // Posing it again neither loads again nor touches a missing model.
    c.pose();
    Frames(4);
    EXPECT_TRUE(c.absent());
    // The failure comes before the builder is called, and the second pose did not get through to
    // it either.
    EXPECT_EQ(builds[c.address], 0);
  }
  // The others still pose.
  Center().ShowHome(1, 1, 101, 1001);
  Frames(4);
  EXPECT_TRUE(Shown(Motor(1).Motor) && Shown(Role(1).Role) && Shown(Pet(1001).Pet));
}

TEST_F(ModelStageTest, ALayoutPastTheLastLeavesThePartAndANegativeOneIsRefused) {
  TransformLayoutSelector* selector = Center().Stage()->LayoutSelectors.front().Get();
  Center().ShowRoom(1, 1, 101, 0);
  const engine::Vec3 room = selector->GetTransform().LocalPosition();
  // The stage has layouts 0 and 1, so 2 is the first one past the end. The part keeps the pose of
  // the room layout set above.
  Center().Stage()->SetLayout(2);
  EXPECT_EQ(selector->GetTransform().LocalPosition(), room);
  // A negative index is treated differently from one past the end: it throws instead of leaving
  // the part as it is.
  EXPECT_THROW(selector->SetLayout(-1), std::out_of_range);
}

}  // namespace
