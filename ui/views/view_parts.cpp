#include "ui/views/view_parts.h"

#include <mutex>

#include "engine/ui/graphic.h"
#include "ui/framework/ui_panel.h"
#include "ui/framework/view_binding.h"
#include "ui/views/multi_image_button.h"

namespace Halden::UI::GenerateCode {

void RegisterViewParts() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterMultiImageButton();
    Korvane::RegisterUIFrameworkComponents();
    Korvane::TestTemplateParts::Register("button", [](engine::SceneObject& object) {
      engine::Image* image = object.GetOrAdd<engine::Image>();
      object.Add<MultiImageButton>()->targetGraphic = image;
    });
  });
}

}  // namespace Halden::UI::GenerateCode
