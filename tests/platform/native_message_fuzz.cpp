// libFuzzer target for the PavliGoogle message receiver: the first byte picks the message, the
// rest is its text. Any text must reach exactly one handler call or one error line, and never
// crash or raise.
//
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTONERUN_SANITIZE=ON
//   cmake --build build/fuzz --target fuzz_native_messages
//   build/fuzz/tests/fuzz/fuzz_native_messages -max_len=4096 [corpus folder]
//
// Built into the platform tests as well (without the entry point), so it always compiles.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdk/platform_sdk.h"
#include "tests/platform/receiver_probe.h"

#ifdef TONERUN_FUZZ_TARGET
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool logOn = [] {
    Orvex::PlatformSdk::SetLogModeForTests(true);
    return true;
  }();
  (void)logOn;
  const auto message = platform_test::kReceiverMessages[data[0] % std::size(platform_test::kReceiverMessages)];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto outcome = platform_test::DeliverToReceiver(message, text);
  if (outcome.handlerCalls + outcome.errorLines != 1) std::abort();
  return 0;
}
#endif
