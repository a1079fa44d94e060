// Immediate-mode drawing: one pass per frame over the enabled drawers, what the recorder keeps,
// depth order, text measured as the retained UI measures it, rich text, and calls outside a
// pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_image.h"
#include "engine/io/digest.h"
#include "engine/io/png.h"
#include "engine/io/log.h"
#include "engine/ui/text_measure.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// Passes each GUI event to a lambda supplied by the test, so that its Gui calls are made inside a
// pass, where they are allowed.
class Drawer : public GuiBehaviour {
 public:
  // The lambdas capture a test's locals by reference while the drawer lives in the fixture's
  // engine, so frames may be stepped only as long as those locals exist.
  std::function<void()> draw;
  int passes = 0;

 protected:
  void OnGui() override {
    // Every event runs the drawer; a frame without input has a layout and a repaint.
    if (GuiEvent::Current()->type == GuiEventType::Repaint) ++passes;
    // Calling an empty std::function throws, and a drawer exists for a moment before AddDrawer
    // gives it its lambda.
    if (draw) draw();
  }
};

class GuiTest : public ::testing::Test {
 protected:
  Drawer* AddDrawer(const std::string& name, std::function<void()> draw) {
    auto* d = eng.CreateObject(name)->Add<Drawer>();
    d->draw = std::move(draw);
    return d;
  }
  // Each frame's pass starts the recording afresh, so commands found in it are to be read before
  // the next Step.
  const GuiRecorder& Drawn() { return GuiSystem::Of(eng).Recorder(); }

  Engine eng;
};

TEST_F(GuiTest, EachFrameRecordsOnePassOfTheEnabledDrawersInTheOrderTheyWereEnabled) {
  TextureRef picture = MakeTexture("picture", 8, 8);
  GuiStyle style;
  Drawer* first = AddDrawer("first", [&] { Gui::Label({0, 0, 10, 10}, "one", style); });
  Drawer* second = AddDrawer("second", [&] { Gui::DrawTexture({1, 2, 3, 4}, picture); });
  eng.Step(1.0 / 60.0);
  ASSERT_EQ(Drawn().Count(), 2u);
  EXPECT_EQ(Drawn().Frame(), eng.Time().FrameCount());
  EXPECT_EQ(Drawn().Commands()[0].shownText, "one");
  EXPECT_EQ(Drawn().Commands()[1].texture, picture);

  first->SetEnabled(false);
  eng.Step(1.0 / 60.0);
  ASSERT_EQ(Drawn().Count(), 1u);  // a fresh pass: nothing left from the last frame
  EXPECT_EQ(Drawn().Commands()[0].kind, GuiCommandKind::Texture);
  first->SetEnabled(true);  // enabled again: after the second now
  eng.Step(1.0 / 60.0);
  ASSERT_EQ(Drawn().Count(), 2u);
  EXPECT_EQ(Drawn().Commands()[1].shownText, "one");
  // The first drawer missed the middle one of the three frames.
  EXPECT_EQ(first->passes, 2);
  EXPECT_EQ(second->passes, 3);
}

TEST_F(GuiTest, GreaterDepthsLieBehindAndEachDrawerStartsAtDepthZeroInWhite) {
  GuiStyle style;
  AddDrawer("a", [&] {
    // The lambda runs for the layout and again for the repaint, so this also shows that the depth
    // of 500 left at the end of one event is gone at the start of the next.
    EXPECT_EQ(Gui::Depth(), 0);
    Gui::SetDepth(10);
    Gui::SetColor(Color::Red());
    Gui::Label({}, "front-a", style);
    Gui::SetDepth(500);
    Gui::Label({}, "back", style);
  });
  AddDrawer("b", [&] {
    EXPECT_EQ(Gui::Depth(), 0);
    EXPECT_EQ(Gui::GetColor(), Color::White());
    Gui::SetDepth(10);
    Gui::Label({}, "front-b", style);
  });
  eng.Step(1.0 / 60.0);
  std::string order;
  for (const GuiCommand* c : Drawn().DrawOrder()) order += c->shownText + " ";
  // 500 is drawn first because it lies furthest back. The two labels at depth 10 tie and keep the
  // order of their calls, so a's comes before b's.
  EXPECT_EQ(order, "back front-a front-b ");
  EXPECT_EQ(Drawn().FindLabel("front-a")->color, Color::Red());
}

TEST_F(GuiTest, TextIsMeasuredAsTheRetainedUiMeasuresItWithTheStylesPadding) {
  GuiStyle style;
  style.fontSize = 40;
  style.padding = {3, 5, 7, 9};
  const TextMeasurer& m = UiSystem::Of(eng).Measurer();
  const Vec2 one = style.CalcSize(GuiContent("Hello world"), m);
  // The padding is given as left, right, top, bottom: 3 + 5 adds 8 to the width and 7 + 9 adds 16
  // to the height.
  EXPECT_FLOAT_EQ(one.x, MeasureLine(m, "Hello world", "", 40.f) + 8.f);
  EXPECT_FLOAT_EQ(one.y, m.LineHeight("", 40.f) + 16.f);
  // Lines end at line breaks only; the widest counts.
  const Vec2 two = style.CalcSize(GuiContent("ab\nabcd"), m);
  EXPECT_FLOAT_EQ(two.x, MeasureLine(m, "abcd", "", 40.f) + 8.f);
  // The line height counts once per line, the padding once for the whole text.
  EXPECT_FLOAT_EQ(two.y, 2.f * m.LineHeight("", 40.f) + 16.f);
  // Without a size of its own a style uses the default one.
  GuiStyle plain;
  EXPECT_FLOAT_EQ(plain.CalcSize(GuiContent("x"), m).y, m.LineHeight("", 14.f));
}

TEST_F(GuiTest, RichTextTagsTakeNoWidthAndOtherAngleBracketsStay) {
  EXPECT_EQ(StripRichText("<b>bold</b> <color=#ff0000>red</color> <size=20>big</size> <i>it</i>"),
            "bold red big it");
  // A tag is removed only if it is known and complete: <color=> has no value, so it stays as text.
  EXPECT_EQ(StripRichText("a < b > c <unknown>x</unknown> <color=>"), "a < b > c <unknown>x</unknown> <color=>");
  GuiStyle rich;
  rich.richText = true;
  GuiStyle plain;
  const TextMeasurer& m = UiSystem::Of(eng).Measurer();
  EXPECT_FLOAT_EQ(rich.CalcSize(GuiContent("<b>ab</b>"), m).x, plain.CalcSize(GuiContent("ab"), m).x);
  // Without richText the tags are ordinary characters and take up width.
  EXPECT_GT(plain.CalcSize(GuiContent("<b>ab</b>"), m).x, plain.CalcSize(GuiContent("ab"), m).x);
}

TEST_F(GuiTest, CallsOutsideAPassAreRefusedAndAFaultyDrawerStopsOnlyItself) {
  GuiStyle style;
  // No Step is running here, so there is no pass to draw into.
  EXPECT_THROW(Gui::Label({}, "x", style), EngineError);
  EXPECT_THROW(Gui::SetDepth(1), EngineError);
  ScopedLogCapture log;
  AddDrawer("faulty", [] { throw std::runtime_error("broken overlay"); });
  AddDrawer("fine", [&] { Gui::Label({}, "still drawn", style); });
  // The exception from the first drawer is caught and logged within the frame, so Step returns
  // normally and the second drawer still gets its turn.
  eng.Step(1.0 / 60.0);
  EXPECT_NE(Drawn().FindLabel("still drawn"), nullptr);
  EXPECT_TRUE(log.sink().Contains(LogLevel::Error, "broken overlay"));
}

// --- Controls, events and layout ---

TEST_F(GuiTest, AButtonAnswersTheReleaseOfAPressItTookInsideIt) {
  GuiStyle style;
  int clicks = 0;
  AddDrawer("buttons", [&] {
    if (Gui::Button({10, 10, 100, 40}, "ok", style)) ++clicks;
  });
  GuiSystem& gui = GuiSystem::Of(eng);
  struct Case {
    Vec2 down, up;
    int clicks;
  };
  // The button covers x from 10 up to but not including 110, and y from 10 to 50. So a press at
  // (109.9, 49.9) counts and one at x = 110 does not. Press and release must both fall inside:
  // dragging out or dragging in gives no click.
  for (const Case& c : {Case{{20, 20}, {30, 30}, 1}, Case{{20, 20}, {300, 30}, 0}, Case{{300, 30}, {20, 20}, 0},
                        Case{{109.9f, 49.9f}, {10, 10}, 1}, Case{{110, 20}, {20, 20}, 0}}) {
    // The drawer runs for several events in a frame, so the counter also shows that one click is
    // reported once and not once per event.
    clicks = 0;
    gui.QueueEvent(GuiEvent::MouseDown(c.down));
    gui.QueueEvent(GuiEvent::MouseUp(c.up));
    eng.Step(1.0 / 60.0);
    EXPECT_EQ(clicks, c.clicks) << "down " << c.down.x << ", up " << c.up.x;
  }
}

TEST_F(GuiTest, ATextFieldEditsWhileFocusedAndAPressElsewhereTakesTheFocusAway) {
  GuiStyle style;
  std::string text = "h\xC3\xA9";  // "hé": the cursor steps over whole characters
  AddDrawer("field", [&] {
    Gui::SetNextControlName("name");
    Gui::TextField({0, 0, 200, 30}, text, style, U'*');
  });
  GuiSystem& gui = GuiSystem::Of(eng);
  // Queues the events in order and runs one frame, in which the field sees them one after another.
  auto send = [&](std::initializer_list<GuiEvent> events) {
    for (const GuiEvent& e : events) gui.QueueEvent(e);
    eng.Step(1.0 / 60.0);
  };
  send({GuiEvent::Char(U'x')});
  EXPECT_EQ(text, "h\xC3\xA9") << "no focus, no typing";
  send({GuiEvent::MouseDown({5, 5}), GuiEvent::MouseUp({5, 5})});
  // The cursor starts at the end of the text. Backspace removes both bytes of the é, leaving "h",
  // and typing gives "he". Home and '>' make ">he". End, Left and Delete take the 'e' away again,
  // which leaves ">h". The line break is not taken into the field.
  send({GuiEvent::Key(KeyCode::Backspace), GuiEvent::Char(U'e'), GuiEvent::Key(KeyCode::Home), GuiEvent::Char(U'>'),
        GuiEvent::Key(KeyCode::End), GuiEvent::Key(KeyCode::LeftArrow), GuiEvent::Key(KeyCode::Delete),
        GuiEvent::Char(U'\n')});
  EXPECT_EQ(text, ">h");
  const GuiCommand* field = nullptr;
  // Keeps the last command of the pass, which is the field's.
  for (const GuiCommand& c : Drawn().Commands()) field = &c;
  ASSERT_NE(field, nullptr);
  // The mask changes only what is shown, one '*' for each character. The edited string keeps its
  // real text.
  EXPECT_EQ(field->shownText, "**") << "masked";
  EXPECT_EQ(field->caret, 2);
  // The press alone moves the focus away; no release is needed. The character is sent a frame
  // later, when no field has the focus.
  send({GuiEvent::MouseDown({500, 500})});
  send({GuiEvent::Char(U'z')});
  EXPECT_EQ(text, ">h");
}

TEST_F(GuiTest, ARowGivesTheFixedButtonItsSizeAndTheRestToTheStretchingOne) {
  GuiStyle style;
  style.margin = GuiOffset::All(4);
  GuiRect title, close, first, second, space;
  AddDrawer("panel", [&] {
    Gui::BeginGroup({100, 50, 600, 800});
    GuiLayout::BeginArea({0, 0, 600, 800});
    GuiLayout::BeginHorizontal();
    GuiLayout::Button("title", style, GuiLayoutOptions::Height(40));
    // GetLastRect speaks of the control just placed, so it has to be read before the next one. The
    // lambda runs for each event, and the values left after the frame come from the last, the
    // repaint.
    title = GuiLayout::GetLastRect();
    GuiLayout::Button("x", style, GuiLayoutOptions::Size(40, 40));
    close = GuiLayout::GetLastRect();
    GuiLayout::EndHorizontal();
    GuiLayout::Button("first", style, GuiLayoutOptions::Height(40));
    first = GuiLayout::GetLastRect();
    GuiLayout::Button("second", style, GuiLayoutOptions::Height(40));
    second = GuiLayout::GetLastRect();
    GuiLayout::EndArea();
    Gui::EndGroup();
  });
  eng.Step(1.0 / 60.0);
  // The fixed button is placed from the right: 600 - 4 - 40 = 556. The other one runs from 4 to
  // 552, since the two margins of 4 between them count once, and so is 548 wide.
  EXPECT_EQ(close, (GuiRect{556, 4, 40, 40}));
  EXPECT_EQ(title, (GuiRect{4, 4, 548, 40}));
  // Below the row and its buttons' bottom margin, each after the larger of two meeting margins.
  EXPECT_EQ(first, (GuiRect{4, 52, 592, 40}));
  EXPECT_EQ(second, (GuiRect{4, 96, 592, 40}));
  // Recorded on the screen: the group's corner added.
  const GuiCommand* recorded = Drawn().FindLabel("second");
  ASSERT_NE(recorded, nullptr);
  // GetLastRect answered in the area's own coordinates, (4, 96); the group at (100, 50) moves that
  // to (104, 146).
  EXPECT_EQ(recorded->rect, (GuiRect{104, 146, 592, 40}));
}

TEST_F(GuiTest, AScrollViewClampsItsScrollClipsItsContentAndFollowsTheWheel) {
  GuiStyle style;
  Vec2 scroll{0.f, 5000.f};
  AddDrawer("view", [&] {
    Gui::SetMatrix(glm::scale(Mat4(1.f), Vec3(2.f, 2.f, 1.f)));
    // The caller holds the scroll position and must store what comes back, since that is how
    // clamping and wheel movement reach the next event. Content 300 high in a view of 100 can
    // scroll by 200 at most, so 5000 becomes 200.
    scroll = Gui::BeginScrollView({10, 10, 100, 100}, scroll, {0, 0, 80, 300});
    Gui::Label({0, 0, 80, 300}, "content", style);
    Gui::EndScrollView();
  });
  eng.Step(1.0 / 60.0);
  EXPECT_EQ(scroll, Vec2(0.f, 200.f)) << "the content's end at the view's bottom";
  const GuiCommand* content = Drawn().FindLabel("content");
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->clipped);
  EXPECT_EQ(content->clip, (GuiRect{20, 20, 2 * (100 - Gui::kScrollBarSize), 200}));
  // Position and scroll are both doubled by the matrix: (10 - 200) * 2 = -380, which is 20 - 400.
  EXPECT_EQ(content->rect.y, 20.f - 400.f);
  EXPECT_FLOAT_EQ(content->scale, 2.f);
  GuiSystem::Of(eng).QueueEvent(GuiEvent::Wheel({50, 50}, {0, -1}));
  eng.Step(1.0 / 60.0);
  // One wheel notch moves the content by 40 units, here back from 200 to 160.
  EXPECT_EQ(scroll, Vec2(0.f, 160.f));
  GuiSystem::Of(eng).QueueEvent(GuiEvent::Wheel({500, 500}, {0, -1}));
  eng.Step(1.0 / 60.0);
  EXPECT_EQ(scroll, Vec2(0.f, 160.f)) << "the wheel outside the view";
}

TEST_F(GuiTest, ADrawerWhoseCallsChangeAfterTheLayoutGetsEmptyRectanglesNotACrash) {
  GuiStyle style;
  bool extra = false;
  GuiRect last{1, 1, 1, 1};
  AddDrawer("changing", [&] {
    const bool layout = GuiEvent::Current()->type == GuiEventType::Layout;
    GuiLayout::BeginArea({0, 0, 100, 100});
    // The extra row is opened in the repaint but was not there during the layout, so the two
    // events disagree about which controls exist.
    if (extra && !layout) GuiLayout::BeginHorizontal();
    GuiLayout::Label("a", style);
    last = GuiLayout::GetLastRect();
    if (extra && !layout) GuiLayout::EndHorizontal();
    GuiLayout::EndArea();
  });
  eng.Step(1.0 / 60.0);
  EXPECT_GT(last.width, 0.f);
  extra = true;
  eng.Step(1.0 / 60.0);
  // There is no computed place for a control the layout did not see in this position, so its
  // rectangle is empty.
  EXPECT_EQ(last, GuiRect{});
}

TEST(GuiImageTest, APictureDecodesOnceToItsOwnSizeAndBrokenTextGivesNone) {
  // Six pixels of four bytes for a 3 by 2 picture. Some have little or no alpha but still carry
  // colour, which must survive the round trip unchanged.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255, 1, 2, 3, 4, 5, 6, 7, 8};
  const std::string png = EncodePng(3, 2, rgba);
  const TextureRef texture = LoadBase64PngTexture("picture", digest::Base64Encode(png));
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 3);
  EXPECT_EQ(texture->height, 2);
  const PngImage* pixels = TexturePixels(texture.get());
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->rgba, rgba);
  // A texture made from a name alone has no pixels to give.
  EXPECT_EQ(TexturePixels(MakeTexture("named only").get()), nullptr);
  // The three fail at different stages: the base64 text, the PNG header, and picture data cut off
  // halfway.
  for (const std::string& broken : {std::string("not base64!"), digest::Base64Encode("not a png"),
                                    digest::Base64Encode(png.substr(0, png.size() / 2))})
    EXPECT_EQ(LoadBase64PngTexture("broken", broken), nullptr);
  EXPECT_TRUE(digest::ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(digest::ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(digest::ConstantTimeEquals("abc", "ab"));
  EXPECT_NE(digest::RandomBytes(16), digest::RandomBytes(16));
  // One iteration with a fixed password and salt gives the same 32 bytes on each run, written as
  // 64 hex digits.
  EXPECT_EQ(digest::Hex(digest::Pbkdf2Sha256("password", "salt", 1)),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
}

}  // namespace
