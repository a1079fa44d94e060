// The console's drawing through the GUI recorder: the fitted transform at two screen shapes,
// the keys and the focus of the input line, the mask, the presets, the title and the message
// view's scroll to the end.
#include <gtest/gtest.h>

#include "console/console_texts.h"
#include "engine/device/device.h"
#include "tests/console/console_support.h"

namespace {

using namespace console_test;
using engine::GuiCommand;
using engine::GuiCommandKind;
using engine::GuiEvent;
using engine::GuiRect;
using engine::KeyCode;
using Korvane::ConsoleBase;
namespace T = Korvane::ConsoleTexts;

// Plays the user through queued GUI events and reads back what was drawn. Send only queues; Frame
// steps the engine once, which handles the events and draws. A test that changes the console
// directly needs another Frame before it looks at the drawing.
class ConsoleDrawTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The size comes before Instance(), because the console computes its tap areas when it is
    // created.
    Screen(1080, 1920);
    console = TestConsole::Instance();
  }
  void TearDown() override {
    // The device facts are shared by the whole process, so a size left behind would reach later
    // tests.
    engine::Device::ResetToHost();
    ConsoleTest::TearDown();
  }
  static void Screen(int w, int h) {
    // Starts from the current facts, so that just the size changes.
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.screenWidth = w;
    facts.screenHeight = h;
    engine::Device::Set(facts);
  }
  const engine::GuiRecorder& Drawn() { return engine::GuiSystem::Of(eng).Recorder(); }
  void Frame() { eng.Step(1.0 / 60.0); }
  void Send(const GuiEvent& e) { engine::GuiSystem::Of(eng).QueueEvent(e); }
  void Click(engine::Vec2 at) {
    // Press and release are handled within one frame, at the same point.
    Send(GuiEvent::MouseDown(at));
    Send(GuiEvent::MouseUp(at));
    Frame();
  }
  void Type(std::string_view text) {
    // Sends one event per byte, so the text has to be ASCII; a character of several UTF-8 bytes
    // would arrive as several wrong ones.
    for (char c : text) Send(GuiEvent::Char(static_cast<char32_t>(c)));
    Frame();
  }
  void Key(KeyCode key) {
    Send(GuiEvent::Key(key));
    Frame();
  }
  // The first drawn command of this kind and tint.
  const GuiCommand* Find(GuiCommandKind kind, const engine::Color& tint) {
    // Labels are matched by their background tint, other kinds by their colour. The first match
    // wins, and null means that nothing of the kind was drawn.
    for (const GuiCommand& c : Drawn().Commands())
      if (c.kind == kind && (kind == GuiCommandKind::Label ? c.backgroundTint : c.color) == tint) return &c;
    return nullptr;
  }
  static engine::Vec2 Center(const GuiRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  // The input line: the label drawn on the input field's tint.
  const GuiCommand* InputField() { return Find(GuiCommandKind::Label, ConsoleBase::CONSOLE_COLOR_BG); }

  TestConsole* console = nullptr;
};

void ExpectRect(const GuiRect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

TEST_F(ConsoleDrawTest, TheWindowAndThePanelAreScaledUniformlyAndCentred) {
  struct Case {
    int w, h;
    float windowScale, windowX, windowY;
    float panelScale, panelX, panelY;
  };
  // On the tall screen the width decides: 972 / 600 = 1.62, where 972 is 90% of 1080, and the
  // margin is (1080 - 972) / 2 = 54. On the wide one the height decides: 380 of 480 pixels, so 380
  // / 500 = 0.76 for the window and 380 / 800 = 0.475 for the panel, both at y = 50. Centring the
  // panel gives x = (800 - 285) / 2 = 257.5.
  for (const Case& c : {Case{1080, 1920, 1.62f, 54.f, 555.f, 1.62f, 54.f, 312.f},
                        Case{800, 480, 0.76f, 172.f, 50.f, 0.475f, 257.5f, 50.f}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    Screen(c.w, c.h);
    console->IsPass = true;
    console->Open();
    Frame();
    const GuiCommand* window = Find(GuiCommandKind::Texture, ConsoleBase::COLOR_BG_BOTTOM);
    ASSERT_NE(window, nullptr);
    ExpectRect(window->rect, c.windowX, c.windowY, 600 * c.windowScale, 500 * c.windowScale);
    EXPECT_NEAR(window->scale, c.windowScale, 1e-4f);
    const GuiCommand* title = Find(GuiCommandKind::Texture, ConsoleBase::COLOR_BG);
    ASSERT_NE(title, nullptr);
    ExpectRect(title->rect, c.windowX, c.windowY, 600 * c.windowScale, 50 * c.windowScale);

    console->OpenFastOption();
    Frame();
    // The panel has the same tint as the window. The search finds the panel because the window is
    // not drawn while the presets show.
    const GuiCommand* panel = Find(GuiCommandKind::Texture, ConsoleBase::COLOR_BG_BOTTOM);
    ASSERT_NE(panel, nullptr);
    ExpectRect(panel->rect, c.panelX, c.panelY, 600 * c.panelScale, 800 * c.panelScale);
    console->Close();
  }
}

TEST_F(ConsoleDrawTest, ReturnSubmitsOnlyWhileTheInputLineHasTheFocus) {
  console->IsPass = true;
  console->Open();
  Frame();
  // Nothing has been clicked yet, and opening the console does not give the input line the focus.
  Type("ab");
  Key(KeyCode::Return);
  EXPECT_TRUE(console->InputText().empty()) << "no focus: nothing typed";
  EXPECT_TRUE(console->InputHistory().empty()) << "no focus: nothing submitted";

  const GuiCommand* field = InputField();
  ASSERT_NE(field, nullptr);
  Click(Center(field->rect));
  Type("hello");
  EXPECT_EQ(console->InputText(), "hello");
  Key(KeyCode::Return);
  EXPECT_EQ(console->InputHistory(), std::vector<std::string>{"hello"});
  EXPECT_TRUE(console->InputText().empty());
  EXPECT_EQ(console->ConsoleMessages.back().Content, "hello");

  // There is no click before this line: submitting with Return leaves the focus where it was.
  Type("x");
  Key(KeyCode::KeypadEnter);
  EXPECT_EQ(console->InputHistory().back(), "x");
  // Up recalls with the cursor at the end: what is typed next follows the recalled line.
  Key(KeyCode::UpArrow);
  EXPECT_EQ(console->InputText(), "x");
  Key(KeyCode::UpArrow);
  EXPECT_EQ(console->InputText(), "hello");
  Type("!");
  EXPECT_EQ(console->InputText(), "hello!");
  // A press elsewhere takes the focus away.
  Click({5.f, 5.f});
  // The click at 5, 5 lies outside the window, whose left edge is at x = 54. Return must now leave
  // the recalled text unsubmitted.
  Key(KeyCode::Return);
  EXPECT_EQ(console->InputText(), "hello!");
}

TEST_F(ConsoleDrawTest, WhileLoggedOutTheInputLineIsMasked) {
  console->Open();
  Frame();
  Click(Center(InputField()->rect));
  Type("pw");
  EXPECT_EQ(console->InputText(), "pw");
  // The typed characters are in the input by now; another frame makes sure that the drawing shows
  // them.
  Frame();
  ASSERT_NE(InputField(), nullptr);
  // One star per character, in the drawing only: InputText keeps "pw", and the same text shows
  // plainly once IsPass is set.
  EXPECT_EQ(InputField()->shownText, "**");
  EXPECT_EQ(Drawn().FindLabel("pw"), nullptr);
  console->IsPass = true;
  Frame();
  EXPECT_EQ(InputField()->shownText, "pw");
}

TEST_F(ConsoleDrawTest, APresetFillsTheInputLineAndShowsTheWindowWithoutSubmitting) {
  console->IsPass = true;
  console->Open();
  Frame();
  // The presets button of the row.
  const GuiCommand* presets = Drawn().FindLabel(T::PresetsCaption);
  ASSERT_NE(presets, nullptr);
  Click(Center(presets->rect));
  ASSERT_TRUE(console->FastOptionIsOn);
  Frame();
  const GuiCommand* second = Drawn().FindLabel("second preset");
  ASSERT_NE(second, nullptr);
  const GuiCommand* first = Drawn().FindLabel("first preset");
  ASSERT_NE(first, nullptr);
  // In GUI coordinates y grows downwards, so the second button starts at or below the first one's
  // bottom edge, with half a pixel allowed for rounding.
  EXPECT_GT(second->rect.y, first->rect.y + first->rect.height - 0.5f) << "one under the other";
  // A preset button is 40 units high, which the panel's scale of 1.62 turns into 64.8 pixels.
  EXPECT_NEAR(first->rect.height, 40.f * 1.62f, 0.01f);
  Click(Center(second->rect));
  EXPECT_FALSE(console->FastOptionIsOn);
  EXPECT_EQ(console->InputText(), "second preset");
  // The empty history shows that choosing a preset leaves the submitting to the user.
  EXPECT_TRUE(console->InputHistory().empty());
  Frame();
  EXPECT_NE(Find(GuiCommandKind::Texture, ConsoleBase::COLOR_BG_BOTTOM), nullptr) << "the window again";
}

TEST_F(ConsoleDrawTest, TheTitleShowsWithoutALogoAndTheLogoKeepsItsShape) {
  console->IsPass = true;
  console->Open();
  Frame();
  EXPECT_NE(Drawn().FindLabel(T::Title), nullptr);
  // A 2 × 1 picture in the 590 × 40 logo place: fitted, not stretched.
  TestConsole::SetInstanceNull();
  // Set on the class before Instance() builds the second console, which is the one that is to show
  // the logo.
  TestConsole::LogoText = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=";
  TestConsole* withLogo = TestConsole::Instance();
  // The first console still exists and is open. Closing it leaves the second as the one that
  // draws, so the missing title label below says something about the logo.
  console->Close();
  withLogo->IsPass = true;
  withLogo->Open();
  Frame();
  const engine::TextureRef logo = withLogo->Logo();
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->width, 2);
  EXPECT_EQ(logo->height, 1);
  EXPECT_EQ(Drawn().FindLabel(T::Title), nullptr);
  bool drawn = false;
  // Scaling to fit keeps the ratio of 2 to 1: in a place of 590 × 40 the height decides, and the
  // picture comes out 80 × 40.
  for (const GuiCommand& c : Drawn().Commands())
    drawn |= c.kind == GuiCommandKind::Texture && c.texture == logo && c.scaleMode == engine::GuiScaleMode::ScaleToFit;
  EXPECT_TRUE(drawn);
  EXPECT_EQ(withLogo->Logo(), logo) << "decoded once";
}

TEST_F(ConsoleDrawTest, AMessageAddedWhileScrolledUpScrollsTheViewToTheEnd) {
  console->IsPass = true;
  // Forty lines are more than the view can show at once, so there is something to scroll.
  for (int i = 0; i < 40; ++i) console->AddNormalMessage("line " + std::to_string(i));
  console->Open();
  auto text = [&]() -> const GuiCommand* {
    for (const GuiCommand& c : Drawn().Commands())
      if (c.kind == GuiCommandKind::Label && c.shownText.find("line 39") != std::string::npos) return &c;
    return nullptr;
  };
  // At the end: the text's bottom (its two empty lines) at the view's bottom, or under the
  // horizontal bar when the widest line needs one. The scroll the repaint sets shows from the
  // next pass on.
  auto expectAtTheEnd = [&] {
    const GuiCommand* t = text();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->clipped);
    // How far the text's bottom lies under the view's bottom: about zero at the end, and large
    // while later lines are still hidden below.
    const float below = t->rect.y + t->rect.height - (t->clip.y + t->clip.height);
    EXPECT_GE(below, -1.f);
    EXPECT_LE(below, engine::Gui::kScrollBarSize * t->scale + 1.f);
  };
  Frame();
  Frame();
  expectAtTheEnd();
  // Scrolled up by the wheel, then a message: back at the end.
  Send(GuiEvent::Wheel(Center(text()->clip), {0.f, -1000.f}));
  Frame();
  // The wheel step is larger than the text can move, so the view stops at the top, where the text
  // and the view start at the same y.
  EXPECT_NEAR(text()->rect.y, text()->clip.y, 1.f) << "scrolled to the top";
  console->AddNormalMessage("line 40");
  Frame();
  Frame();
  expectAtTheEnd();
}

TEST_F(ConsoleDrawTest, TheCloseButtonClosesAndNothingIsDrawnWhileHidden) {
  console->IsPass = true;
  console->Open();
  Frame();
  // The button is recognised by its picture, and the click then goes to the place where it was
  // drawn.
  const engine::TextureRef close = console->GetTex(ConsoleBase::TextureNames::Close);
  const GuiCommand* button = nullptr;
  for (const GuiCommand& c : Drawn().Commands())
    if (c.kind == GuiCommandKind::Label && c.image == close) button = &c;
  ASSERT_NE(button, nullptr);
  Click(Center(button->rect));
  EXPECT_FALSE(console->IsOn);
  // The click was handled in a frame that may still have drawn the window, so the empty drawing is
  // checked one frame later.
  Frame();
  EXPECT_EQ(Drawn().Count(), 0u);
}

}  // namespace
