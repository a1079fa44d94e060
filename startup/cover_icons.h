#pragma once
// The song cover loader's holder: a singleton of the main scene, made by its bootstrap and
// gone with the scene. The covers themselves are not loaded yet (the screens show their
// placeholder); the holder is where the loader will live.

#include "framework/singleton/singletons.h"

namespace Korvane {

class CoverIcons final : public Halden::MonoSingleton<CoverIcons> {};

}  // namespace Korvane
