#pragma once
// The stand-in for a phone's native message channel: the native side addresses a message to a
// scene object by name, naming a method and handing one text. The message is queued (from any
// thread) and delivered on the main loop, in the routine phase of a later frame, one at a
// time and in the order sent: the receiving component handles it before the next one starts.
//
// A component takes messages by deriving from NativeMessageReceiver. A message whose object
// is not there (or is inactive), or whose method no receiver on it knows, is logged as a
// warning and dropped; so is one sent while no engine runs. A receiver that fails is logged
// and the next message goes on.

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine::native {

class NativeMessageReceiver : public Component {
 public:
  // Handles `method` with `text`; false when this receiver has no such method.
  virtual bool ReceiveNativeMessage(std::string_view method, const std::string& text) = 0;
};

class NativeMessages {
 public:
  static void Send(std::string objectName, std::string method, std::string text);
  // Delivers one message now (the queue calls this on the main loop; tests may too).
  static void Deliver(const std::string& objectName, const std::string& method, const std::string& text);
};

}  // namespace engine::native
