#pragma once
// Small widgets of the shops and reward popups: the yellow call-to-action button with its two
// pulsing rings, a group of colour selectors switched together, and two controls that push a
// value into a float property of an image's material when the value changes.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "framework/components/animation_event_loader.h"
#include "framework/components/graphic_colors.h"
#include "ui/widgets/layout_fitters.h"

namespace Korvane {

class YellowHighlightedButton : public engine::Component {
 public:
  // Names in the button's template: the two clips of its show animation and the show trigger.
  static constexpr const char* kShowClip = "YellowButtonShow";
  static constexpr const char* kLoopClip = "YellowButtonLoop";
  static constexpr const char* kShowTrigger = "Show";

  engine::Ref<LayoutElementView> View;
  engine::Ref<engine::Animator> Animator;
  Halden::AnimatorEventLoader* EventLoader = nullptr;
  engine::Ref<engine::ClipPlayer> Ring1, Ring2;
  engine::Ref<engine::CanvasGroup> Ring1Group, Ring2Group;
  engine::Ref<engine::Button> Btn;
  engine::Ref<engine::Text> TxtBtn;
  engine::Ref<LayoutElementView> AdElement;
  std::vector<engine::Ref<engine::ParticleSystem>> ParticleSystems;
  std::vector<engine::Ref<engine::ClipPlayer>> Animations;

  // Shows the button with its rings reset and the show animation started from its beginning.
  void Show();
  // Hides it, stops every animation and clears every particle effect.
  void Hide();
  // Touchable exactly when interactable (it stays visible); the video mark exactly when showAd.
  void SetState(bool interactable, bool showAd);
  void PlayRing1();
  void PlayRing2();
  // Binds the ring events to private copies of the animator's clips and hides the button; runs
  // once, at the first frame or at the first call above, whichever comes first.
  void Setup();

 protected:
  void OnStart() override { Setup(); }
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  static void ResetRing(engine::CanvasGroup* group);
  bool setUp_ = false;
};

// Switches several colour selectors to one preset index at once.
class GraphicColorSelectorGroup : public engine::Component {
 public:
  std::vector<engine::Ref<Halden::GraphicColorSelector>> Selectors;
  // Every selector present, in list order; missing ones are skipped.
  void SetIndex(int index);

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override {
    for (auto& s : Selectors) s = map.Map(s);
  }
};

// Pushes LocalValue into the image material's shine property when it changed.
class UIShineControl : public engine::Component {
 public:
  static constexpr const char* kProperty = "ShineLocation";
  engine::Ref<engine::Image> Image;
  float LocalValue = 0.5f;
  void Reset() { Image = Owner().Get<engine::Image>(); }
  void Push();

 protected:
  void OnUpdate() override { Push(); }
  void OnRemapAfterClone(const engine::CloneMap& map) override { Image = map.Map(Image); }

 private:
  float last_ = -1.f;
};

// Pushes GlitchAmount into the image material's glitch property when it changed.
class UIMaterialControl : public engine::Component {
 public:
  static constexpr const char* kProperty = "GlitchAmount";
  engine::Ref<engine::Image> Image;
  float GlitchAmount = 5.f;
  void Reset() { Image = Owner().Get<engine::Image>(); }
  void Push();

 protected:
  void OnUpdate() override { Push(); }
  void OnRemapAfterClone(const engine::CloneMap& map) override { Image = map.Map(Image); }

 private:
  float last_ = 0.f;
};

// The object-layout makers "YellowHighlightedButton", "GraphicColorSelectorGroup",
// "UIShineControl" and "UIMaterialControl".
void RegisterShopWidgetComponents();

}  // namespace Korvane
