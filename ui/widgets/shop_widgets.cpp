/*
 * Plays and hides the yellow button, and writes changed float values into image materials. The
 * button sets itself up lazily: whichever of Show, Hide, SetState or the first frame comes first
 * runs Setup, which hangs the ring pulses on the animator's clips and leaves the button hidden.
 * From then on Show fires a trigger, and the clips call PlayRing1 and PlayRing2 at their marked
 * times. The two material controls share one helper that compares with the last value written.
 */
#include "ui/widgets/shop_widgets.h"

#include <mutex>

#include "engine/core/scene_object.h"
#include "framework/utils/static_utlis.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

void YellowHighlightedButton::Setup() {
  if (setUp_) return;
  // Raised before the work, because Hide below calls Setup again; with the flag still down the two
  // would call each other without end.
  setUp_ = true;
  if (engine::Animator* animator = Animator.Get()) {
    EventLoader = Halden::AnimatorEventLoader::BuildBind(*animator, true);
    const auto clips = Halden::StaticUtlis::GetAnimatorClipsToDic(*animator);
    auto clip = [&](const char* name) {
      auto it = clips.find(name);
      return it == clips.end() ? Halden::ClipRef() : it->second;
    };
    const Halden::ClipRef show = clip(kShowClip), loop = clip(kLoopClip);
    // In both clips ring 1 pulses before ring 2: at 0.55 and 0.78 in the show clip, at 0.67 and
    // 0.83 in the loop.
    EventLoader->AddEvent(show, 0.55f, [this] { PlayRing1(); });
    EventLoader->AddEvent(show, 0.78f, [this] { PlayRing2(); });
    EventLoader->AddEvent(loop, 0.67f, [this] { PlayRing1(); });
    EventLoader->AddEvent(loop, 0.83f, [this] { PlayRing2(); });
  }
  Hide();
}

void YellowHighlightedButton::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  Animator = map.Map(Animator);
  // The loader is a plain pointer to the one built for the source button, so it is dropped rather
  // than mapped; the references around it move to the clone's own objects.
  EventLoader = nullptr;
  Ring1 = map.Map(Ring1);
  Ring2 = map.Map(Ring2);
  Ring1Group = map.Map(Ring1Group);
  Ring2Group = map.Map(Ring2Group);
  Btn = map.Map(Btn);
  TxtBtn = map.Map(TxtBtn);
  AdElement = map.Map(AdElement);
  for (auto& p : ParticleSystems) p = map.Map(p);
  for (auto& a : Animations) a = map.Map(a);
}

void YellowHighlightedButton::ResetRing(engine::CanvasGroup* group) {
  if (!group) return;
  Halden::StaticUtlis::Reset(group->GetTransform());
}

void YellowHighlightedButton::Show() {
  // Setup must come first: it ends in Hide, which would undo the steps below if it ran later, at
  // the first frame.
  Setup();
  if (LayoutElementView* view = View.Get()) view->SetValid(true);
  for (engine::CanvasGroup* group : {Ring1Group.Get(), Ring2Group.Get()}) {
    ResetRing(group);
    // Hide leaves the rings' alpha alone, so it is zeroed here; a ring stays invisible until
    // something else, such as a clip, raises it.
    if (group) group->SetAlpha(0.f);
  }
  if (engine::Animator* animator = Animator.Get()) {
    animator->ResetTrigger(kShowTrigger);
    animator->SetTrigger(kShowTrigger);
  }
}

void YellowHighlightedButton::Hide() {
  Setup();
  if (LayoutElementView* view = View.Get()) view->SetValid(false);
  for (const auto& a : Animations)
    if (a) a->Stop();
  for (const auto& p : ParticleSystems)
    if (p) {
      p->Stop(true);
      p->Clear(true);
    }
  ResetRing(Ring1Group.Get());
  ResetRing(Ring2Group.Get());
}

void YellowHighlightedButton::SetState(bool interactable, bool showAd) {
  // Does not show the button: after a SetState on a fresh button it is still hidden until Show.
  Setup();
  if (engine::Button* btn = Btn.Get()) btn->SetEnabled(interactable);
  if (LayoutElementView* ad = AdElement.Get()) ad->SetValid(showAd);
}

namespace {
void PlayFirst(engine::ClipPlayer* ring) {
  if (ring && !ring->Clips().empty() && ring->Clips().front()) ring->Play(ring->Clips().front()->name);
}
}  // namespace

void YellowHighlightedButton::PlayRing1() { PlayFirst(Ring1.Get()); }
void YellowHighlightedButton::PlayRing2() { PlayFirst(Ring2.Get()); }

void GraphicColorSelectorGroup::SetIndex(int index) {
  for (const auto& s : Selectors)
    if (Halden::GraphicColorSelector* selector = s.Get()) selector->SetIndex(index);
}

namespace {
// Writes `value` into the image material's property when it differs from the last written.
void PushFloat(engine::Image* image, const char* property, float value, float& last) {
  // Runs from OnUpdate, so the exact compare spares a material write in frames without a change. A
  // missing image returns before last is touched, so the value still counts as unwritten when an
  // image is set.
  if (!image || value == last) return;
  if (const engine::MaterialRef& material = image->GetMaterial()) material->SetFloat(property, value);
  last = value;
}
}  // namespace

void UIShineControl::Push() { PushFloat(Image.Get(), kProperty, LocalValue, last_); }
void UIMaterialControl::Push() { PushFloat(Image.Get(), kProperty, GlitchAmount, last_); }

void RegisterShopWidgetComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    namespace wf = widget_fields;
    engine::ObjectLayout::RegisterComponent(
        "YellowHighlightedButton", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          wf::Only(f,
                   {"view", "animator", "ring1", "ring2", "ring1Group", "ring2Group", "btn", "txtBtn", "adElement",
                    "particleSystems", "animations"},
                   "YellowHighlightedButton");
          auto* c = o.Add<YellowHighlightedButton>();
          wf::Link(o, f, "view", c->View, "LayoutElementView");
          wf::Link(o, f, "animator", c->Animator, "Animator");
          wf::Link(o, f, "ring1", c->Ring1, "ClipPlayer");
          wf::Link(o, f, "ring2", c->Ring2, "ClipPlayer");
          wf::Link(o, f, "ring1Group", c->Ring1Group, "CanvasGroup");
          wf::Link(o, f, "ring2Group", c->Ring2Group, "CanvasGroup");
          wf::Link(o, f, "btn", c->Btn, "Button");
          wf::Link(o, f, "txtBtn", c->TxtBtn, "Text");
          wf::Link(o, f, "adElement", c->AdElement, "LayoutElementView");
          // Reads a list of paths while the maker runs: a missing key gives an empty list;
          // anything but an array, more than 64 entries or a non-string entry throws.
          auto paths = [&](const char* key) -> std::vector<std::string> {
            std::vector<std::string> out;
            auto it = f.find(key);
            if (it == f.end()) return out;
            if (!it->is_array() || it->size() > 64) throw engine::FormatError(std::string("\"") + key + "\" must be at most 64 paths");
            for (const engine::Json& p : *it) {
              if (!p.is_string()) throw engine::FormatError(std::string("\"") + key + "\" must hold paths");
              out.push_back(p.get<std::string>());
            }
            return out;
          };
          engine::Ref<engine::SceneObject> self(&o);
          // The lists are read now, as the captures are made, so a malformed one fails in the
          // maker; the objects are looked up later, when components made after this one exist too.
          // A path without the expected component throws instead of being skipped.
          engine::ObjectLayout::AfterMakers([self, c, particles = paths("particleSystems"), anims = paths("animations")] {
            for (const std::string& p : particles) {
              auto* ps = wf::ObjectAt(*self, p).Get<engine::ParticleSystem>();
              if (!ps) throw engine::FormatError("\"particleSystems\": " + p + " has no ParticleSystem");
              c->ParticleSystems.emplace_back(ps);
            }
            for (const std::string& p : anims) {
              auto* a = wf::ObjectAt(*self, p).Get<engine::ClipPlayer>();
              if (!a) throw engine::FormatError("\"animations\": " + p + " has no ClipPlayer");
              c->Animations.emplace_back(a);
            }
          });
        });
    engine::ObjectLayout::RegisterComponent(
        "UIShineControl", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          wf::Only(f, {"image", "localValue"}, "UIShineControl");
          auto* c = o.Add<UIShineControl>();
          // Takes the image on the same object as the default; it has to run before Link, or it
          // could replace the image the layout names.
          c->Reset();
          wf::Link(o, f, "image", c->Image, "Image");
          c->LocalValue = wf::Number(f, "localValue", 0.5f);
        });
    engine::ObjectLayout::RegisterComponent(
        "UIMaterialControl", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          wf::Only(f, {"image", "glitchAmount"}, "UIMaterialControl");
          auto* c = o.Add<UIMaterialControl>();
          c->Reset();
          wf::Link(o, f, "image", c->Image, "Image");
          c->GlitchAmount = wf::Number(f, "glitchAmount", 5.f);
        });
  });
}

}  // namespace Korvane
