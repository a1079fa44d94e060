/*
 * Gathers the registration calls of the UI framework and the widget groups behind one function.
 */
#include "ui/widgets/widgets.h"

#include "ui/framework/pointer_handle_event.h"
#include "ui/framework/ui_panel.h"
#include "ui/widgets/graphic_effects.h"
#include "ui/widgets/layout_fitters.h"
#include "ui/widgets/lerp_grid_layout.h"
#include "ui/widgets/loop_list.h"
#include "ui/widgets/mask_moving_text.h"
#include "ui/widgets/music_view.h"
#include "ui/widgets/pet_selector_page.h"
#include "ui/widgets/shop_widgets.h"
#include "ui/widgets/toggle_widgets.h"
#include "ui/widgets/trail_particle_view.h"
#include "ui/widgets/ui_list.h"

namespace Korvane {

// The calls run one after another in the order written, so an exception from one leaves those
// after it unregistered. A widget group with its own registration function needs its call added
// here, or this function will not register it.
void RegisterWidgetComponents() {
  RegisterUIFrameworkComponents();
  RegisterUIListComponent();
  RegisterLayoutFitterComponents();
  RegisterMaskMovingTextComponent();
  RegisterMusicViewComponent();
  RegisterShopWidgetComponents();
  RegisterLoopListComponents();
  RegisterLerpGridLayoutComponent();
  RegisterGraphicEffectComponents();
  RegisterToggleWidgetComponents();
  RegisterPetSelectorPageComponent();
  RegisterTrailParticleViewComponents();
}

}  // namespace Korvane
