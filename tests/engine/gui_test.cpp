// Immediate-mode drawing: one pass per frame over the enabled drawers, what the recorder keeps,
// depth order, text measured as the retained UI measures it, rich text, and calls outside a
// pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/io/log.h"
#include "engine/ui/text_measure.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

class Drawer : public GuiBehaviour {
 public:
  std::function<void()> draw;
  int passes = 0;

 protected:
  void OnGui() override {
    // Every event runs the drawer; a frame without input has a layout and a repaint.
    if (GuiEvent::Current()->type == GuiEventType::Repaint) ++passes;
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
  EXPECT_EQ(first->passes, 2);
  EXPECT_EQ(second->passes, 3);
}

TEST_F(GuiTest, GreaterDepthsLieBehindAndEachDrawerStartsAtDepthZeroInWhite) {
  GuiStyle style;
  AddDrawer("a", [&] {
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
  EXPECT_EQ(order, "back front-a front-b ");
  EXPECT_EQ(Drawn().FindLabel("front-a")->color, Color::Red());
}

TEST_F(GuiTest, TextIsMeasuredAsTheRetainedUiMeasuresItWithTheStylesPadding) {
  GuiStyle style;
  style.fontSize = 40;
  style.padding = {3, 5, 7, 9};
  const TextMeasurer& m = UiSystem::Of(eng).Measurer();
  const Vec2 one = style.CalcSize(GuiContent("Hello world"), m);
  EXPECT_FLOAT_EQ(one.x, MeasureLine(m, "Hello world", "", 40.f) + 8.f);
  EXPECT_FLOAT_EQ(one.y, m.LineHeight("", 40.f) + 16.f);
  // Lines end at line breaks only; the widest counts.
  const Vec2 two = style.CalcSize(GuiContent("ab\nabcd"), m);
  EXPECT_FLOAT_EQ(two.x, MeasureLine(m, "abcd", "", 40.f) + 8.f);
  EXPECT_FLOAT_EQ(two.y, 2.f * m.LineHeight("", 40.f) + 16.f);
  // Without a size of its own a style uses the default one.
  GuiStyle plain;
  EXPECT_FLOAT_EQ(plain.CalcSize(GuiContent("x"), m).y, m.LineHeight("", 14.f));
}

TEST_F(GuiTest, RichTextTagsTakeNoWidthAndOtherAngleBracketsStay) {
  EXPECT_EQ(StripRichText("<b>bold</b> <color=#ff0000>red</color> <size=20>big</size> <i>it</i>"),
            "bold red big it");
  EXPECT_EQ(StripRichText("a < b > c <unknown>x</unknown> <color=>"), "a < b > c <unknown>x</unknown> <color=>");
  GuiStyle rich;
  rich.richText = true;
  GuiStyle plain;
  const TextMeasurer& m = UiSystem::Of(eng).Measurer();
  EXPECT_FLOAT_EQ(rich.CalcSize(GuiContent("<b>ab</b>"), m).x, plain.CalcSize(GuiContent("ab"), m).x);
  EXPECT_GT(plain.CalcSize(GuiContent("<b>ab</b>"), m).x, plain.CalcSize(GuiContent("ab"), m).x);
}

TEST_F(GuiTest, CallsOutsideAPassAreRefusedAndAFaultyDrawerStopsOnlyItself) {
  GuiStyle style;
  EXPECT_THROW(Gui::Label({}, "x", style), EngineError);
  EXPECT_THROW(Gui::SetDepth(1), EngineError);
  ScopedLogCapture log;
  AddDrawer("faulty", [] { throw std::runtime_error("broken overlay"); });
  AddDrawer("fine", [&] { Gui::Label({}, "still drawn", style); });
  eng.Step(1.0 / 60.0);
  EXPECT_NE(Drawn().FindLabel("still drawn"), nullptr);
  EXPECT_TRUE(log.sink().Contains(LogLevel::Error, "broken overlay"));
}

}  // namespace
