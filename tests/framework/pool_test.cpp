// Object pools, scene-object pools and pool groups: ids, hook order, reuse, preload, dispose.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/pools/mono_pool.h"
#include "framework/pools/pool.h"
#include "framework/pools/pool_group.h"
#include "framework/pools/pool_sizing.h"
#include "framework/singleton/errors.h"

namespace {

using engine::Engine;
using engine::SceneObject;
using Halden::IPoolObject;
using Halden::MonoPool;
using Halden::Pool;
using Strings = std::vector<std::string>;

// Pooled objects have no link to the fixture, so their hooks report through this pointer. It is
// null outside the fixtures, and Hook then records nothing.
Strings* g_hooks = nullptr;
void Hook(const std::string& what, uint32_t id) {
  if (g_hooks) g_hooks->push_back(what + std::to_string(id));
}

// Writes each hook with the object's id, such as "init0", so that a test can compare whole
// sequences of calls.
class Bullet : public Halden::PoolObject {
 public:
  void OnPoolObjectInit() override { Hook("init", InstanceId()); }
  void OnPoolObjectReset() override { Hook("reset", InstanceId()); }
  void OnBeforeRecycle() override { Hook("before", InstanceId()); }
  void OnAfterRecycle() override { Hook("after", InstanceId()); }
  void OnDispose() override {
    PoolObject::OnDispose();
    Hook("dispose", InstanceId());
  }
};

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override { g_hooks = &hooks; }
  // Runs before the members are destroyed. hooks is declared after pool and therefore dies first,
  // so a hook fired while the pool goes down must find no list to write to.
  void TearDown() override { g_hooks = nullptr; }
  // Hands over the log and leaves it empty, so each check sees only the hooks since the last call.
  // A bare Take() discards the noise of the setup.
  Strings Take() { return std::exchange(hooks, {}); }
  static uint32_t Id(IPoolObject* o) { return o->InstanceId(); }

  Pool pool{[] { return std::make_shared<Bullet>(); }};
  Strings hooks;
};

TEST_F(PoolTest, IdsCountFromZeroAndKeepGrowingAfterReleaseAndDispose) {
  IPoolObject* a = pool.GetObjectFromPool();
  IPoolObject* b = pool.GetObjectFromPool();
  EXPECT_EQ(Id(a), 0u);
  EXPECT_EQ(Id(b), 1u);
  a->RecycleToPool();
  pool.ReleaseFreeObjects();
  // Object 0 has been released, but its id is not given out again. The pool also stays usable
  // after Dispose, with its counter running on to 3.
  EXPECT_EQ(Id(pool.GetObjectFromPool()), 2u);
  pool.Dispose(true);
  EXPECT_EQ(Id(pool.GetObjectFromPool()), 3u);
}

TEST_F(PoolTest, EachTransitionRunsItsHooksInOrder) {
  IPoolObject* a = pool.GetObjectFromPool();
  EXPECT_EQ(Take(), Strings{"init0"}) << "a new object gets no reset";
  EXPECT_TRUE(a->IsUsing());
  a->RecycleToPool();
  EXPECT_EQ(Take(), (Strings{"before0", "after0"}));
  EXPECT_FALSE(a->IsUsing());
  EXPECT_EQ(pool.GetObjectFromPool(), a);
  EXPECT_EQ(Take(), Strings{"reset0"}) << "a reused object gets only the reset";
  a->RecycleToPool();
  pool.ReleaseFreeObjects();
  EXPECT_EQ(Take(), (Strings{"before0", "after0", "dispose0"}));
  EXPECT_TRUE(pool.AllObjects().empty());
}

// The free objects form a stack: b went in last and comes out first. Other tests here rely on this
// order when they expect certain ids.
TEST_F(PoolTest, FreeObjectsComeBackLastInFirstOut) {
  IPoolObject* a = pool.GetObjectFromPool();
  IPoolObject* b = pool.GetObjectFromPool();
  a->RecycleToPool();
  b->RecycleToPool();
  EXPECT_EQ(pool.GetObjectFromPool(), b);
  EXPECT_EQ(pool.GetObjectFromPool(), a);
}

TEST_F(PoolTest, PreloadTopsTheFreeObjectsUpToTheCount) {
  // num is the number of free objects wanted, not the number to add. With five free already, 3, 0
  // and -2 create nothing and remove nothing.
  struct Step {
    int num;
    size_t freeAfter;
    size_t createdAfter;
  };
  const Step steps[] = {{5, 5, 5}, {3, 5, 5}, {0, 5, 5}, {-2, 5, 5}};
  for (const Step& s : steps) {
    pool.PreLoad(s.num);
    EXPECT_EQ(pool.FreeCount(), s.freeAfter) << s.num;
    EXPECT_EQ(pool.AllObjects().size(), s.createdAfter) << s.num;
  }
  // Each preloaded object was created and recycled once, in creation order.
  Strings expected;
  // All five are created before the first is recycled. Getting and recycling them one at a time
  // would hand back the same object each time and leave only one.
  for (int i = 0; i < 5; ++i) expected.push_back("init" + std::to_string(i));
  for (int i = 0; i < 5; ++i) {
    expected.push_back("before" + std::to_string(i));
    expected.push_back("after" + std::to_string(i));
  }
  EXPECT_EQ(Take(), expected);
  EXPECT_EQ(Id(pool.GetObjectFromPool()), 4u) << "the last created lies on top";

  // With two free, PreLoad(8) creates six more.
  for (int i = 0; i < 2; ++i) pool.GetObjectFromPool();
  ASSERT_EQ(pool.FreeCount(), 2u);
  // The earlier checks took three of the five preloaded objects. Topping two up to eight makes
  // six, and 5 + 6 = 11 objects in total.
  pool.PreLoad(8);
  EXPECT_EQ(pool.FreeCount(), 8u);
  EXPECT_EQ(pool.AllObjects().size(), 11u);
}

TEST_F(PoolTest, DisposeWithoutRecyclingLetsTheObjectsInUseGoUntouched) {
  IPoolObject* a = pool.GetObjectFromPool();
  IPoolObject* b = pool.GetObjectFromPool();
  IPoolObject* c = pool.GetObjectFromPool();
  c->RecycleToPool();
  Take();
  pool.Dispose(false);
  // Object 2 was the one recycled before the call. Objects 0 and 1 get neither recycle nor dispose
  // hooks, and recycling them later leaves them marked as in use.
  EXPECT_EQ(Take(), Strings{"dispose2"}) << "only the free object is released";
  a->RecycleToPool();
  b->RecycleToPool();
  EXPECT_TRUE(Take().empty()) << "a let-go object's recycle does nothing";
  EXPECT_TRUE(a->IsUsing());
  EXPECT_EQ(pool.FreeCount(), 0u);

  // Recycling first releases everything.
  IPoolObject* d = pool.GetObjectFromPool();
  (void)d;
  Take();
  pool.Dispose(true);
  // The pool lives on after the first Dispose, so the new object has id 3. It passes through the
  // recycle hooks before it is disposed.
  EXPECT_EQ(Take(), (Strings{"before3", "after3", "dispose3"}));
}

TEST_F(PoolTest, UnlinkedObjectsAreNoLongerRecycledByThePool) {
  IPoolObject* a = pool.GetObjectFromPool();
  IPoolObject* b = pool.GetObjectFromPool();
  b->RecycleToPool();
  // Forgets only the objects in use. b is free and stays, while a loses its recycle function, so
  // neither the pool nor its own call can bring it back.
  pool.RemoveUnlinkUsingObjects();
  Take();
  EXPECT_EQ(pool.AllObjects().size(), 1u) << "the free object stays";
  pool.RecycleUsingObjects();
  a->RecycleToPool();
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(a->IsUsing());
  EXPECT_EQ(a->RecycleFunction(), nullptr);
}

TEST_F(PoolTest, RecycleUsingObjectsReturnsEveryObjectInUse) {
  for (int i = 0; i < 3; ++i) pool.GetObjectFromPool();
  pool.RecycleUsingObjects();
  EXPECT_EQ(pool.FreeCount(), 3u);
}

TEST_F(PoolTest, ASecondRecycleOfAFreeObjectIsIgnoredSoItIsNeverHandedOutTwice) {
  engine::ScopedLogCapture log;
  IPoolObject* a = pool.GetObjectFromPool();
  a->RecycleToPool();
  a->RecycleToPool();
  // A second entry for the same object on the free stack would let two later gets return one
  // pointer to two users.
  EXPECT_EQ(pool.FreeCount(), 1u);
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Warning), 1u);
  IPoolObject* first = pool.GetObjectFromPool();
  IPoolObject* second = pool.GetObjectFromPool();
  EXPECT_NE(first, second);
}

// A null function is refused when the pool is built. A function that returns null shows up only at
// the first get, which must throw without recording an object.
TEST(PlainPool, RefusesAMissingCreateFunctionAndAMissingObject) {
  EXPECT_THROW(Pool(nullptr), Halden::ArgumentError);
  Pool empty([] { return std::shared_ptr<IPoolObject>(); });
  EXPECT_THROW(empty.GetObjectFromPool(), std::runtime_error);
  EXPECT_TRUE(empty.AllObjects().empty());
}

// --- Scene-object pools ----------------------------------------------------------------------

class Tone : public Halden::MonoPoolObject {
 public:
  void OnPoolObjectInit() override { Hook("init", InstanceId()); }
  void OnPreload() override {
    MonoPoolObject::OnPreload();
    Hook("preload", InstanceId());
  }
  void OnPoolObjectReset() override {
    MonoPoolObject::OnPoolObjectReset();
    Hook("reset", InstanceId());
  }
  void OnBeforeRecycle() override {
    MonoPoolObject::OnBeforeRecycle();
    Hook("before", InstanceId());
  }
  void OnAfterRecycle() override { Hook("after", InstanceId()); }
  void BeforeDispose() override { Hook("beforeDispose", InstanceId()); }
  // The hook is logged first, so nothing here uses the object after the base class has disposed
  // it.
  void OnDispose() override {
    Hook("dispose", InstanceId());
    MonoPoolObject::OnDispose();
  }
};

class MonoPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_hooks = &hooks;
    // The template has no pool component and a position other than zero, so tests can see what a
    // clone copies and what the pool adds.
    templ = eng.CreateTemplate("ToneTemplate");
    templ->GetTransform().SetLocalPosition({1.f, 2.f, 3.f});
  }
  // The engine is declared first and destroyed last, after hooks is gone. Objects it tears down
  // then must not write to the list.
  void TearDown() override { g_hooks = nullptr; }
  Strings Take() { return std::exchange(hooks, {}); }
  // Casts sideways from the general interface to the scene-object one and gives null for an object
  // that does not implement it.
  static Halden::IMonoPoolObject* Mono(IPoolObject* o) {
    return dynamic_cast<Halden::IMonoPoolObject*>(o);
  }

  Engine eng;
  SceneObject* templ = nullptr;
  Strings hooks;
};

TEST_F(MonoPoolTest, PreloadParksInactiveChildrenAndAGetDetachesAndActivatesTheLastOne) {
  MonoPool* pool = MonoPool::BuildPool<Tone>(templ, false, "TonePool");
  EXPECT_EQ(pool->Owner().Name(), "TonePool");
  pool->PreLoad(4);
  engine::Transform& parked = pool->GetTransform();
  ASSERT_EQ(parked.ChildCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    auto* tone = parked.Child(i)->Owner().Get<Tone>();
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->InstanceId(), i);
    EXPECT_FALSE(tone->Owner().ActiveSelf());
  }
  // As in the plain pool, creation is finished for all four before any is recycled. The children
  // therefore lie in id order, and object 3 is on top of the stack.
  EXPECT_EQ(Take(), (Strings{"init0", "preload0", "init1", "preload1", "init2", "preload2",
                             "init3", "preload3", "before0", "after0", "before1", "after1",
                             "before2", "after2", "before3", "after3"}));

  auto* got = pool->GetObjectFromPool<Tone>();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->InstanceId(), 3u);
  // Getting an object takes it out from under the pool and activates it. It runs only the reset
  // hook, as init has already run during the preload.
  EXPECT_EQ(got->GetTransform().Parent(), nullptr);
  EXPECT_TRUE(got->Owner().ActiveSelf());
  EXPECT_EQ(parked.ChildCount(), 3u);
  EXPECT_EQ(Take(), Strings{"reset3"});
}

TEST_F(MonoPoolTest, ANewObjectIsAnActiveRootCloneWithAFreshComponent) {
  MonoPool* pool = MonoPool::BuildPool(templ, false, "Plain");
  IPoolObject* got = pool->GetObjectFromPool();
  Halden::IMonoPoolObject* mono = Mono(got);
  ASSERT_NE(mono, nullptr);
  SceneObject* obj = mono->OwnerGameObject();
  EXPECT_EQ(obj->Name(), "ToneTemplate") << "clones are not renamed";
  EXPECT_TRUE(obj->ActiveInHierarchy());
  EXPECT_EQ(obj->GetTransform().Parent(), nullptr);
  EXPECT_EQ(obj->GetTransform().Position(), engine::Vec3(1.f, 2.f, 3.f));
  // The clone's one component was added by the pool, since the template has none.
  EXPECT_EQ(obj->ComponentCount(), 1u);
  EXPECT_EQ(templ->ComponentCount(), 0u) << "the template is not changed";
  EXPECT_TRUE(got->IsUsing());
}

TEST_F(MonoPoolTest, ARecycledObjectKeepsItsWorldPlaceAsAnInactiveChild) {
  MonoPool* pool = MonoPool::BuildPool<Tone>(templ, false, "TonePool");
  // The pool stands away from the origin so that keeping the world place can be told from keeping
  // the local one. The object lies at (0, 5, 7) under the road, and under the pool its local x has
  // to become -10.
  pool->GetTransform().SetPosition({10.f, 0.f, 0.f});
  SceneObject* road = eng.CreateObject("Road");
  road->GetTransform().SetPosition({0.f, 5.f, 0.f});
  auto* tone = pool->GetObjectFromPool<Tone>();
  tone->GetTransform().SetParent(&road->GetTransform(), false);
  tone->GetTransform().SetLocalPosition({0.f, 0.f, 7.f});
  const engine::Vec3 world = tone->GetTransform().Position();
  tone->RecycleToPool();
  EXPECT_EQ(tone->GetTransform().Parent(), &pool->GetTransform());
  EXPECT_EQ(tone->GetTransform().Position(), world);
  EXPECT_FALSE(tone->Owner().ActiveSelf());
  EXPECT_FALSE(tone->IsUsing());
}

TEST_F(MonoPoolTest, DisposeWithRecyclingDestroysEverythingWithoutItLeavesObjectsInUse) {
  // survivorsInUse counts how many of the two objects taken out are still alive once the pool is
  // gone.
  struct Case {
    bool recycle;
    size_t survivorsInUse;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 2}}) {
    SCOPED_TRACE(c.recycle);
    MonoPool* pool = MonoPool::BuildPool<Tone>(templ, false, "TonePool");
    pool->PreLoad(3);
    auto* a = pool->GetObjectFromPool<Tone>();
    auto* b = pool->GetObjectFromPool<Tone>();
    // These references can be asked whether their target is alive, where a raw pointer could not
    // be touched after its object is destroyed.
    engine::Ref<Tone> ra(a), rb(b);
    engine::Ref<MonoPool> rp(pool);
    Take();
    pool->Dispose(c.recycle);
    // Lets the engine carry out the pending destruction before the references are asked.
    eng.Step(0.01);
    EXPECT_FALSE(rp) << "the pool's own object goes";
    EXPECT_EQ(eng.Find("TonePool"), nullptr);
    EXPECT_EQ(static_cast<size_t>(ra.IsAlive()) + rb.IsAlive(), c.survivorsInUse);
    if (!c.recycle) {
      a->RecycleToPool();  // nowhere to go back to
      EXPECT_TRUE(a->IsUsing());
      EXPECT_TRUE(a->Owner().ActiveSelf());
      // No pool knows these two any more, so the test has to destroy them itself to bring the
      // final count to 0.
      eng.Destroy(&a->Owner());
      eng.Destroy(&b->Owner());
      eng.Step(0.01);
    }
    EXPECT_EQ(eng.FindAll<Tone>(true).size(), 0u);
  }
}

TEST_F(MonoPoolTest, ReleasingCallsBeforeDisposeThenOnDisposeAndDestroysTheObjects) {
  MonoPool* pool = MonoPool::BuildPool<Tone>(templ, false, "TonePool");
  pool->PreLoad(2);
  Take();
  pool->ReleaseFreeObjects();
  // Objects leave from the top of the free stack, so 1 goes before 0, and each finishes both hooks
  // before the next one starts.
  EXPECT_EQ(Take(), (Strings{"beforeDispose1", "dispose1", "beforeDispose0", "dispose0"}));
  eng.Step(0.01);
  EXPECT_EQ(pool->GetTransform().ChildCount(), 0u);
  EXPECT_EQ(pool->Count(), 0u);
  // Both ids are used up, so the next object is new and gets 2.
  EXPECT_EQ(pool->GetObjectFromPool()->InstanceId(), 2u);
}

TEST_F(MonoPoolTest, AKeptPoolHoldsItsFreeObjectsAcrossASceneChange) {
  eng.RegisterScene("Next", [](engine::Scene&) {});
  MonoPool* kept = MonoPool::BuildPool<Tone>(templ, true, "Kept");
  MonoPool* lost = MonoPool::BuildPool<Tone>(templ, false, "Lost");
  kept->PreLoad(2);
  lost->PreLoad(2);
  auto* inUse = lost->GetObjectFromPool<Tone>();
  engine::Ref<MonoPool> rk(kept), rl(lost);
  // Without this the object would go with the scene like its pool, and there would be nothing left
  // to recycle below.
  inUse->Owner().KeepAcrossScenes();  // an object in use that outlives its pool
  eng.LoadSceneNow("Next");
  ASSERT_TRUE(rk);
  EXPECT_FALSE(rl);
  EXPECT_EQ(kept->FreeCount(), 2u);
  EXPECT_EQ(kept->GetTransform().ChildCount(), 2u);
  inUse->RecycleToPool();  // its pool is gone: nothing happens
  EXPECT_TRUE(inUse->IsUsing());
}

TEST_F(MonoPoolTest, ObjectsDestroyedBehindThePoolsBackAreSkipped) {
  MonoPool* pool = MonoPool::BuildPool<Tone>(templ, false, "TonePool");
  pool->PreLoad(2);
  // Object 1 was preloaded last, so it is on top of the stack. The next get has to step over the
  // dead entry to reach object 0.
  auto* top = dynamic_cast<Tone*>(pool->Find(1));
  ASSERT_NE(top, nullptr);
  eng.DestroyImmediate(&top->Owner());
  EXPECT_EQ(pool->FreeCount(), 1u);
  EXPECT_EQ(pool->GetObjectFromPool()->InstanceId(), 0u);
  pool->RecycleUsingObjects();
  EXPECT_EQ(pool->FreeCount(), 1u);
}

TEST_F(MonoPoolTest, ACreateFunctionPoolTakesWhatTheFunctionMakes) {
  int made = 0;
  MonoPool* pool = MonoPool::BuildPool(
      [this, &made]() -> Halden::IMonoPoolObject* {
        ++made;
        SceneObject* obj = eng.CreateObject("Made");
        // Made inactive to show that the pool hands out a new object as it comes from the
        // function, whereas one cloned from a template comes out active.
        obj->SetActive(false);
        return obj->Add<Tone>();
      },
      false, "Custom");
  IPoolObject* got = pool->GetObjectFromPool();
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(Mono(got)->OwnerGameObject()->ActiveSelf()) << "returned as the function left it";
  // An empty function is refused while the pool is built, but one that returns null fails only
  // when an object is first asked for.
  EXPECT_THROW(MonoPool::BuildPool(MonoPool::CreateFunction{}, false, "None"),
               Halden::ArgumentError);
  MonoPool* wrong = MonoPool::BuildPool([]() -> Halden::IMonoPoolObject* { return nullptr; },
                                        false, "Wrong");
  EXPECT_THROW(wrong->GetObjectFromPool(), std::runtime_error);
}

// --- Pool groups -----------------------------------------------------------------------------

class PoolGroupTest : public MonoPoolTest {};

TEST_F(PoolGroupTest, PoolsByKeyWithDuplicateAndMissingKeysRefused) {
  Halden::PoolGroup<int> group;
  MonoPool* a = MonoPool::BuildPool<Tone>(templ, false, "A");
  MonoPool* b = MonoPool::BuildPool<Tone>(templ, false, "B");
  group.AddPool(1, a);
  // A duplicate key throws instead of replacing the pool, so b can be added under another key
  // afterwards.
  EXPECT_THROW(group.AddPool(1, b), Halden::ArgumentError);
  EXPECT_EQ(group.GetPool(1), a) << "unchanged by the refused add";
  EXPECT_THROW(group.GetPool(2), Halden::KeyNotFoundError);
  EXPECT_THROW(group.GetPoolObjectFromPool(2), Halden::KeyNotFoundError);
  EXPECT_EQ(group.Pools().size(), 1u);
  group.AddPool(2, b);
  EXPECT_EQ(group.GetPoolObjectFromPool(2)->InstanceId(), 0u);
  group.PreLoad(1, 3);
  EXPECT_EQ(a->FreeCount(), 3u);
  group.ReleaseOnePoolFreeObjects(1);
  EXPECT_EQ(a->FreeCount(), 0u);
}

TEST_F(PoolGroupTest, DisposeOnePoolReleasesItAndRemovePoolLeavesItAlone) {
  Halden::PoolGroup<std::string> group;
  MonoPool* a = MonoPool::BuildPool<Tone>(templ, false, "A");
  MonoPool* b = MonoPool::BuildPool<Tone>(templ, false, "B");
  group.AddPool("a", a);
  group.AddPool("b", b);
  a->PreLoad(2);
  b->PreLoad(2);
  Take();
  // Releases the pool's free objects and drops the key in one call. RemovePool below only drops
  // the key, and the caller keeps a working pool.
  group.DisposeOnePool("a", false);
  EXPECT_FALSE(group.HasPool("a"));
  EXPECT_EQ(Take(), (Strings{"beforeDispose1", "dispose1", "beforeDispose0", "dispose0"}));
  group.RemovePool("b");
  EXPECT_FALSE(group.HasPool("b"));
  EXPECT_EQ(b->FreeCount(), 2u) << "a removed pool is not disposed";
  EXPECT_TRUE(Take().empty());
}

TEST_F(PoolGroupTest, AllPoolOperationsReachEveryPoolWhateverKeyIsGiven) {
  Halden::PoolGroup<int> group;
  std::vector<engine::Ref<MonoPool>> pools;
  for (int key : {5, 9}) {
    MonoPool* p = MonoPool::BuildPool<Tone>(templ, false, "P" + std::to_string(key));
    group.AddPool(key, p);
    pools.emplace_back(p);
    p->GetObjectFromPool();
    p->GetObjectFromPool();
  }
  // No pool has this key. The argument does not select anything, and both pools get their two
  // objects back.
  group.RecycleAllUsingObjects(12345);
  for (auto& p : pools) EXPECT_EQ(p->FreeCount(), 2u);
  group.ReleaseAllPoolFreeObjects();
  for (auto& p : pools) EXPECT_EQ(p->FreeCount(), 0u);
  for (auto& p : pools) p->GetObjectFromPool();
  // Each pool has one object in use at this point. Passing true recycles it first, which is why no
  // Tone is left in the end.
  group.DisposeAllPool(true);
  EXPECT_TRUE(group.Pools().empty());
  eng.Step(0.01);
  for (auto& p : pools) EXPECT_FALSE(p);
  EXPECT_EQ(eng.FindAll<Tone>(true).size(), 0u);
}

TEST_F(PoolGroupTest, APoolGoneWithItsSceneCountsAsAbsent) {
  eng.RegisterScene("Next", [](engine::Scene&) {});
  Halden::PoolGroup<int> group;
  group.AddPool(1, MonoPool::BuildPool<Tone>(templ, false, "Level"));
  // A plain pool has no scene object, so the scene change does not touch it.
  Halden::Pool plain([] { return std::make_shared<Bullet>(); });
  group.AddPool(2, &plain);
  eng.LoadSceneNow("Next");
  EXPECT_FALSE(group.HasPool(1));
  EXPECT_TRUE(group.HasPool(2));
  // The entry is still in the group, so this is a dead-object error and not the missing-key error
  // of a key never added.
  EXPECT_THROW(group.GetPool(1), engine::DeadObjectError);
  group.ReleaseAllPoolFreeObjects();  // skips the dead one
  // A key whose pool has died can be used again without the duplicate error.
  group.AddPool(1, MonoPool::BuildPool<Tone>(templ, false, "Again"));
  EXPECT_TRUE(group.HasPool(1));
  // plain is declared after group and is destroyed before it. Emptying the group here means that
  // it holds no pointer to a pool that is gone.
  group.DisposeAllPool(false);
}

TEST(PoolSizing, TheMostKeysWithinOneSpan) {
  // most is the largest number of keys that fit in one window of length span, both ends included.
  // For 0, 10, 20 a span of 10 holds two keys and 9.9 only one. In the row with 50 and 51 the
  // first group wins with three.
  struct Case {
    std::vector<float> keys;
    float span;
    int most;
  } cases[] = {
      {{}, 10.f, 0},
      {{5.f}, 0.f, 1},
      {{0.f, 10.f, 20.f}, 10.f, 2},   // a span reaches the key at its end
      {{0.f, 10.f, 20.f}, 9.9f, 1},
      {{0.f, 1.f, 2.f, 50.f, 51.f}, 5.f, 3},
      {{0.f, 0.f, 0.f}, 0.f, 3},      // keys at one moment
  };
  for (const Case& c : cases) EXPECT_EQ(Halden::MostWithinSpan(c.keys, c.span), c.most) << c.span;
}

}  // namespace
