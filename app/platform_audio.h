#pragma once
#include "app/cli.h"

namespace tonerun_app {
// `tonerun platform audio ...` (app/platform_audio.cpp).
int RunPlatformAudio(const Args& args);
}  // namespace tonerun_app
