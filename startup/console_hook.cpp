/*
 * Keeps one process-wide hook, created empty on the first call.
 */
#include "startup/console_hook.h"

namespace Korvane {

ConsoleHook& ConsoleHook::Current() {
  static ConsoleHook hook;
  return hook;
}

}  // namespace Korvane
