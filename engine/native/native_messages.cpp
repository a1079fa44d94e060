/*
 * Carries a text message from the caller's thread to a component of a named scene object. Send
 * queues a closure on the engine, and Deliver later finds the object and offers the message to its
 * receivers until one takes it.
 */
#include "engine/native/native_messages.h"

#include <exception>
#include <utility>

#include "engine/core/engine.h"
#include "engine/io/log.h"

namespace engine::native {

void NativeMessages::Send(std::string objectName, std::string method, std::string text) {
  Engine* eng = Engine::CurrentOrNull();
  if (!eng) {
    Log::Warning("native message ", objectName, ".", method, " dropped: no engine runs");
    return;
  }
  // The closure owns the three strings, since it runs after Send has returned.
  eng->Post([objectName = std::move(objectName), method = std::move(method), text = std::move(text)] {
    Deliver(objectName, method, text);
  });
}

void NativeMessages::Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
  Engine* eng = Engine::CurrentOrNull();
  // A name containing a slash is treated as unknown without asking Find.
  SceneObject* target = eng && objectName.find('/') == std::string::npos ? eng->Find(objectName) : nullptr;
  if (!target) {
    Log::Warning("native message ", objectName, ".", method, " dropped: no object of that name");
    return;
  }
  for (NativeMessageReceiver* receiver : target->GetAll<NativeMessageReceiver>()) {
    if (!receiver->IsActiveAndEnabled()) continue;
    try {
      // False passes the message to the next receiver; the first true ends the search.
      if (receiver->ReceiveNativeMessage(method, text)) return;
    } catch (const std::exception& e) {
      Log::Error("native message ", objectName, ".", method, " failed: ", e.what());
      // A receiver that throws also ends the search, so the message is not offered twice.
      return;
    }
  }
  Log::Warning("native message ", objectName, ".", method, " dropped: no receiver has that method");
}

}  // namespace engine::native
