// Small scene components: clip event loaders, the unscaled sampler, colour presets, the
// ping-pong sound and the object spinner.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/math/rotation.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "framework/components/animation_event_loader.h"
#include "framework/components/animation_sampler.h"
#include "framework/components/graphic_colors.h"
#include "framework/components/object_rotate.h"
#include "framework/components/ping_pong_sound.h"
#include "framework/components/uv_scroll.h"
#include "framework/singleton/errors.h"
#include "framework/utils/static_utlis.h"

namespace {

using namespace Halden;

// A one-layer controller with a state per clip, named after it; the first is the default.
std::shared_ptr<engine::AnimatorController> ControllerOf(const std::vector<ClipRef>& clips) {
  auto controller = std::make_shared<engine::AnimatorController>();
  engine::AnimatorLayer layer;
  for (const auto& clip : clips) layer.states.push_back({clip->name, clip});
  // An empty clip list still gives the controller one layer, with no states and no default; the
  // check is needed because front() on an empty vector is undefined.
  if (!clips.empty()) layer.defaultState = clips.front()->name;
  controller->layers.push_back(std::move(layer));
  return controller;
}

// Follows one loader through binding, adding events, removing a single handle and clearing
// everything. Event times go in as a fraction of the clip and are stored in seconds, and ids count
// up from INT_MIN.
TEST(AnimatorEventLoaderTest, IdsHandlesAndRemoval) {
  engine::Engine eng;
  auto* obj = eng.CreateObject("Button");
  auto* animator = obj->Add<engine::Animator>();
  auto shared = std::make_shared<engine::AnimationClip>("Highlight", 2.f);
  animator->SetController(ControllerOf({shared}));

  // Binding with true swaps the animator's clip for a private copy, so events added later cannot
  // leak to other users of the shared clip. The clip has to be fetched again afterwards, because
  // `shared` is no longer the one being played.
  AnimatorEventLoader* loader = AnimatorEventLoader::BuildBind(*animator, true);
  ASSERT_EQ(StaticUtlis::GetAnimatorClips(*animator, 0).size(), 1u);
  const ClipRef clip = StaticUtlis::GetAnimatorClips(*animator, 0)[0];
  EXPECT_NE(clip, shared) << "the loader works on a private copy";
  EXPECT_EQ(clip->name, "Highlight");
  EXPECT_EQ(animator->CurrentClip(), clip) << "the animator plays the copy";
  EXPECT_EQ(AnimatorEventLoader::BuildBind(*animator, true), loader);
  EXPECT_EQ(StaticUtlis::GetAnimatorClips(*animator, 0)[0], clip) << "a second bind copies nothing again";

  std::vector<std::string> calls;
  // The time is a fraction of the 2 s clip: 0.55 becomes 1.1 s and 0.78 becomes 1.56 s. The first
  // event takes id INT_MIN and the next INT_MIN + 1.
  loader->AddEvent(clip, 0.55f, [&] { calls.push_back("a"); });
  loader->AddEvent(clip, 0.78f, [&] { calls.push_back("b"); });
  // A null clip is accepted and ignored: no event is stored and the callback is not run.
  loader->AddEvent(nullptr, 0.5f, [&] { calls.push_back("never"); });
  ASSERT_EQ(clip->Events().size(), 2u);
  EXPECT_EQ(clip->Events()[0].intParameter, INT_MIN);
  EXPECT_EQ(clip->Events()[1].intParameter, INT_MIN + 1);
  EXPECT_FLOAT_EQ(clip->Events()[0].time, 1.1f);
  EXPECT_TRUE(shared->Events().empty()) << "the shared clip is untouched";

  // 25 frames of 0.1 s make 2.5 s, which passes both events at 1.1 s and 1.56 s. Even a clip that
  // started over would only be at 0.5 s, before the first event, so each callback is due once.
  eng.RunFrames(25, 0.1);  // the animator plays its clip on the frame loop
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  // Removing by id drops the callback but leaves the event on the clip. The replay therefore still
  // crosses 1.1 s and finds nothing to call there, then calls "b" at 1.56 s.
  loader->RemoveEventForEventId(INT_MIN);
  animator->Play("Highlight");
  animator->Advance(2.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"})) << "a removed handle calls nothing";
  EXPECT_EQ(clip->Events().size(), 2u) << "the clip keeps its event";

  // Unlike removal by id, this also takes the events off the clip, including the one whose
  // callback was dropped above, and sets the id counter back to its start.
  loader->RemoveAllEvent();
  EXPECT_TRUE(clip->Events().empty());
  EXPECT_EQ(loader->GetEventId(), INT_MIN) << "ids restart";
}

// The same loader behaviour on the legacy animation, where the test raises a time window of events
// directly instead of running frames.
TEST(AnimatorEventLoaderTest, RemoveClipEventClearsForeignEventsAndEventsOutliveTheLoader) {
  engine::Engine eng;
  auto* obj = eng.CreateObject("Rider");
  auto* animation = obj->Add<LegacyAnimationData>();
  animation->AddClip(std::make_shared<engine::AnimationClip>("Run", 1.f), "Run");
  auto* loader = AnimationEventLoader::BuildBind(*animation, true);
  const ClipRef clip = animation->GetClip("Run");
  // The copy made here gets a new name but is still found under the key "Run". The animator's copy
  // in the test above keeps the plain clip name.
  EXPECT_EQ(clip->name, "Run (Clone)");
  int calls = 0;
  // INT_MIN is also the first id a fresh loader hands out, so the number alone cannot tell this
  // event from the loader's own.
  clip->AddEvent({0.1f, "Footstep", INT_MIN});  // someone else's event, with an id-like number
  loader->AddEvent(clip, 0.5f, [&] { ++calls; });
  // The window from 0 to 1 s covers both the foreign event at 0.1 s and the loader's at 0.5 s, so
  // a loader that matched on the number alone would count twice.
  animation->RaiseEvents(*clip, 0.f, 1.f);
  EXPECT_EQ(calls, 1) << "only the loader's own event calls it";
  // Clears the clip completely, events of other owners included, and drops the loader's handles
  // for it.
  loader->RemoveClipEvent(clip);
  EXPECT_TRUE(clip->Events().empty());
  EXPECT_EQ(loader->HandleCount(), 0u);

  // This event is still on the clip when the loader is destroyed, so the raise below meets an
  // event whose receiver is gone.
  loader->AddEvent(clip, 0.5f, [&] { ++calls; });
  eng.DestroyImmediate(loader);
  animation->RaiseEvents(*clip, 0.f, 1.f);
  EXPECT_EQ(calls, 1) << "a destroyed loader is not called";
}

TEST(AnimatorEventLoaderTest, ATemplateCopyListensToItsOwnAnimation) {
  engine::Engine eng;
  auto* templ = eng.CreateObject("Button");
  auto* animation = templ->Add<LegacyAnimationData>();
  animation->AddClip(std::make_shared<engine::AnimationClip>("Press", 1.f), "Press");
  auto* loader = AnimationEventLoader::BuildBind(*animation, false);
  int calls = 0;
  // Added before the clone is made, so the copy has a callback and an advanced id counter to take
  // over.
  loader->AddEvent(animation->GetClip("Press"), 0.5f, [&] { ++calls; });

  auto* copy = eng.Clone(*templ);
  auto* copied = copy->Get<AnimationEventLoader>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Animation(), copy->Get<LegacyAnimationData>());
  // The event is raised on the copy's animation, with the clip taken from the template's. If the
  // template's loader listened here too, the count would be 2.
  copy->Get<LegacyAnimationData>()->RaiseEvents(*animation->GetClip("Press"), 0.f, 1.f);
  EXPECT_EQ(calls, 1) << "the copy answers its own animation once";
  // The template used up INT_MIN for its one event, so the next free id is one higher; starting
  // over would give the copy an id that is already in use.
  EXPECT_EQ(copied->GetEventId(), INT_MIN + 1) << "the copy goes on counting";
}

// Builds an object with one legacy clip, "Open", and a sampler bound to it. The tests then drive
// the sampler through the engine's frames.
class SamplerTest : public ::testing::Test {
 protected:
  // Each call creates a new object and points `anim` at its animation. Samplers from earlier calls
  // go on running in the same engine, but their clip state can no longer be reached through
  // `anim`.
  AnimationSampler* Make(WrapMode mode, float length) {
    auto* obj = eng.CreateObject("Pause");
    anim = obj->Add<LegacyAnimationData>();
    anim->AddClip(std::make_shared<engine::AnimationClip>("Open", length), "Open");
    anim->State("Open")->wrapMode = mode;
    return AnimationSampler::BuildBind(*anim);
  }
  engine::Engine eng;
  // Not owned: it points at a component of an object that lives in `eng`, and is null until Make()
  // has run.
  LegacyAnimationData* anim = nullptr;
};

TEST_F(SamplerTest, OnceClipCompletesWhilePausedExactlyOnce) {
  AnimationSampler* sampler = Make(WrapMode::Once, 0.5f);
  EXPECT_EQ(AnimationSampler::BuildBind(*anim), sampler);
  // With a time scale of zero, game time stands still, so any progress below has to come from
  // unscaled frame time.
  eng.Time().SetTimeScale(0.0);
  int done = 0;
  ASSERT_TRUE(sampler->PlayAnimUnScale("Open", [&] { ++done; }));
  // Four frames of 0.1 s are 0.4 s of a 0.5 s clip, which is the 0.8 expected below.
  eng.RunFrames(4, 0.1);
  EXPECT_EQ(done, 0);
  EXPECT_NEAR(anim->State("Open")->normalizedTime, 0.8f, 1e-4f);
  // The first of these frames reaches the end; the other four would show a completion that was
  // reported again.
  eng.RunFrames(5, 0.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(sampler->IsSampling());
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FALSE(sampler->PlayAnimUnScale("Missing", nullptr));
}

// Each step of 0.05 s is a sixth of the 0.3 s clip, so the position reaches 1 on the sixth step
// and is back near 0 on the twelfth.
TEST_F(SamplerTest, PingPongNeverCompletesAndStopCallsNothing) {
  AnimationSampler* sampler = Make(WrapMode::PingPong, 0.3f);
  int done = 0;
  sampler->PlayAnimUnScale("Open", [&] { ++done; });
  float highest = 0.f, lowestAfterTurn = 1.f;
  for (int i = 0; i < 12; ++i) {
    eng.Step(0.05);
    const float t = anim->State("Open")->normalizedTime;
    highest = std::max(highest, t);
    // Steps up to i = 6 cover the rise and the turn. Leaving them out keeps the low values of the
    // way up from passing as a return.
    if (i > 6) lowestAfterTurn = std::min(lowestAfterTurn, t);
  }
  EXPECT_FLOAT_EQ(highest, 1.f);
  EXPECT_LT(lowestAfterTurn, 0.5f) << "it came back";
  EXPECT_TRUE(sampler->IsSampling());
  // Stopping is not completing: the callback stays silent for the half second of frames that
  // follows.
  sampler->Stop();
  eng.RunFrames(10, 0.05);
  EXPECT_EQ(done, 0);
}

TEST_F(SamplerTest, LoopRestartsAndClampForeverPinsTheEnd) {
  AnimationSampler* loop = Make(WrapMode::Loop, 0.2f);
  int loopDone = 0;
  loop->PlayAnimUnScale("Open", [&] { ++loopDone; });
  // Half a second is two and a half passes of the 0.2 s clip, so the end is crossed twice without
  // a completion.
  eng.RunFrames(10, 0.05);
  EXPECT_EQ(loopDone, 0);
  EXPECT_TRUE(loop->IsSampling());

  // The looping sampler is still active in the same engine, so from here on both are advanced by
  // the same frames.
  AnimationSampler* clamp = Make(WrapMode::ClampForever, 0.2f);
  int clampDone = 0;
  clamp->PlayAnimUnScale("Open", [&] { ++clampDone; });
  eng.RunFrames(10, 0.05);
  EXPECT_EQ(clampDone, 1);
  // The comparison is exact because the position is pinned: 0.5 s over a 0.2 s clip would be 2.5
  // without the clamp. Completion is still reported just once.
  EXPECT_EQ(anim->State("Open")->normalizedTime, 1.f);
}

TEST(GraphicColorsTest, SelectorAndControl) {
  engine::Engine eng;
  auto* tab = eng.CreateObject("Tab");
  auto* graphic = tab->Add<engine::Image>();
  auto* selector = tab->Add<GraphicColorSelector>();
  // No line hands the selector its Image; after Reset() it colours the one on its own object.
  selector->Reset();
  selector->Preset = {{"normal", engine::Color::White()}, {"selected", engine::Color::Red()}};
  selector->SetIndex(1);
  EXPECT_EQ(graphic->GetColor(), engine::Color::Red());
  // With two presets the valid indices are 0 and 1, so these calls try one step beyond each end.
  // Both are ignored and the colour stays red.
  selector->SetIndex(2);
  selector->SetIndex(-1);
  EXPECT_EQ(graphic->GetColor(), engine::Color::Red()) << "an index past the presets changes nothing";

  auto* child = eng.CreateObject("Icon", &tab->GetTransform());
  child->Add<engine::Text>();
  child->SetActive(false);
  auto* control = tab->Add<UIColorControl>();
  // Collects the Image on the tab itself and the Text on its inactive child, which makes the two
  // graphics counted below.
  control->LoadComponent();
  EXPECT_EQ(control->Graphics.size(), 2u) << "inactive graphics too";
}

// Audio whose playback position moves only when it is set. The tests place it past either end of
// the range and then read back the pitch, whose sign gives the play direction.
class FakeAudio : public IPingPongAudio {
 public:
  float Pitch() const override { return pitch; }
  void SetPitch(float p) override { pitch = p; }
  float Time() const override { return time; }
  void SetTime(float s) override { time = s; }
  // At 10 s, range fractions convert easily: 0.2 is 2 s and 0.6 is 6 s.
  float ClipLength() const override { return 10.f; }
  void Play() override { playing = true; }
  void Stop() override { playing = false; }
  float pitch = 0.f, time = 0.f;
  bool playing = false;
};

TEST(PingPongSoundTest, TurnsAtTheEndsAndStopsAfterItsDuration) {
  engine::Engine eng;
  auto audio = std::make_shared<FakeAudio>();
  auto* sound = eng.CreateObject("Engine")->Add<PingPongSound>();
  // The range is given as fractions of the clip, here 2 s to 6 s, followed by the pitch, which is
  // negated to play backward.
  sound->Initialize(audio, 0.2f, 0.6f, 1.5f);
  // The argument is the duration in seconds, after which the sound stops by itself.
  sound->Play(1.f);
  EXPECT_TRUE(audio->playing);
  EXPECT_EQ(audio->pitch, 1.5f);
  EXPECT_EQ(audio->time, 2.f) << "starts at the left end of the range";
  audio->time = 6.5f;  // past the right end while playing forward
  eng.Step(0.1);
  EXPECT_EQ(audio->pitch, -1.5f);
  audio->time = 1.5f;  // past the left end while playing backward
  eng.Step(0.1);
  EXPECT_EQ(audio->pitch, 1.5f);
  eng.Time().SetTimeScale(0.0);  // real time counts
  // The two steps above used 0.2 s of the 1 s duration, and nine more frames bring it to 1.1 s.
  // Had the duration followed scaled time, the sound would still be playing.
  eng.RunFrames(9, 0.1);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_FALSE(audio->playing);
}

TEST(ObjectRotateTest, TurnsTheGivenNumberOfTurnsThenStops) {
  engine::Engine eng;
  auto* still = eng.CreateObject("Still")->Add<ObjectRotate>();
  // Zero turns without looping means no rotation at all.
  still->turn_num = 0;
  auto* turning = eng.CreateObject("Coin")->Add<ObjectRotate>();
  turning->turn_num = 1;
  // At 90 degrees per second one turn takes 4 s, so the 5 s run leaves a second in which it could
  // overshoot.
  turning->speed = 90.f;
  // Away from the origin, so turning about the world's origin instead of its own position would
  // move the object.
  turning->GetTransform().SetPosition({1, 2, 3});
  auto* looping = eng.CreateObject("Fan")->Add<ObjectRotate>();
  looping->loop = true;
  looping->speed = 90.f;

  eng.RunFrames(50, 0.1);  // 5 s: 450 degrees of turning at most
  EXPECT_NEAR(glm::angle(still->GetTransform().Rotation()), 0.f, 1e-5f);
  EXPECT_EQ(turning->TotalRotationAngle(), 360.f);
  EXPECT_NEAR(turning->CurrentRotationAngle(), 360.f, 1e-3f) << "stopped after one turn";
  EXPECT_EQ(turning->GetTransform().Position(), engine::Vec3(1, 2, 3)) << "turned about its own position";
  // 450 degrees wraps to 90, which shows that the looping object went on past one full turn.
  EXPECT_NEAR(engine::rotation::EulerAngles(looping->GetTransform().Rotation()).y, 90.f, 0.05f)
      << "450 degrees about up";
}

TEST(UVscrollTest, OffsetsTheChosenMaterialWithScaledTimeAndLeavesTheSharedOne) {
  engine::Engine eng;
  auto* obj = eng.CreateObject("Road");
  auto* renderer = obj->Add<engine::MeshRenderer>();
  const auto first = engine::Material::Create("base");
  const auto second = engine::Material::Create("lines");
  renderer->SetSharedMaterials({first, second});
  auto* scroll = obj->Add<UVscroll>();
  // An index into the renderer's material list, so this picks "lines" and leaves "base" alone.
  scroll->materialId = 1;
  scroll->scrollSpeedX = 0.5f;
  scroll->scrollSpeedY = -2.f;
  auto* broken = eng.CreateObject("Broken")->Add<UVscroll>();
  broken->materialId = 3;  // no such slot, and no renderer at all: nothing happens

  eng.RunFrames(11, 0.1);  // the start frame, then 1 s
  eng.Time().SetTimeScale(0.0);
  eng.RunFrames(10, 0.1);  // paused: game time stands still
  // In this vector x and y hold the tiling and z and w the offset. One second of game time gives
  // 0.5 * 1 and -2 * 1. The shared material reads as zero here, yet the scrolled one has a tiling
  // of 1.
  const auto st = renderer->GetMaterial(1)->GetVector(UVscroll::TextureProperty);
  EXPECT_NEAR(st.z, 0.5f, 1e-4f);
  EXPECT_NEAR(st.w, -2.f, 1e-4f);
  EXPECT_EQ(st.x, 1.f) << "the tiling stays";
  EXPECT_EQ(second->GetVector(UVscroll::TextureProperty), engine::Vec4(0.f))
      << "the shared material is not touched";
  EXPECT_EQ(renderer->GetMaterial(0)->GetVector(UVscroll::TextureProperty), engine::Vec4(0.f));
}

TEST(ExportMeshesTest, ResetTakesTheFiltersSharedMesh) {
  engine::Engine eng;
  auto* obj = eng.CreateObject("Rock");
  auto* holder = obj->Add<ExportMeshes>();
  // Without a mesh filter on the object, Reset() finds nothing and the mesh stays null.
  holder->Reset();
  EXPECT_EQ(holder->Mesh, nullptr);
  const auto mesh = engine::Mesh::Create("rock_lod0");
  obj->Add<engine::MeshFilter>()->SetSharedMesh(mesh);
  // The name comes from the mesh, not from the object, which is called "Rock".
  holder->Reset();
  EXPECT_EQ(holder->Mesh, mesh);
  EXPECT_EQ(holder->Name, "rock_lod0");
}

}  // namespace

namespace {

// Covers lookups by name, then the replacement of clips by private copies: one named clip first,
// then all of them, then a controller holding two clips of the same name.
TEST(ClipChoresTest, LookupsAndPrivateCopies) {
  engine::Engine eng;
  auto* animator = eng.CreateObject("Bike")->Add<engine::Animator>();
  EXPECT_EQ(StaticUtlis::GetClipLength(animator, "Jump"), 0.f) << "no controller";
  EXPECT_TRUE(StaticUtlis::GetAnimatorClips(*animator, 0).empty());
  auto idle = std::make_shared<engine::AnimationClip>("Idle", 1.5f, true);
  auto jump = std::make_shared<engine::AnimationClip>("Jump", 0.5f);
  animator->SetController(ControllerOf({idle, jump}));
  EXPECT_FLOAT_EQ(StaticUtlis::GetClipLength(animator, "Jump"), 0.5f);
  // An empty name, a null animator and an unknown name all give a length of 0 instead of an error.
  EXPECT_EQ(StaticUtlis::GetClipLength(animator, ""), 0.f);
  EXPECT_EQ(StaticUtlis::GetClipLength(static_cast<const engine::Animator*>(nullptr), "Jump"), 0.f);
  EXPECT_EQ(StaticUtlis::GetClipLength(animator, "Fly"), 0.f);
  EXPECT_EQ(StaticUtlis::GetAnimatorClipsToDic(*animator).size(), 2u);
  // A layer index the controller lacks still returns both clips, whereas IsPlayingAnimClip() below
  // answers false for a missing layer.
  EXPECT_EQ(StaticUtlis::GetAnimatorClips(*animator, 7).size(), 2u);

  // With false, only the clip named in the last argument is copied: "Idle" stays the same object
  // while "Jump" is replaced under the same name. Passing true, as further down, copies both.
  StaticUtlis::RebuildInstantiateAnimatorClips(*animator, false, "Jump");
  const auto clips = StaticUtlis::GetAnimatorClips(*animator, 0);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0], idle);
  EXPECT_NE(clips[1], jump);
  EXPECT_EQ(clips[1]->name, "Jump");

  EXPECT_TRUE(StaticUtlis::IsPlayingAnimClip(*animator, "Idle", 0));
  animator->Play("Jump");
  EXPECT_TRUE(StaticUtlis::IsPlayingAnimClip(*animator, "Jump", 0));
  EXPECT_FALSE(StaticUtlis::IsPlayingAnimClip(*animator, "Idle", 0));
  EXPECT_FALSE(StaticUtlis::IsPlayingAnimClip(*animator, "Jump", 1)) << "no such layer";

  // A second rebuild copies the clips the first override plays, and keeps working through it.
  StaticUtlis::RebuildInstantiateAnimatorClips(*animator, true, "");
  const auto again = StaticUtlis::GetAnimatorClips(*animator, 0);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_NE(again[0], idle);
  EXPECT_NE(again[1], clips[1]);
  // The loop setting was given to the original Idle and has to survive the copying.
  EXPECT_TRUE(again[0]->loop);

  // Two different clips share the name "Idle". A dictionary keyed by name cannot hold both, so
  // that lookup throws, while the rebuild logs an error and carries on.
  auto other = ControllerOf({idle, jump, std::make_shared<engine::AnimationClip>("Idle", 9.f)});
  animator->SetController(other);
  EXPECT_THROW(StaticUtlis::GetAnimatorClipsToDic(*animator), ArgumentError);
  engine::ScopedLogCapture log;
  StaticUtlis::RebuildInstantiateAnimatorClips(*animator, true, "");
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Error), 1u) << "the second Idle is skipped";
  EXPECT_EQ(animator->Controller()->Layers()[0].states.size(), 3u);
  // Resolve() takes a clip of the underlying controller and returns the one played in its place.
  // For the skipped clip that is the clip itself, recognisable by its 9 s length.
  EXPECT_FLOAT_EQ(animator->Controller()->Resolve(other->layers[0].states[2].clip)->length, 9.f)
      << "the skipped clip still plays, uncopied";
  EXPECT_EQ(animator->Controller()->Resolve(other->layers[0].states[2].clip),
            other->layers[0].states[2].clip);

  auto* legacy = eng.CreateObject("Rider")->Add<LegacyAnimationData>();
  legacy->AddClip(std::make_shared<engine::AnimationClip>("Run", 2.f), "Run");
  // Held so that the clip found under the same key after the rebuild can be compared with the old
  // one.
  const ClipRef before = legacy->GetClip("Run");
  StaticUtlis::RebuildInstantiateAnimationClips(*legacy, true, "");
  EXPECT_NE(legacy->GetClip("Run"), before);
  EXPECT_FLOAT_EQ(StaticUtlis::GetClipLength(*legacy, "Run"), 2.f);
  EXPECT_EQ(StaticUtlis::GetClipLength(*legacy, "Walk"), 0.f);
}

}  // namespace
