/*
 * Adds component makers to the object layouts, so that templates can name these components, and a
 * button builder to the test templates. The single entry point runs its work once per process:
 * first the registrations of the other widget groups, then the four makers defined here. A maker
 * adds its component to the object and fills it from the JSON fields. The selector group differs:
 * it points at other objects, so its links are resolved only after the makers have run.
 */
#include "ui/views/view_parts.h"

#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "framework/components/graphic_colors.h"
#include "gameplay/effects/scene_animators.h"
#include "ui/framework/ui_panel.h"
#include "ui/framework/view_binding.h"
#include "ui/screens/game/game_widget_parts.h"
#include "ui/screens/result/level_reward_page.h"
#include "ui/views/animation_curve_data.h"
#include "ui/views/multi_image_button.h"
#include "ui/widgets/shop_widgets.h"
#include "ui/widgets/widget_fields.h"
#include "ui/widgets/widgets.h"

namespace Halden::UI::GenerateCode {

namespace {

namespace wf = Korvane::widget_fields;

// The view components that no other floor gives the object layouts.
void RegisterViewComponents() {
  // The component's present value is passed as the fallback for each field, so a field left out
  // keeps the default the class gives it.
  engine::ObjectLayout::RegisterComponent(
      "TrailRenderer", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
        wf::Only(f, {"time", "startWidth", "endWidth", "minVertexDistance", "emitting"}, "TrailRenderer");
        auto* trail = o.Add<engine::TrailRenderer>();
        trail->time = wf::Number(f, "time", trail->time);
        trail->startWidth = wf::Number(f, "startWidth", trail->startWidth);
        trail->endWidth = wf::Number(f, "endWidth", trail->endWidth);
        trail->minVertexDistance = wf::Number(f, "minVertexDistance", trail->minVertexDistance);
        trail->emitting = wf::Flag(f, "emitting", trail->emitting);
      });
  engine::ObjectLayout::RegisterComponent(
      "RotaLocalZ", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
        wf::Only(f, {"speed", "isOn"}, "RotaLocalZ");
        auto* spin = o.Add<Korvane::RotaLocalZ>();
        spin->RotaSpeed = wf::Number(f, "speed", spin->RotaSpeed);
        spin->IsOn = wf::Flag(f, "isOn", spin->IsOn);
      });
  engine::ObjectLayout::RegisterComponent(
      "GraphicColorSelector", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
        wf::Only(f, {"presets"}, "GraphicColorSelector");
        auto* selector = o.Add<Halden::GraphicColorSelector>();
        // Reset comes before the presets are read, so the layout's colours are appended to
        // whatever state it leaves and are not touched by it.
        selector->Reset();
        const engine::Json& presets = engine::json::ListOr(f, "presets");
        if (!presets.is_array() || presets.size() > 16)
          throw engine::FormatError("\"presets\" must be a list of at most 16 colours");
        for (const engine::Json& p : presets) {
          if (!p.is_string()) throw engine::FormatError("\"presets\" holds colour texts");
          // The colour reader looks up a named field of an object, so the bare text is wrapped as
          // the field "c" to go through the same parser.
          selector->Preset.push_back({"", wf::Colour(engine::Json{{"c", p}}, "c", engine::Color(1.f, 1.f, 1.f, 1.f))});
        }
      });
  engine::ObjectLayout::RegisterComponent(
      "GraphicColorSelectorGroup", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
        wf::Only(f, {"selectors"}, "GraphicColorSelectorGroup");
        auto* group = o.Add<Korvane::GraphicColorSelectorGroup>();
        const engine::Json& paths = engine::json::ListOr(f, "selectors");
        if (!paths.is_array() || paths.size() > 16) throw engine::FormatError("\"selectors\" must be at most 16 paths");
        engine::Ref<engine::SceneObject> self(&o);
        std::vector<std::string> list;
        for (const engine::Json& p : paths) {
          if (!p.is_string()) throw engine::FormatError("\"selectors\" holds paths");
          list.push_back(p.get<std::string>());
        }
        // A selector may sit on an object whose components are not made yet, so a lookup at this
        // point could miss it. The path texts were copied into a list because this step runs after
        // the maker has returned.
        engine::ObjectLayout::AfterMakers([self, group, list] {
          for (const std::string& p : list) {
            auto* s = wf::ObjectAt(*self, p).Get<Halden::GraphicColorSelector>();
            // A path to an object without the component stops the layout, so the group never
            // receives an empty entry here.
            if (!s) throw engine::FormatError("\"selectors\": " + p + " has no GraphicColorSelector");
            group->Selectors.emplace_back(s);
          }
        });
      });
}

}  // namespace

void RegisterViewParts() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterMultiImageButton();
    RegisterAnimationCurveData();
    Korvane::RegisterWidgetComponents();
    Korvane::RegisterLevelRewardPageComponent();
    Korvane::RegisterGameWidgetParts();
    RegisterViewComponents();
    Korvane::TestTemplateParts::Register("button", [](engine::SceneObject& object) {
      // The button needs a target graphic, since MultiImageButton::ColorTween does nothing without
      // one. An image already on the object is reused.
      engine::Image* image = object.GetOrAdd<engine::Image>();
      object.Add<MultiImageButton>()->targetGraphic = image;
    });
  });
}

}  // namespace Halden::UI::GenerateCode
