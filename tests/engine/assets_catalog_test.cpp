// The addressable catalogue: loads by address and label, completion on later frames,
// reference-counted release, templates and instances, injected failures and delays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"

namespace {

using engine::AssetCatalog;
using engine::AsyncStatus;
using engine::DataAsset;
using engine::Engine;
using engine::FileAsset;
using engine::LoadContext;
using engine::MergeMode;
using engine::SceneObject;
using engine::TextAsset;

// Runs a catalogue against a fixture manifest on disk and moves time on by hand, since operations
// finish on engine frames and not inside the call that starts them. The fixture registers a
// builder for templates and a factory for a data type with dependencies; tests then start loads,
// step frames and check status, results, error text and reference counts. Some tests register a
// failing builder or factory under the same name to replace the fixture's. The last three tests
// make their own catalogues, because they need a bad manifest or control over the catalogue's
// lifetime.
const std::string kRoot = std::string(TONERUN_TEST_FIXTURES) + "/assets/basic";

class Marker : public engine::Component {
 public:
  int value = 0;
};

// The data type of "Data/core": reaches its dependencies while it is made.
struct CoreSet {
  std::string title;
  std::vector<SceneObject*> effects;
  TextAsset* greeting = nullptr;
};

class AssetsCatalogTest : public ::testing::Test {
 protected:
  AssetsCatalogTest() : catalog(eng, Options()) {
    catalog.RegisterBuilder("marker", [this](const LoadContext& c) {
      // Counts real builds, so a test can tell a shared template from one built twice.
      ++builds;
      SceneObject* t = c.GetEngine().CreateTemplate(c.Name());
      // An entry without a "value" parameter yields 0, the same as a fresh Marker; Fx/Spark's
      // entry gives 7.
      t->Add<Marker>()->value = c.Params().value("value", 0);
      return t;
    });
    catalog.RegisterDataType<CoreSet>("CoreSet", [](const LoadContext& c) {
      auto set = std::make_shared<CoreSet>();
      set->title = c.Data().at("title").get<std::string>();
      // Addresses come from the entry's data, but each must also be listed among its dependencies,
      // or the lookup fails the load.
      for (const auto& a : c.Data().at("effects")) set->effects.push_back(c.Dependency<SceneObject>(a.get<std::string>()));
      set->greeting = c.Dependency<TextAsset>(c.Data().at("greeting").get<std::string>());
      return set;
    });
  }

  // Static because it is called while the members are still being initialised.
  static engine::CatalogOptions Options() {
    engine::CatalogOptions o;
    o.manifest = kRoot + "/catalog.json";
    o.downloadBytesPerFrame = 1000000;
    return o;
  }

  void Frames(int n) { eng.RunFrames(n, 1.0 / 60.0); }

  // The order matters: the catalogue is constructed on the engine and, being declared after it, is
  // destroyed before it.
  Engine eng;
  AssetCatalog catalog;
  int builds = 0;
};

// Until the frame runs, the handle is valid but has no status, result or callback; the extra
// frames at the end show that the callback does not repeat.
TEST_F(AssetsCatalogTest, ALoadCompletesOnTheNextFrameNeverInsideTheCall) {
  auto h = catalog.LoadAssetAsync<TextAsset>("Text/hello");
  int called = 0;
  h.OnCompleted([&](const auto& done) {
    ++called;
    EXPECT_TRUE(done.IsDone());
  });
  EXPECT_TRUE(h.IsValid());
  EXPECT_FALSE(h.IsDone());
  EXPECT_EQ(h.Status(), AsyncStatus::None);
  EXPECT_EQ(h.Result(), nullptr);
  EXPECT_EQ(called, 0);
  Frames(1);
  ASSERT_TRUE(h.IsDone());
  EXPECT_EQ(h.Status(), AsyncStatus::Succeeded);
  EXPECT_FLOAT_EQ(h.PercentComplete(), 1.f);
  EXPECT_EQ(called, 1);
  ASSERT_NE(h.Result(), nullptr);
  EXPECT_EQ(h.Result()->text, "hello, road\n");
  EXPECT_EQ(h.Result()->name, "hello");
  EXPECT_TRUE(h.Error().empty());
  Frames(3);
  EXPECT_EQ(called, 1) << "a completion callback runs once";
}

// Starts a load from inside a frame and records the frame in which it completed.
class Starter : public engine::Component {
 public:
  AssetCatalog* catalog = nullptr;
  uint64_t startedIn = 0, completedIn = 0;
  engine::AssetHandle<TextAsset> handle;

 protected:
  void OnUpdate() override {
    // The handle stays valid after completion, so this guard limits the component to a single
    // load.
    if (handle.IsValid()) return;
    startedIn = engine::time::FrameCount();
    handle = catalog->LoadAssetAsync<TextAsset>("Text/hello");
    handle.OnCompleted([this](const auto&) { completedIn = engine::time::FrameCount(); });
  }
};

TEST_F(AssetsCatalogTest, ALoadStartedInsideAFrameCompletesInALaterOne) {
  auto* s = eng.CreateObject("starter")->Add<Starter>();
  s->catalog = &catalog;
  Frames(3);
  ASSERT_GT(s->startedIn, 0u);
  // For example, a load started in frame 1 reports back in frame 2, even though the catalogue
  // still had a chance to finish it in frame 1.
  EXPECT_EQ(s->completedIn, s->startedIn + 1);
}

TEST_F(AssetsCatalogTest, FailuresArriveOnALaterFrameWithAClearError) {
  engine::ScopedLogCapture log;
  // Handles of different result types are stored as the untyped AsyncHandle, which is enough to
  // read the status and error and to release.
  struct Case {
    const char* name;
    engine::AsyncHandle handle;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"unknown address", catalog.LoadAssetAsync<TextAsset>("Text/none"),
       "\"Text/none\": no such address in " + kRoot + "/catalog.json"},
      {"wrong type", catalog.LoadAssetAsync<DataAsset>("Text/hello"),
       "entry 0 \"Text/hello\" holds a engine::TextAsset, not a engine::DataAsset"},
      {"scene as asset", catalog.LoadAssetAsync<TextAsset>("Scenes/Game"),
       "\"Scenes/Game\" is a scene; load it with LoadSceneAsync"},
      {"instance of data", catalog.InstantiateAsync("Data/settings"), "is not a template"},
      {"empty list", catalog.LoadAssetsAsync<DataAsset>("fx"), "no engine::DataAsset matches the keys [\"fx\"]"},
  };
  for (auto& c : cases) EXPECT_FALSE(c.handle.IsDone()) << c.name;
  Frames(1);
  for (auto& c : cases) {
    EXPECT_EQ(c.handle.Status(), AsyncStatus::Failed) << c.name;
    EXPECT_NE(c.handle.Error().find(c.expected), std::string::npos)
        << c.name << ": " << c.handle.Error();
    EXPECT_TRUE(c.handle.Release()) << "a failed handle is still valid until released";
  }
  // The failure is logged as well as stored in the handle, so it can be noticed even if nobody
  // reads the error.
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "Text/none"));
}

TEST_F(AssetsCatalogTest, ADataTypeIsMadeAfterItsDependenciesAndHoldsThem) {
  auto h = catalog.LoadAssetAsync<CoreSet>("Data/core");
  Frames(1);
  ASSERT_EQ(h.Status(), AsyncStatus::Succeeded) << h.Error();
  const CoreSet* set = h.Result();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->title, "core set");
  ASSERT_EQ(set->effects.size(), 2u);
  EXPECT_TRUE(set->effects[0]->IsTemplate());
  EXPECT_EQ(set->effects[0]->Get<Marker>()->value, 7);
  EXPECT_EQ(set->greeting->text, "hello, road\n");
  // One held operation gives its entry and every dependency a count of one, and its release below
  // takes all four back to zero.
  for (const char* a : {"Data/core", "Fx/Spark", "Fx/Smoke", "Text/hello"})
    EXPECT_EQ(catalog.ReferenceCount(a), 1) << a;

  // A weak reference lets the test ask about the template after the catalogue has let go of it;
  // the raw pointer in the set could not be used for that.
  engine::Ref<SceneObject> spark = set->effects[0];
  EXPECT_TRUE(h.Release());
  for (const char* a : {"Data/core", "Fx/Spark", "Fx/Smoke", "Text/hello"}) {
    EXPECT_EQ(catalog.ReferenceCount(a), 0) << a;
    EXPECT_FALSE(catalog.IsLoaded(a)) << a;
  }
  // The catalogue forgets the entry at once, but the object's own end is checked after another
  // frame.
  Frames(1);
  EXPECT_FALSE(spark.IsAlive()) << "an unloaded template leaves the template store";
}

TEST_F(AssetsCatalogTest, AFactoryReachingBeyondItsDependenciesFails) {
  // Registering the name again replaces the fixture's factory.
  catalog.RegisterDataType<CoreSet>("CoreSet", [](const LoadContext& c) {
    c.Dependency<TextAsset>("Style/R6");  // not a dependency of Data/core
    return std::make_shared<CoreSet>();
  });
  auto h = catalog.LoadAssetAsync<CoreSet>("Data/core");
  Frames(1);
  EXPECT_EQ(h.Status(), AsyncStatus::Failed);
  EXPECT_NE(h.Error().find("\"Data/core\" asks for \"Style/R6\", which is not among its dependencies"),
            std::string::npos)
      << h.Error();
  // The dependencies were loaded before the factory ran, so its failure has to give them back.
  EXPECT_FALSE(catalog.IsLoaded("Fx/Spark")) << "what a failed load loaded is let go";
  EXPECT_EQ(catalog.ReferenceCount("Fx/Spark"), 0);
}

// Two counts are at work: an operation counts its owners, and an entry counts the operations using
// it.
TEST_F(AssetsCatalogTest, ReferencesAreCountedPerOperationAndUnloadAtZero) {
  auto a = catalog.LoadAssetAsync<SceneObject>("Fx/Spark");
  auto b = catalog.LoadAssetAsync<SceneObject>("Fx/Spark");
  Frames(1);
  ASSERT_TRUE(a.Succeeded() && b.Succeeded());
  EXPECT_EQ(a.Result(), b.Result()) << "one template per entry";
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(catalog.ReferenceCount("Fx/Spark"), 2);

  // Operation a now needs two releases. Both go through different handle copies, and only after
  // the second does the entry's count fall from 2 to 1, with b still holding it.
  auto shared = a.Acquire();  // a second owner of operation a
  EXPECT_TRUE(a.Release());
  EXPECT_TRUE(shared.IsValid()) << "one reference of a is left";
  EXPECT_TRUE(shared.Release());
  EXPECT_FALSE(a.IsValid());
  EXPECT_FALSE(shared.IsValid()) << "copies share the operation";
  EXPECT_EQ(catalog.ReferenceCount("Fx/Spark"), 1);
  EXPECT_TRUE(catalog.IsLoaded("Fx/Spark"));
  EXPECT_TRUE(b.Release());
  EXPECT_FALSE(catalog.IsLoaded("Fx/Spark"));

  engine::ScopedLogCapture log;
  EXPECT_FALSE(b.Release()) << "a second release is an error the caller sees";
  EXPECT_FALSE(engine::AsyncHandle().Release());
  // One warning comes from releasing b again and one from releasing a handle that never had an
  // operation.
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Warning), 2u);
  EXPECT_EQ(b.Result(), nullptr);
  EXPECT_EQ(b.Status(), AsyncStatus::None);
}

// Releasing cancels the pending load: the callback is dropped, and neither a reference nor a
// pending operation is left behind.
TEST_F(AssetsCatalogTest, AHandleReleasedBeforeCompletionNeverCallsBack) {
  auto h = catalog.LoadAssetAsync<TextAsset>("Text/hello");
  bool called = false;
  h.OnCompleted([&] { called = true; });
  EXPECT_TRUE(h.Release());
  Frames(2);
  EXPECT_FALSE(called);
  EXPECT_EQ(catalog.ReferenceCount("Text/hello"), 0);
  EXPECT_EQ(catalog.PendingCount(), 0u);
}

TEST_F(AssetsCatalogTest, ACallbackAddedAfterCompletionRunsOnALaterFrame) {
  auto h = catalog.LoadAssetAsync<TextAsset>("Text/hello");
  Frames(1);
  ASSERT_TRUE(h.IsDone());
  int called = 0;
  h.OnCompleted([&] { ++called; });
  EXPECT_EQ(called, 0);
  Frames(1);
  EXPECT_EQ(called, 1);
  bool eventRaised = false;
  // OnCompleted accepts late callers and the event does not, so code that may subscribe after
  // completion has to use OnCompleted.
  auto sub = h.Completed().Subscribe([&] { eventRaised = true; });
  Frames(1);
  EXPECT_FALSE(eventRaised) << "the completed event is raised only once, on completion";
}

// The label "fx" covers Spark and Smoke, while "bright" covers Spark and a blob. The intersection
// is therefore Spark alone, and the union asked for as SceneObject is Spark and Smoke.
TEST_F(AssetsCatalogTest, ListLoadsByLabelOrKeysFollowTheMergeModeAndManifestOrder) {
  std::vector<std::string> seen;
  auto fx = catalog.LoadAssetsAsync<SceneObject>("fx", [&](SceneObject* o) { seen.push_back(o->Name()); });
  auto both = catalog.LoadAssetsAsync<SceneObject>({"fx", "bright"}, MergeMode::Intersection);
  auto either = catalog.LoadAssetsAsync<SceneObject>({"fx", "bright"}, MergeMode::Union);
  auto blobs = catalog.LoadAssetsAsync<FileAsset>("bright");
  Frames(1);
  ASSERT_TRUE(fx.Succeeded()) << fx.Error();
  ASSERT_EQ(fx.Result().size(), 2u);
  EXPECT_EQ(fx.Result()[0]->Name(), "Spark");
  EXPECT_EQ(fx.Result()[1]->Name(), "Smoke");
  EXPECT_EQ(seen, (std::vector<std::string>{"Spark", "Smoke"}));
  ASSERT_EQ(both.Result().size(), 1u);
  EXPECT_EQ(both.Result()[0]->Name(), "Spark");
  EXPECT_EQ(either.Result().size(), 2u) << "a typed list leaves out assets of other types";
  ASSERT_EQ(blobs.Result().size(), 1u);
  EXPECT_EQ(blobs.Result()[0]->kind, "blob");
  EXPECT_EQ(blobs.Result()[0]->path, std::filesystem::path(kRoot) / "blobs/sample.bin");
  // The three SceneObject lists each hold Spark once; the blob list matched by type and does not
  // hold it.
  EXPECT_EQ(catalog.ReferenceCount("Fx/Spark"), 3);
}

TEST_F(AssetsCatalogTest, InstancesAreCopiesOfTheTemplateAndGoWithTheirHandle) {
  SceneObject* parent = eng.CreateObject("Parent");
  parent->GetTransform().SetPosition({0.f, 0.f, 10.f});
  auto under = catalog.InstantiateAsync("Fx/Spark", &parent->GetTransform());
  auto placed = catalog.InstantiateAsync("Fx/Smoke", engine::Vec3(1.f, 2.f, 3.f), engine::IdentityQuat());
  Frames(1);
  ASSERT_TRUE(under.Succeeded()) << under.Error();
  SceneObject* a = under.Result();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->IsTemplate());
  EXPECT_EQ(a->GetTransform().Parent(), &parent->GetTransform());
  EXPECT_EQ(a->Get<Marker>()->value, 7);
  EXPECT_EQ(placed.Result()->GetTransform().Position(), engine::Vec3(1.f, 2.f, 3.f));
  // The instance's operation keeps the template loaded until the instance is released.
  EXPECT_TRUE(catalog.IsLoaded("Fx/Spark"));

  engine::Ref<SceneObject> instance = a;
  EXPECT_TRUE(under.Release());
  Frames(1);
  EXPECT_FALSE(instance.IsAlive()) << "releasing an instance handle destroys the instance";
  EXPECT_FALSE(catalog.IsLoaded("Fx/Spark"));

  engine::Ref<SceneObject> smoke = placed.Result();
  // Releases by object instead of by handle; the handle becomes invalid too, so it must not be
  // released again. An object the catalogue did not instantiate gives false.
  EXPECT_TRUE(catalog.ReleaseInstance(smoke.Get()));
  EXPECT_FALSE(placed.IsValid());
  EXPECT_FALSE(catalog.ReleaseInstance(eng.CreateObject("stranger")));
}

TEST_F(AssetsCatalogTest, AnInstanceWhoseParentDiedBeforeCompletionFails) {
  SceneObject* parent = eng.CreateObject("Parent");
  auto h = catalog.InstantiateAsync("Fx/Spark", &parent->GetTransform());
  // The parent goes away between the request and the frame that would attach the instance. The
  // operation must notice this, fail, and release the template it loaded.
  eng.DestroyImmediate(parent);
  Frames(1);
  EXPECT_EQ(h.Status(), AsyncStatus::Failed);
  EXPECT_NE(h.Error().find("parent was destroyed"), std::string::npos) << h.Error();
  EXPECT_FALSE(catalog.IsLoaded("Fx/Spark"));
}

TEST_F(AssetsCatalogTest, InstancesDestroyedWithTheirSceneReleaseTheirHandles) {
  eng.RegisterScene("Next", [](engine::Scene&) {});
  auto h = catalog.InstantiateAsync("Fx/Spark");
  Frames(1);
  ASSERT_TRUE(h.Succeeded());
  // Changing scene destroys the instance without any call on its handle, and the catalogue must
  // still drop the reference, or the template would stay loaded with no instance left.
  eng.LoadSceneNow("Next");
  EXPECT_FALSE(h.IsValid());
  EXPECT_FALSE(catalog.IsLoaded("Fx/Spark"));
}

// An exception from a builder is turned into the handle's error, with the address and the
// builder's name put before its text.
TEST_F(AssetsCatalogTest, BuildersThatFailOrMakeTheWrongObjectFailTheLoad) {
  catalog.RegisterBuilder("marker", [](const LoadContext&) -> SceneObject* {
    throw std::runtime_error("no mesh");
  });
  auto thrown = catalog.LoadAssetAsync<SceneObject>("Fx/Spark");
  Frames(1);
  EXPECT_NE(thrown.Error().find("\"Fx/Spark\": the builder \"marker\" failed: no mesh"), std::string::npos)
      << thrown.Error();

  catalog.RegisterBuilder("marker", [](const LoadContext& c) { return c.GetEngine().CreateObject("world"); });
  // The first failed handle is still held here, yet the new builder runs: a failed load is not
  // kept as the entry's result.
  auto world = catalog.LoadAssetAsync<SceneObject>("Fx/Spark");
  Frames(1);
  EXPECT_NE(world.Error().find("must make its object with Engine::CreateTemplate"), std::string::npos);
  // The builder put its object into the scene instead of the template store, so rejecting it also
  // means destroying it.
  EXPECT_EQ(eng.Find("world"), nullptr) << "the misplaced object is cleaned up";
}

TEST_F(AssetsCatalogTest, InjectedFailuresAndDelaysActPerAddress) {
  catalog.Faults().FailLoad("Text/hello", "disk on fire");
  // Without a delay Smoke would finish on frame 1; three more frames move it to frame 4, which the
  // steps below reach as 1 + 2 + 1.
  catalog.Faults().Delay("Fx/Smoke", 3);
  auto direct = catalog.LoadAssetAsync<TextAsset>("Text/hello");
  auto viaDependency = catalog.LoadAssetAsync<CoreSet>("Data/core");
  auto delayed = catalog.LoadAssetAsync<SceneObject>("Fx/Smoke");
  auto other = catalog.LoadAssetAsync<SceneObject>("Fx/Spark");
  Frames(1);
  EXPECT_EQ(direct.Status(), AsyncStatus::Failed);
  EXPECT_NE(direct.Error().find("disk on fire"), std::string::npos);
  EXPECT_TRUE(other.Succeeded());
  EXPECT_FALSE(delayed.IsDone());
  // One of its dependencies has already failed by now, but the outcome is reported only once the
  // delayed one is finished too.
  EXPECT_FALSE(viaDependency.IsDone()) << "it waits for its delayed dependency";
  float last = delayed.PercentComplete();
  EXPECT_GT(last, 0.f);
  Frames(2);
  EXPECT_FALSE(delayed.IsDone());
  EXPECT_GT(delayed.PercentComplete(), last);
  EXPECT_LT(delayed.PercentComplete(), 1.f);
  Frames(1);
  EXPECT_TRUE(delayed.Succeeded()) << "three frames later than without the delay";
  EXPECT_EQ(viaDependency.Status(), AsyncStatus::Failed) << "a failing dependency fails its users";
  EXPECT_FALSE(catalog.IsLoaded("Data/core"));

  // Faults act on new loads, so after clearing them the same address loads although the failed
  // handle was never released.
  catalog.Faults().Clear();
  auto again = catalog.LoadAssetAsync<TextAsset>("Text/hello");
  Frames(1);
  EXPECT_TRUE(again.Succeeded());
}

TEST_F(AssetsCatalogTest, LocationsDescribeEntriesWithoutLoadingThem) {
  auto h = catalog.LoadResourceLocationsAsync({"level"});
  Frames(1);
  ASSERT_TRUE(h.Succeeded());
  const auto locations = h.Result();
  ASSERT_EQ(locations.size(), 1u);
  EXPECT_EQ(locations[0].address, "Data/core");
  EXPECT_EQ(locations[0].kind, "data");
  EXPECT_EQ(locations[0].group, "built-in");
  EXPECT_EQ(locations[0].dependencies, (std::vector<std::string>{"Text/hello", "Fx/Spark", "Fx/Smoke"}));
  EXPECT_FALSE(catalog.IsLoaded("Data/core"));
  auto none = catalog.LoadResourceLocationsAsync({"nothing"});
  Frames(1);
  // Finding no locations is a success with an empty list, unlike a typed list load, which fails
  // when nothing matches.
  EXPECT_TRUE(none.Succeeded());
  EXPECT_TRUE(none.Result().empty());
}

TEST_F(AssetsCatalogTest, InitialisationReportsTheManifestsState) {
  auto ok = catalog.InitializeAsync();
  EXPECT_FALSE(ok.IsDone());
  Frames(1);
  EXPECT_TRUE(ok.Succeeded());
  EXPECT_TRUE(catalog.HasManifest());

  // The manifest has already been read successfully, so this failure comes from the injected fault
  // alone.
  catalog.Faults().failInitialize = true;
  auto failed = catalog.InitializeAsync();
  Frames(1);
  EXPECT_EQ(failed.Status(), AsyncStatus::Failed);
}

TEST(AssetsCatalog, ABrokenManifestFailsEveryOperationWithItsError) {
  Engine eng;
  engine::CatalogOptions o;
  o.manifest = std::string(TONERUN_TEST_FIXTURES) + "/assets/missing/catalog.json";
  // Construction does not throw for a missing manifest. The error reaches callers through their
  // handles on the next frame, while a direct LoadManifest call throws it.
  AssetCatalog catalog(eng, o);
  engine::ScopedLogCapture log;
  auto init = catalog.InitializeAsync();
  auto load = catalog.LoadAssetAsync<TextAsset>("Text/hello");
  eng.Step(0.02);
  EXPECT_EQ(init.Status(), AsyncStatus::Failed);
  EXPECT_NE(init.Error().find("missing/catalog.json: cannot read the catalogue manifest"), std::string::npos)
      << init.Error();
  EXPECT_EQ(load.Status(), AsyncStatus::Failed);
  EXPECT_THROW(catalog.LoadManifest(), engine::AssetError);
}

TEST(AssetsCatalog, HandlesOutlivingTheirCatalogueReadAsInvalid) {
  Engine eng;
  // Declared outside the block so that they outlive the catalogue: one has completed by then and
  // the other is still waiting.
  engine::AssetHandle<TextAsset> loaded, pending;
  engine::Ref<SceneObject> tmpl;
  {
    engine::CatalogOptions o;
    o.manifest = kRoot + "/catalog.json";
    AssetCatalog catalog(eng, o);
    catalog.RegisterBuilder("marker", [](const LoadContext& c) { return c.GetEngine().CreateTemplate("t"); });
    loaded = catalog.LoadAssetAsync<TextAsset>("Text/hello");
    auto t = catalog.LoadAssetAsync<SceneObject>("Fx/Spark");
    eng.Step(0.02);
    tmpl = t.Result();
    pending = catalog.LoadAssetAsync<TextAsset>("Text/hello");
  }
  // Steps the engine once more after the catalogue is gone, with a load left unfinished; the step
  // must not touch the destroyed catalogue.
  eng.Step(0.02);
  EXPECT_FALSE(loaded.IsValid());
  EXPECT_FALSE(pending.IsValid());
  EXPECT_EQ(loaded.Result(), nullptr);
  engine::ScopedLogCapture log;
  EXPECT_FALSE(loaded.Release());
  EXPECT_FALSE(tmpl.IsAlive()) << "the catalogue's templates go with it";
}

// Live catalogues nest: the newest is current, and destroying it makes the one before it current
// again. With none alive, CurrentOrNull gives null and Current throws.
TEST(AssetsCatalog, CurrentIsTheLatestLiveCatalogue) {
  Engine eng;
  EXPECT_EQ(AssetCatalog::CurrentOrNull(), nullptr);
  {
    AssetCatalog a(eng);
    EXPECT_EQ(&AssetCatalog::Current(), &a);
    {
      AssetCatalog b(eng);
      EXPECT_EQ(&AssetCatalog::Current(), &b);
    }
    EXPECT_EQ(&AssetCatalog::Current(), &a);
  }
  EXPECT_THROW(AssetCatalog::Current(), engine::EngineError);
}

}  // namespace
