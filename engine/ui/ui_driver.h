#pragma once
// The scripted driver: works a UI through the event system, as a finger would, and reads it
// back as text. It is a pointer source: each action queues pointer input for the next input
// phase and runs engine frames (1/60 s each) until the UI has taken it.
//
// A walk is a text of lines, one action each ('#' starts a comment; a token with spaces is
// written in double quotes):
//   click PATH            checks that PATH is hittable (active, every group above blocking and
//                         interactable, its control interactable, top-most at its centre),
//                         then presses and releases at its centre
//   tap PATH | tap X Y    press and release at PATH's centre or at a screen point, unchecked
//   drag PATH DX DY       press at PATH's centre, move by DX DY canvas units in five steps,
//                         release
//   type PATH TEXT        click PATH, type TEXT, submit
//   set PATH VALUE        sets a slider, toggle (on/off), drop-down (index or option text),
//                         input field or scroll view ("X Y") as code would
//   advance SECONDS       runs engine frames for that long
//   focus lost|regained   the application loses or regains the focus
//   dump [PATH]           the visible tree (or PATH's subtree) in draw order
// Paths start at a root object's name ("Menu/Panel/Play"). What the controls report during an
// action (clicks, values, edits, scrolls) follows the action's line.

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/events.h"

namespace engine {

class Engine;
class SceneObject;
class UiSystem;

class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UiDriver final : public PointerSource {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr int kDragSteps = 5;

  explicit UiDriver(Engine& engine);
  ~UiDriver() override;
  UiDriver(const UiDriver&) = delete;
  UiDriver& operator=(const UiDriver&) = delete;

  // A walk's own lines: the extension is offered every line the driver does not know (its
  // tokens), handles it (true) or not (false), and throws DriverError when it fails.
  using Extension = std::function<bool(const std::vector<std::string>& tokens, std::ostream& out)>;
  void SetExtension(Extension extension) { extension_ = std::move(extension); }
  // Paths of the game's own (a screen and a field, say), tried before the objects' names.
  using Resolver = std::function<SceneObject*(std::string_view path)>;
  void SetResolver(Resolver resolver) { resolver_ = std::move(resolver); }

  SceneObject* Resolve(std::string_view path) const;
  static std::string PathOf(const SceneObject& object);
  // Why a click on the object would not reach it; empty when it would.
  std::string WhyNotClickable(SceneObject& target);
  // The screen point at the centre of the object's rectangle.
  Vec2 CentreOf(SceneObject& target) const;

  // Each throws DriverError with what went wrong.
  void Click(std::string_view path);
  void Tap(std::string_view path);
  void Tap(Vec2 screen);
  void Drag(std::string_view path, Vec2 deltaUnits);
  void Type(std::string_view path, const std::string& text);
  void Set(std::string_view path, const std::string& value);
  void Advance(double seconds);
  void Focus(bool focused);
  std::string Dump(std::string_view path = {});

  // Runs a walk, writing each line, what it caused and the dumps to `out`; stops at the
  // first failing line with "SOURCE:N: ..." and returns false.
  bool RunScript(std::string_view text, std::string_view source, std::ostream& out);

  void Deliver(EventSystem& events) override;

 private:
  struct Action {
    int kind = 0;  // 0 pointer, 1 text, 2 submit
    PointerInput input;
    std::string text;
  };
  void Queue(PointerPhase phase, Vec2 position);
  void Frame();
  void Press(Vec2 at);
  void Release(Vec2 at);
  SceneObject& Require(std::string_view path) const;
  void RequireReachable(SceneObject& target, const char* what);
  void Watch();
  void Unwatch(std::vector<std::string>& notices);

  Engine& engine_;
  UiSystem& ui_;
  Extension extension_;
  Resolver resolver_;
  std::vector<Action> queue_;
  std::vector<Subscription> watches_;
  // What the controls reported, in order; a keyed notice replaces the earlier one of its key
  // (a value that moved several times during a drag shows where it ended).
  std::vector<std::pair<std::string, std::string>> notices_;
};

// The screen point at the centre of the object's rectangle (DriverError when it has none).
Vec2 CentreOf(UiSystem& ui, SceneObject& target);
// Why a click at the object's centre would not reach it; empty when it would. For any pointer
// source that clicks by path (the driver, a window walk).
std::string WhyNotClickable(UiSystem& ui, SceneObject& target);

}  // namespace engine
