/*
 * The touch-input component is found by its full name at run time, so this code builds without
 * naming the class. A name that is not registered, and one registered for something other than a
 * component, both end in the same log line.
 */
#include "platform/sdk/wx_touch_input_adapter.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/io/log.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

bool WXTouchInputAdapter::IsWeChatChannel() {
  const AppChannel channel = AppConfig::CHANNEL();
  return channel == AppChannel::WeChat || channel == AppChannel::WeChat_ASC ||
         channel == AppChannel::WeChat_TREL;
}

void WXTouchInputAdapter::OnAdded() {
  if (!IsWeChatChannel()) return;
  const engine::RegisteredType* type =
      engine::TypeRegistry::Current().GetTypeByFullName(SdkTexts::WeChatTouchInputClass);
  if (type && type->IsComponent()) {
    engine::Log::Info(SdkTexts::WeChatTouchInputAdded);
    type->AddComponentTo(Owner());
  } else {
    engine::Log::Info(SdkTexts::WeChatTouchInputMissing);
  }
}

}  // namespace Orvex
