#include "platform/sdk/platform_types.h"

#include "platform/sdk/wx_touch_input_adapter.h"

namespace Orvex {

void RegisterPlatformTypes(engine::TypeRegistry& registry) {
  registry.Register<WXTouchInputAdapter>("Orvex.WXTouchInputAdapter");
}

}  // namespace Orvex
