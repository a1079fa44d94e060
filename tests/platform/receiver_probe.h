#pragma once
// Delivers one native message to a fresh receiver whose handlers only count, and tells what
// happened: how many handlers ran and how many error lines were written. The rule a message
// must keep, whatever its text: exactly one of the two. Shared by the receiver's seeded
// mutation test and its libFuzzer target.

#include <string>
#include <string_view>

#include "engine/io/log.h"
#include "platform/google/google_texts.h"
#include "platform/google/pavli_google_callback.h"
#include "platform/sdk/platform_log.h"

namespace platform_test {

inline constexpr std::string_view kReceiverMessages[] = {
    Orvex::GoogleTexts::OnLoginSuc,   Orvex::GoogleTexts::OnLoginGoogleSuc, Orvex::GoogleTexts::OnAdResult,
    Orvex::GoogleTexts::OnGameResult, Orvex::GoogleTexts::OnRemoteResult,   Orvex::GoogleTexts::OnPadResult};

struct ReceiverOutcome {
  int handlerCalls = 0;
  int errorLines = 0;
};

// The developer log must be on (the receiver's error lines go through it).
inline ReceiverOutcome DeliverToReceiver(std::string_view message, const std::string& text) {
  engine::ScopedLogCapture capture;
  ReceiverOutcome outcome;
  Orvex::PavliGoogleCallback receiver;
  auto count = [&outcome](const auto&...) { ++outcome.handlerCalls; };
  receiver.Initialize(count, count, count, count, count, count);
  receiver.ReceiveNativeMessage(message, text);
  // The receiver counts its failures itself: a text holding the words of an error line can
  // neither add one nor hide one. Every failure still writes its line.
  outcome.errorLines = receiver.Failures();
  size_t failureLines = 0;
  for (const auto& record : capture.sink().Records())
    if (record.message.find(": failed: ") != std::string::npos) ++failureLines;
  if (failureLines < static_cast<size_t>(outcome.errorLines)) outcome.errorLines = -1;
  return outcome;
}

}  // namespace platform_test
