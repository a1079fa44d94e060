// Component hooks, liveness, destruction, scenes and templates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/log.h"

namespace {

using engine::Engine;
using engine::Ref;
using engine::SceneObject;

std::vector<std::string>* g_journal = nullptr;

class Recorder : public engine::Component {
 public:
  std::string tag = "R";

 protected:
  void Note(const char* what) {
    if (g_journal) g_journal->push_back(tag + "." + what);
  }
  void OnAdded() override { Note("added"); }
  void OnEnabled() override { Note("enabled"); }
  void OnDisabled() override { Note("disabled"); }
  void OnStart() override { Note("start"); }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnDestroyed() override { Note("destroyed"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal = &journal; }
  void TearDown() override { g_journal = nullptr; }
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
  std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

TEST_F(LifecycleTest, HookOrderOverAComponentsLife) {
  Engine eng;
  SceneObject* obj = eng.CreateObject("Bike");
  obj->Add<Recorder>();
  EXPECT_EQ(Take(), (Strings{"R.added", "R.enabled"}));

  // First frame after creation: start, then one fixed step (0.01 s), update, late.
  eng.Step(0.01);
  EXPECT_EQ(Take(), (Strings{"R.start", "R.fixed", "R.update", "R.late"}));

  // A frame with no fixed step due.
  eng.Step(0.005);
  EXPECT_EQ(Take(), (Strings{"R.update", "R.late"}));

  obj->SetActive(false);
  EXPECT_EQ(Take(), (Strings{"R.disabled"}));
  eng.Step(0.01);
  EXPECT_TRUE(Take().empty());
  obj->SetActive(true);
  EXPECT_EQ(Take(), (Strings{"R.enabled"}));

  eng.Destroy(obj);
  EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
  eng.Step(0.01);
  // The frame still runs for the object; it goes at the end.
  EXPECT_EQ(Take(), (Strings{"R.disabled", "R.destroyed"}));
}

TEST_F(LifecycleTest, StartWaitsForTheFrameAfterCreationAndForActivation) {
  Engine eng;
  eng.Step(0.01);
  SceneObject* obj = eng.CreateObject("Late");
  obj->SetActive(false);
  obj->Add<Recorder>();
  Take();
  eng.Step(0.01);
  EXPECT_TRUE(Take().empty());
  obj->SetActive(true);
  Take();
  eng.Step(0.01);
  EXPECT_EQ(Take(), (Strings{"R.start", "R.fixed", "R.update", "R.late"}));
}

// Components waiting for their start keep their places through destructions and frames: the
// ones destroyed before starting never start, the others start once, in creation order, also
// after a frame in which some waited (inactive) while the list closed up around them.
TEST_F(LifecycleTest, DestroyingComponentsThatNeverStartedLeavesTheOthersStartsInOrder) {
  Engine eng;
  eng.Step(0.01);
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 6; ++i) {
    SceneObject* o = eng.CreateObject("O" + std::to_string(i));
    if (i == 4) o->SetActive(false);
    o->Add<Recorder>()->tag = std::to_string(i);
    objects.push_back(o);
  }
  eng.DestroyImmediate(objects[1]);
  eng.DestroyImmediate(objects[3]);
  Take();
  eng.Step(0.01);
  Strings starts;
  for (const std::string& line : Take())
    if (line.find(".start") != std::string::npos) starts.push_back(line);
  EXPECT_EQ(starts, (Strings{"0.start", "2.start", "5.start"}));
  // The inactive one waited; after the list closed up it is destroyed by its slot, a later one
  // still starts.
  SceneObject* later = eng.CreateObject("Later");
  later->Add<Recorder>()->tag = "L";
  eng.DestroyImmediate(objects[4]);
  Take();
  eng.Step(0.01);
  starts.clear();
  for (const std::string& line : Take())
    if (line.find(".start") != std::string::npos) starts.push_back(line);
  EXPECT_EQ(starts, (Strings{"L.start"}));
}

TEST_F(LifecycleTest, ADisabledComponentGetsNoUpdatesButKeepsItsObject) {
  Engine eng;
  auto* rec = eng.CreateObject("Obj")->Add<Recorder>();
  eng.Step(0.01);
  Take();
  rec->SetEnabled(false);
  EXPECT_EQ(Take(), (Strings{"R.disabled"}));
  eng.Step(0.01);
  EXPECT_TRUE(Take().empty());
  rec->SetEnabled(true);
  EXPECT_EQ(Take(), (Strings{"R.enabled"}));
}

// Has an update hook only: the frame's fixed and late loops leave it out after its first go.
class UpdateOnly : public engine::Component {
 public:
  std::string tag = "U";

 protected:
  void OnUpdate() override {
    if (g_journal) g_journal->push_back(tag + ".update");
  }
};

TEST_F(LifecycleTest, HooksAClassLeavesToTheBaseAreLeftOutAndEveryWayBackToLifeKeepsTheOrder) {
  Engine eng;
  SceneObject* a = eng.CreateObject("A");
  a->Add<Recorder>()->tag = "A";
  SceneObject* u = eng.CreateObject("U");
  auto* onlyUpdate = u->Add<UpdateOnly>();
  SceneObject* c = eng.CreateObject("C");
  c->Add<Recorder>()->tag = "C";
  const Strings frame = {"A.fixed", "C.fixed", "A.update", "U.update", "C.update", "A.late", "C.late"};
  eng.Step(0.01);
  Take();
  for (int i = 0; i < 3; ++i) {
    eng.Step(0.01);
    EXPECT_EQ(Take(), frame) << "frame " << i;
  }
  struct Case {
    const char* what;
    std::function<void()> leave, back;
  };
  const Case cases[] = {
      {"its object deactivated", [&] { u->SetActive(false); }, [&] { u->SetActive(true); }},
      {"itself disabled", [&] { onlyUpdate->SetEnabled(false); }, [&] { onlyUpdate->SetEnabled(true); }},
      {"its parent deactivated", [&] {
         u->GetTransform().SetParent(&c->GetTransform());
         c->SetActive(false);
       },
       [&] {
         c->SetActive(true);
         u->GetTransform().SetParent(nullptr);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.leave();
    eng.Step(0.01);
    Take();
    k.back();
    Take();
    eng.Step(0.01);
    EXPECT_EQ(Take(), frame);
  }
  // A copy of a template, and a component added to a live object, join in creation order.
  SceneObject* templ = eng.CreateTemplate("T");
  templ->Add<UpdateOnly>()->tag = "T";
  eng.Clone(*templ);
  a->Add<UpdateOnly>()->tag = "A2";
  eng.Step(0.01);
  Take();  // their start
  eng.Step(0.01);
  EXPECT_EQ(Take(), (Strings{"A.fixed", "C.fixed", "A.update", "U.update", "C.update", "T.update", "A2.update",
                             "A.late", "C.late"}));
  // The first ones destroyed: the list closes up and each keeps its own hooks.
  eng.Destroy(a);
  eng.Step(0.01);
  Take();
  eng.Step(0.01);
  EXPECT_EQ(Take(), (Strings{"C.fixed", "U.update", "C.update", "T.update", "C.late"}));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildrenAndChildrenDieWithParent) {
  Engine eng;
  SceneObject* parent = eng.CreateObject("Parent");
  SceneObject* child = eng.CreateObject("Child", &parent->GetTransform());
  child->Add<Recorder>()->tag = "C";
  Take();
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_EQ(Take(), (Strings{"C.disabled"}));
  parent->SetActive(true);
  Take();
  Ref<SceneObject> childRef(child);
  eng.Destroy(parent);
  eng.Step(0.0);
  EXPECT_FALSE(childRef);
  // It started in this frame; the destroyed object then got no updates.
  EXPECT_EQ(Take(), (Strings{"C.start", "C.disabled", "C.destroyed"}));
}

// Destroys other objects from its own OnDestroyed: one at once, one at the end of the frame.
class Dominoes : public Recorder {
 public:
  Ref<SceneObject> now, later;

 protected:
  void OnDestroyed() override {
    Recorder::OnDestroyed();
    if (SceneObject* o = now.Get()) GetEngine().DestroyImmediate(o);
    if (SceneObject* o = later.Get()) GetEngine().Destroy(o);
  }
};

TEST_F(LifecycleTest, ObjectsAHookDestroysDuringADestructionGoWholeAndTheOnesBesideItToo) {
  Engine eng;
  // Two rounds of the same hierarchies: the second runs on the lists the first one grew.
  for (int round = 0; round < 2; ++round) {
    SceneObject* root = eng.CreateObject("Root");
    auto* first = eng.CreateObject("First", &root->GetTransform())->Add<Dominoes>();
    first->tag = "F";
    eng.CreateObject("Second", &root->GetTransform())->Add<Recorder>()->tag = "S";
    SceneObject* now = eng.CreateObject("Now");
    now->Add<Recorder>()->tag = "N";
    // More pieces than the root has, so that the inner walk cannot hide in the outer one's lists.
    for (const char* tag : {"A", "B", "C"}) eng.CreateObject(tag, &now->GetTransform())->Add<Recorder>()->tag = tag;
    SceneObject* later = eng.CreateObject("Later");
    later->Add<Recorder>()->tag = "L";
    first->now = now;
    first->later = later;
    eng.Step(0.0);
    Take();
    Ref<SceneObject> rootRef(root), nowRef(now), laterRef(later);
    eng.Destroy(root);
    eng.Step(0.0);
    EXPECT_FALSE(rootRef || nowRef || laterRef) << "round " << round;
    // The marked hierarchy gets no more updates; the destruction inside F's hook runs whole
    // before the root's walk goes on to S, and Later goes in the frame's next round.
    EXPECT_EQ(Take(), (Strings{"N.update", "A.update", "B.update", "C.update", "L.update", "N.late", "A.late",
                               "B.late", "C.late", "L.late", "F.disabled", "S.disabled", "F.destroyed",
                               "N.disabled", "A.disabled", "B.disabled", "C.disabled", "N.destroyed",
                               "A.destroyed", "B.destroyed", "C.destroyed", "S.destroyed", "L.disabled",
                               "L.destroyed"}))
        << "round " << round;
  }
}

TEST(Liveness, HandlesToDestroyedObjectsAndComponentsReadAsAbsent) {
  Engine eng;
  SceneObject* obj = eng.CreateObject("A");
  auto* comp = obj->Add<engine::Component>();
  Ref<SceneObject> objRef(obj);
  Ref<engine::Component> compRef(comp);
  EXPECT_TRUE(objRef);
  EXPECT_TRUE(compRef);
  eng.Destroy(obj);
  EXPECT_TRUE(objRef) << "still there until the frame ends";
  eng.Step(0.016);
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(objRef.Get(), nullptr);
  EXPECT_THROW(objRef->Name(), engine::DeadObjectError);

  // A new object reusing the slot does not revive old handles.
  SceneObject* fresh = eng.CreateObject("B");
  EXPECT_FALSE(objRef);
  EXPECT_TRUE(Ref<SceneObject>(fresh));
}

TEST(Liveness, DestroyingOneComponentKeepsTheObject) {
  Engine eng;
  SceneObject* obj = eng.CreateObject("A");
  auto* a = obj->Add<engine::Component>();
  Ref<engine::Component> ref(a);
  eng.Destroy(a);
  eng.Step(0.0);
  EXPECT_FALSE(ref);
  EXPECT_EQ(obj->ComponentCount(), 0u);
  EXPECT_TRUE(Ref<SceneObject>(obj));
}

TEST(Liveness, TearingDownTheEngineReleasesEverything) {
  Ref<SceneObject> kept;
  const size_t before = engine::Liveness::LiveCount();
  {
    Engine eng;
    kept = eng.CreateObject("Temp");
    eng.CreateObject("Child", &kept->GetTransform())->Add<engine::Component>();
    eng.CreateTemplate("Template");
  }
  EXPECT_FALSE(kept);
  EXPECT_EQ(engine::Liveness::LiveCount(), before);
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndDestroysTheRest) {
  Engine eng;
  eng.RegisterScene("Level", [](engine::Scene&) { engine::CreateObject("LevelThing"); });
  SceneObject* survivor = eng.CreateObject("Manager");
  survivor->Add<Recorder>()->tag = "M";
  survivor->KeepAcrossScenes();
  SceneObject* doomed = eng.CreateObject("Doomed");
  doomed->Add<Recorder>()->tag = "D";
  Ref<SceneObject> survivorRef(survivor), doomedRef(doomed);
  Take();

  std::vector<std::string> loaded;
  auto sub = eng.SceneLoaded.Subscribe([&](engine::Scene& s) { loaded.push_back(s.Name()); });
  eng.LoadScene("Level");
  EXPECT_TRUE(doomedRef) << "a requested load happens at the end of the frame";
  eng.Step(0.01);
  EXPECT_TRUE(survivorRef);
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(loaded, (Strings{"Level"}));
  EXPECT_EQ(eng.ActiveScene().Name(), "Level");
  EXPECT_NE(eng.Find("LevelThing"), nullptr);
  EXPECT_NE(eng.Find("Manager"), nullptr);
  const Strings j = Take();
  EXPECT_NE(std::find(j.begin(), j.end(), "D.destroyed"), j.end());
  EXPECT_EQ(std::find(j.begin(), j.end(), "M.destroyed"), j.end());
  EXPECT_THROW(eng.LoadScene("Nowhere"), engine::EngineError);
}

TEST(Scenes, AsyncLoadCompletesOnALaterFrameAndCanBeHeldBack) {
  Engine eng;
  eng.RegisterScene("Game", [](engine::Scene&) {});
  auto op = eng.LoadSceneAsync("Game");
  op->allowActivation = false;
  eng.Step(0.01);  // the frame of the request
  eng.Step(0.01);
  EXPECT_FALSE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  bool completed = false;
  auto sub = op->Completed.Subscribe([&] { completed = true; });
  op->allowActivation = true;
  eng.Step(0.01);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(completed);
  EXPECT_EQ(eng.ActiveScene().Name(), "Game");
}

class Counter : public engine::Component {
 public:
  int value = 0;
  Ref<SceneObject> wheel;  // a reference inside the template's own hierarchy

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override { wheel = map.Map(wheel); }
};

TEST(Templates, CloneCopiesHierarchyComponentsAndInnerReferences) {
  Engine eng;
  SceneObject* tmpl = eng.CreateTemplate("Moto");
  SceneObject* wheel = eng.CreateObject("Wheel");
  EXPECT_THROW(wheel->GetTransform().SetParent(&tmpl->GetTransform()), engine::EngineError);
  eng.DestroyImmediate(wheel);
  // Children of templates are made by cloning a template under a template.
  SceneObject* wheelTmpl = eng.CreateTemplate("Wheel");
  wheelTmpl->GetTransform().SetParent(&tmpl->GetTransform(), false);
  wheelTmpl->GetTransform().SetLocalPosition({0.f, 0.f, 1.f});
  auto* counter = tmpl->Add<Counter>();
  counter->value = 7;
  counter->wheel = wheelTmpl;
  tmpl->GetTransform().SetPosition({5.f, 0.f, 0.f});
  EXPECT_FALSE(tmpl->ActiveInHierarchy());

  SceneObject* copy = eng.Clone(*tmpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ActiveInHierarchy());
  EXPECT_EQ(copy->Name(), "Moto");
  auto* c = copy->Get<Counter>();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, counter);
  EXPECT_EQ(c->value, 7);
  ASSERT_TRUE(c->wheel);
  EXPECT_EQ(c->wheel.Get(), copy->GetTransform().Find("Wheel") ? &copy->GetTransform().Find("Wheel")->Owner() : nullptr);
  EXPECT_EQ(copy->GetTransform().Position(), engine::Vec3(5.f, 0.f, 0.f));
  EXPECT_EQ(c->wheel->GetTransform().Position(), engine::Vec3(5.f, 0.f, 1.f));
  // The template is untouched and never ticked.
  EXPECT_EQ(counter->wheel.Get(), wheelTmpl);
  EXPECT_FALSE(counter->IsActiveAndEnabled());
}

// A second base lies at an offset inside the component, different in each class.
struct Tagged {
  virtual ~Tagged() = default;
  int mark = 0;
};
class TaggedPart : public engine::Component, public Tagged {};
class TaggedRecorder : public Recorder, public Tagged {
 public:
  double pad = 0.0;
};

TEST(ComponentSearch, FindsEachBaseAtItsOwnPlaceInEveryClassAskedAgainAndAgain) {
  Engine eng;
  SceneObject* obj = eng.CreateObject("Parts");
  obj->Add<Recorder>();
  auto* part = obj->Add<TaggedPart>();
  auto* recorder = obj->Add<TaggedRecorder>();
  part->mark = 1;
  recorder->mark = 2;
  SceneObject* plain = eng.CreateObject("Plain");
  plain->Add<Recorder>();
  // Asked twice: the second answer comes from what the first one kept.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::vector<Tagged*> tagged = obj->GetAll<Tagged>();
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[0], dynamic_cast<Tagged*>(static_cast<engine::Component*>(part)));
    EXPECT_EQ(tagged[1], dynamic_cast<Tagged*>(static_cast<engine::Component*>(recorder)));
    EXPECT_EQ(tagged[0]->mark, 1);
    EXPECT_EQ(tagged[1]->mark, 2);
    // The same class asked for another of its bases answers with that base.
    const std::vector<Recorder*> recorders = obj->GetAll<Recorder>();
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(recorders[1], recorder);
    EXPECT_EQ(obj->Get<TaggedRecorder>(), recorder);
    EXPECT_EQ(plain->Get<Tagged>(), nullptr);
    EXPECT_EQ(plain->Get<TaggedPart>(), nullptr);
  }
}

class Faulty : public engine::Component {
 public:
  int calls = 0;

 protected:
  void OnUpdate() override {
    ++calls;
    throw std::runtime_error("boom");
  }
};

class Healthy : public engine::Component {
 public:
  int calls = 0;

 protected:
  void OnUpdate() override { ++calls; }
};

TEST(FrameLoop, AThrowingHookIsLoggedAndTheLoopGoesOn) {
  engine::ScopedLogCapture capture;
  Engine eng;
  auto* bad = eng.CreateObject("Bad")->Add<Faulty>();
  auto* good = eng.CreateObject("Good")->Add<Healthy>();
  eng.RunFrames(3, 0.016);
  EXPECT_EQ(bad->calls, 3);
  EXPECT_EQ(good->calls, 3);
  EXPECT_EQ(eng.CaughtErrorCount(), 3u);
  EXPECT_TRUE(capture.sink().Contains(engine::LogLevel::Error, "boom"));
}

TEST(FrameLoop, PostedActionsRunOnALaterFrame) {
  Engine eng;
  int ran = 0;
  eng.Post([&] { ++ran; });
  eng.Step(0.016);
  EXPECT_EQ(ran, 1);
  struct Poster : engine::Component {
    int* ran = nullptr;
    void OnUpdate() override {
      if (GetEngine().Time().FrameCount() == 2) GetEngine().Post([r = ran] { ++*r; });
    }
  };
  eng.CreateObject("P")->Add<Poster>()->ran = &ran;
  eng.Step(0.016);  // frame 2: the poster starts and posts from its update
  EXPECT_EQ(ran, 1) << "not in the frame it was posted in";
  eng.Step(0.016);
  EXPECT_EQ(ran, 2);
}

}  // namespace

namespace {

// Moves a sibling out of the hierarchy while the parent's activation is being walked.
class Kidnapper : public engine::Component {
 public:
  engine::SceneObject* victim = nullptr;

 protected:
  void OnEnabled() override {
    if (victim) victim->GetTransform().SetParent(nullptr, false);
  }
};

TEST(Activation, AHookThatReparentsASiblingDoesNotDerailTheWalk) {
  engine::Engine eng;
  auto* parent = eng.CreateObject("Parent");
  auto* a = eng.CreateObject("A", &parent->GetTransform());
  auto* b = eng.CreateObject("B", &parent->GetTransform());
  auto* c = eng.CreateObject("C", &parent->GetTransform());
  auto* recorder = c->Add<Healthy>();
  parent->SetActive(false);
  a->Add<Kidnapper>()->victim = b;
  parent->SetActive(true);
  EXPECT_TRUE(c->ActiveInHierarchy());
  EXPECT_TRUE(recorder->IsActiveAndEnabled());
  EXPECT_EQ(b->GetTransform().Parent(), nullptr);
}

}  // namespace

namespace {

// Counts its OnAdded hooks; a Host adds one when it is added (as a canvas adds its rectangle).
struct AddedCounter : engine::Component {
  int added = 0;
  void OnAdded() override { ++added; }
};
struct Host : engine::Component {
  void OnAdded() override { Owner().GetOrAdd<AddedCounter>(); }
};

TEST(TemplateCopies, AComponentAHookAddsToACopyIsRegisteredOnce) {
  engine::Engine eng;
  engine::SceneObject* t = eng.CreateTemplate("Template");
  t->Add<Host>();
  engine::SceneObject* copy = eng.Clone(*t);
  AddedCounter* counter = copy->Get<AddedCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->added, 1);
  // Destroyed at once, the copy leaves no component behind for the next frame to call.
  eng.DestroyImmediate(copy);
  eng.Step(1.0 / 60.0);
  EXPECT_EQ(eng.FindAll<AddedCounter>(true).size(), 0u);
}

}  // namespace
