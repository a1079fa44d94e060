/*
 * Keeps one function-local static hub per ad kind, so the code that raises a result and the code
 * that subscribes meet at the same object.
 */
#include "platform/sdk/orvex_ad_listener.h"

#include <string>

#include "platform/sdk/sdk_texts.h"

namespace Orvex {

ADResultHandler& OrvexADListener::BannerHandler() {
  // C++ builds a local static once, even when several threads make the first call together.
  static ADResultHandler hub{std::string(SdkTexts::BannerHandlerName)};
  return hub;
}
ADResultHandler& OrvexADListener::VideoHandler() {
  static ADResultHandler hub{std::string(SdkTexts::VideoHandlerName)};
  return hub;
}
ADResultHandler& OrvexADListener::InterHandler() {
  static ADResultHandler hub{std::string(SdkTexts::InterHandlerName)};
  return hub;
}
ADResultHandler& OrvexADListener::BigNativeHandler() {
  static ADResultHandler hub{std::string(SdkTexts::BigNativeHandlerName)};
  return hub;
}
ADResultHandler& OrvexADListener::FloatIconHandler() {
  static ADResultHandler hub{std::string(SdkTexts::FloatIconHandlerName)};
  return hub;
}

}  // namespace Orvex
