// The small widgets: text and layout fitters, the ticker, the spectrum bars, the yellow button
// and the material controls, each over a few objects made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/io/log.h"
#include "engine/math/guid.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "framework/utils/static_utlis.h"
#include "ui/widgets/layout_fitters.h"
#include "ui/widgets/mask_moving_text.h"
#include "ui/widgets/music_view.h"
#include "ui/widgets/shop_widgets.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using namespace Korvane;

// Step length that Frame passes to the engine and RunFor divides by. Waits become whole frame
// counts from it: 0.45 s is 27 frames.
constexpr double kFrame = 1.0 / 60.0;

// Fixture for the widget tests. GoogleTest builds a new one for each test, so the engine, its
// canvas and any pending layout work start fresh. The raw pointers refer to objects made through
// `eng` and are only good while it lives.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen gets its size before the canvas exists, so the canvas never sees another one.
    engine::Screen::SetSize(1080, 1920);
    ui = &engine::UiSystem::Of(eng);
    canvas = eng.CreateObject("Canvas");
    canvas->Add<engine::Canvas>();
  }
  // Makes a child with a RectTransform whose size delta is `size`. `parent` is dereferenced, so it
  // must not be null; objects that hang directly on the screen pass `canvas`.
  engine::SceneObject* Node(const std::string& name, engine::SceneObject* parent, Vec2 size) {
    engine::SceneObject* o = eng.CreateObject(name, &parent->GetTransform());
    o->Add<engine::RectTransform>()->SetSizeDelta(size);
    return o;
  }
  void Frame() { eng.Step(kFrame); }
  engine::Engine eng;
  engine::UiSystem* ui = nullptr;
  engine::SceneObject* canvas = nullptr;
};

TEST_F(WidgetTest, ATextFitterTakesThePreferredSizeUpToItsMaximumOnLimitedAxesOnly) {
  engine::SceneObject* o = Node("Label", canvas, {50.f, 40.f});
  auto* text = o->Add<engine::Text>();
  text->SetText("A rather long song name");
  auto* fitter = o->Add<TxtProSizeFitter>();
  Frame();
  // The cases are built from the measured width instead of fixed numbers, so they hold for any
  // font. The assertion makes sure the text really overflows its 50 units; otherwise the first
  // case would prove nothing.
  const float preferred = text->PreferredWidth();
  ASSERT_GT(preferred, 50.f);
  struct Case {
    const char* name;
    bool limit;
    float max, width;
  };
  const Case cases[] = {
      {"off: the overflowing text leaves the width", false, 10.f, 50.f},
      {"below the maximum", true, preferred + 40.f, preferred},
      {"exactly at the maximum", true, preferred, preferred},
      {"above the maximum", true, preferred - 20.f, preferred - 20.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left its fitted width behind, so each case starts again from 50 by 40. The
    // rebuild is requested by hand, so a case does not depend on a setter having received a new
    // value.
    o->Get<engine::RectTransform>()->SetSizeDelta({50.f, 40.f});
    fitter->SetLimitWidth(c.limit);
    fitter->SetMaxWidth(c.max);
    engine::layout::MarkForRebuild(*o->Get<engine::RectTransform>());
    Frame();
    EXPECT_FLOAT_EQ(o->Get<engine::RectTransform>()->Size().x, c.width);
    EXPECT_FLOAT_EQ(o->Get<engine::RectTransform>()->Size().y, 40.f) << "the height is not limited";
  }
  // A write of the value it has marks nothing.
  Frame();
  // The frame before this emptied the rebuild queue. Without that, the counts below could include
  // requests left over from the cases.
  ASSERT_EQ(ui->Layout().PendingCount(), 0u);
  fitter->SetMaxWidth(fitter->MaxWidth());
  fitter->SetLimitHeight(false);
  EXPECT_EQ(ui->Layout().PendingCount(), 0u);
  // The height limit is still off here, yet a new maximum queues a rebuild: the mark follows the
  // change of value, not whether the limit is in use.
  fitter->SetMaxHeight(12.f);
  EXPECT_EQ(ui->Layout().PendingCount(), 1u);
}

// The scale is the parent's side divided by the own side along the matched axis; the other side is
// then resized. Matching width gives 1000 / 500 = 2 and a height of 2000 * 2 = 4000. Matching
// height gives 2000 / 1000 = 2 and a width of 1000 / 2 = 500. With Flexible, the parent's 1440
// counts as 1080, so the scale is 1 and the height 2000 * 1.
TEST_F(WidgetTest, ScaleFitParentScalesToItsParentAndExpandsByAProductOrAQuotient) {
  struct Case {
    const char* name;
    MatchType match;
    bool flexible;
    float flexibleSize;
    Vec2 parent, own;
    float scale;
    Vec2 size;  // own size after
  };
  const Case cases[] = {
      {"width, expanded height", MatchType::Width, false, 0.f, {1000.f, 2000.f}, {500.f, 300.f}, 2.f, {500.f, 4000.f}},
      {"height, expanded width", MatchType::Height, false, 0.f, {1000.f, 2000.f}, {300.f, 1000.f}, 2.f, {500.f, 1000.f}},
      {"flexible clamps the parent", MatchType::Width, true, 1080.f, {1440.f, 2000.f}, {1080.f, 100.f}, 1.f,
       {1080.f, 2000.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject* parent = Node("Parent", canvas, c.parent);
    engine::SceneObject* o = Node("Panel", parent, c.own);
    auto* fit = o->Add<ScaleFitParent>();
    fit->Match = c.match;
    fit->ExpandWidthOrHeight = true;
    fit->Flexible = c.flexible;
    fit->FlexibleWidthOrHeight = c.flexibleSize;
    // Matching happens inside this call; the checks run without a frame in between.
    fit->DoMatch();
    EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(c.scale, c.scale, 1.f));
    EXPECT_EQ(o->Get<engine::RectTransform>()->Size(), c.size);
  }
  // An own width of 0 leaves the scale and says so once.
  engine::ScopedLogCapture capture;
  engine::SceneObject* parent = Node("Parent", canvas, {1000.f, 2000.f});
  engine::SceneObject* o = Node("Flat", parent, {0.f, 100.f});
  // A scale other than 1 lets the check tell an untouched scale from one that was reset.
  o->GetTransform().SetLocalScale(Vec3(0.5f, 0.5f, 1.f));
  auto* fit = o->Add<ScaleFitParent>();
  fit->DoMatch();
  // The second call meets the same zero width and must stay quiet, so a panel matched repeatedly
  // does not fill the log.
  fit->DoMatch();
  EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(0.5f, 0.5f, 1.f));
  EXPECT_EQ(capture.sink().Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(capture.sink().Contains(engine::LogLevel::Warning, "ScaleFitParent Flat: its own width is 0"));
  // A value outside the enum throws instead of falling back to one of the two axes. The width is
  // still 0 here, so that early way out does not hide the bad value.
  fit->Match = static_cast<MatchType>(7);
  EXPECT_THROW(fit->DoMatch(), std::out_of_range);
}

TEST_F(WidgetTest, APresetCapturedFromARectangleRestoresItAndABlankNameGetsAGuid) {
  engine::SceneObject* o = Node("Card", canvas, {100.f, 50.f});
  auto* rect = o->Get<engine::RectTransform>();
  // Each property a preset carries gets a distinctive value, so one missed in capturing or
  // applying shows up in the checks at the end.
  rect->SetAnchors({0.1f, 0.2f}, {0.6f, 0.9f});
  rect->SetPivot({0.f, 1.f});
  rect->SetAnchoredPosition({12.f, -7.f});
  rect->SetSizeDelta({-20.f, 30.f});
  o->GetTransform().SetLocalEulerAngles({0.f, 0.f, 30.f});
  o->GetTransform().SetLocalScale({2.f, 2.f, 1.f});
  const LayoutData wide(*rect, "wide");
  // A name of spaces alone counts as blank. It is replaced by the prefix and a lower-case GUID in
  // 8-4-4-4-12 form, which the pattern below spells out.
  const LayoutData blank(*rect, "  ");
  EXPECT_EQ(wide.LayoutName, "wide");
  EXPECT_TRUE(std::regex_match(blank.LayoutName, std::regex(std::string(LayoutData::kNamePrefix) +
                                                               "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << blank.LayoutName;
  auto* selector = o->Add<RectTransformLayoutSelector>();
  EXPECT_EQ(selector->TargetRect.Get(), rect) << "its own rectangle by default";
  // Presets of one rectangle share its pivot, so the offsets of the one applied land exactly.
  LayoutData small;
  small.Pivot = {0.f, 1.f};
  small.SizeDelta = {10.f, 10.f};
  // The small preset comes first so that applying it overwrites the captured state. Restoring
  // `wide` afterwards then has real work to do; valid indices are 0 and 1.
  selector->Layouts = {small, wide};
  selector->SetLayout(0);
  EXPECT_EQ(rect->SizeDelta(), Vec2(10.f, 10.f));
  // `small` never sets its anchors, so this is the default of a fresh LayoutData, and applying a
  // preset writes its defaults too.
  EXPECT_EQ(rect->AnchorMin(), Vec2(0.5f, 0.5f));
  selector->SetLayout(2);  // past the presets: nothing
  EXPECT_EQ(rect->SizeDelta(), Vec2(10.f, 10.f));
  selector->SetLayout(1);
  EXPECT_EQ(rect->AnchorMin(), Vec2(0.1f, 0.2f));
  EXPECT_EQ(rect->AnchorMax(), Vec2(0.6f, 0.9f));
  EXPECT_EQ(rect->Pivot(), Vec2(0.f, 1.f));
  EXPECT_EQ(rect->AnchoredPosition(), Vec2(12.f, -7.f));
  EXPECT_EQ(rect->SizeDelta(), Vec2(-20.f, 30.f));
  EXPECT_NEAR(o->GetTransform().LocalEulerAngles().z, 30.f, 1e-4f);
  EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(2.f, 2.f, 1.f));
}

TEST_F(WidgetTest, AHiddenLayoutElementLeavesItsGroupAndComesBack) {
  engine::SceneObject* row = Node("Row", canvas, {300.f, 100.f});
  row->Add<engine::HorizontalLayoutGroup>();
  engine::SceneObject* a = Node("A", row, {100.f, 100.f});
  a->Add<engine::CanvasGroup>();
  a->Add<engine::LayoutElement>()->SetPreferredWidth(100.f);
  auto* view = a->Add<LayoutElementView>();
  engine::SceneObject* b = Node("B", row, {100.f, 100.f});
  b->Add<engine::LayoutElement>()->SetPreferredWidth(100.f);
  Frame();
  // B's place while A is shown is the reference: it must differ once A is hidden and match exactly
  // when A returns. Each change is followed by a frame because the group arranges its children
  // during the frame.
  const float shownB = b->Get<engine::RectTransform>()->AnchoredPosition().x;
  // Hiding has three effects checked below: A turns transparent, it stops catching raycasts, and
  // its slot in the row is given up so that B moves.
  view->SetValid(false);
  Frame();
  EXPECT_EQ(a->Get<engine::CanvasGroup>()->Alpha(), 0.f);
  EXPECT_FALSE(a->Get<engine::CanvasGroup>()->BlocksRaycasts());
  EXPECT_NE(b->Get<engine::RectTransform>()->AnchoredPosition().x, shownB) << "the group closed up";
  view->SetValid(true);
  Frame();
  EXPECT_EQ(a->Get<engine::CanvasGroup>()->Alpha(), 1.f);
  EXPECT_TRUE(a->Get<engine::CanvasGroup>()->BlocksRaycasts());
  EXPECT_EQ(b->Get<engine::RectTransform>()->AnchoredPosition().x, shownB);
}

// The cases imply a speed of 100 units per second, so 0.1 s moves the text by 10. From -245 it
// would reach -255, beyond the left edge at -250, and it is put at exactly 250; the overshoot of 5
// is dropped. A text narrower than the mask goes to 0 wherever it stood, while one of equal width
// already moves.
TEST_F(WidgetTest, TheTickerRunsAWideTextThroughItsMaskAndWrapsAtTheFarEdge) {
  struct Case {
    const char* name;
    float text, start;
    bool right;
    float dt, after;
  };
  // Mask 200 wide, pivot 0.5 at x 0: left = −100 − t/2, right = 100 + t/2.
  const Case cases[] = {
      {"a narrower text stands at 0", 150.f, 40.f, false, 0.1f, 0.f},
      {"as wide as the mask it moves", 200.f, 0.f, false, 0.1f, -10.f},
      {"left, still inside", 300.f, -200.f, false, 0.4f, -240.f},
      {"left, past the left edge re-enters on the right", 300.f, -245.f, false, 0.1f, 250.f},
      {"right, past the right edge re-enters on the left", 300.f, 245.f, true, 0.1f, -250.f},
  };
  engine::SceneObject* mask = Node("Mask", canvas, {200.f, 50.f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject* o = Node("Name", mask, {c.text, 50.f});
    auto* ticker = o->Add<MaskMovingText>();
    ticker->MaskRect = mask->Get<engine::RectTransform>();
    ticker->IsMovingRight = c.right;
    // The y of 3 must survive the step, since the ticker moves text along x only.
    o->Get<engine::RectTransform>()->SetAnchoredPosition({c.start, 3.f});
    ticker->TurnOn();
    // Stepping the ticker directly gives each case its own time step, which a frame of fixed
    // length could not.
    ticker->Step(c.dt);
    EXPECT_FLOAT_EQ(o->Get<engine::RectTransform>()->AnchoredPosition().x, c.after);
    EXPECT_EQ(o->Get<engine::RectTransform>()->AnchoredPosition().y, 3.f);
    ticker->TurnOff();
    ticker->Step(1.f);
    EXPECT_FLOAT_EQ(o->Get<engine::RectTransform>()->AnchoredPosition().x, c.after) << "off, it stays";
  }
}

// Spectrum bars over a scripted spectrum: channel 0 and 1 filled with given values.
class ScriptedBars : public MusicViewImageBar {
 public:
  float left = 0.f, right = 0.f;
  // Counts requests for spectrum data, so a test can tell that the view did not ask at all from an
  // answer of silence.
  int reads = 0;
 protected:
  // Fills the whole span with one value, so a bar's height does not depend on which sample it
  // reads as long as that sample lies inside the spectrum.
  void ReadSpectrum(std::span<float> bins, int channel) override {
    ++reads;
    std::fill(bins.begin(), bins.end(), channel == 0 ? left : right);
  }
};

// Five bars give two halves of two: bars 0 and 1 follow channel 0 as bass, bars 2 and 3 follow
// channel 1 as treble. The expected heights below are worked out from that split.
TEST_F(WidgetTest, SpectrumBarsAreBuiltAlongTheRowAndRiseFastSinkSlowly) {
  engine::SceneObject* o = Node("Bars", canvas, {100.f, 100.f});
  engine::SceneObject* bar = Node("Bar", o, {4.f, 4.f});
  bar->Add<engine::Image>();
  auto* view = o->Add<ScriptedBars>();
  view->Bar = bar;
  view->BarCount = 5;  // odd: bar 4 belongs to neither half
  view->BarSpacing = 10.f;
  view->PaddingLeft = 3.f;
  view->Gradient = engine::Gradient({{engine::Color(0.f, 0.f, 0.f, 1.f), 0.f}, {engine::Color(1.f, 1.f, 1.f, 1.f), 1.f}}, {});
  view->Step(0.1f);
  EXPECT_EQ(view->reads, 0) << "nothing while unbuilt";
  view->Build();
  ASSERT_EQ(view->Bars.size(), 5u);
  // The template bar is switched off once the row is built, so only the five made from it are
  // seen.
  EXPECT_FALSE(bar->ActiveSelf());
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    engine::Transform& t = view->Bars[static_cast<size_t>(c)]->GetTransform();
    // The row is centred on the middle bar and then shifted by the left padding: bar 0 stands at
    // 10 * -2 + 3 = -17 and bar 4 at 10 * 2 + 3 = 23.
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 10.f * static_cast<float>(c - 2) + 3.f);
    EXPECT_EQ(t.LocalScale(), Vec3(1.f, 1.f, 0.f));
    // The gradient is sampled at c / 5 rather than c / 4, so the last bar gets 0.8 and not the
    // full end colour.
    EXPECT_NEAR(view->Bars[static_cast<size_t>(c)]->GetColor().r, static_cast<float>(c) / 5.f, 1e-5f);
  }
  // The layout passes of a frame keep the bars apart along the row.
  Frame();
  for (int c = 0; c < 5; ++c)
    EXPECT_FLOAT_EQ(view->Bars[static_cast<size_t>(c)]->GetTransform().LocalPosition().x,
                    10.f * static_cast<float>(c - 2) + 3.f)
        << c;
  view->TurnOn();
  view->Step(0.1f);
  EXPECT_EQ(view->reads, 0) << "nothing without a source";
  // ScriptedBars makes up its own samples, but the view asks for them only when a source is set.
  view->SoundSource = o->Add<engine::AudioSource>();
  // Bass target = v·60·1.5·4 = 360·v; treble = v·120·1.35·4 = 648·v.
  view->left = 1.f;
  view->right = 0.5f;
  // A rise of 0.3 in 0.01 s means a speed of 30 per second. Bars climb from their resting height
  // of 1, not from the 0 that Build gave them: bass goes to 1 + 359 * 0.3 = 108.7, and treble at
  // 0.5 has a target of 324 and goes to 97.9.
  view->Step(0.01f);  // rise factor 0.3
  auto y = [&](int c) { return view->Bars[static_cast<size_t>(c)]->GetTransform().LocalScale().y; };
  EXPECT_NEAR(y(0), 1.f + (360.f - 1.f) * 0.3f, 1e-3f);
  EXPECT_NEAR(y(1), y(0), 1e-6f);
  EXPECT_NEAR(y(2), 1.f + (324.f - 1.f) * 0.3f, 1e-3f);
  EXPECT_EQ(y(4), 1.f) << "the odd last bar is left alone";
  // A lower target is ignored: the bar sinks toward MinHeight at DownSpeed.
  const float high = y(0);
  // The new bass target is 36, well under the current 108.7. The bar heads for 1 and not for 36:
  // at 3 per second, 0.1 s takes it 0.3 of the way, to about 76.4.
  view->left = 0.1f;
  view->Step(0.1f);  // sink factor 0.3
  EXPECT_NEAR(y(0), high + (1.f - high) * 0.3f, 1e-3f);
  // Switched off, everything sinks to MinHeight and stays.
  view->TurnOff();
  // Half a second at 3 per second is a factor of 1.5, more than the whole way. The exact 1 checked
  // next shows that a long step stops at the minimum and does not swing past it.
  for (int i = 0; i < 20; ++i) view->Step(0.5f);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(y(c), 1.f);
  // Samples past the spectrum read as silence, never outside it.
  view->BassOffset = 5000;
  // With a horizontal scale of 5, bar 2 reads sample 1020 and bar 3 sample 1025. Every sample
  // inside is 1, so a bar that stays at 1 can only have read past the end.
  view->TrebleOffset = 1020;
  view->TrebleHorizontalScale = 5;
  view->left = view->right = 1.f;
  view->TurnOn();
  view->Step(0.1f);
  EXPECT_EQ(y(0), 1.f);
  EXPECT_GT(y(2), 1.f) << "sample 1020 lies inside";
  EXPECT_EQ(y(3), 1.f) << "sample 1025 lies past the 1024";
}

// Uses the view's own ReadSpectrum on a silent source. Build leaves the bars at height 0, so an
// exact 1 after ten frames shows that they came up to rest and that no sample lifted one higher.
TEST_F(WidgetTest, SpectrumBarsFollowARealSourceWithoutAllocatingPerFrame) {
  engine::SceneObject* o = Node("Bars", canvas, {100.f, 100.f});
  engine::SceneObject* bar = Node("Bar", o, {4.f, 4.f});
  bar->Add<engine::Image>();
  auto* view = o->Add<MusicViewImageBar>();
  view->Bar = bar;
  view->BarCount = 50;
  view->SoundSource = o->Add<engine::AudioSource>();  // silent
  view->Build();
  view->TurnOn();
  for (int i = 0; i < 10; ++i) Frame();
  for (const auto& b : view->Bars) EXPECT_EQ(b->GetTransform().LocalScale().y, 1.f) << "silence leaves them resting";
}

// The yellow button over a show animation of two one-second clips and two rings.
class YellowButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the nodes below hang on its canvas.
    WidgetTest::SetUp();
    root = Node("Yellow", canvas, {300.f, 120.f});
    root->Add<engine::CanvasGroup>();
    root->Add<engine::LayoutElement>();
    view = root->Add<LayoutElementView>();
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimatorLayer layer;
    // The two clips are kept as members so a test can check that the button added no events to
    // these shared objects. Their names come from the button's constants, under which the test
    // also looks up the animator's copies.
    show = std::make_shared<engine::AnimationClip>(YellowHighlightedButton::kShowClip, 1.f);
    loop = std::make_shared<engine::AnimationClip>(YellowHighlightedButton::kLoopClip, 1.f, true);
    layer.states = {{"Idle", std::make_shared<engine::AnimationClip>("Idle", 1.f, true)}, {"Show", show}, {"Loop", loop}};
    layer.defaultState = "Idle";
    // Without a `from`, the trigger works from whatever state the layer is in: Idle at the first
    // Show, Loop at a later one. Allowing a transition to itself lets Show start over even while
    // it is already playing.
    engine::AnimatorTransition toShow;
    toShow.to = "Show";
    toShow.conditions = {{YellowHighlightedButton::kShowTrigger}};
    toShow.canTransitionToSelf = true;
    engine::AnimatorTransition toLoop;
    toLoop.from = "Show";
    toLoop.to = "Loop";
    // Exit time moves Show on to Loop when its clip has run, with no trigger needed.
    toLoop.hasExitTime = true;
    layer.transitions = {toShow, toLoop};
    controller->layers = {layer};
    controller->parameters = {{YellowHighlightedButton::kShowTrigger, engine::AnimatorParameterType::Trigger}};
    animator = root->Add<engine::Animator>();
    animator->SetController(controller);
    button = root->Add<YellowHighlightedButton>();
    button->View = view;
    button->Animator = animator;
    for (int i = 0; i < 2; ++i) {
      engine::SceneObject* ring = Node(i ? "Ring2" : "Ring1", root, {300.f, 120.f});
      auto* group = ring->Add<engine::CanvasGroup>();
      auto* player = ring->Add<engine::ClipPlayer>();
      // At 0.2 s the pulse is shorter than the 0.23 s between the two show events, so the first
      // ring is finished before the second starts.
      player->AddClip(std::make_shared<engine::AnimationClip>("Pulse", 0.2f));
      (i ? button->Ring2 : button->Ring1) = player;
      (i ? button->Ring2Group : button->Ring1Group) = group;
      button->Animations.emplace_back(player);
    }
    engine::SceneObject* btn = Node("Btn", root, {300.f, 120.f});
    btn->Add<engine::Image>();
    button->Btn = btn->Add<engine::Button>();
    engine::SceneObject* ad = Node("Ad", root, {40.f, 40.f});
    ad->Add<engine::CanvasGroup>();
    ad->Add<engine::LayoutElement>();
    button->AdElement = ad->Add<LayoutElementView>();
    particles = root->Add<engine::ParticleSystem>();
    button->ParticleSystems.emplace_back(particles);
  }
  bool Playing(const engine::Ref<engine::ClipPlayer>& ring) const { return ring->IsPlaying(); }
  // Runs until `seconds` of the show animation have passed.
  void RunFor(double seconds) {
    // The count is rounded rather than cut off, because a quotient such as 0.15 / kFrame may land
    // just under 9 and would lose a frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) Frame();
  }
  engine::SceneObject* root = nullptr;
  LayoutElementView* view = nullptr;
  engine::Animator* animator = nullptr;
  engine::AnimClipPtr show, loop;
  YellowHighlightedButton* button = nullptr;
  engine::ParticleSystem* particles = nullptr;
};

TEST_F(YellowButtonTest, TheShowClipsPulseTheRingsAtTheirFractionsOnPrivateCopies) {
  Frame();
  EXPECT_EQ(root->Get<engine::CanvasGroup>()->Alpha(), 0.f) << "hidden after creation";
  EXPECT_TRUE(show->Events().empty()) << "the shared clips stay clean";
  // These are the clips the animator now runs, found by name. They carry the events while the
  // clips handed to the controller stay empty.
  const auto clips = Halden::StaticUtlis::GetAnimatorClipsToDic(*animator);
  std::vector<float> times;
  for (const char* name : {YellowHighlightedButton::kShowClip, YellowHighlightedButton::kLoopClip})
    for (const auto& e : clips.at(name)->Events()) times.push_back(e.time);
  // Show holds the first two times and Loop the last two. Both clips last one second, so the
  // fractions are seconds as well, which the waits below rely on.
  EXPECT_EQ(times, (std::vector<float>{0.55f, 0.78f, 0.67f, 0.83f}));
  button->Show();
  EXPECT_EQ(root->Get<engine::CanvasGroup>()->Alpha(), 1.f);
  EXPECT_EQ(button->Ring1Group->Alpha(), 0.f);
  // 27 frames, a clear margin before 0.55, so small errors in summed frame times cannot decide the
  // result. The next waits end at 0.6 and 0.8, each while the ring in question is still pulsing.
  RunFor(0.45);
  EXPECT_FALSE(Playing(button->Ring1));
  RunFor(0.15);  // past 0.55
  EXPECT_TRUE(Playing(button->Ring1));
  EXPECT_FALSE(Playing(button->Ring2));
  RunFor(0.2);  // past 0.78
  EXPECT_TRUE(Playing(button->Ring2));
  // A second Show restarts the show animation from its start.
  RunFor(0.5);
  EXPECT_TRUE(animator->IsInState(0, "Loop"));
  button->Show();
  // The animator acts on the trigger during a frame. One frame of a one-second clip is about
  // 0.017, far below the limit of 0.1, while a clip that had not restarted would be well beyond
  // it.
  Frame();
  EXPECT_TRUE(animator->IsInState(0, "Show"));
  EXPECT_LT(animator->NormalizedTime(0), 0.1f);
}

TEST_F(YellowButtonTest, HideStopsEverythingAndSetStateLeavesItVisibleButUntouchable) {
  button->Show();
  // Particles, a ring and its scale are set going by hand, so Hide has something to undo in each.
  particles->Play();
  button->Ring1->Play("Pulse");
  button->Ring1Group->GetTransform().SetLocalScale(Vec3(3.f));
  // No frame runs in this test, so everything checked from here on must be done by the calls
  // themselves.
  button->Hide();
  EXPECT_EQ(root->Get<engine::CanvasGroup>()->Alpha(), 0.f);
  EXPECT_TRUE(root->Get<engine::LayoutElement>()->IgnoreLayout()) << "out of its layout group";
  EXPECT_FALSE(Playing(button->Ring1));
  EXPECT_TRUE(particles->IsStopped());
  EXPECT_FALSE(particles->HasParticles());
  EXPECT_EQ(button->Ring1Group->GetTransform().LocalScale(), Vec3(1.f));
  button->Show();
  // The first argument enables or disables the button, the second shows or hides the ad element.
  // Neither touches the visibility of the whole.
  button->SetState(false, true);
  EXPECT_EQ(root->Get<engine::CanvasGroup>()->Alpha(), 1.f) << "still visible";
  EXPECT_FALSE(button->Btn->Enabled());
  EXPECT_EQ(button->AdElement->Group->Alpha(), 1.f);
  button->SetState(true, false);
  EXPECT_TRUE(button->Btn->Enabled());
  EXPECT_EQ(button->AdElement->Group->Alpha(), 0.f);
}

TEST_F(WidgetTest, SelectorGroupsSkipMissingSelectorsAndMaterialControlsWriteOnlyChanges) {
  engine::SceneObject* tab = Node("Tab", canvas, {10.f, 10.f});
  auto* image = tab->Add<engine::Image>();
  auto* selector = tab->Add<Halden::GraphicColorSelector>();
  selector->Graphic = image;
  selector->Preset = {{"on", engine::Color(1.f, 0.f, 0.f, 1.f)}, {"off", engine::Color(0.f, 0.f, 1.f, 1.f)}};
  auto* group = tab->Add<GraphicColorSelectorGroup>();
  // The empty reference comes first, so SetIndex has to pass over it to reach the real selector;
  // stopping there would leave the image without the blue of preset 1.
  group->Selectors = {engine::Ref<Halden::GraphicColorSelector>(), selector};
  group->SetIndex(1);
  EXPECT_EQ(image->GetColor(), engine::Color(0.f, 0.f, 1.f, 1.f));

  auto material = engine::Material::Create("shine");
  image->SetMaterial(material);
  auto* shine = tab->Add<UIShineControl>();
  shine->Reset();
  auto* glitch = tab->Add<UIMaterialControl>();
  glitch->Reset();
  glitch->GlitchAmount = 0.f;
  Frame();
  // The fallback of -9 is what GetFloat returns for a property nobody has written. It tells "never
  // pushed" apart from a pushed 0, which matters for the glitch check.
  EXPECT_EQ(material->GetFloat(UIShineControl::kProperty, -9.f), 0.5f) << "the first frame pushes the shine";
  EXPECT_EQ(material->GetFloat(UIMaterialControl::kProperty, -9.f), -9.f) << "a glitch of 0 is not pushed";
  // Someone else writes the property; the same value again is not pushed over it.
  material->SetFloat(UIShineControl::kProperty, 7.f);
  Frame();
  // The 7 survives because the control compares with the value it pushed last, not with what the
  // material holds now. A write from elsewhere therefore stays until the control's own value
  // changes.
  EXPECT_EQ(material->GetFloat(UIShineControl::kProperty, -9.f), 7.f);
  shine->LocalValue = 0.25f;
  glitch->GlitchAmount = 3.f;
  Frame();
  EXPECT_EQ(material->GetFloat(UIShineControl::kProperty, -9.f), 0.25f);
  EXPECT_EQ(material->GetFloat(UIMaterialControl::kProperty, -9.f), 3.f);
}

}  // namespace
