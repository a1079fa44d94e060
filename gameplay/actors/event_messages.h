#pragma once
// Shared message records through which a listener vetoes or converts an action before its
// sender goes on. They travel as std::shared_ptr, so the sender reads back what listeners set.
//
//   auto msg = std::make_shared<BeforeEventMessage>();
//   center->Notice(EventID::BeforeTriggerDamagePlayer, std::any(msg));
//   if (msg->Allow) center->Notice(EventID::DamagePlayer);

namespace Korvane {

class ToneLightPoolObject;

// A veto token: any listener may set Allow false; with no listener it stays true.
class BeforeEventMessage {
 public:
  bool Allow = true;
};

// Sent with BeforeLightToneOnMiss: a listener that sets ConvertToPick makes the judge count the
// missed light tone as picked.
class LightToneMissData {
 public:
  LightToneMissData(ToneLightPoolObject* tone, bool convertToPick)
      : Tone(tone), ConvertToPick(convertToPick) {}
  ToneLightPoolObject* Tone = nullptr;
  bool ConvertToPick = false;
};

}  // namespace Korvane
