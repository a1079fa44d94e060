// The console's drawing: the window (title bar, message view, input line, buttons) or the
// preset panel, each in a fixed design size scaled uniformly to fit the screen and centred.
// Every surface is the white square tinted with a colour of the palette.
#include <algorithm>

#include "console/console_gui.h"
#include "console/console_images.h"
#include "console/console_texts.h"
#include "engine/device/device.h"
#include "engine/gui/gui_image.h"

namespace Korvane {
namespace {

using engine::Color;
using engine::Gui;
using engine::GuiLayout;
using engine::GuiLayoutOptions;
using engine::GuiRect;
using engine::GuiStyle;
using engine::TextureRef;

std::string_view ImageOf(ConsoleBase::TextureNames name) {
  switch (name) {
    case ConsoleBase::TextureNames::Square: return ConsoleImages::Square;
    case ConsoleBase::TextureNames::Square2: return ConsoleImages::Square2;
    case ConsoleBase::TextureNames::Close: return ConsoleImages::Close;
    case ConsoleBase::TextureNames::Bin: return ConsoleImages::Bin;
  }
  // Reached only by a value outside the enumerators; the caller then gets an empty view.
  return {};
}

// The platforms where the message view is a label (a text area would raise the keyboard).
bool IsPhone() {
  const std::string& platform = engine::Device::Facts().platform;
  return platform == "Android" || platform == "iOS" || platform == "IPhonePlayer";
}

// A pressed button looks like an idle one; hover and focus switch to the second square. The styles
// hold no tint of their own: BackgroundTint supplies it at draw time, which lets one style serve
// buttons of different colours.
void SetStates(GuiStyle& style, const TextureRef& square, const TextureRef& square2) {
  style.normal.background = style.active.background = square;
  style.hover.background = style.focused.background = square2;
  style.normal.textColor = style.hover.textColor = style.active.textColor = style.focused.textColor = Color::White();
}

}  // namespace

engine::Mat4 ConsoleBase::CalculateMatrix4X4(float designWidth, float designHeight, engine::Vec2 screen) {
  const float w = screen.x, h = screen.y;
  // The margin is the total for both sides of an axis: a tenth of the screen, but at least 100
  // pixels, which applies below 1000.
  const float marginX = std::max(0.1f * w, 100.f), marginY = std::max(0.1f * h, 100.f);
  // The tighter axis decides. A 600 by 500 design on a 1920 by 1080 screen has margins 192 and
  // 108, so the choice is between 2.88 and 1.944, and 1.944 wins.
  const float s = std::min((w - marginX) / designWidth, (h - marginY) / designHeight);
  engine::Mat4 m(1.f);
  m[0][0] = s;
  m[1][1] = s;
  // Column 3 is the translation, set so that the middle of the scaled design meets the middle of
  // the screen. In the same example the offsets are 376.8 and 54.
  m[3][0] = w * 0.5f - s * designWidth * 0.5f;
  m[3][1] = h * 0.5f - s * designHeight * 0.5f;
  return m;
}

engine::Mat4 ConsoleBase::CalculateMatrix4X4(float designWidth, float designHeight) {
  return CalculateMatrix4X4(designWidth, designHeight, engine::GuiSystem::ScreenSize());
}

// True only while the event being handled is the key press itself; with no current event it is
// false.
bool ConsoleBase::GetKeyDown(engine::KeyCode keyCode) {
  const engine::GuiEvent* e = engine::GuiEvent::Current();
  return e && e->type == engine::GuiEventType::KeyDown && e->keyCode == keyCode;
}

engine::TextureRef ConsoleBase::GetTex(TextureNames name) {
  const auto index = static_cast<size_t>(name);
  if (index >= _textures.size()) return nullptr;
  // Created on first use and kept in its slot. A null result is not remembered, so the next call
  // tries the load again.
  if (!_textures[index]) _textures[index] = engine::LoadBase64PngTexture("console_" + std::to_string(index), ImageOf(name));
  return _textures[index];
}

engine::TextureRef ConsoleBase::Logo() {
  if (!_logoRead) {
    // Set before the load, so the logo is tried once only; if that gives no texture, the window
    // shows the title text from then on.
    _logoRead = true;
    const std::string_view text = LogoBase64();
    if (!text.empty()) _logo = engine::LoadBase64PngTexture("console_logo", text);
  }
  return _logo;
}

// Must run before either drawing method: the GetTex calls here fill the Square slot, which both of
// them read directly from _textures. OnGui keeps that order.
void ConsoleBase::BuildStyles() {
  if (_stylesBuilt) return;
  _stylesBuilt = true;
  const TextureRef square = GetTex(TextureNames::Square), square2 = GetTex(TextureNames::Square2);
  // The message text: no background, no spacing, rich text.
  _consoleTxtStyle = GuiStyle{};
  _consoleTxtStyle.fontSize = 28;
  _consoleTxtStyle.richText = true;
  _consoleTxtStyle.normal.textColor = _consoleTxtStyle.focused.textColor = Color::White();
  // The skin's text field: a little inner spacing.
  _inputFieldStyle = GuiStyle{};
  _inputFieldStyle.padding = {6, 6, 3, 3};
  _inputFieldStyle.fontSize = 30;
  _inputFieldStyle.alignment = engine::GuiAnchor::MiddleLeft;
  SetStates(_inputFieldStyle, square, square2);
  // The skin's button: centred, spaced from its neighbours.
  _buttonStyle = GuiStyle{};
  _buttonStyle.padding = {6, 6, 3, 3};
  _buttonStyle.margin = engine::GuiOffset::All(4);
  _buttonStyle.alignment = engine::GuiAnchor::MiddleCenter;
  SetStates(_buttonStyle, square, square2);
  // Copied after SetStates, so it takes over the padding, margin and backgrounds; only the
  // alignment and font size differ.
  _leftButtonStyle = _buttonStyle;
  _leftButtonStyle.alignment = engine::GuiAnchor::MiddleLeft;
  _leftButtonStyle.fontSize = 32;
  _labelCenterStyle = GuiStyle{};
  _labelCenterStyle.alignment = engine::GuiAnchor::MiddleCenter;
  _labelCenterStyle.normal.textColor = Color::White();
}

void ConsoleBase::DrawSquareBg(const GuiRect& rect, const Color& color, const TextureRef& square) {
  // The colour is shared by later drawing calls, so it is put back or they would be tinted too.
  const Color previous = Gui::GetColor();
  Gui::SetColor(color);
  Gui::DrawTexture(rect, square);
  Gui::SetColor(previous);
}

namespace {

// The background tint of the calls in its scope, the previous one back at its end.
class BackgroundTint {
 public:
  explicit BackgroundTint(const Color& color) : previous_(Gui::BackgroundColor()) { Gui::SetBackgroundColor(color); }
  ~BackgroundTint() { Gui::SetBackgroundColor(previous_); }
  // A copy would restore the background a second time, at the end of its own scope.
  BackgroundTint(const BackgroundTint&) = delete;
  BackgroundTint& operator=(const BackgroundTint&) = delete;

 private:
  Color previous_;
};

}  // namespace

bool ConsoleBase::DrawButton(const GuiRect& rect, const TextureRef& tex, const Color& color) {
  // The tint needs a name: an unnamed temporary would be destroyed at the end of this statement,
  // before the button is drawn.
  const BackgroundTint tint(color);
  return Gui::Button(rect, tex, _buttonStyle);
}

bool ConsoleBase::DrawButton(const GuiRect& rect, std::string_view title, const Color& color) {
  const BackgroundTint tint(color);
  return Gui::Button(rect, title, _buttonStyle);
}

bool ConsoleBase::DrawButton(std::string_view title, const Color& color, const GuiStyle* style,
                             const GuiLayoutOptions& options) {
  const BackgroundTint tint(color);
  // A null style means the common button style.
  return GuiLayout::Button(title, style ? *style : _buttonStyle, options);
}

bool ConsoleBase::DrawButton(const TextureRef& tex, const Color& color, const GuiStyle* style,
                             const GuiLayoutOptions& options) {
  const BackgroundTint tint(color);
  return GuiLayout::Button(tex, style ? *style : _buttonStyle, options);
}

void ConsoleBase::OnGui() {
  if (!IsOn) return;
  BuildStyles();
  if (!FastOptionIsOn) DrawConsoleWindow();
  // The presets button may have opened the panel in this very pass: it draws at once.
  if (FastOptionIsOn) DrawFastOptionPanel();
}

void ConsoleBase::DrawConsoleWindow() {
  const engine::Mat4 previousMatrix = Gui::Matrix();
  Gui::SetMatrix(CalculateMatrix4X4(_consoleWidth, _consoleHeight));
  const TextureRef& square = _textures[static_cast<size_t>(TextureNames::Square)];

  DrawSquareBg({0.f, 0.f, _consoleWidth, _consoleHeight}, COLOR_BG_BOTTOM, square);
  DrawSquareBg({0.f, 0.f, _consoleWidth, 50.f}, COLOR_BG, square);
  const GuiRect logoRect{5.f, 5.f, 590.f, 40.f};
  if (const TextureRef logo = Logo())
    Gui::DrawTexture(logoRect, logo, engine::GuiScaleMode::ScaleToFit);
  else
    Gui::Label(logoRect, ConsoleTexts::Title, _labelCenterStyle);
  // The logo area runs from 5 to 595 and lies under both title bar buttons, so they are drawn
  // after it. A click does not cut the pass short; the rest of the window is still drawn and every
  // Begin meets its End.
  if (DrawButton(GuiRect{555.f, 5.f, 40.f, 40.f}, GetTex(TextureNames::Close), COLOR_BG)) Close();
  if (DrawButton(GuiRect{5.f, 5.f, 80.f, 40.f}, ConsoleTexts::ClearCaption, COLOR_BTN)) ClearConsoleMessages();

  // The message view, between the title bar and the input line.
  DrawSquareBg({4.f, 54.f, 592.f, 362.f}, CONSOLE_COLOR_BG, square);
  Gui::BeginClip({8.f, 54.f, 584.f, 362.f});
  // Coordinates are relative to the clip from here, hence the zero origin.
  GuiLayout::BeginArea({0.f, 0.f, 584.f, 362.f});
  _scroll = GuiLayout::BeginScrollView(_scroll, false, true);
  // The text is measured when it changes, not every pass.
  if (_sbMeasuredSerial != _sbSerial) {
    _sbSize = _consoleTxtStyle.CalcSize(std::string_view(_sb));
    _sbMeasuredSerial = _sbSerial;
  }
  // Reserves the text's place in the layout. It has to stay the last layout item before
  // GetLastRect below, which reads the text height from it.
  const GuiRect textRect = GuiLayout::GetRect(_sbSize, _consoleTxtStyle);
  if (IsPhone())
    Gui::Label(textRect, _sb, _consoleTxtStyle);
  else
    Gui::TextArea(textRect, std::string_view(_sb), _consoleTxtStyle);
  const engine::GuiEvent* event = engine::GuiEvent::Current();
  // The flag waits for a repaint and is cleared only there.
  if (_triggerMessageChanged && event && event->type == engine::GuiEventType::Repaint) {
    // Scrolls to the end: text 1000 high in the 362 view gives 638, and text that fits gives 0.
    // BeginScrollView has already run, so the new position takes effect in the next pass.
    _scroll = {0.f, std::max(0.f, GuiLayout::GetLastRect().height - 362.f)};
    _triggerMessageChanged = false;
  }
  GuiLayout::EndScrollView();
  GuiLayout::EndArea();
  Gui::EndClip();

  // The keys, before the field of this pass is drawn.
  if (event) {
    // The keys act only while the input field has the focus, recognised by the name given to it
    // further down; both places must use the same constant.
    const bool inInput = Gui::GetNameOfFocusedControl() == CONTROL_NAME_INPUT;
    if (inInput && (GetKeyDown(engine::KeyCode::Return) || GetKeyDown(engine::KeyCode::KeypadEnter)))
      MessageInput(_inputTxt);
    else if (inInput && GetKeyDown(engine::KeyCode::UpArrow))
      PreviewLastHistory();
    else if (inInput && GetKeyDown(engine::KeyCode::DownArrow))
      PreviewNextHistory();
  }

  if (DrawButton(GuiRect{356.f, 460.f, 240.f, 36.f}, ConsoleTexts::SendCaption, COLOR_BTN_SPECIAL)) MessageInput(_inputTxt);
  // What the send button (240) and three gaps of 2 leave is split in three, about 115.33 each. The
  // buttons start at 4, 121.33 and 238.67; the last ends at 354, one gap before the send button at
  // 356.
  constexpr float third = (592.f - 240.f - 6.f) / 3.f;
  if (DrawButton(GuiRect{4.f, 460.f, third, 36.f}, ConsoleTexts::NextCaption, COLOR_BG)) PreviewNextHistory();
  if (DrawButton(GuiRect{4.f + third + 2.f, 460.f, third, 36.f}, ConsoleTexts::PreviousCaption, COLOR_BG))
    PreviewLastHistory();
  if (DrawButton(GuiRect{4.f + 2.f * (third + 2.f), 460.f, third, 36.f}, ConsoleTexts::PresetsCaption, COLOR_BG))
    OpenFastOption();

  {
    const BackgroundTint tint(CONSOLE_COLOR_BG);
    // The name goes to the next control drawn, so nothing may come between this call and the text
    // field.
    Gui::SetNextControlName(CONTROL_NAME_INPUT);
    // Typing is masked until IsPass is set; 0 shows the text as it is.
    Gui::TextField({4.f, 420.f, 592.f, 36.f}, _inputTxt, _inputFieldStyle, IsPass ? 0 : ConsoleTexts::MaskCharacter);
  }
  // Handled after the field is drawn, so the cursor moves within the text now shown; clearing the
  // flag makes it happen once per request.
  if (_triggerMoveCursorLineEnd) {
    _triggerMoveCursorLineEnd = false;
    Gui::MoveTextCursorToLineEnd();
  }
  Gui::SetMatrix(previousMatrix);
}

void ConsoleBase::DrawFastOptionPanel() {
  const engine::Mat4 previousMatrix = Gui::Matrix();
  Gui::SetMatrix(CalculateMatrix4X4(_fastInputWidth, _fastInputHeight));
  const TextureRef& square = _textures[static_cast<size_t>(TextureNames::Square)];
  DrawSquareBg({0.f, 0.f, _fastInputWidth, _fastInputHeight}, COLOR_BG_BOTTOM, square);
  Gui::BeginGroup({0.f, 0.f, _fastInputWidth, _fastInputHeight});
  GuiLayout::BeginArea({0.f, 0.f, _fastInputWidth, _fastInputHeight});
  GuiLayout::BeginHorizontal();
  // Serves as the panel's title: it is drawn as a button to match the rows, and its click is
  // ignored.
  DrawButton(ConsoleTexts::PresetsTitle, COLOR_BG, &_leftButtonStyle, GuiLayoutOptions::Height(40.f));
  if (DrawButton(GetTex(TextureNames::Close), COLOR_BTN_RED, &_buttonStyle, GuiLayoutOptions::Size(40.f, 40.f)))
    CloseFastOption();
  GuiLayout::EndHorizontal();
  _fastOptionScroll = GuiLayout::BeginScrollView(_fastOptionScroll);
  for (const std::string& option : FastOptions()) {
    if (DrawButton(option, COLOR_BTN, &_leftButtonStyle, GuiLayoutOptions::Height(40.f))) {
      // Choosing a preset only fills the input field; it runs when the line is sent. The loop goes
      // on after a click, so the remaining rows are still laid out in this pass.
      _inputTxt = option;
      CloseFastOption();
    }
  }
  // Leaves two row heights of empty room below the last preset.
  GuiLayout::Space(80.f);
  GuiLayout::EndScrollView();
  GuiLayout::EndArea();
  Gui::EndGroup();
  Gui::SetMatrix(previousMatrix);
}

}  // namespace Korvane
