// Singleton bases and the component builder.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "framework/singleton/component_builder.h"
#include "framework/singleton/errors.h"
#include "framework/singleton/singletons.h"

namespace {

using engine::Engine;
using Halden::MonoSingleton;

// Counts its Init() runs and records what Instance() returns in the middle of one. The statics
// outlive each test's engine, so the fixture resets them.
class Manager : public MonoSingleton<Manager> {
 public:
  static inline int inits = 0;
  static inline Manager* seenInInit = nullptr;

 protected:
  void Init() override {
    ++inits;
    // Works only if the base has stored the pointer before it calls Init(). Otherwise this call
    // would start building a second instance from inside the first.
    seenInInit = Instance();
  }
};

// Fails its Init() while `fail` is set, after looking itself up through Instance().
class Flaky : public MonoSingleton<Flaky> {
 public:
  // Static, so it can be set before an instance exists; the choice has to be made before
  // Instance() runs Init().
  static inline bool fail = true;
  static inline int inits = 0;
  static inline Flaky* seenInInit = nullptr;

 protected:
  void Init() override {
    // Counted before the throw, so the total includes failed attempts.
    ++inits;
    seenInInit = Instance();
    if (fail) throw std::runtime_error("init failed");
  }
};

// Destroys its own object before failing: the tear-down must not touch it again.
class SelfDestroying : public MonoSingleton<SelfDestroying> {
 protected:
  void Init() override {
    // This destroys the component whose Init() is still running, so nothing after it may touch a
    // member; the throw uses none.
    GetEngine().DestroyImmediate(&Owner());
    throw std::runtime_error("gone");
  }
};

class Serialized : public Halden::SerializedMonoSingleton<Serialized> {
 public:
  static inline int inits = 0;

 protected:
  void Init() override { ++inits; }
};

// Gives each test its own engine and fresh counters. The singletons live as components in that
// engine, so they do not carry over from one test to the next.
class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager::inits = 0;
    Manager::seenInInit = nullptr;
    Flaky::fail = true;
    Flaky::inits = 0;
    Flaky::seenInInit = nullptr;
  }
  Engine eng;
};

TEST_F(SingletonTest, OneInstanceNamedAfterItsTypeInitialisedOnceAndVisibleToInit) {
  EXPECT_FALSE(Manager::HasInstance()) << "HasInstance never creates";
  Manager* first = Manager::Instance();
  Manager* second = Manager::Instance();
  EXPECT_EQ(first, second);
  EXPECT_EQ(Manager::inits, 1);
  EXPECT_EQ(Manager::seenInInit, first) << "Init sees the object under construction";
  EXPECT_TRUE(Manager::HasInstance());
  // The object is named after the bare type, without the namespace the class is declared in.
  EXPECT_EQ(first->Owner().Name(), "Manager");
  EXPECT_FALSE(first->Owner().SurvivesSceneLoads()) << "the base does not persist its object";
  // Building an instance that is already initialised must not run Init() a second time.
  first->Build();
  EXPECT_EQ(Manager::inits, 1);
}

TEST_F(SingletonTest, ADestroyedInstanceCountsAsAbsentAndIsRebuilt) {
  // The scene has to be registered by name before the second case can load it; its builder adds
  // nothing.
  eng.RegisterScene("Next", [](engine::Scene&) {});
  // Pairs a label for the trace with a way to lose the instance. The lambdas capture nothing, so
  // they convert to plain function pointers.
  struct Case {
    const char* name;
    void (*destroy)(Engine&, Manager*);
  };
  const Case cases[] = {
      {"destroyed object", [](Engine& e, Manager* m) { e.Destroy(&m->Owner()); e.Step(0.01); }},
      {"scene load", [](Engine& e, Manager*) { e.LoadSceneNow("Next"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Manager* old = Manager::Instance();
    // Zeroed once the old instance exists, so that the count below covers the rebuilt one alone.
    Manager::inits = 0;
    c.destroy(eng, old);
    EXPECT_FALSE(Manager::HasInstance());
    // `fresh` is not compared with `old`: the old component is gone, and the new one may occupy
    // the same address.
    Manager* fresh = Manager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(Manager::HasInstance());
    EXPECT_EQ(Manager::inits, 1) << "Init runs again for the new object";
  }
}

TEST_F(SingletonTest, AThrowingInitLeavesNothingHalfBuiltAndTheNextAccessRebuilds) {
  // Taken before the failing access, so an object left behind by the failed build would show up in
  // the count.
  const size_t objectsBefore = eng.ObjectCount();
  EXPECT_THROW(Flaky::Instance(), std::runtime_error);
  EXPECT_NE(Flaky::seenInInit, nullptr) << "Instance inside Init saw the object under construction";
  EXPECT_FALSE(Flaky::HasInstance());
  EXPECT_EQ(eng.ObjectCount(), objectsBefore) << "the half-built object is torn down";
  EXPECT_EQ(eng.Find("Flaky"), nullptr);

  Flaky::fail = false;
  Flaky* built = Flaky::Instance();
  ASSERT_NE(built, nullptr);
  // One run that threw and one that succeeded. The access that follows returns the finished
  // instance without another run.
  EXPECT_EQ(Flaky::inits, 2);
  EXPECT_EQ(Flaky::Instance(), built);

  // Here the object is already gone when the exception reaches the base, so cleaning up has to
  // cope with that and still let the original exception through.
  EXPECT_THROW(SelfDestroying::Instance(), std::runtime_error);
  EXPECT_FALSE(SelfDestroying::HasInstance());
}

TEST_F(SingletonTest, CreateInstanceUsesTheGivenObjectOnceAndSetInstanceNullForgets) {
  engine::SceneObject* target = eng.CreateObject("Host");
  engine::SceneObject* other = eng.CreateObject("Other");
  // The component goes onto the given object, instead of a new object named after the type as
  // Instance() would make.
  Manager::CreateInstance(target);
  ASSERT_TRUE(Manager::HasInstance());
  EXPECT_EQ(&Manager::Instance()->Owner(), target);
  EXPECT_EQ(Manager::inits, 1);

  Manager::CreateInstance(other);
  EXPECT_EQ(other->ComponentCount(), 0u) << "an existing instance leaves the target untouched";
  EXPECT_EQ(Manager::inits, 1);

  Manager* old = Manager::Instance();
  // Only the stored pointer is cleared. The next access builds a second Manager on an object of
  // its own, while the first stays on "Host"; as both are alive, their addresses are sure to
  // differ.
  Manager::SetInstanceNull();
  EXPECT_FALSE(Manager::HasInstance());
  Manager* fresh = Manager::Instance();
  EXPECT_NE(fresh, old);
  EXPECT_EQ(target->Get<Manager>(), old) << "the forgotten component itself stays";
}

// When Instance() fails, the object it made goes too. Here the object belongs to the caller, so
// only the failed component is removed and "Host" remains.
TEST_F(SingletonTest, CreateInstanceWithAThrowingInitRemovesOnlyTheComponent) {
  engine::SceneObject* target = eng.CreateObject("Host");
  EXPECT_THROW(Flaky::CreateInstance(target), std::runtime_error);
  EXPECT_FALSE(Flaky::HasInstance());
  EXPECT_EQ(target->Get<Flaky>(), nullptr);
  EXPECT_EQ(eng.Find("Host"), target);
}

TEST_F(SingletonTest, SerializedMonoSingletonKeepsTheSameContract) {
  Serialized* s = Serialized::Instance();
  EXPECT_EQ(Serialized::Instance(), s);
  EXPECT_EQ(s->Owner().Name(), "Serialized");
  EXPECT_TRUE(Serialized::HasInstance());
}

// --- Plain singletons ------------------------------------------------------------------------

class Report : public Halden::Singleton<Report> {
 public:
  // Not reset by a fixture: a plain singleton has no engine to end its life, so one Init() is the
  // total for the whole process.
  static inline int inits = 0;
  static inline Report* seenInInit = nullptr;

 protected:
  void Init() override {
    ++inits;
    // As with the component singletons, the instance has to be reachable before Init() returns.
    seenInInit = Instance();
  }
};

class FlakyReport : public Halden::Singleton<FlakyReport> {
 public:
  static inline int attempts = 0;

 protected:
  void Init() override {
    // Fails on the first attempt only, so the second access succeeds without a flag being changed
    // in between.
    if (++attempts == 1) throw std::runtime_error("first init fails");
  }
};

TEST(PlainSingleton, OneInstanceInitialisedOnceAndRebuiltAfterAThrowingInit) {
  Report* r = Report::Instance();
  EXPECT_EQ(Report::Instance(), r);
  EXPECT_EQ(Report::inits, 1);
  EXPECT_EQ(Report::seenInInit, r);

  // When the tests are repeated in one process, the instance from the first pass still exists and
  // Instance() would not throw. A count above zero marks that case, and the rest is skipped.
  if (FlakyReport::attempts > 0) GTEST_SKIP() << "plain singletons live for the whole process";
  EXPECT_THROW(FlakyReport::Instance(), std::runtime_error);
  FlakyReport* built = FlakyReport::Instance();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(FlakyReport::attempts, 2);
  EXPECT_EQ(FlakyReport::Instance(), built);
}

// --- Component builder -----------------------------------------------------------------------

std::vector<std::string>* g_binds = nullptr;

// The three component types here differ in the type list given to IBuildBind, which sets the
// parameters of the callback. Each callback records its arguments as text, so the tests can check
// both content and order.
class Plain : public engine::Component, public Halden::IBuildBind<> {
 public:
  void OnBuildBindSuccess() override { g_binds->push_back("plain"); }
};

class WithOne : public engine::Component, public Halden::IBuildBind<std::string> {
 public:
  void OnBuildBindSuccess(std::string text) override { g_binds->push_back("one:" + text); }
};

class WithThree : public engine::Component, public Halden::IBuildBind<int, std::string, float> {
 public:
  void OnBuildBindSuccess(int a, std::string b, float c) override {
    // std::to_string prints a float with six decimals, so 0.5 is recorded as 0.500000.
    g_binds->push_back("three:" + std::to_string(a) + "," + b + "," + std::to_string(c));
  }
};

class ComponentBuilderTest : public ::testing::Test {
 protected:
  // The callbacks write through a global pointer, which is valid only while a test of this fixture
  // runs. A bind outside that span would dereference null.
  void SetUp() override { g_binds = &binds; }
  void TearDown() override { g_binds = nullptr; }
  Engine eng;
  std::vector<std::string> binds;
};

TEST_F(ComponentBuilderTest, AddsAndBindsOnceThenReturnsTheExistingComponent) {
  engine::SceneObject* obj = eng.CreateObject("Target");
  Plain* plain = Halden::ComponentBuilder::BuildBind<Plain>(obj);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Halden::ComponentBuilder::BuildBind<Plain>(obj), plain);
  EXPECT_EQ(binds, std::vector<std::string>{"plain"}) << "no second bind for an existing one";

  // A component put there by other means never hears the bind callback.
  engine::SceneObject* other = eng.CreateObject("Other");
  // Added directly, without the builder, so no callback runs. The later BuildBind finds the
  // component, returns it and drops the "ignored" argument, which leaves the count at 1.
  WithOne* placed = other->Add<WithOne>();
  EXPECT_EQ(Halden::ComponentBuilder::BuildBind<WithOne>(other, std::string("ignored")), placed);
  EXPECT_EQ(binds.size(), 1u);
}

TEST_F(ComponentBuilderTest, PassesParametersInOrderBeforeReturning) {
  engine::SceneObject* obj = eng.CreateObject("Target");
  const std::string text = "row";  // an lvalue with the type named explicitly
  WithOne* one = Halden::ComponentBuilder::BuildBind<WithOne, std::string>(obj, text);
  EXPECT_EQ(obj->Get<WithOne>(), one);
  // With the parameter types named, the literal "b" arrives as a std::string.
  WithThree* three =
      Halden::ComponentBuilder::BuildBind<WithThree, int, std::string, float>(obj, 7, "b", 0.5f);
  EXPECT_EQ(obj->Get<WithThree>(), three);
  // Both entries are present as soon as the calls have returned; no frame has to run first.
  EXPECT_EQ(binds, (std::vector<std::string>{"one:row", "three:7,b,0.500000"}));
  // A null object is reported by an exception, not by returning null.
  EXPECT_THROW(Halden::ComponentBuilder::BuildBind<Plain>(nullptr), Halden::ArgumentError);
}

}  // namespace
