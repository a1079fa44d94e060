#pragma once
// Shared message records through which a listener vetoes or converts an action before its
// sender goes on. They travel as std::shared_ptr, so the sender reads back what listeners set.
//
//   auto msg = std::make_shared<BeforeEventMessage>();
//   center->Notice(EventID::BeforeTriggerDamagePlayer, std::any(msg));
//   if (msg->Allow) center->Notice(EventID::DamagePlayer);

#include <memory>

namespace Korvane {

class IPickPoint;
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

// Data of OnPickToneSuccess (raised by the judge): the picked tone (none when the pooled object
// is not a kind that can be picked).
struct OnPickToneSuccessMessage {
  IPickPoint* PickPoint = nullptr;
};

// Data of BeforeLightToneOnMiss (raised by the judge): the miss a listener may convert into a
// pick.
struct BeforeLightToneOnMissDataMessage {
  std::shared_ptr<LightToneMissData> MissData;
};

}  // namespace Korvane
