#pragma once
// Small questions about the build that several platform pieces ask.

namespace Orvex {

class CommonTool {
 public:
  // Whether this build is the overseas edition: the Google, overseas iOS, PavliGoogle and
  // overseas VOSK channels are; Tez and Android_Light are only when the channel SDK reports the
  // overseas Huawei sub-channel; no other channel is. The answer goes to the facade's log.
  static bool IsSeaApp();
};

}  // namespace Orvex
