#include "platform/sdk/platform_types.h"

#include "platform/google/pavli_google_sdk.h"
#include "platform/sdk/demo_sdk.h"
#include "platform/sdk/sdk_texts.h"
#include "platform/sdk/wx_touch_input_adapter.h"

namespace Orvex {

void RegisterPlatformTypes(engine::TypeRegistry& registry) {
  registry.Register<WXTouchInputAdapter>("Orvex.WXTouchInputAdapter");
  // The channel SDKs of this build, by the class texts the binding rows name.
  registry.Register<DemoSdk>(std::string(SdkTexts::DemoSdkClass)).As<BaseSdk>();
  registry.Register<OrvexTestSdk>(std::string(SdkTexts::TestSdkClass)).As<BaseSdk>();
  registry.Register<PavliGoogleSdk>(std::string(SdkTexts::PavliGoogleSdkClass)).As<BaseSdk>();
}

}  // namespace Orvex
