/*
 * Keeps the developer log's switch in one atomic flag, which Write reads on each call, so a change
 * takes effect from the next line.
 */
#include "platform/sdk/platform_log.h"

#include <atomic>

#include "engine/io/log.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

namespace {
std::atomic<bool> g_on{false};
}  // namespace

bool PlatformDevLog::IsOn() { return g_on; }
void PlatformDevLog::TurnOn() { g_on = true; }
void PlatformDevLog::SetForTests(bool on) { g_on = on; }

void PlatformDevLog::Write(std::string_view text) {
  if (!g_on) return;
  engine::Log::Info(SdkTexts::LogPrefix, text);
}

}  // namespace Orvex
