#pragma once
// Object hierarchies written as JSON: the text form of object templates and of the objects a
// scene starts with.
//
//   { "name": "Crate", "tag": "Prop", "layer": 15, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "BoxCollider", "size": [1, 2, 1] } ],
//     "children": [ { "name": "Lid" } ] }
//
// Every member is optional ("rotation" is Euler degrees). Components are made by makers
// registered under their "type"; the makers run after the whole hierarchy exists, in document
// order, so a component may refer to another object by its path below its own object. Unknown
// members and component types are refused, and every error names the source and the object's
// path ("prefabs/crate.json: Crate/Lid: ..."). A document is bounded in depth and in objects.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/io/json.h"

namespace engine {

class LoadContext;
class SceneObject;
class GridLayoutGroup;
class Image;
class Selectable;
class Text;
class Toggle;
class Transform;

struct LayoutContext {
  std::string source;                       // for messages
  const engine::LoadContext* load = nullptr;  // catalogue dependencies, when building a template
};

class ObjectLayout {
 public:
  static constexpr int kMaxDepth = 16;
  static constexpr int kMaxObjects = 4096;
  static constexpr size_t kMaxBytes = 1u << 20;

  // Adds the component described by `fields` (the component object, "type" included) to the
  // object. Errors are thrown as engine::FormatError or engine::AssetError with a short text;
  // the layout adds the place.
  using Maker = std::function<void(engine::SceneObject& object, const engine::Json& fields,
                                   const LayoutContext& context)>;

  static void RegisterComponent(std::string type, Maker maker);
  static bool HasComponent(std::string_view type);
  // The engine's own components ("MeshRenderer", "SkinnedMeshRenderer", "MeshFilter", "BoxCollider",
  // "SphereCollider", "RigidBody", "Camera", "ParticleSystem", "AudioSource", "Spline", "PolygonCollider2D", and the
  // animation's).
  static void RegisterEngineComponents();
  // The UI's components ("RectTransform", "Canvas", "CanvasGroup", "Image", "RawImage",
  // "Text", "Mask", "RectMask", "Button", "Toggle", "ToggleGroup", "Slider", "Dropdown",
  // "InputField", "ScrollRect", "LayoutElement", "HorizontalLayout", "VerticalLayout",
  // "GridLayout", "ContentSizeFitter", and the animation's). A component names another object by its
  // path from its own object ("Viewport/Content", "../Label"); sprites come from the engine's
  // sprite catalogue, which must hold every name used.
  static void RegisterUiComponents();
  // The animation's components, which the UI and the engine's own lists both include:
  // "ClipPlayer" (named clips) and "Animator" (a state machine with its controller).
  static void RegisterAnimationComponents();
  // For makers: runs `fn` once every maker of the document has run (references to
  // components of other objects resolve there); its errors carry the maker's place.
  static void AfterMakers(std::function<void()> fn);

  // Fills `root` (its name is kept when the document names none) and makes its children.
  static void Fill(engine::SceneObject& root, const engine::Json& document,
                   const LayoutContext& context);
  // The document's root objects: one object, or an array of them, made under `parent` (the
  // active scene's root when null).
  static void Build(const engine::Json& document, const LayoutContext& context,
                    engine::Transform* parent = nullptr);

  // Reads a layout file (bounded) as JSON.
  static engine::Json ReadFile(const std::string& path, std::string_view source);

  // For makers of controls derived from the engine's: checks the members (the selectable's
  // "interactable", "transition", "colors", "targetGraphic" and `more`) and reads the
  // selectable's own. `what` names the component in messages ("a MultiImageButton").
  static void FillSelectable(engine::SceneObject& object, engine::Selectable& control, const engine::Json& fields,
                             std::initializer_list<std::string_view> more, std::string_view what);

  // The same for images, texts, toggles and grid layouts derived from the engine's: each reads the
  // base component's members, and lets `more` through for the derived class to read.
  static void FillImage(engine::SceneObject& object, engine::Image& image, const engine::Json& fields,
                        std::initializer_list<std::string_view> more, std::string_view what);
  static void FillText(engine::SceneObject& object, engine::Text& text, const engine::Json& fields,
                       std::initializer_list<std::string_view> more, std::string_view what);
  static void FillToggle(engine::SceneObject& object, engine::Toggle& toggle, const engine::Json& fields,
                         std::initializer_list<std::string_view> more, std::string_view what);
  static void FillGrid(engine::SceneObject& object, engine::GridLayoutGroup& grid, const engine::Json& fields,
                       std::initializer_list<std::string_view> more, std::string_view what);

  // Helpers for makers: a three-number array as a vector; FormatError otherwise.
  static engine::Json RequireMember(const engine::Json& fields, std::string_view key);
};

}  // namespace engine
