// The UI components of object layouts (see object_layout.h). Each maker checks its members,
// reads numbers as finite values, names sprites from the engine's catalogue and resolves
// references to other objects once the whole document is made.
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "engine/anim/animator.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

using engine::FormatError;
using engine::Json;
using engine::SceneObject;
using engine::Vec2;

// Walks the members the document gives, not the allowed list, so a missing member passes here and
// gets its fallback where it is read. "type" is let through because it is what picked the maker. A
// misspelling such as "showGrafic" on a Mask is refused instead of being dropped in silence.
// Nested values are tested with is_object() before they are handed in.
void Members(const Json& f, std::initializer_list<std::string_view> allowed, std::string_view what) {
  for (const auto& [key, value] : f.items()) {
    if (key == "type") continue;
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) throw FormatError("unknown member \"" + key + "\" of " + std::string(what));
  }
}

// The one gate for numbers that end up as floats. `key` serves the message alone, so an array
// passes its own key for its elements.
float Finite(const Json& v, std::string_view key) {
  if (!v.is_number()) throw FormatError("\"" + std::string(key) + "\" must be a number");
  const double d = v.get<double>();
  // The bound is inclusive: 1e9 passes, 1.5e9 is refused. It is tested on the double, before the
  // cast, so the float made from it cannot overflow to infinity.
  if (!std::isfinite(d) || std::fabs(d) > 1e9)
    throw FormatError("\"" + std::string(key) + "\" must be a finite number within 1e9");
  return static_cast<float>(d);
}

// The fallback covers an absent member only. One that is present with null or a text reaches
// Finite and throws. The fallback itself is returned unchecked, so callers may use a value outside
// the document's range, or the component's current one.
float Float(const Json& f, std::string_view key, float fallback) {
  auto it = f.find(key);
  return it == f.end() ? fallback : Finite(*it, key);
}

// Both limits are inclusive and a value outside them is refused, not clamped. A number written
// with a fraction, such as 2.0, is stored as floating point and fails is_number_integer() although
// its value is whole.
int Int(const Json& f, std::string_view key, int fallback, int min, int max) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max)
    throw FormatError("\"" + std::string(key) + "\" must be a whole number from " +
                      std::to_string(min) + " to " + std::to_string(max));
  return it->get<int>();
}

// Takes JSON booleans alone: 1, 0 and "true" are refused, not converted.
bool Bool(const Json& f, std::string_view key, bool fallback) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (!it->is_boolean()) throw FormatError("\"" + std::string(key) + "\" must be true or false");
  return it->get<bool>();
}

std::string String(const Json& f, std::string_view key, const std::string& fallback) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (!it->is_string()) throw FormatError("\"" + std::string(key) + "\" must be a text");
  return it->get<std::string>();
}

// Reads a fixed-length array as a whole: either the member is absent and the entire fallback comes
// back, or it must have exactly N elements. For N = 4, [1, 2, 3] throws; missing elements are not
// filled in from the fallback.
template <size_t N>
std::array<float, N> Numbers(const Json& f, std::string_view key, std::array<float, N> fallback) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (!it->is_array() || it->size() != N)
    throw FormatError("\"" + std::string(key) + "\" must be an array of " + std::to_string(N) +
                      " numbers");
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = Finite((*it)[i], key);
  return out;
}

// Since Numbers takes the pair as a whole, a document cannot change x and leave y at its current
// value; it must write both.
Vec2 Vector(const Json& f, std::string_view key, Vec2 fallback) {
  auto a = Numbers<2>(f, key, {fallback.x, fallback.y});
  return Vec2(a[0], a[1]);
}

// A value that is not a string and a string ParseHtmlColor rejects give the same error. `c` is
// handed back only after the parse succeeded, so a half-read colour does not get out.
engine::Color ColorOf(const Json& f, std::string_view key, engine::Color fallback) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  engine::Color c;
  if (!it->is_string() || !engine::ParseHtmlColor(it->get<std::string>(), c))
    throw FormatError("\"" + std::string(key) + "\" must be a colour such as \"#RRGGBB\"");
  return c;
}

// Turns one of a fixed set of names into its enum value. The comparison is exact, so "Sliced" does
// not match "sliced". A new enum value becomes usable in documents once its pair is added to the
// caller's list.
template <typename E>
E Choice(const Json& f, std::string_view key, E fallback,
         std::initializer_list<std::pair<const char*, E>> names) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  // The error's list grows while the names are being compared, so by the time the loop ends
  // without a match it holds them all, as in "none, colorTint". A value that is no string matches
  // nothing and ends in the same error.
  std::string list;
  for (const auto& [name, value] : names) {
    if (it->is_string() && it->get<std::string>() == name) return value;
    list += list.empty() ? name : std::string(", ") + name;
  }
  throw FormatError("\"" + std::string(key) + "\" must be one of " + list);
}

// An object by its path from `from`: "Viewport/Content", "../Label", "." for itself.
SceneObject& ObjectAt(SceneObject& from, const std::string& path) {
  // Leading ".." steps are consumed one by one here, and what is left goes to the transform's
  // Find. For "../Label" the loop strips three characters, moves to the parent and leaves "Label";
  // for ".." it strips two and leaves nothing, so the parent itself is the answer. A ".." further
  // along, after a name, is not handled by this loop.
  engine::Transform* node = &from.GetTransform();
  std::string_view rest(path);
  while (rest.substr(0, 3) == "../" || rest == "..") {
    rest.remove_prefix(rest.size() >= 3 ? 3 : 2);
    node = node->Parent();
    if (!node) {
      // Above a root: the other roots of the scene.
      if (rest.empty()) break;
      // A root has no parent to search, so "../Other" from a root asks the engine for "Other"
      // instead. This lets scene roots refer to one another with the same syntax siblings use.
      if (SceneObject* root = from.GetEngine().Find(rest)) return *root;
      throw FormatError("no object at \"" + path + "\"");
    }
  }
  // Reached with a null node only through the break above: the path ran out just as it climbed
  // past a root, as ".." does from a root, so there is no object to return.
  if (!node) throw FormatError("no object at \"" + path + "\" (above the root)");
  // An empty rest or "." means the node reached so far, so neither is passed to Find.
  if (!rest.empty() && rest != ".") node = node->Find(rest);
  if (!node) throw FormatError("no object at \"" + path + "\"");
  return node->Owner();
}

// Resolves a reference member once the document is made.
template <typename T>
void Link(SceneObject& object, const Json& f, std::string_view key, engine::Ref<T>& target,
          const char* what) {
  // Works in two stages. The member's presence and type are checked at once, while the maker runs;
  // the path is looked up later through AfterMakers, because the component it names may belong to
  // a maker that has not run yet. An absent member leaves `target` as it was.
  auto it = f.find(key);
  if (it == f.end()) return;
  if (!it->is_string()) throw FormatError("\"" + std::string(key) + "\" must be a path");
  // The path and the key are copied into strings because the closure runs after this call has
  // returned, when `f` and the view in `key` may no longer be valid. `what` is kept as a bare
  // pointer, so callers must pass a string literal.
  const std::string path = it->get<std::string>();
  engine::Ref<SceneObject> self(&object);
  engine::Ref<T>* slot = &target;
  const std::string name(key);
  ObjectLayout::AfterMakers([self, slot, path, name, what] {
    SceneObject& o = ObjectAt(*self, path);
    // The type of the target reference decides which component is looked for; `what` merely names
    // it in the message. An object that exists but lacks the component is an error, not a null
    // reference.
    T* c = o.Get<T>();
    if (!c) throw FormatError("\"" + name + "\": " + path + " has no " + what);
    *slot = c;
  });
}

// Makers of UI parts call this so that they do not depend on where, or whether, "RectTransform"
// stands in the component list. GetOrAdd gives the existing rectangle if there is one, so an Image
// listed before its RectTransform still ends up sharing the same one.
engine::RectTransform& Rect(SceneObject& o) { return *o.GetOrAdd<engine::RectTransform>(); }

void MakeRect(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"anchorMin", "anchorMax", "pivot", "position", "size"}, "a RectTransform");
  auto& r = Rect(o);
  // Each fallback is the rectangle's present value, so a document that gives only "size" leaves
  // anchors, pivot and position untouched. This matters because another maker may have created the
  // rectangle earlier.
  r.SetAnchors(Vector(f, "anchorMin", r.AnchorMin()), Vector(f, "anchorMax", r.AnchorMax()));
  r.SetPivot(Vector(f, "pivot", r.Pivot()));
  r.SetAnchoredPosition(Vector(f, "position", r.AnchoredPosition()));
  r.SetSizeDelta(Vector(f, "size", r.SizeDelta()));
}

void MakeCanvas(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"renderMode", "camera", "planeDistance", "sortingLayer", "order",
              "referenceResolution", "match", "scaleFactor"},
          "a Canvas");
  auto* c = o.Add<engine::Canvas>();
  c->renderMode = Choice(f, "renderMode", engine::CanvasRenderMode::Overlay,
                         {{"overlay", engine::CanvasRenderMode::Overlay},
                          {"camera", engine::CanvasRenderMode::Camera}});
  c->planeDistance = Float(f, "planeDistance", c->planeDistance);
  // The name is checked before it is set: a negative index from the UI system means there is no
  // such layer, and a misspelt layer becomes an error in the document.
  if (f.contains("sortingLayer")) {
    const std::string layer = String(f, "sortingLayer", "Default");
    if (engine::UiSystem::Of(o.GetEngine()).SortingLayerIndex(layer) < 0)
      throw FormatError("no sorting layer \"" + layer + "\"");
    c->SetSortingLayer(layer);
  }
  c->SetSortingOrder(Int(f, "order", 0, -32768, 32767));
  // Giving a reference resolution is what switches the canvas to scaling with the screen; there is
  // no separate member for the mode. Without it, scaleMode keeps the value the component was
  // created with.
  if (f.contains("referenceResolution")) {
    c->scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    c->referenceResolution = Vector(f, "referenceResolution", c->referenceResolution);
    // Each side is tested by itself, so [1920, 0.5] is refused. This keeps zero and negative sizes
    // out of the scaling.
    if (c->referenceResolution.x < 1.f || c->referenceResolution.y < 1.f)
      throw FormatError("\"referenceResolution\" must be at least 1 by 1");
  }
  // Out-of-range values are clamped here rather than refused: 1.5 becomes 1 and -2 becomes 0.
  c->matchWidthOrHeight = std::clamp(Float(f, "match", 0.f), 0.f, 1.f);
  c->constantScaleFactor = Float(f, "scaleFactor", 1.f);
  if (!(c->constantScaleFactor > 0.f)) throw FormatError("\"scaleFactor\" must be above 0");
  // A "camera" is linked in either render mode, but it is required only by "camera" mode. Whether
  // the path leads to a Camera is found out later, in Link's deferred step; here it is enough that
  // the member exists.
  if (f.contains("camera")) {
    Link(o, f, "camera", c->camera, "Camera");
  } else if (c->renderMode == engine::CanvasRenderMode::Camera) {
    throw FormatError("a camera-space canvas needs a \"camera\"");
  }
}

// Members left out get fixed defaults that leave the group neutral: alpha 1, raycasts blocked,
// interactable, and parent groups respected.
void MakeGroup(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"alpha", "blocksRaycasts", "interactable", "ignoreParentGroups"}, "a CanvasGroup");
  Rect(o);
  auto* g = o.Add<engine::CanvasGroup>();
  g->SetAlpha(Float(f, "alpha", 1.f));
  g->SetBlocksRaycasts(Bool(f, "blocksRaycasts", true));
  g->SetInteractable(Bool(f, "interactable", true));
  g->ignoreParentGroups = Bool(f, "ignoreParentGroups", false);
}

// Shared by images, raw images and texts. The fallbacks are the graphic's current values, so a
// caller that wants another default sets it on the graphic before this call, as TextFields does
// with raycastTarget.
void GraphicFields(engine::Graphic& g, const Json& f) {
  g.SetColor(ColorOf(f, "color", g.GetColor()));
  g.raycastTarget = Bool(f, "raycastTarget", g.raycastTarget);
}

// Used by both MakeImage and FillImage. A member newly read in ImageFields must also be listed
// here, or the check refuses the document before the member is read.
const std::initializer_list<std::string_view> kImage = {"sprite", "color", "raycastTarget", "imageType",
                                                        "fillMethod", "fillOrigin", "fillAmount", "preserveAspect",
                                                        "nativeSize"};

void ImageFields(SceneObject& o, engine::Image& image, const Json& f) {
  GraphicFields(image, f);
  // A sprite is looked up by name while the maker runs, so it must already be in the catalogue by
  // then. With no "sprite" member the image keeps whatever sprite it had.
  if (f.contains("sprite")) {
    const std::string name = String(f, "sprite", "");
    engine::SpriteRef sprite = engine::UiSystem::Of(o.GetEngine()).Sprites().Find(name);
    if (!sprite) throw FormatError("unknown sprite \"" + name + "\"");
    image.SetSprite(std::move(sprite));
  }
  // Unlike colour and raycastTarget, the settings from here on fall back to constants. A derived
  // image that sets, say, a filled type in its constructor is put back to Simple by FillImage
  // unless the document says "filled"; such a class must set its own default after that call.
  image.SetType(Choice(f, "imageType", engine::ImageType::Simple,
                       {{"simple", engine::ImageType::Simple},
                        {"sliced", engine::ImageType::Sliced},
                        {"filled", engine::ImageType::Filled}}));
  image.SetFillMethod(Choice(f, "fillMethod", engine::FillMethod::Horizontal,
                             {{"horizontal", engine::FillMethod::Horizontal},
                              {"vertical", engine::FillMethod::Vertical},
                              {"radial", engine::FillMethod::Radial360}}));
  // The range 0 to 3 is the same for every fill method; the value is not matched against the
  // method chosen.
  image.SetFillOrigin(Int(f, "fillOrigin", 0, 0, 3));
  image.SetFillAmount(Float(f, "fillAmount", 1.f));
  image.preserveAspect = Bool(f, "preserveAspect", false);
  // Kept last, so that the sprite and the image type from the document are in place when the
  // native size is applied.
  if (Bool(f, "nativeSize", false)) image.SetNativeSize();
}

void MakeImage(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, kImage, "an Image");
  Rect(o);
  ImageFields(o, *o.Add<engine::Image>(), f);
}

void MakeRawImage(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"texture", "uvRect", "color", "raycastTarget"}, "a RawImage");
  Rect(o);
  auto* raw = o.Add<engine::RawImage>();
  GraphicFields(*raw, f);
  // The texture is made only when the member is present, so a raw image without one keeps the
  // texture it was created with.
  if (f.contains("texture")) raw->SetTexture(engine::MakeTexture(String(f, "texture", "")));
  const auto uv = Numbers<4>(f, "uvRect", {0.f, 0.f, 1.f, 1.f});
  raw->SetUvRect(engine::UiRect{uv[0], uv[1], uv[2], uv[3]});
}

// Used by both MakeText and FillText, and must be kept in step with what TextFields reads.
const std::initializer_list<std::string_view> kText = {"text", "font", "fontSize", "alignment", "color",
                                                       "wrap", "lineSpacing", "raycastTarget"};

void TextFields(engine::Text& text, const Json& f) {
  text.raycastTarget = false;  // labels let touches through to their control
  // GraphicFields falls back to the value just set, so a text receives touches only if its
  // document says "raycastTarget": true. Swapping the two steps would throw that setting away.
  GraphicFields(text, f);
  const std::string content = String(f, "text", "");
  // The limit counts bytes of the stored string, not characters: a letter that takes two bytes in
  // UTF-8 counts twice. Exactly 65536 bytes still pass.
  if (content.size() > 65536) throw FormatError("\"text\" is longer than 65536 bytes");
  text.SetText(content);
  text.SetFont(String(f, "font", text.Font()));
  text.SetFontSize(Float(f, "fontSize", text.FontSize()));
  // Tests the size the text now holds, not the member, so a component whose own default is
  // unusable is caught too when the document gives no "fontSize".
  if (!(text.FontSize() > 0.f)) throw FormatError("\"fontSize\" must be above 0");
  using A = engine::TextAnchor;
  text.SetAlignment(Choice(f, "alignment", A::UpperLeft,
                           {{"upperLeft", A::UpperLeft}, {"upperCenter", A::UpperCenter},
                            {"upperRight", A::UpperRight}, {"middleLeft", A::MiddleLeft},
                            {"middleCenter", A::MiddleCenter}, {"middleRight", A::MiddleRight},
                            {"lowerLeft", A::LowerLeft}, {"lowerCenter", A::LowerCenter},
                            {"lowerRight", A::LowerRight}}));
  text.SetWrap(Bool(f, "wrap", true));
  text.SetLineSpacing(Float(f, "lineSpacing", 1.f));
}

void MakeText(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, kText, "a Text");
  Rect(o);
  TextFields(*o.Add<engine::Text>(), f);
}

void MakeMask(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"showGraphic"}, "a Mask");
  Rect(o);
  o.Add<engine::Mask>()->showGraphic = Bool(f, "showGraphic", true);
}

void MakeRectMask(SceneObject& o, const Json& f, const LayoutContext&) {
  // The empty list means that no member besides "type" is accepted.
  Members(f, {}, "a RectMask");
  Rect(o);
  o.Add<engine::RectMask>();
}

// The members common to buttons, toggles, sliders, dropdowns and input fields. With joins them to
// those of the particular control, and SelectableFields reads them.
const std::initializer_list<std::string_view> kSelectable = {"interactable", "transition",
                                                             "colors", "targetGraphic"};

// Reads the part common to the controls. Each control's maker calls it right after adding the
// component and then reads its own members; FillSelectable offers the same step to derived
// controls.
void SelectableFields(SceneObject& o, engine::Selectable& s, const Json& f) {
  s.SetInteractable(Bool(f, "interactable", true));
  s.transition = Choice(f, "transition", engine::Transition::ColorTint,
                        {{"none", engine::Transition::None},
                         {"colorTint", engine::Transition::ColorTint}});
  // Each colour falls back to the one the control already has, so {"colors": {"pressed":
  // "#808080"}} changes that state alone. The block is checked for unknown members separately,
  // since the outer check sees just the name "colors".
  if (auto it = f.find("colors"); it != f.end()) {
    if (!it->is_object()) throw FormatError("\"colors\" must be an object");
    Members(*it, {"normal", "highlighted", "pressed", "selected", "disabled", "multiplier",
                  "fadeDuration"},
            "\"colors\"");
    engine::ColorBlock& c = s.colors;
    c.normal = ColorOf(*it, "normal", c.normal);
    c.highlighted = ColorOf(*it, "highlighted", c.highlighted);
    c.pressed = ColorOf(*it, "pressed", c.pressed);
    c.selected = ColorOf(*it, "selected", c.selected);
    c.disabled = ColorOf(*it, "disabled", c.disabled);
    c.colorMultiplier = Float(*it, "multiplier", c.colorMultiplier);
    // A negative duration is raised to 0 rather than refused.
    c.fadeDuration = std::max(0.f, Float(*it, "fadeDuration", c.fadeDuration));
  }
  Link(o, f, "targetGraphic", s.targetGraphic, "graphic");
}

// Builds a new vector because an initializer_list cannot be extended. The result holds views, not
// copies of the text, so the names in `more` must outlive it; string literals do.
std::vector<std::string_view> With(std::initializer_list<std::string_view> more) {
  std::vector<std::string_view> all(kSelectable);
  all.insert(all.end(), more);
  return all;
}

// Does for a joined list what Members does for a literal one, with the same exemption for "type"
// and the same message.
void CheckAll(const Json& f, const std::vector<std::string_view>& allowed, std::string_view what) {
  for (const auto& [key, value] : f.items()) {
    if (key == "type") continue;
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      throw FormatError("unknown member \"" + key + "\" of " + std::string(what));
  }
}

void MakeButton(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckAll(f, With({}), "a Button");
  Rect(o);
  SelectableFields(o, *o.Add<engine::Button>(), f);
}

// Shared by MakeToggle and FillToggle. "isOn" is read at once, so a wrong type fails in the maker,
// but it is applied after the makers, when the components that "graphic" and "group" refer to
// exist.
void ToggleFields(SceneObject& o, engine::Toggle& t, const Json& f) {
  SelectableFields(o, t, f);
  const bool on = Bool(f, "isOn", false);
  Link(o, f, "graphic", t.graphic, "graphic");
  Link(o, f, "group", t.group, "ToggleGroup");
  engine::Ref<engine::Toggle> ref(&t);
  ObjectLayout::AfterMakers([ref, on] {
    if (engine::Toggle* toggle = ref.Get()) {
      // The state is first set to the opposite so that the next call is a real change. For "isOn":
      // false on a toggle that is already off, the calls go to on and then back to off; a single
      // call would ask for the state it already has. Neither call notifies listeners.
      toggle->SetIsOnWithoutNotify(!on);
      toggle->SetIsOnWithoutNotify(on);
    }
  });
}

void MakeToggle(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckAll(f, With({"isOn", "graphic", "group"}), "a Toggle");
  Rect(o);
  ToggleFields(o, *o.Add<engine::Toggle>(), f);
}

void MakeToggleGroup(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"allowSwitchOff"}, "a ToggleGroup");
  // Adds no rectangle, unlike the makers of visible controls, so a group can sit on an object
  // without one.
  o.Add<engine::ToggleGroup>()->allowSwitchOff = Bool(f, "allowSwitchOff", false);
}

void MakeSlider(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckAll(f, With({"min", "max", "value", "wholeNumbers", "direction", "fillRect", "handleRect"}),
           "a Slider");
  Rect(o);
  auto* s = o.Add<engine::Slider>();
  SelectableFields(o, *s, f);
  const float min = Float(f, "min", 0.f), max = Float(f, "max", 1.f);
  // Equal ends are allowed: "min": 3 with "max": 3 passes. Giving only "min": 2 fails, because
  // "max" then falls back to 1.
  if (max < min) throw FormatError("\"max\" is below \"min\"");
  s->SetRange(min, max);
  s->SetWholeNumbers(Bool(f, "wholeNumbers", false));
  s->direction = Choice(f, "direction", engine::SliderDirection::LeftToRight,
                        {{"leftToRight", engine::SliderDirection::LeftToRight},
                         {"rightToLeft", engine::SliderDirection::RightToLeft},
                         {"bottomToTop", engine::SliderDirection::BottomToTop},
                         {"topToBottom", engine::SliderDirection::TopToBottom}});
  Link(o, f, "fillRect", s->fillRect, "RectTransform");
  Link(o, f, "handleRect", s->handleRect, "RectTransform");
  // An absent value starts the slider at its lower end, not at 0: with "min": 5 and "max": 10 it
  // is 5. A value outside the range is not refused here; it goes to the slider as written.
  const float value = Float(f, "value", min);
  engine::Ref<engine::Slider> ref(s);
  // The value is applied once the makers have run, so the components named by "fillRect" and
  // "handleRect" exist by then. The closure holds a Ref and tests it, so a slider that is gone by
  // that time is skipped.
  ObjectLayout::AfterMakers([ref, value] {
    if (engine::Slider* slider = ref.Get()) slider->SetValueWithoutNotify(value);
  });
}

void MakeDropdown(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckAll(f, With({"options", "value", "captionText", "itemHeight"}), "a Dropdown");
  Rect(o);
  auto* d = o.Add<engine::Dropdown>();
  SelectableFields(o, *d, f);
  if (auto it = f.find("options"); it != f.end()) {
    if (!it->is_array() || it->size() > 256) throw FormatError("\"options\" must be up to 256 texts");
    for (const Json& option : *it) {
      if (!option.is_string()) throw FormatError("\"options\" must be up to 256 texts");
      // An option from a document carries text only; its second field is left null.
      d->options.push_back({option.get<std::string>(), nullptr});
    }
  }
  d->itemHeight = Float(f, "itemHeight", d->itemHeight);
  // The upper limit depends on the options, so they must be read first. Three options allow 0 to
  // 2; with none, 0 is the single value accepted, which keeps the subtraction from giving -1 as
  // the limit.
  const int value = Int(f, "value", 0, 0, d->options.empty() ? 0 : static_cast<int>(d->options.size()) - 1);
  Link(o, f, "captionText", d->captionText, "Text");
  engine::Ref<engine::Dropdown> ref(d);
  // Deferred like the slider's value, so that the selection is set when the component behind
  // "captionText" exists, and without notifying listeners.
  ObjectLayout::AfterMakers([ref, value] {
    if (engine::Dropdown* dropdown = ref.Get()) dropdown->SetValueWithoutNotify(value);
  });
}

void MakeInputField(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckAll(f, With({"text", "characterLimit", "contentType", "textComponent", "placeholder"}),
           "an InputField");
  Rect(o);
  auto* field = o.Add<engine::InputField>();
  SelectableFields(o, *field, f);
  field->contentType = Choice(f, "contentType", engine::ContentType::Standard,
                              {{"standard", engine::ContentType::Standard},
                               {"integer", engine::ContentType::IntegerNumber},
                               {"decimal", engine::ContentType::DecimalNumber},
                               {"alphanumeric", engine::ContentType::Alphanumeric}});
  field->SetCharacterLimit(Int(f, "characterLimit", 0, 0, 65536));
  Link(o, f, "textComponent", field->textComponent, "Text");
  Link(o, f, "placeholder", field->placeholder, "graphic");
  const std::string text = String(f, "text", "");
  engine::Ref<engine::InputField> ref(field);
  // By the time this runs the content type and the character limit have been set, so the initial
  // text meets the field's final settings. The text is captured by value because the document's
  // fields may be gone.
  ObjectLayout::AfterMakers([ref, text] {
    if (engine::InputField* input = ref.Get()) input->SetTextWithoutNotify(text);
  });
}

void MakeScrollRect(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"content", "viewport", "horizontal", "vertical", "movementType", "elasticity",
              "inertia", "decelerationRate"},
          "a ScrollRect");
  Rect(o);
  auto* s = o.Add<engine::ScrollRect>();
  // "content" is the one required reference; "viewport" may be left out, and its reference then
  // stays as it was created.
  if (!f.contains("content")) throw FormatError("a ScrollRect needs its \"content\"");
  Link(o, f, "content", s->content, "RectTransform");
  Link(o, f, "viewport", s->viewport, "RectTransform");
  s->horizontal = Bool(f, "horizontal", true);
  s->vertical = Bool(f, "vertical", true);
  s->movementType = Choice(f, "movementType", engine::MovementType::Elastic,
                           {{"unrestricted", engine::MovementType::Unrestricted},
                            {"elastic", engine::MovementType::Elastic},
                            {"clamped", engine::MovementType::Clamped}});
  // Elasticity is only held at 0 or above, while the deceleration rate below is held between 0 and
  // 1, so 1.2 becomes 1. Neither is refused for being out of range.
  s->elasticity = std::max(0.f, Float(f, "elasticity", s->elasticity));
  s->inertia = Bool(f, "inertia", true);
  s->decelerationRate = std::clamp(Float(f, "decelerationRate", s->decelerationRate), 0.f, 1.f);
}

void MakeLayoutElement(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"ignoreLayout", "minWidth", "minHeight", "preferredWidth", "preferredHeight",
              "flexibleWidth", "flexibleHeight"},
          "a LayoutElement");
  Rect(o);
  auto* e = o.Add<engine::LayoutElement>();
  e->SetIgnoreLayout(Bool(f, "ignoreLayout", false));
  // -1 marks a size the document leaves out, which keeps it apart from a deliberate 0. The same
  // holds for the five sizes that follow.
  e->SetMinWidth(Float(f, "minWidth", -1.f));
  e->SetMinHeight(Float(f, "minHeight", -1.f));
  e->SetPreferredWidth(Float(f, "preferredWidth", -1.f));
  e->SetPreferredHeight(Float(f, "preferredHeight", -1.f));
  e->SetFlexibleWidth(Float(f, "flexibleWidth", -1.f));
  e->SetFlexibleHeight(Float(f, "flexibleHeight", -1.f));
}

// Reads the one member that linear and grid groups share by name, so both accept the same nine
// spellings. An absent member means the upper left.
engine::ChildAlignment Alignment(const Json& f) {
  using C = engine::ChildAlignment;
  return Choice(f, "childAlignment", C::UpperLeft,
                {{"upperLeft", C::UpperLeft}, {"upperCenter", C::UpperCenter},
                 {"upperRight", C::UpperRight}, {"middleLeft", C::MiddleLeft},
                 {"middleCenter", C::MiddleCenter}, {"middleRight", C::MiddleRight},
                 {"lowerLeft", C::LowerLeft}, {"lowerCenter", C::LowerCenter},
                 {"lowerRight", C::LowerRight}});
}

// The part common to linear and grid groups. "padding" is given as four numbers or not at all, and
// they are stored in the order written.
void GroupFields(engine::LayoutGroup& g, const Json& f) {
  const auto p = Numbers<4>(f, "padding", {0.f, 0.f, 0.f, 0.f});
  g.padding = {p[0], p[1], p[2], p[3]};
  g.childAlignment = Alignment(f);
}

// One maker for both directions: G is the horizontal or the vertical group, and the two take the
// same members. Errors therefore say "a layout group" for either.
template <typename G>
void MakeLinear(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"padding", "spacing", "childAlignment", "childControlWidth", "childControlHeight",
              "childForceExpandWidth", "childForceExpandHeight", "reverseArrangement"},
          "a layout group");
  Rect(o);
  auto* g = o.Add<G>();
  GroupFields(*g, f);
  g->spacing = Float(f, "spacing", 0.f);
  g->childControlWidth = Bool(f, "childControlWidth", true);
  g->childControlHeight = Bool(f, "childControlHeight", true);
  g->childForceExpandWidth = Bool(f, "childForceExpandWidth", true);
  g->childForceExpandHeight = Bool(f, "childForceExpandHeight", true);
  g->reverseArrangement = Bool(f, "reverseArrangement", false);
}

const std::initializer_list<std::string_view> kGrid = {"padding", "cellSize", "spacing", "startCorner",
                                                       "startAxis", "constraint", "constraintCount", "childAlignment"};

// Shared by MakeGrid and FillGrid. Cell size and spacing keep the group's current values when
// absent; the corner, axis, constraint and count fall back to constants, so a derived grid's own
// defaults for those do not survive this call.
void GridFields(engine::GridLayoutGroup& g, const Json& f) {
  GroupFields(g, f);
  g.cellSize = Vector(f, "cellSize", g.cellSize);
  g.spacing = Vector(f, "spacing", g.spacing);
  g.startCorner = Choice(f, "startCorner", engine::GridCorner::UpperLeft,
                         {{"upperLeft", engine::GridCorner::UpperLeft},
                          {"upperRight", engine::GridCorner::UpperRight},
                          {"lowerLeft", engine::GridCorner::LowerLeft},
                          {"lowerRight", engine::GridCorner::LowerRight}});
  g.startAxis = Choice(f, "startAxis", engine::Axis::Horizontal,
                       {{"horizontal", engine::Axis::Horizontal}, {"vertical", engine::Axis::Vertical}});
  g.constraint = Choice(f, "constraint", engine::GridConstraint::Flexible,
                        {{"flexible", engine::GridConstraint::Flexible},
                         {"fixedColumns", engine::GridConstraint::FixedColumnCount},
                         {"fixedRows", engine::GridConstraint::FixedRowCount}});
  // Read and checked whatever the constraint is. The lower limit of 1 keeps a grid with fixed
  // columns or rows from being given none.
  g.constraintCount = Int(f, "constraintCount", 2, 1, 1000);
}

void MakeGrid(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, kGrid, "a GridLayout");
  Rect(o);
  GridFields(*o.Add<engine::GridLayoutGroup>(), f);
}

void MakeFitter(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"horizontalFit", "verticalFit"}, "a ContentSizeFitter");
  Rect(o);
  auto* c = o.Add<engine::ContentSizeFitter>();
  // The two axes take the same modes, and the key passed in also goes into the error, so a bad
  // value is reported under the right member.
  const auto mode = [&](const char* key) {
    return Choice(f, key, engine::FitMode::Unconstrained,
                  {{"unconstrained", engine::FitMode::Unconstrained},
                   {"min", engine::FitMode::MinSize},
                   {"preferred", engine::FitMode::PreferredSize}});
  };
  c->horizontalFit = mode("horizontalFit");
  c->verticalFit = mode("verticalFit");
}

// Reads one clip, for a ClipPlayer or for an animator's controller. The clip is built completely
// before it is returned, and an error on the way throws, so a caller does not see a partly read
// one. Track paths are only stored here; CheckTrackPaths tests them later against the object.
engine::AnimClipPtr ReadClip(const Json& c) {
  if (!c.is_object()) throw FormatError("a clip must be an object");
  Members(c, {"name", "length", "loop", "tracks"}, "a clip");
  const std::string name = String(c, "name", "");
  if (name.empty()) throw FormatError("a clip needs a \"name\"");
  const float length = Float(c, "length", 0.f);
  if (length < 0.f) throw FormatError("clip \"" + name + "\": \"length\" must not be negative");
  auto clip = std::make_shared<engine::AnimationClip>(name, length, Bool(c, "loop", false));
  const Json& tracks = json::ListOr(c, "tracks");
  if (!tracks.is_array()) throw FormatError("clip \"" + name + "\": \"tracks\" must be an array");
  for (const Json& t : tracks) {
    if (!t.is_object()) throw FormatError("clip \"" + name + "\": a track must be an object");
    Members(t, {"path", "property", "keys"}, "a track");
    engine::PropertyTrack track;
    track.path = String(t, "path", "");
    const std::string property = String(t, "property", "");
    if (!engine::ParseAnimatedProperty(property, track.property))
      throw FormatError("clip \"" + name + "\": unknown property \"" + property +
                        "\" (active, position, size, scale, rotation, alpha, color, fill)");
    // The number of channels fixes the length of a key: one entry for the time and one per
    // channel. A property with a single channel takes [time, value], so [0.5, 1] fits and [0.5, 1,
    // 2] does not.
    const size_t channels = static_cast<size_t>(engine::AnimatedPropertyChannels(track.property));
    const Json& keys = json::ListOr(t, "keys");
    if (!keys.is_array() || keys.empty() || keys.size() > 1024)
      throw FormatError("clip \"" + name + "\": \"keys\" must hold 1 to 1024 keys");
    // A position outside the UI is a 3-D local position: it may give z as well.
    const bool spatial = track.property == engine::AnimatedProperty::Position;
    for (const Json& k : keys) {
      const bool fits = k.is_array() && (k.size() == channels + 1 || (spatial && k.size() == 4));
      if (!fits)
        throw FormatError("clip \"" + name + "\": a " + property + " key is [time, " +
                          std::to_string(channels) + " value(s)]" + (spatial ? " or [time, x, y, z]" : ""));
      engine::PropertyKey key;
      key.time = Finite(k[0], "keys");
      // Copies as many values as the key holds, not as many as there are channels, so the z of a
      // four-entry position key is kept. For [0, 1, 2, 3] the time is 0 and i runs from 0 to 2,
      // storing 1, 2 and 3.
      for (size_t i = 0; i + 1 < k.size(); ++i) key.value[static_cast<int>(i)] = Finite(k[i + 1], "keys");
      // Equal times are allowed: after a key at 0.5 another at 0.5 passes, while one at 0.4 is
      // refused. Keys are not sorted here, so the document's order is the track's order.
      if (!track.keys.empty() && key.time < track.keys.back().time)
        throw FormatError("clip \"" + name + "\": keys must be in time order");
      track.keys.push_back(key);
    }
    clip->tracks.push_back(std::move(track));
  }
  return clip;
}

// Once the document is made, every track of the clips must name an object below `o`; a
// track that names none would animate nothing without a word.
void CheckTrackPaths(SceneObject& o, std::vector<engine::AnimClipPtr> clips) {
  engine::Ref<SceneObject> self(&o);
  // The closure owns its list of shared pointers, so the clips stay alive until the check even if
  // the component drops them. std::function needs a closure that can be copied, which a vector of
  // shared pointers allows.
  ObjectLayout::AfterMakers([self, clips = std::move(clips)] {
    SceneObject* root = self.Get();
    // With the object gone there is nothing to resolve paths against, so the check ends without an
    // error.
    if (!root) return;
    for (const engine::AnimClipPtr& clip : clips)
      for (const engine::PropertyTrack& track : clip->tracks)
        if (!engine::AnimationClip::Resolve(*root, track.path))
          throw FormatError("clip \"" + clip->name + "\": a track's path \"" + track.path + "\" names no object");
  });
}

// Works on any object: no rectangle is added, since clips can also animate objects outside the UI.
void MakeClipPlayer(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"clips", "play", "unscaledTime"}, "a ClipPlayer");
  auto* player = o.Add<engine::ClipPlayer>();
  player->unscaledTime = Bool(f, "unscaledTime", false);
  const Json& clips = json::ListOr(f, "clips");
  if (!clips.is_array() || clips.size() > 64) throw FormatError("\"clips\" must be up to 64 clips");
  // A second list of the same shared clips: the player takes its clips one by one, and this list
  // goes to the path check afterwards.
  std::vector<engine::AnimClipPtr> read;
  for (const Json& c : clips) {
    read.push_back(ReadClip(c));
    player->AddClip(read.back());
  }
  CheckTrackPaths(o, std::move(read));
  if (f.contains("play")) {
    const std::string name = String(f, "play", "");
    // The name is checked now, so this must come after the clips have been added. Playing waits
    // until the makers have run, when the objects' other components are there.
    if (!player->GetClip(name)) throw FormatError("\"play\": no clip \"" + name + "\"");
    engine::Ref<engine::ClipPlayer> ref(player);
    ObjectLayout::AfterMakers([ref, name] {
      if (engine::ClipPlayer* p = ref.Get()) p->Play(name);
    });
  }
}

// A state machine: "parameters" [{"name", "type": float|int|bool|trigger, "default"}],
// "clips" (as a ClipPlayer's), "layers" [{"name", "defaultState", "weight", "states" [{"name",
// "clip", "speed"}], "transitions" [{"from" (none: any state), "to", "conditions" [[parameter,
// if|ifNot|greater|less|equals|notEqual, threshold]], "exitTime", "duration", "toSelf"}]}].
std::shared_ptr<engine::AnimatorController> ReadController(const Json& c) {
  if (!c.is_object()) throw FormatError("\"controller\" must be an object");
  Members(c, {"name", "parameters", "clips", "layers"}, "a controller");
  // Built in the order of its references: parameters and clips first, then for each layer its
  // states, and its transitions last. States look up clips, and conditions look up parameters, so
  // moving a section earlier would make valid names fail.
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = String(c, "name", "");
  const Json& params = json::ListOr(c, "parameters");
  if (!params.is_array() || params.size() > 256) throw FormatError("\"parameters\" must be up to 256 parameters");
  for (const Json& p : params) {
    if (!p.is_object()) throw FormatError("a parameter must be an object");
    Members(p, {"name", "type", "default"}, "a parameter");
    engine::AnimatorParameter param;
    param.name = String(p, "name", "");
    if (param.name.empty()) throw FormatError("a parameter needs a \"name\"");
    for (const auto& known : controller->parameters)
      if (known.name == param.name) throw FormatError("two parameters are named \"" + param.name + "\"");
    param.type = Choice(p, "type", engine::AnimatorParameterType::Float,
                        {{"float", engine::AnimatorParameterType::Float},
                         {"int", engine::AnimatorParameterType::Int},
                         {"bool", engine::AnimatorParameterType::Bool},
                         {"trigger", engine::AnimatorParameterType::Trigger}});
    // The default is a number whatever the parameter's type is: a bool that starts true is written
    // "default": 1, and "default": true is refused.
    param.defaultValue = Float(p, "default", 0.f);
    controller->parameters.push_back(std::move(param));
  }
  // Lives only while the controller is read. States that name the same clip share one object, and
  // a clip no state names is dropped when this function returns.
  std::map<std::string, engine::AnimClipPtr> clips;
  const Json& clipList = json::ListOr(c, "clips");
  if (!clipList.is_array() || clipList.size() > 256) throw FormatError("\"clips\" must be up to 256 clips");
  for (const Json& j : clipList) {
    engine::AnimClipPtr clip = ReadClip(j);
    // Copied before the clip is moved into the map, since both the key and the error message still
    // need the name.
    const std::string name = clip->name;
    // emplace leaves an existing entry alone and reports false, which is how a repeated clip name
    // is noticed.
    if (!clips.emplace(name, std::move(clip)).second) throw FormatError("two clips are named \"" + name + "\"");
  }
  const Json& layers = json::ListOr(c, "layers");
  if (!layers.is_array() || layers.empty() || layers.size() > 16) throw FormatError("\"layers\" must hold 1 to 16 layers");
  for (const Json& l : layers) {
    if (!l.is_object()) throw FormatError("a layer must be an object");
    Members(l, {"name", "defaultState", "weight", "states", "transitions"}, "a layer");
    engine::AnimatorLayer layer;
    layer.name = String(l, "name", layer.name);
    layer.weight = Float(l, "weight", 1.f);
    const Json& states = json::ListOr(l, "states");
    if (!states.is_array() || states.empty() || states.size() > 256)
      throw FormatError("layer \"" + layer.name + "\": \"states\" must hold 1 to 256 states");
    // Looks at the layer's states as they stand at the moment of the call. During the loop below
    // it finds a name used earlier; after the loop it checks the default state and both ends of
    // each transition.
    auto hasState = [&](const std::string& name) {
      for (const auto& st : layer.states)
        if (st.name == name) return true;
      return false;
    };
    for (const Json& st : states) {
      if (!st.is_object()) throw FormatError("a state must be an object");
      Members(st, {"name", "clip", "speed"}, "a state");
      engine::AnimatorState state;
      state.name = String(st, "name", "");
      if (state.name.empty() || hasState(state.name))
        throw FormatError("layer \"" + layer.name + "\": each state needs a name of its own");
      state.speed = Float(st, "speed", 1.f);
      // A state may have no clip; its pointer then stays null, and MakeAnimator leaves it out of
      // the path check.
      if (st.contains("clip")) {
        const std::string clip = String(st, "clip", "");
        auto it = clips.find(clip);
        if (it == clips.end()) throw FormatError("state \"" + state.name + "\": no clip \"" + clip + "\"");
        state.clip = it->second;
      }
      layer.states.push_back(std::move(state));
    }
    // The first state in the document is the default when none is named. front() is valid because
    // an empty list of states was refused above.
    layer.defaultState = String(l, "defaultState", layer.states.front().name);
    if (!hasState(layer.defaultState)) throw FormatError("no default state \"" + layer.defaultState + "\"");
    const Json& transitions = json::ListOr(l, "transitions");
    if (!transitions.is_array() || transitions.size() > 1024)
      throw FormatError("layer \"" + layer.name + "\": \"transitions\" must be up to 1024 transitions");
    for (const Json& t : transitions) {
      if (!t.is_object()) throw FormatError("a transition must be an object");
      Members(t, {"from", "to", "conditions", "exitTime", "duration", "toSelf"}, "a transition");
      engine::AnimatorTransition tr;
      tr.from = String(t, "from", "");
      tr.to = String(t, "to", "");
      // An absent "from" is empty and stands for any state, so it skips the lookup. An absent "to"
      // is empty as well but is refused, because no state can have an empty name.
      if ((!tr.from.empty() && !hasState(tr.from)) || !hasState(tr.to))
        throw FormatError("a transition \"" + tr.from + "\" -> \"" + tr.to + "\" names a state the layer lacks");
      // Presence decides, not the value: "exitTime": 0 still turns the exit time on. The 1 below
      // is what the field holds when the member is missing.
      tr.hasExitTime = t.contains("exitTime");
      tr.exitTime = Float(t, "exitTime", 1.f);
      tr.duration = Float(t, "duration", 0.f);
      if (tr.duration < 0.f) throw FormatError("a transition's \"duration\" must not be negative");
      tr.canTransitionToSelf = Bool(t, "toSelf", false);
      const Json& conditions = json::ListOr(t, "conditions");
      if (!conditions.is_array() || conditions.size() > 16) throw FormatError("\"conditions\" must be up to 16 conditions");
      for (const Json& k : conditions) {
        // The size is tested before the elements are touched, and the order of the tests ensures
        // it. ["speed", "greater", 0.5] passes, while ["speed"] is refused without reading a
        // second element.
        if (!k.is_array() || k.size() < 2 || k.size() > 3 || !k[0].is_string() || !k[1].is_string())
          throw FormatError("a condition is [parameter, mode] or [parameter, mode, threshold]");
        engine::AnimatorCondition cond;
        cond.parameter = k[0].get<std::string>();
        bool known = false;
        for (const auto& p : controller->parameters) known = known || p.name == cond.parameter;
        if (!known) throw FormatError("a condition names no parameter \"" + cond.parameter + "\"");
        static const std::pair<const char*, engine::ConditionMode> kModes[] = {
            {"if", engine::ConditionMode::If},           {"ifNot", engine::ConditionMode::IfNot},
            {"greater", engine::ConditionMode::Greater}, {"less", engine::ConditionMode::Less},
            {"equals", engine::ConditionMode::Equals},   {"notEqual", engine::ConditionMode::NotEqual}};
        const std::string mode = k[1].get<std::string>();
        bool found = false;
        for (const auto& [name, value] : kModes)
          if (mode == name) {
            cond.mode = value;
            found = true;
          }
        if (!found) throw FormatError("unknown condition mode \"" + mode + "\"");
        // The threshold is optional in every mode: ["jump", "if"] stores 0. One that is given is
        // kept even if the mode makes no use of it.
        cond.threshold = k.size() == 3 ? Finite(k[2], "conditions") : 0.f;
        tr.conditions.push_back(std::move(cond));
      }
      layer.transitions.push_back(std::move(tr));
    }
    controller->layers.push_back(std::move(layer));
  }
  return controller;
}

void MakeAnimator(SceneObject& o, const Json& f, const LayoutContext&) {
  Members(f, {"controller", "ikPass", "unscaledTime", "speed"}, "an Animator");
  auto* animator = o.Add<engine::Animator>();
  animator->ikPass = Bool(f, "ikPass", false);
  animator->unscaledTime = Bool(f, "unscaledTime", false);
  animator->speed = Float(f, "speed", 1.f);
  if (f.contains("controller")) {
    // The contains() test above is needed: `f` is const, and operator[] on a const Json must not
    // be asked for a key that is absent.
    auto controller = ReadController(f["controller"]);
    // Only clips that a state plays are checked against the objects. A clip used by two states
    // appears twice in the list, which costs a second check but changes nothing.
    std::vector<engine::AnimClipPtr> clips;
    for (const auto& layer : controller->layers)
      for (const auto& state : layer.states)
        if (state.clip) clips.push_back(state.clip);
    CheckTrackPaths(o, std::move(clips));
    // Must come after the clips are gathered: the move leaves the local pointer empty, and the
    // loop above reads through it.
    animator->SetController(std::move(controller));
  }
}

}  // namespace

// The caller adds the derived control, calls this, and then reads the members named in `more`
// itself; here those are let through but not read. The members are checked first, so an unknown
// one throws before the rectangle is added or the control is changed.
void ObjectLayout::FillSelectable(SceneObject& object, engine::Selectable& control, const Json& fields,
                                  std::initializer_list<std::string_view> more, std::string_view what) {
  CheckAll(fields, With(more), what);
  Rect(object);
  SelectableFields(object, control, fields);
}

// Checks the members of a maker of a derived component (the base's and `more`) and gives the
// object its rectangle.
static void Prepare(SceneObject& object, const Json& fields, std::vector<std::string_view> allowed,
                    std::initializer_list<std::string_view> more, std::string_view what) {
  // `allowed` is taken by value, so extending it changes this call's copy and leaves shared lists
  // such as kImage as they are.
  allowed.insert(allowed.end(), more);
  CheckAll(fields, allowed, what);
  Rect(object);
}

void ObjectLayout::FillImage(SceneObject& object, engine::Image& image, const Json& fields,
                             std::initializer_list<std::string_view> more, std::string_view what) {
  // Runs first so that a misspelt member is refused before the image is touched. ImageFields then
  // sets the base's members, putting its constant defaults over what the derived class had for
  // those.
  Prepare(object, fields, kImage, more, what);
  ImageFields(object, image, fields);
}

void ObjectLayout::FillText(SceneObject& object, engine::Text& text, const Json& fields,
                            std::initializer_list<std::string_view> more, std::string_view what) {
  Prepare(object, fields, kText, more, what);
  // This also turns raycastTarget off unless the document turns it on, even if the derived text
  // had enabled it in its constructor.
  TextFields(text, fields);
}

void ObjectLayout::FillToggle(SceneObject& object, engine::Toggle& toggle, const Json& fields,
                              std::initializer_list<std::string_view> more, std::string_view what) {
  // The names must match those MakeToggle accepts, since ToggleFields reads the same members for
  // both; With adds the selectable's.
  Prepare(object, fields, With({"isOn", "graphic", "group"}), more, what);
  ToggleFields(object, toggle, fields);
}

void ObjectLayout::FillGrid(SceneObject& object, engine::GridLayoutGroup& grid, const Json& fields,
                            std::initializer_list<std::string_view> more, std::string_view what) {
  // The grid is expected to be on the object already; this call checks the members, sees that
  // there is a rectangle, and fills in the base's settings.
  Prepare(object, fields, kGrid, more, what);
  GridFields(grid, fields);
}

void ObjectLayout::RegisterUiComponents() {
  static std::once_flag once;
  // Repeated calls, from several threads too, register the makers once, and a caller that comes in
  // meanwhile waits until the list is complete. If a registration throws, the flag stays unset and
  // the next call tries again.
  std::call_once(once, [] {
    RegisterComponent("RectTransform", MakeRect);
    RegisterComponent("Canvas", MakeCanvas);
    RegisterComponent("CanvasGroup", MakeGroup);
    RegisterComponent("Image", MakeImage);
    RegisterComponent("RawImage", MakeRawImage);
    RegisterComponent("Text", MakeText);
    RegisterComponent("Mask", MakeMask);
    RegisterComponent("RectMask", MakeRectMask);
    RegisterComponent("Button", MakeButton);
    RegisterComponent("Toggle", MakeToggle);
    RegisterComponent("ToggleGroup", MakeToggleGroup);
    RegisterComponent("Slider", MakeSlider);
    RegisterComponent("Dropdown", MakeDropdown);
    RegisterComponent("InputField", MakeInputField);
    RegisterComponent("ScrollRect", MakeScrollRect);
    RegisterComponent("LayoutElement", MakeLayoutElement);
    // The template gives a separate function for each direction, so the two types need no test at
    // run time.
    RegisterComponent("HorizontalLayout", MakeLinear<engine::HorizontalLayoutGroup>);
    RegisterComponent("VerticalLayout", MakeLinear<engine::VerticalLayoutGroup>);
    RegisterComponent("GridLayout", MakeGrid);
    RegisterComponent("ContentSizeFitter", MakeFitter);
  });
  // Outside the once block, because the animation list has a flag of its own: it may already have
  // been registered by another route, and then this call does nothing.
  RegisterAnimationComponents();
}

void ObjectLayout::RegisterAnimationComponents() {
  // A flag separate from the UI's, so whichever list asks first registers these two makers and
  // later calls leave them alone.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterComponent("ClipPlayer", MakeClipPlayer);
    RegisterComponent("Animator", MakeAnimator);
  });
}

}  // namespace engine
