#pragma once
// The platform layer's classes that are found by full name at run time.

#include "engine/core/type_registry.h"

namespace Orvex {

// Registers them under their full names ("Orvex.WXTouchInputAdapter", the channel SDKs
// "Orvex.DemoSdk", "Orvex.OrvexTestSdk" and "Orvex.PavliGoogleSdk" as BaseSdk); the composition calls
// it once at start. Calling it again changes nothing.
void RegisterPlatformTypes(engine::TypeRegistry& registry);

}  // namespace Orvex
