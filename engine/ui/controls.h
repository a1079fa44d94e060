#pragma once
// Controls: buttons, toggles, sliders, drop-downs, input fields and scroll views.
//
// A selectable control shows its state (normal, highlighted, pressed, selected, disabled)
// through its transition: a colour tint cross-fades the target graphic to the state's colour
// of its colour block, times the multiplier, over the fade duration on unscaled time (so a
// paused game still shows its buttons react). DoStateTransition is virtual: a control that
// tints several graphics overrides it. A control is interactable when its own flag is set
// and no canvas group above says otherwise; a control that is not swallows the pointer
// events it is hit by but does nothing. Disabling a control mid-press releases it. Controls
// copy from templates like any component: a copy keeps the settings and references (mapped
// into the copied hierarchy) and starts with no listeners.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class Transition { None, ColorTint };

struct ColorBlock {
  Color normal = Color::White();
  Color highlighted{0.96f, 0.96f, 0.96f, 1.f};
  Color pressed{0.78f, 0.78f, 0.78f, 1.f};
  Color selected{0.96f, 0.96f, 0.96f, 1.f};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;
  float fadeDuration = 0.1f;
  const Color& ForState(SelectionState state) const;
};

class Selectable : public Component,
                   public HoverHandler,
                   public PressHandler,
                   public FocusHandler {
 public:
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag and every canvas group above.
  bool IsInteractable() const;
  SelectionState CurrentState() const;
  bool IsPressed() const { return pressed_; }

  void OnPointerEntered(PointerEventData&) override;
  void OnPointerLeft(PointerEventData&) override;
  void OnPressed(PointerEventData&) override;
  void OnReleased(PointerEventData&) override;
  void OnFocused() override;
  void OnUnfocused() override;

 protected:
  virtual void DoStateTransition(SelectionState state, bool instant);
  void RefreshState(bool instant = false);
  void OnEnabled() override;
  void OnDisabled() override;
  void OnApplicationFocus(bool focused) override;
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool hovered_ = false;
  bool focused_ = false;
  SelectionState shown_ = SelectionState::Normal;
  bool shownOnce_ = false;
};

class Button : public Selectable, public ClickHandler {
 public:
  ComponentEvent<> onClick;
  void OnClicked(PointerEventData&) override;
};

class ToggleGroup;

class Toggle : public Selectable, public ClickHandler {
 public:
  Ref<Graphic> graphic;  // shown when on
  Ref<ToggleGroup> group;
  ComponentEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnClicked(PointerEventData&) override;

 protected:
  void OnEnabled() override;
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
};

// At most one toggle of the group is on (none with allowSwitchOff).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void NotifyOn(Toggle* toggle);
  bool AnyOn() const;
  std::vector<Toggle*> Toggles() const;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  ComponentEvent<float> onValueChanged;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetRange(float min, float max);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPressed(PointerEventData&) override;
  void OnDragArmed(PointerEventData&) override {}
  void OnDragged(PointerEventData&) override;

 protected:
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void ValueFromPointer(const PointerEventData& data);
  float min_ = 0.f, max_ = 1.f, value_ = 0.f;
  bool wholeNumbers_ = false;
};

struct DropdownOption {
  std::string text;
  SpriteRef image;
};

// A closed drop-down shows its value in its caption; a click opens a list of its options
// below it (a child "List" with one button per option, built on demand), and a click on an
// option picks it and closes the list, as does a click on the dropdown again.
class Dropdown : public Selectable, public ClickHandler {
 public:
  Ref<Text> captionText;
  std::vector<DropdownOption> options;
  float itemHeight = 80.f;
  ComponentEvent<int> onValueChanged;

  int Value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void RefreshShownValue();
  bool IsExpanded() const;
  void Show();
  void Hide();
  void OnClicked(PointerEventData&) override;

 protected:
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  void Set(int index, bool notify);
  int value_ = 0;
  Ref<SceneObject> list_;
};

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

// A one-line text field. A click focuses it; typed text is filtered by the content type and
// cut to the character limit (in UTF-16 units, never inside a surrogate pair); value-changed
// is raised only when the text really changed. Losing the focus or submitting ends the edit.
class InputField : public Selectable, public ClickHandler, public KeyboardHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  ComponentEvent<const std::string&> onValueChanged;
  ComponentEvent<const std::string&> onEndEdit;
  ComponentEvent<const std::string&> onSubmit;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int units);  // 0: no limit
  bool IsFocused() const { return editing_; }

  void OnClicked(PointerEventData&) override;
  void OnTextTyped(const std::string& text) override;
  void OnSubmitted() override;
  void OnFocused() override;
  void OnUnfocused() override;

 protected:
  void OnEnabled() override;
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  std::string Filter(const std::string& text) const;
  void Set(std::string text, bool notify);
  void Show();
  std::string text_;
  int characterLimit_ = 0;
  bool editing_ = false;
};

enum class MovementType { Unrestricted, Elastic, Clamped };

// Moves its content inside its viewport by dragging. Clamped keeps the content inside; an
// elastic content may be pulled past the edges and springs back; inertia carries a released
// drag on, slowing by the deceleration rate. The velocity is in canvas units per second.
// Scrolling runs on unscaled time.
class ScrollRect : public Component, public DragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the object's own rectangle when unset
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  ComponentEvent<Vec2> onValueChanged;

  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  // 0..1 per axis: 0 left / bottom, 1 right / top.
  Vec2 NormalizedPosition();
  void SetNormalizedPosition(Vec2 position);
  void StopMovement() { velocity_ = Vec2(0.f); }
  bool Dragging() const { return dragging_; }

  void OnDragArmed(PointerEventData&) override;
  void OnDragStarted(PointerEventData&) override;
  void OnDragged(PointerEventData&) override;
  void OnDragEnded(PointerEventData&) override;

 protected:
  void OnLateUpdate() override;
  void OnDisabled() override;
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  RectTransform& View() const;
  // Content bounds and viewport bounds in the viewport's local space.
  bool Bounds(UiRect& contentBounds, UiRect& viewBounds) const;
  Vec2 CalculateOffset(const Vec2& delta) const;
  void SetContentPosition(Vec2 position);
  void NotifyIfMoved();

  Vec2 velocity_{0.f};
  Vec2 pointerStart_{0.f};
  Vec2 contentStart_{0.f};
  Vec2 prevPosition_{0.f};
  Vec2 lastNotified_{-1.f};
  bool dragging_ = false;
};

}  // namespace engine
