#pragma once
// Events put on SDL's queue as the window system would send them: the window reads them on its
// next PollEvents exactly as a person's. For walks that play the game through the window, and
// tests. Each returns false with `error` set when the queue refuses the event.

#include <string>

#include "engine/math/types.h"

namespace engine::desktop {

enum class SyntheticKey { Space, Escape };

// The left mouse button pressed or released at a window point (top-left origin).
bool PushMouseButton(bool down, Vec2 windowPoint, std::string& error);
// The mouse moved to a window point by `rel`, the left button held.
bool PushMouseMotion(Vec2 windowPoint, Vec2 rel, std::string& error);
bool PushKey(SyntheticKey key, bool down, std::string& error);
// The window losing (false) or regaining (true) the keyboard focus.
bool PushFocus(bool gained, std::string& error);

}  // namespace engine::desktop
