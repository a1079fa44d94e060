// The state-machine animator and the clip player.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"  // both clip kinds in one file must compile
#include "engine/core/engine.h"

namespace {

using namespace engine;

// Builds small controllers in memory and drives them with hand-picked time steps, so that state
// changes, event order and blended positions can be checked against exact times. The animator
// tests call Advance directly and read the result back through state names, parameters and
// ClipEvent; the clip player is run by engine frames instead. RiderController supplies the shared
// graph: an idle state, a turn started by a trigger and a jump started by a number. Subscriptions
// are kept in locals for as long as a test expects its handler to be called.
std::shared_ptr<AnimatorController> RiderController(AnimClipPtr idle, AnimClipPtr turn, AnimClipPtr jump) {
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"TurnL", AnimatorParameterType::Trigger},
                   {"JumpId", AnimatorParameterType::Int},
                   {"Speed", AnimatorParameterType::Float, 1.f}};
  AnimatorLayer layer;
  layer.states = {{"Idle", idle}, {"Anim_TurnL_01", turn}, {"Jump", jump}};
  layer.defaultState = "Idle";
  // An empty source name lets the jump start from whichever state is current. The last two values
  // switch on an exit time and set it in clip lengths, not seconds: with 1.f the 0.5 s turn is
  // left once 0.5 s have played. The turn needs no condition beyond that, while the jump also
  // needs JumpId back at 0.
  layer.transitions = {
      {"", "Jump", {{"JumpId", ConditionMode::Greater, 0.f}}},
      {"Idle", "Anim_TurnL_01", {{"TurnL", ConditionMode::If}}},
      {"Anim_TurnL_01", "Idle", {}, true, 1.f},
      {"Jump", "Idle", {{"JumpId", ConditionMode::Equals, 0.f}}, true, 1.f},
  };
  c->layers = {layer};
  return c;
}

// One animator is carried through the whole graph, so each block starts from the state and clip
// time the block before it left behind.
TEST(Animator, TriggersTransitionsExitTimesAndEvents) {
  Engine eng;
  auto idle = std::make_shared<AnimationClip>("idle", 1.f, true);
  auto turn = std::make_shared<AnimationClip>("turn", 0.5f);
  auto jump = std::make_shared<AnimationClip>("jump", 1.f);
  turn->AddEvent({0.25f, "OnTurnMid", 7});
  idle->AddEvent({0.f, "OnLoop"});
  auto* animator = eng.CreateObject("Rider")->Add<Animator>();
  animator->SetController(RiderController(idle, turn, jump));
  std::vector<std::string> events;
  auto sub = animator->ClipEvent.Subscribe(
      [&](const AnimationEvent& e) { events.push_back(e.functionName); });

  EXPECT_TRUE(animator->IsInState(0, "Idle"));
  animator->Advance(2.5f);  // loops twice past 0: the start and two wraps
  EXPECT_EQ(events, (std::vector<std::string>{"OnLoop", "OnLoop", "OnLoop"}));
  events.clear();

  animator->SetTrigger("TurnL");
  // The trigger is taken at the start of this step and the turn plays through the rest of it,
  // which is how the event at 0.25 s is already reached after 0.3 s.
  animator->Advance(0.3f);
  EXPECT_TRUE(animator->IsInState(0, "Anim_TurnL_01"));
  EXPECT_FALSE(animator->GetBool("TurnL")) << "the transition consumed the trigger";
  EXPECT_EQ(events, (std::vector<std::string>{"OnTurnMid"}));
  animator->Advance(0.3f);  // past its exit time: back to idle
  EXPECT_TRUE(animator->IsInState(0, "Idle"));

  animator->SetInteger("JumpId", 3);
  animator->Advance(0.1f);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
  animator->SetInteger("JumpId", 0);
  // The jump has played about 0.6 s of its 1 s here, so the condition holds but the exit time does
  // not. The next 0.6 s carry it past 1 s and both are met.
  animator->Advance(0.5f);
  EXPECT_EQ(animator->CurrentStateName(), "Jump") << "waits for the exit time";
  animator->Advance(0.6f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// The handler rewrites the event list that the animator is working through at that moment, so
// dispatch must not rely on the list staying as it was.
TEST(Animator, AHandlerMayChangeTheClipsEventsWhileTheyAreRaised) {
  Engine eng;
  auto clip = std::make_shared<AnimationClip>("ride", 1.f);
  for (int i = 0; i < 8; ++i) clip->AddEvent({0.1f * static_cast<float>(i + 1), "Step", i});
  auto* animator = eng.CreateObject("Rider")->Add<Animator>();
  animator->SetController(RiderController(clip, clip, clip));
  int raised = 0;
  auto sub = animator->ClipEvent.Subscribe([&](const AnimationEvent&) {
    ++raised;
    clip->ClearEvents();  // the loader removing its events from inside one
    // Sixteen additions outnumber the original eight, so the list is regrown as well as emptied
    // while an event is being raised.
    for (int i = 0; i < 16; ++i) clip->AddEvent({0.95f, "Late", i});
  });
  // This step would cross the events from 0.1 s to about 0.5 s. The first one clears the others,
  // and the new ones at 0.95 s lie beyond the step, which leaves one call.
  animator->Advance(0.5f);
  EXPECT_EQ(raised, 1) << "the events added after 0.5 s wait for their time";
}

TEST(Animator, OverrideControllersReplaceClipsWithoutTouchingTheBase) {
  auto idle = std::make_shared<AnimationClip>("idle", 1.f, true);
  auto turn = std::make_shared<AnimationClip>("turn", 0.5f);
  auto jump = std::make_shared<AnimationClip>("jump", 1.f);
  auto base = RiderController(idle, turn, jump);
  auto over = AnimatorController::CreateOverride(base);
  // The override is keyed by the base clip's pointer, and the replacement is a copy with the same
  // name, so the two are told apart by address and not by name.
  for (const auto& clip : base->Clips()) over->SetOverride(clip.get(), clip->Copy());
  const auto clips = over->Clips();
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_NE(clips[1], turn);
  EXPECT_EQ(clips[1]->name, "turn");
  clips[1]->AddEvent({0.1f, "Private"});
  EXPECT_TRUE(turn->Events().empty());
  // No layer was set on the override itself; the one it reports comes from the base.
  EXPECT_EQ(over->Layers().size(), 1u);
}

TEST(ClipPlayer, PlaysByNameAndStopsAtTheEnd) {
  Engine eng;
  auto* player = eng.CreateObject("Moto")->Add<ClipPlayer>();
  auto crash = std::make_shared<AnimationClip>("crash", 0.5f);
  crash->AddEvent({0.5f, "Done"});
  player->AddClip(crash);
  int done = 0;
  auto sub = player->ClipEvent.Subscribe([&](const AnimationEvent&) { ++done; });
  EXPECT_FALSE(player->Play("missing"));
  EXPECT_TRUE(player->Play("crash"));
  eng.Step(0.0);  // start the component
  // Six frames of 0.1 s make 0.6 s, enough to pass the end of the 0.5 s clip. The event placed
  // exactly on the end must still be raised, and raised once, before the player stops.
  eng.RunFrames(6, 0.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(player->IsPlaying());
}

TEST(Animator, ACrossFadeKeepsTheStateLeftCurrentBlendsThePoseAndTakesNoOtherTransition) {
  Engine eng;
  SceneObject* rider = eng.CreateObject("Rider");
  SceneObject* mesh = eng.CreateObject("Mesh", &rider->GetTransform());
  auto still = std::make_shared<AnimationClip>("still", 1.f, true);
  still->tracks.push_back({"Mesh", AnimatedProperty::Position, {{0.f, Vec4(0.f)}}});
  auto lean = std::make_shared<AnimationClip>("lean", 1.f);
  lean->tracks.push_back({"Mesh", AnimatedProperty::Position, {{0.f, Vec4(2.f, 0.f, 0.f, 0.f)}}});
  lean->AddEvent({0.05f, "LeanEvent"});
  still->AddEvent({0.5f, "StillEvent"});
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"Go", AnimatorParameterType::Trigger}, {"Dead", AnimatorParameterType::Trigger}};
  AnimatorLayer layer;
  layer.states = {{"Still", still}, {"Lean", lean}, {"Dead", nullptr}};
  layer.defaultState = "Still";
  AnimatorTransition go{"Still", "Lean", {{"Go", ConditionMode::If}}};
  // With 0.4 s the 0.2 s step below lands on the middle of the fade.
  go.duration = 0.4f;
  layer.transitions = {{"", "Dead", {{"Dead", ConditionMode::If}}}, go};
  c->layers = {layer};
  auto* animator = rider->Add<Animator>();
  animator->SetController(c);
  std::vector<std::string> events, entered;
  auto e = animator->ClipEvent.Subscribe([&](const AnimationEvent& ev) { events.push_back(ev.functionName); });
  auto s = animator->StateEntered.Subscribe([&](int, const std::string& n) { entered.push_back(n); });

  animator->Advance(0.4f);
  animator->SetTrigger("Go");
  animator->Advance(0.2f);  // halfway through the fade
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(animator->CurrentStateName(0), "Still");
  EXPECT_EQ(animator->NextStateName(0), "Lean");
  EXPECT_EQ(entered, std::vector<std::string>{"Lean"}) << "raised when the fade begins";
  // Halfway, the pose is 0.5 * 0 + 0.5 * 2 = 1.
  EXPECT_NEAR(mesh->GetTransform().LocalPosition().x, 1.f, 1e-5f);
  // The clip left behind moves from 0.4 s to 0.6 s and crosses its event at 0.5 s, while the new
  // one crosses its own at 0.05 s. The state being left reports first.
  EXPECT_EQ(events, (std::vector<std::string>{"StillEvent", "LeanEvent"})) << "both states play on";
  animator->SetTrigger("Dead");
  animator->Advance(0.1f);
  EXPECT_EQ(animator->NextStateName(0), "Lean") << "no interruption";
  EXPECT_EQ(animator->CurrentStateName(0), "Still");
  animator->Advance(0.1f);
  // Dead has no clip, so entering it in this same step leaves the mesh where the finished fade put
  // it.
  EXPECT_FLOAT_EQ(mesh->GetTransform().LocalPosition().x, 2.f) << "the fade ran to its end";
  EXPECT_TRUE(animator->IsInState(0, "Dead")) << "the waiting trigger fires as the fade ends";
  EXPECT_EQ(entered, (std::vector<std::string>{"Lean", "Dead"}));

  animator->Play("Still");
  animator->SetTrigger("Go");
  animator->Advance(0.1f);
  ASSERT_TRUE(animator->IsInTransition(0));
  animator->Play("Still");
  EXPECT_FALSE(animator->IsInTransition(0)) << "Play ends a fade at once";
}

TEST(Animator, ATemplateCopyHasItsOwnStateAndTheSharedController) {
  Engine eng;
  auto idle = std::make_shared<AnimationClip>("idle", 1.f, true);
  auto turn = std::make_shared<AnimationClip>("turn", 0.5f);
  auto jump = std::make_shared<AnimationClip>("jump", 1.f);
  SceneObject* t = eng.CreateTemplate("Rider");
  auto* source = t->Add<Animator>();
  source->SetController(RiderController(idle, turn, jump));
  source->ikPass = true;
  // Set on the template to prove that it is not carried over: a copied value of 2 would satisfy
  // the jump's condition.
  source->SetInteger("JumpId", 2);
  SceneObject* copy = eng.Clone(*t);
  auto* animator = copy->Get<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->Controller(), source->Controller());
  EXPECT_TRUE(animator->ikPass);
  EXPECT_EQ(animator->GetInteger("JumpId"), 0) << "parameters start afresh";
  EXPECT_TRUE(animator->IsInState(0, "Idle"));

  SceneObject* mt = eng.CreateTemplate("Moto");
  mt->Add<ClipPlayer>()->AddClip(jump);
  SceneObject* moto = eng.Clone(*mt);
  // Play returns false for an unknown name, so success shows that the clone received the
  // template's clip list.
  EXPECT_TRUE(moto->Get<ClipPlayer>()->Play("jump"));
}

}  // namespace
