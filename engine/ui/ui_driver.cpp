/*
 * Plays a user's part in the UI: it finds objects by path, queues pointer, text and submit
 * actions, and steps the engine so that they are handled frame by frame. The driver is registered
 * as an event source, and Deliver passes the queue on when the event system asks for it. Click,
 * Tap, Drag and Type go through that queue, while Set calls the controls' setters directly.
 * RunScript reads one action per line and wraps each in Watch and Unwatch to print what the
 * controls reported. Failures travel as DriverError until RunScript turns them into a message.
 */
#include "engine/ui/ui_driver.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

std::string Num(float v) {
  if (!std::isfinite(v)) return "nan";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// A newline is written as a backslash and n, so a quoted text stays on one line of output.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

bool IsUnder(const SceneObject* o, const SceneObject& ancestor) {
  return o && o->GetTransform().IsChildOf(ancestor.GetTransform());
}

// Splits a walk line into tokens; double quotes keep spaces, \" and \\ escape.
std::vector<std::string> Tokens(std::string_view line, std::string& error) {
  // On an unclosed quote the result is empty and `error` is set, so callers must look at one of
  // them before using a token. A quote opens a quoted token only at the token's start; inside a
  // plain token it is an ordinary character. An empty pair of quotes gives an empty token.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string token;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // The escaped character is taken as it stands and skipped over, so an escaped quote does
        // not end the token.
        if (line[i] == '\\' && i + 1 < line.size()) {
          token += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        token += line[i++];
      }
      if (!closed) {
        error = "a quote is not closed";
        return {};
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') token += line[i++];
    }
    out.push_back(std::move(token));
  }
  return out;
}

// The whole string must be a finite number: "12px" and "inf" are refused. `out` is left alone on
// failure.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace

// The event system holds a pointer to this driver until the destructor removes it, so the engine
// must outlive the driver.
UiDriver::UiDriver(Engine& engine) : engine_(engine), ui_(UiSystem::Of(engine)) {
  ui_.Events().AddSource(this);
}

UiDriver::~UiDriver() { ui_.Events().RemoveSource(this); }

void UiDriver::Deliver(EventSystem& events) {
  // Actions queued by a handler run in a later frame.
  std::vector<Action> now;
  // Swapping leaves `queue_` empty before any handler runs, so a handler that queues more does not
  // disturb the vector being walked.
  now.swap(queue_);
  for (const Action& a : now) {
    if (a.kind == 0) events.Process(a.input);
    else if (a.kind == 1) events.TypeText(a.text);
    else events.Submit();
  }
}

// Only stores the action; nothing happens until a frame is stepped.
void UiDriver::Queue(PointerPhase phase, Vec2 position) {
  Action a;
  a.input = PointerInput{0, phase, position};
  queue_.push_back(std::move(a));
}

void UiDriver::Frame() { engine_.Step(kFrame); }

// Down and up each get a frame of their own, so the UI sees the pointer held before it is let go.
void UiDriver::Press(Vec2 at) {
  Queue(PointerPhase::Down, at);
  Frame();
}

void UiDriver::Release(Vec2 at) {
  Queue(PointerPhase::Up, at);
  Frame();
}

// An installed resolver is asked first, and a null from it falls back to the search by name.
// "/Canvas/Panel/Ok" looks for a root "Canvas" and then for "Panel/Ok" below it. A root that has
// the name but not the rest does not end the search: later roots of the same name are tried, the
// active scene's before the persistent scene's. Returns null when nothing matches.
SceneObject* UiDriver::Resolve(std::string_view path) const {
  if (resolver_)
    if (SceneObject* found = resolver_(path)) return found;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (Scene* scene : {&engine_.ActiveScene(), &engine_.PersistentScene()}) {
    for (SceneObject* root : scene->Roots()) {
      if (root->Name() != rootName) continue;
      if (rest.empty()) return root;
      if (Transform* t = root->GetTransform().Find(rest)) return &t->Owner();
    }
  }
  return nullptr;
}

// Gives the form Resolve takes, without a leading slash. Where siblings share a name the path is
// ambiguous, and Resolve may find another object.
std::string UiDriver::PathOf(const SceneObject& object) {
  std::string path = object.Name();
  for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
    path = t->Owner().Name() + "/" + path;
  return path;
}

SceneObject& UiDriver::Require(std::string_view path) const {
  SceneObject* o = Resolve(path);
  if (!o) throw DriverError("no object at " + std::string(path));
  return *o;
}

Vec2 CentreOf(UiSystem& system, SceneObject& target) {
  auto* rect = target.Get<RectTransform>();
  if (!rect) throw DriverError(UiDriver::PathOf(target) + " is not a UI node");
  // Brings the UI up to date before the rectangle is read, so that changes since the last frame
  // count in the position.
  system.Refresh();
  return ui::WorldToScreenPoint(ui::EventCamera(*rect), rect->WorldCenter());
}

Vec2 UiDriver::CentreOf(SceneObject& target) const { return engine::CentreOf(ui_, target); }

// An empty result means the object can be clicked. The checks run from the most specific cause to
// the most general, so that an inactive parent or a blocking group is named rather than reported
// as a failed raycast.
std::string WhyNotClickable(UiSystem& system, SceneObject& target) {
  if (!target.ActiveInHierarchy()) {
    // The climb overwrites this at each inactive object, so the one nearest the root is named:
    // with Panel and Panel/Box both switched off, Panel is reported for a button in Box.
    const SceneObject* inactive = &target;
    for (const Transform* t = &target.GetTransform(); t; t = t->Parent())
      if (!t->Owner().ActiveSelf()) inactive = &t->Owner();
    return inactive == &target ? "it is inactive" : UiDriver::PathOf(*inactive) + " is inactive";
  }
  for (const Transform* t = &target.GetTransform(); t; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    bool stop = false;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      const auto* g = ComponentCast<const CanvasGroup>(o.ComponentAt(i));
      if (!g || !g->IsActiveAndEnabled()) continue;
      if (!g->BlocksRaycasts()) return "the group on " + UiDriver::PathOf(o) + " lets touches through";
      if (!g->Interactable()) return "the group on " + UiDriver::PathOf(o) + " is not interactable";
      // A group that ignores its parents is still checked itself, as are the other groups on its
      // object; only the climb to the ancestors ends.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  if (auto* control = target.Get<Selectable>(); control && !control->IsActiveAndEnabled())
    return "its control is disabled";
  if (auto* control = target.Get<Selectable>(); control && !control->Interactable())
    return "its control is not interactable";
  // Only the centre is tried, as that is where Click presses. A target covered elsewhere still
  // passes, and one covered just at its centre does not.
  const Vec2 centre = CentreOf(system, target);
  UiHit hit;
  if (!ui::Raycast(system, centre, hit))
    return "nothing takes touches at its centre (" + Num(centre.x) + ", " + Num(centre.y) + ")";
  SceneObject* hitObject = hit.Object();
  // A hit on a descendant counts, so a label drawn over its own button does not cover it.
  if (IsUnder(hitObject, target)) return {};
  return "covered by " + UiDriver::PathOf(*hitObject) + " at its centre (" + Num(centre.x) + ", " +
         Num(centre.y) + ")";
}

std::string UiDriver::WhyNotClickable(SceneObject& target) { return engine::WhyNotClickable(ui_, target); }

// Weaker than WhyNotClickable: it asks only what the raycast hits at the centre and does not look
// at the control's own state. Tap and Drag use it, so they need no Selectable on the target.
void UiDriver::RequireReachable(SceneObject& target, const char* what) {
  const Vec2 centre = CentreOf(target);
  UiHit hit;
  if (!ui::Raycast(ui_, centre, hit))
    throw DriverError(std::string(what) + " " + PathOf(target) + ": nothing takes touches at its centre");
  if (!IsUnder(hit.Object(), target))
    throw DriverError(std::string(what) + " " + PathOf(target) + ": covered by " + PathOf(*hit.Object()));
}

void UiDriver::Click(std::string_view path) {
  SceneObject& target = Require(path);
  const std::string why = WhyNotClickable(target);
  if (!why.empty()) throw DriverError("cannot click " + PathOf(target) + ": " + why);
  // Taken before the press, since handlers run during the frames that follow and may move or
  // destroy the target. `target` is not used after this.
  const Vec2 at = CentreOf(target);
  Press(at);
  Release(at);
}

void UiDriver::Tap(std::string_view path) {
  SceneObject& target = Require(path);
  RequireReachable(target, "cannot tap");
  Tap(CentreOf(target));
}

void UiDriver::Tap(Vec2 screen) {
  Press(screen);
  Release(screen);
}

// The distance is in canvas units and is scaled to screen pixels: at a scale factor of 2, a delta
// of 100 moves the pointer by 200.
void UiDriver::Drag(std::string_view path, Vec2 deltaUnits) {
  SceneObject& target = Require(path);
  RequireReachable(target, "cannot drag");
  const Vec2 start = CentreOf(target);
  // CentreOf has already thrown for an object without a RectTransform, so the pointer is not null
  // here.
  const Canvas* canvas = target.Get<RectTransform>()->RootCanvas();
  const float scale = canvas ? canvas->ScaleFactor() : 1.f;
  const Vec2 delta = deltaUnits * scale;
  Press(start);
  // Each move gets its own frame. The last step has the fraction 1, so the pointer is already at
  // the end point when it is released there.
  for (int i = 1; i <= kDragSteps; ++i) {
    Queue(PointerPhase::Move, start + delta * (static_cast<float>(i) / kDragSteps));
    Frame();
  }
  Release(start + delta);
}

// The field is checked before anything is pressed. Click then goes through the usual reachability
// checks and presses the field before any text is sent.
void UiDriver::Type(std::string_view path, const std::string& text) {
  SceneObject& target = Require(path);
  if (!target.Get<InputField>()) throw DriverError(PathOf(target) + " is not an input field");
  Click(path);
  Action typed;
  typed.kind = 1;
  typed.text = text;
  queue_.push_back(std::move(typed));
  Action submit;
  submit.kind = 2;
  queue_.push_back(std::move(submit));
  // Text and submit go out in this one frame, in the order they were queued.
  Frame();
}

// Sets the value without a pointer and without asking whether the control is reachable or
// interactable. The first component found in this order decides how `value` is read; Text comes
// last, so an object that is also a control is set as the control.
void UiDriver::Set(std::string_view path, const std::string& value) {
  SceneObject& target = Require(path);
  float number = 0.f;
  if (auto* slider = target.Get<Slider>()) {
    if (!ParseFloat(value, number)) throw DriverError("a slider takes a number, not " + Quote(value));
    slider->SetValue(number);
  } else if (auto* toggle = target.Get<Toggle>()) {
    if (value == "on" || value == "true") toggle->SetIsOn(true);
    else if (value == "off" || value == "false") toggle->SetIsOn(false);
    else throw DriverError("a toggle takes on or off, not " + Quote(value));
  } else if (auto* dropdown = target.Get<Dropdown>()) {
    int index = -1;
    // Option texts are tried before indices: with options "3", "2", "1", the value "1" picks index
    // 2. The loop does not stop at a match, so of equal texts the last one wins.
    for (size_t i = 0; i < dropdown->options.size(); ++i)
      if (dropdown->options[i].text == value) index = static_cast<int>(i);
    // Falls back to an index, which must be a whole number inside the list; 1.5 is refused.
    if (index < 0 && ParseFloat(value, number) && number == std::floor(number) && number >= 0 &&
        number < static_cast<float>(dropdown->options.size()))
      index = static_cast<int>(number);
    if (index < 0) throw DriverError("the drop-down has no option " + Quote(value));
    dropdown->SetValue(index);
  } else if (auto* field = target.Get<InputField>()) {
    field->SetText(value);
  } else if (auto* scroll = target.Get<ScrollRect>()) {
    std::string error;
    // The error text needs no check of its own: an unclosed quote yields no parts, which fails the
    // count below.
    const auto parts = Tokens(value, error);
    Vec2 p;
    if (parts.size() != 2 || !ParseFloat(parts[0], p.x) || !ParseFloat(parts[1], p.y))
      throw DriverError("a scroll view takes \"X Y\" from 0 to 1");
    scroll->SetNormalizedPosition(p);
  } else if (auto* text = target.Get<Text>()) {
    text->SetText(value);
  } else {
    throw DriverError(PathOf(target) + " has nothing to set");
  }
  // One frame lets the UI react to the new value before the caller looks at it.
  Frame();
}

// Time passes in whole frames, rounded to the nearest, and at least one is stepped even for 0. The
// negated comparison also refuses NaN.
void UiDriver::Advance(double seconds) {
  if (!(seconds >= 0.0) || seconds > 3600.0) throw DriverError("advance takes 0 to 3600 seconds");
  const int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
  for (int i = 0; i < frames; ++i) Frame();
}

void UiDriver::Focus(bool focused) {
  engine_.SetApplicationFocus(focused);
  Frame();
}

namespace {

// Writes one line per object that has a RectTransform, parents before children. An inactive object
// ends its whole branch.
void DumpNode(SceneObject& o, const Canvas& canvas, std::ostringstream& out) {
  if (!o.ActiveInHierarchy()) return;
  auto* rect = o.Get<RectTransform>();
  if (rect) {
    const GroupState groups = ui::GroupStateOf(o);
    const auto corners = rect->WorldCorners();
    const Transform& ct = canvas.GetTransform();
    // Starts inside out so that the first corner sets both bounds. Taking the minimum and maximum
    // of all corners gives the upright box around a rotated node.
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& w : corners) {
      const Vec3 p = ct.InverseTransformPoint(w);
      lo = glm::min(lo, Vec2(p));
      hi = glm::max(hi, Vec2(p));
    }
    // Canvas space has its origin in the middle: on an 800 by 600 canvas, a centred 100 by 50 node
    // starts at -50, -25 and is printed as 350 275 100x50.
    const Vec2 origin = canvas.Size() * 0.5f;  // from the canvas's bottom left
    out << UiDriver::PathOf(o) << "  alpha " << Num(groups.alpha) << "  "
        << (groups.blocksRaycasts ? "blocks" : "passes") << "  rect " << Num(lo.x + origin.x)
        << " " << Num(lo.y + origin.y) << " " << Num(hi.x - lo.x) << "x" << Num(hi.y - lo.y);
    if (auto* graphic = o.Get<Graphic>(); graphic && !graphic->Enabled()) out << "  graphic off";
    if (auto* text = o.Get<Text>()) out << "  text " << Quote(text->GetText());
    if (auto* image = o.Get<Image>()) {
      if (image->GetSprite()) out << "  sprite " << image->GetSprite()->name;
      if (image->Type() == ImageType::Filled) out << "  fill " << Num(image->FillAmount());
    }
    if (auto* slider = o.Get<Slider>()) out << "  value " << Num(slider->Value());
    if (auto* toggle = o.Get<Toggle>()) out << "  value " << (toggle->IsOn() ? "on" : "off");
    if (auto* dropdown = o.Get<Dropdown>()) {
      out << "  value " << dropdown->Value();
      if (!dropdown->options.empty())
        out << " " << Quote(dropdown->options[static_cast<size_t>(dropdown->Value())].text);
    }
    if (auto* field = o.Get<InputField>()) out << "  value " << Quote(field->GetText());
    if (auto* scroll = o.Get<ScrollRect>()) {
      const Vec2 p = scroll->NormalizedPosition();
      out << "  value " << Num(p.x) << " " << Num(p.y);
    }
    if (auto* control = o.Get<Selectable>(); control && !control->IsInteractable())
      out << "  disabled";
    out << "\n";
  }
  // Children are visited even when this object has no rectangle and printed nothing.
  for (Transform* child : o.GetTransform().Children()) DumpNode(child->Owner(), canvas, out);
}

}  // namespace

// An empty path dumps each canvas the UI system lists. With a path, positions are still measured
// from the root canvas, so they match those of a full dump.
std::string UiDriver::Dump(std::string_view path) {
  ui_.Refresh();
  std::ostringstream out;
  if (!path.empty()) {
    SceneObject& target = Require(path);
    auto* rect = target.Get<RectTransform>();
    const Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (!canvas) throw DriverError(PathOf(target) + " is not under a canvas");
    DumpNode(target, *canvas, out);
    return out.str();
  }
  for (Canvas* canvas : ui_.Canvases()) DumpNode(canvas->Owner(), *canvas, out);
  return out.str();
}

// Subscribes to the controls that exist now, so one created during the action is not reported.
// Paths are captured as text, which lets a notice name its control even if that control is gone by
// then. Each call needs an Unwatch after it, or the subscriptions pile up and events are noted
// twice.
void UiDriver::Watch() {
  notices_.clear();
  // A notice with a key replaces the earlier one with that key but keeps its place in the list;
  // one with an empty key is always added. A slider dragged through 0.2 and 0.5 to 1 leaves the
  // single line "value 1", while two clicks leave two lines.
  const auto note = [this](std::string key, std::string line) {
    if (!key.empty())
      for (auto& [k, v] : notices_)
        if (k == key) {
          v = std::move(line);
          return;
        }
    notices_.emplace_back(std::move(key), std::move(line));
  };
  for (Button* b : engine_.FindAll<Button>()) {
    const std::string path = PathOf(b->Owner());
    watches_.push_back(b->onClick.Subscribe([note, path] { note({}, path + " clicked"); }));
  }
  for (Toggle* t : engine_.FindAll<Toggle>()) {
    const std::string path = PathOf(t->Owner());
    watches_.push_back(t->onValueChanged.Subscribe(
        [note, path](bool on) { note({}, path + " " + (on ? "on" : "off")); }));
  }
  for (Slider* s : engine_.FindAll<Slider>()) {
    const std::string path = PathOf(s->Owner());
    watches_.push_back(s->onValueChanged.Subscribe(
        [note, path](float v) { note(path + "#v", path + " value " + Num(v)); }));
  }
  for (Dropdown* d : engine_.FindAll<Dropdown>()) {
    const std::string path = PathOf(d->Owner());
    // The handler goes through a Ref and tests it, rather than keeping the raw pointer; without
    // the drop-down the notice still gives the index.
    Ref<Dropdown> ref(d);
    watches_.push_back(d->onValueChanged.Subscribe([note, path, ref](int v) {
      std::string line = path + " picked " + std::to_string(v);
      if (Dropdown* dd = ref.Get(); dd && v < static_cast<int>(dd->options.size()))
        line += " " + Quote(dd->options[static_cast<size_t>(v)].text);
      note({}, line);
    }));
  }
  for (InputField* f : engine_.FindAll<InputField>()) {
    const std::string path = PathOf(f->Owner());
    watches_.push_back(f->onValueChanged.Subscribe(
        [note, path](const std::string& s) { note(path + "#t", path + " text " + Quote(s)); }));
    watches_.push_back(f->onEndEdit.Subscribe(
        [note, path](const std::string& s) { note({}, path + " edit ended " + Quote(s)); }));
  }
  for (ScrollRect* r : engine_.FindAll<ScrollRect>()) {
    const std::string path = PathOf(r->Owner());
    watches_.push_back(r->onValueChanged.Subscribe([note, path](Vec2 p) {
      note(path + "#s", path + " scrolled to " + Num(p.x) + " " + Num(p.y));
    }));
  }
}

// Ends the subscriptions first, then replaces the caller's list with the collected lines. The
// collected notices stay until the next Watch clears them.
void UiDriver::Unwatch(std::vector<std::string>& notices) {
  watches_.clear();
  notices.clear();
  for (auto& [key, line] : notices_) notices.push_back(line);
}

// Runs the lines in order and stops at the first that fails, returning false after printing the
// source and line number. What earlier lines did to the UI stays done.
bool UiDriver::RunScript(std::string_view text, std::string_view source, std::ostream& out) {
  size_t lineNo = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    std::string_view raw = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // One past the end is the stop value: a start equal to the size still means an empty last
    // line, which is then skipped.
    start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    size_t b = 0;
    while (b < raw.size() && (raw[b] == ' ' || raw[b] == '\t')) ++b;
    const std::string_view line = raw.substr(b);
    if (line.empty() || line.front() == '#') continue;
    const auto fail = [&](const std::string& message) {
      out << source << ":" << lineNo << ": " << message << "\n";
      return false;
    };
    std::string error;
    const std::vector<std::string> t = Tokens(line, error);
    if (!error.empty()) return fail(error);
    out << "> " << line << "\n";
    // There is at least one token here: the line is not blank, and an unclosed quote has already
    // returned.
    const std::string& verb = t[0];
    const auto need = [&](size_t min, size_t max, const char* usage) {
      // The counts include the verb itself, so "click PATH" needs exactly 2.
      if (t.size() < min || t.size() > max) throw DriverError(std::string("usage: ") + usage);
    };
    Watch();
    try {
      float x = 0.f, y = 0.f;
      if (verb == "click") {
        need(2, 2, "click PATH");
        Click(t[1]);
      } else if (verb == "tap") {
        need(2, 3, "tap PATH | tap X Y");
        if (t.size() == 3) {
          if (!ParseFloat(t[1], x) || !ParseFloat(t[2], y)) throw DriverError("tap X Y takes numbers");
          Tap(Vec2(x, y));
        } else {
          Tap(t[1]);
        }
      } else if (verb == "drag") {
        need(4, 4, "drag PATH DX DY");
        if (!ParseFloat(t[2], x) || !ParseFloat(t[3], y)) throw DriverError("drag takes numbers DX DY");
        Drag(t[1], Vec2(x, y));
      } else if (verb == "type") {
        need(3, 3, "type PATH TEXT (quote a text with spaces)");
        Type(t[1], t[2]);
      } else if (verb == "set") {
        need(3, 4, "set PATH VALUE");
        // Two values are joined again for a scroll view: "set View 0 1" passes "0 1", the same as
        // if it had been quoted.
        Set(t[1], t.size() == 4 ? t[2] + " " + t[3] : t[2]);
      } else if (verb == "advance") {
        need(2, 2, "advance SECONDS");
        if (!ParseFloat(t[1], x)) throw DriverError("advance takes seconds");
        Advance(x);
      } else if (verb == "focus") {
        need(2, 2, "focus lost|regained");
        if (t[1] == "lost") Focus(false);
        else if (t[1] == "regained") Focus(true);
        else throw DriverError("focus takes lost or regained");
      } else if (verb == "dump") {
        need(1, 2, "dump [PATH]");
        out << Dump(t.size() == 2 ? t[1] : std::string());
      } else if (!extension_ || !extension_(t, out)) {
        throw DriverError("unknown action \"" + verb +
                          "\" (click, tap, drag, type, set, advance, focus, dump)");
      }
    } catch (const std::exception& e) {
      // The subscriptions must end on failure too, or they would carry over into a later run. The
      // notices of a failed action are dropped.
      std::vector<std::string> ignored;
      Unwatch(ignored);
      return fail(e.what());
    }
    std::vector<std::string> notices;
    Unwatch(notices);
    // Printed after the action has finished, so notices follow any output of the action itself.
    for (const std::string& n : notices) out << "  " << n << "\n";
  }
  return true;
}

}  // namespace engine
