#pragma once
// Puts the WeChat runtime's touch input on its object. On the three WeChat channels, when the
// adapter is added to an object, it looks the runtime's touch-input component up by name in the
// type registry and adds one to the same object (or logs that the runtime has none). On every
// other channel, and in any build without that runtime, it does nothing.

#include "engine/core/component.h"

namespace Orvex {

class WXTouchInputAdapter : public engine::Component {
 public:
  static bool IsWeChatChannel();

 protected:
  void OnAdded() override;
};

}  // namespace Orvex
