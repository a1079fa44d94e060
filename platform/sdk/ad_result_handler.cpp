/*
 * Logs and raises four ad events for a named hub: the Invoke methods each pair an event with its
 * log text and pass both to Raise.
 */
#include "platform/sdk/ad_result_handler.h"

#include "platform/sdk/platform_sdk_hooks.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

ADResultHandler::ADResultHandler(std::string handlerName) : _handlerName(std::move(handlerName)) {}

void ADResultHandler::Raise(const engine::AtomicEvent<>& event, std::string_view eventText) {
  // Logged before the event is raised, so the line precedes whatever the subscribers log.
  PlatformLog(_handlerName + std::string(eventText));
  event.Raise();
}

void ADResultHandler::InvokeOnShowSuccess() { Raise(OnShowSuccess, SdkTexts::AdEventShowSuccess); }
void ADResultHandler::InvokeOnShowFail() { Raise(OnShowFail, SdkTexts::AdEventShowFail); }
void ADResultHandler::InvokeOnAdClicked() { Raise(OnAdClicked, SdkTexts::AdEventAdClicked); }
void ADResultHandler::InvokeOnAdClosed() { Raise(OnAdClosed, SdkTexts::AdEventAdClosed); }

}  // namespace Orvex
