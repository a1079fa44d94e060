#pragma once
// The ad-result hubs, one per ad kind, made when first asked for and kept for the process. A
// channel SDK raises them from its native side's ad results (shown, closed); game code that
// wants to hear of an ad subscribes. Each hub is named by its SdkTexts text in its log lines.

#include "platform/sdk/ad_result_handler.h"

namespace Orvex {

class OrvexADListener {
 public:
  static ADResultHandler& BannerHandler();
  static ADResultHandler& VideoHandler();
  static ADResultHandler& InterHandler();
  static ADResultHandler& BigNativeHandler();
  static ADResultHandler& FloatIconHandler();
};

}  // namespace Orvex
