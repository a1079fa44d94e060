#pragma once
// The on-screen debug console: hidden until a tester taps nine times within 2 s into a top
// corner of the screen, then a password gate, then command lines that the game's subclass
// interprets, with a capped list of coloured messages, a capped history and a panel of preset
// lines. While open it lays a dim overlay canvas over the game's interface that catches its
// touches.
//
// Life of the console (who calls in brackets):
//   Instance (first use)   the object "<T>" made, kept across scene loads; Init computes the
//                          two tap areas once and OnCreate adds the welcome line
//   every frame (update)   while hidden, a press of the primary pointer inside a tap area
//                          counts a tap on real time; then the subclass's OnUpdate
//   ninth tap < 2 s        Open: overlay shown, taps forgotten, OnOpen checks a remembered
//                          attempt (or prompts for a password)
//   a line (the drawing)   MessageInput: the input cleared; logged in, the line enters the
//                          history and is echoed; logged out, it is a password attempt only
//   Close (close button)   overlay hidden; messages, history and the login stay for the run
//
// The gate: every attempt is remembered at once as a salted digest under KEY_CONSOLE_PASSWORD
// (never in the clear); the expected password (a local setting, or the body fetched over
// https) is checked against that digest in constant time. No password, attempt, body or digest
// is ever logged or shown: the console edits the save, and its gate is its only guard. The
// fetch is judged by the parsed address (https, or http to 127.0.0.1; no user info), follows a
// redirect only from https to https on the same host, takes at most 64 KiB and ends after 20 s
// in all or 10 s of silence; every refusal is the connection-failed error.
//
// The drawing of the window and the preset panel is in console_draw.cpp (OnGui).

#include <array>
#include <mutex>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "engine/gui/gui.h"
#include "engine/math/color.h"

namespace Korvane {

enum class ConsoleMessageType : int32_t { Input = 0, Normal = 1, Special = 2, Error = 3 };

struct ConsoleMessage {
  std::string Content;
  ConsoleMessageType Type = ConsoleMessageType::Normal;
  ConsoleMessage(std::string content, ConsoleMessageType type) : Content(std::move(content)), Type(type) {}
};

// Everything of the console but its creation, which ConsoleGUI<T> adds per subclass.
class ConsoleBase : public engine::GuiBehaviour {
 public:
  enum class LoginMode : int32_t { LocalPassword = 0, NetPassword = 1 };
  enum class TextureNames : int32_t { Square = 0, Square2 = 1, Close = 2, Bin = 3 };

  static constexpr float TOUCH_AREA_WIDTH = 100.f;
  static constexpr float TOUCH_AREA_HEIGHT = 100.f;
  static constexpr float CHECK_TIME = 2.0f;
  static constexpr int CLICK_COUNT = 9;
  static constexpr size_t CACHE_INPUT_HISTORY_COUNT = 50;
  static constexpr size_t CACHE_CONSOLE_MESSAGE_COUNT = 1000;
  static constexpr const char* CONTROL_NAME_INPUT = "CONTROL_NAME_INPUT";
  // The stored-settings key of the remembered attempt; the trailing blank is part of it.
  static constexpr const char* KEY_CONSOLE_PASSWORD = "KEY_CONSOLE_PASSWORD ";

  // Design sizes of the window and the preset panel.
  static constexpr float _consoleWidth = 600.f, _consoleHeight = 500.f;
  static constexpr float _fastInputWidth = 600.f, _fastInputHeight = 800.f;

  // The palette.
  static constexpr engine::Color COLOR_GUI_BG{0.f, 0.f, 0.f, 0.6f};
  static constexpr engine::Color COLOR_BG_BOTTOM{0.15f, 0.15f, 0.15f, 1.f};
  static constexpr engine::Color CONSOLE_COLOR_BG{0.f, 0.f, 0.f, 0.3f};
  static constexpr engine::Color COLOR_BG{0.16f, 0.2f, 0.28f, 1.f};
  static constexpr engine::Color COLOR_BTN{0.33f, 0.41f, 0.58f, 1.f};
  static constexpr engine::Color COLOR_BTN_DARK{0.04f, 0.05f, 0.08f, 1.f};
  static constexpr engine::Color COLOR_BTN_SPECIAL{0.16f, 0.74f, 0.38f, 1.f};
  static constexpr engine::Color COLOR_BTN_RED{0.87f, 0.31f, 0.27f, 1.f};

  bool IsOn = false;
  bool FastOptionIsOn = false;
  bool IsPass = false;
  std::vector<ConsoleMessage> ConsoleMessages;
  // Raised for every message added (a command line prints them).
  engine::Event<const ConsoleMessage&> MessageAdded;

  // --- Opening and closing ---
  void Open();
  void Close();
  void AddClick(float clickTime);

  // --- Login ---
  void Connect(const std::string& password);
  void ConnectSuccess(const std::string& password);
  void ConnectFail();
  // The password fetch's limits on the whole exchange and on silence, in seconds (20 and 10;
  // 0 or less restores them). Tests shorten them.
  static void SetPasswordFetchLimits(double wholeSeconds, double stallSeconds);
  bool HasCachePassword() const;
  std::string GetCachePassword() const;

  // --- Messages ---
  void AddConsoleMessage(std::string content, ConsoleMessageType messageType);
  void AddNormalMessage(std::string content) { AddConsoleMessage(std::move(content), ConsoleMessageType::Normal); }
  void AddSpecialMessage(std::string content) { AddConsoleMessage(std::move(content), ConsoleMessageType::Special); }
  void AddErrorMessage(std::string content) { AddConsoleMessage(std::move(content), ConsoleMessageType::Error); }
  void ClearConsoleMessages();
  void WhenConsoleMessagesChanged();
  static std::string CreateMessageTxt(std::string_view content, std::string_view colorHex);
  // The rich text of every message, as the message view shows it.
  const std::string& MessagesText() const { return _sb; }

  // --- Input ---
  void MessageInput(std::string content);
  void PreviewLastHistory();
  void PreviewNextHistory();
  void TryResetPreviewIndex();
  const std::string& InputText() const { return _inputTxt; }
  void SetInputText(std::string text) { _inputTxt = std::move(text); }
  const std::vector<std::string>& InputHistory() const { return _cacheInputHistory; }

  // --- Presets ---
  const std::vector<std::string>& FastOptions();
  void OpenFastOption();
  void CloseFastOption() { FastOptionIsOn = false; }

  // --- Overlay ---
  void TryShowCanvasBlocking();
  void TryCloseCanvasBlocking();
  engine::SceneObject* BlockingCanvas() const { return _canvas.Get(); }

  // --- Drawing ---
  // The transform that fits a design size into the screen, uniformly scaled and centred.
  static engine::Mat4 CalculateMatrix4X4(float designWidth, float designHeight);
  static engine::Mat4 CalculateMatrix4X4(float designWidth, float designHeight, engine::Vec2 screen);
  static bool GetKeyDown(engine::KeyCode keyCode);
  engine::TextureRef GetTex(TextureNames name);
  engine::TextureRef Logo();

  // The tap areas, in the pointer's pixels from the bottom left.
  engine::GuiRect TouchArea() const { return _touchArea; }
  engine::GuiRect TouchAreaRight() const { return _touchAreaRight; }

 protected:
  virtual void OnOpen();
  virtual LoginMode GetLoginMode() const = 0;
  virtual std::vector<std::string> GetFastOptions() = 0;
  virtual void OnClose() {}
  virtual void OnConsoleUpdate() {}
  virtual std::string_view LogoBase64() const = 0;
  virtual void Init();
  virtual void OnCreate();
  virtual std::string GetNetPasswordUrl() const = 0;
  virtual std::string GetLocalPassword() const = 0;
  virtual void OnInputSuccess(const std::string& input);

  void OnUpdate() override;
  void OnGui() override;

 private:
  template <typename T>
  friend class ConsoleGUI;

  // The check of an expected password, after the attempt is remembered.
  void CheckRemembered();
  static std::string_view ColorOf(ConsoleMessageType type);
  void DrawConsoleWindow();
  void DrawFastOptionPanel();
  void BuildStyles();
  static void DrawSquareBg(const engine::GuiRect& rect, const engine::Color& color, const engine::TextureRef& square);
  bool DrawButton(const engine::GuiRect& rect, const engine::TextureRef& tex, const engine::Color& color);
  bool DrawButton(const engine::GuiRect& rect, std::string_view title, const engine::Color& color);
  bool DrawButton(std::string_view title, const engine::Color& color, const engine::GuiStyle* style,
                  const engine::GuiLayoutOptions& options);
  bool DrawButton(const engine::TextureRef& tex, const engine::Color& color, const engine::GuiStyle* style,
                  const engine::GuiLayoutOptions& options);

  std::string _sb;
  uint64_t _sbSerial = 0, _sbMeasuredSerial = ~uint64_t{0};  // a change, and the one last measured
  engine::Vec2 _sbSize{0.f};
  bool _triggerMessageChanged = false;
  std::string _inputTxt;
  std::vector<std::string> _cacheInputHistory;
  int _previewHistoryIndex = 0;
  bool _triggerMoveCursorLineEnd = false;
  engine::GuiRect _touchArea, _touchAreaRight;
  std::vector<float> _clicks;
  std::vector<std::string> _fastOptions;
  bool _fastOptionsFilled = false;
  engine::Ref<engine::SceneObject> _canvas;

  // Drawing state.
  engine::Vec2 _scroll{0.f}, _fastOptionScroll{0.f};
  bool _stylesBuilt = false;
  engine::GuiStyle _consoleTxtStyle, _inputFieldStyle, _buttonStyle, _leftButtonStyle, _labelCenterStyle;
  std::array<engine::TextureRef, 4> _textures;
  engine::TextureRef _logo;
  bool _logoRead = false;
};

// The console of subclass T (T derives from ConsoleGUI<T>): one per run, made on first use.
template <typename T>
class ConsoleGUI : public ConsoleBase {
 public:
  static T* Instance() {
    if (T* existing = Stored().Get()) return existing;
    std::lock_guard lock(Lock());
    if (T* existing = Stored().Get()) return existing;
    engine::SceneObject* object = engine::CreateObject(engine::SimpleTypeName<T>());
    T* console = object->template Add<T>();
    Stored() = engine::Ref<T>(console);
    static_cast<ConsoleBase*>(console)->Init();
    return console;
  }
  static bool HasInstance() { return static_cast<bool>(Stored()); }
  // Makes the console on `target` unless one exists.
  static void CreateInstance(engine::SceneObject* target) {
    if (Stored() || !target) return;
    T* console = target->template Add<T>();
    Stored() = engine::Ref<T>(console);
    static_cast<ConsoleBase*>(console)->Init();
  }
  // Forgets the console (tests); the next Instance makes a new one.
  static void SetInstanceNull() { Stored().Reset(); }
  // Does nothing: `Instance()->Build()` makes the console at a chosen moment.
  void Build() {}

 private:
  static engine::Ref<T>& Stored() {
    static engine::Ref<T> instance;
    return instance;
  }
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
};

}  // namespace Korvane
