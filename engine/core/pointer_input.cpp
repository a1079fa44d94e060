/*
 * Stamps presses and releases with the frame they count for, so the per-frame queries only compare
 * that stamp with the engine's current frame count.
 */
#include "engine/core/pointer_input.h"

#include "engine/core/engine.h"

namespace engine {

PointerInput& PointerInput::Of(Engine& engine) { return engine.Service<PointerInput>(); }

uint64_t PointerInput::FrameOfInput() const {
  const uint64_t frame = engine_.Time().FrameCount();
  return engine_.InFrame() ? frame : frame + 1;
}

void PointerInput::Press(const Vec2& position) {
  position_ = position;
  held_ = true;
  pressFrame_ = FrameOfInput();
}

void PointerInput::Move(const Vec2& position) { position_ = position; }

void PointerInput::Release(const Vec2& position) {
  position_ = position;
  // A release with no press held still moves the pointer, but leaves no release stamp behind.
  if (!held_) return;
  held_ = false;
  releaseFrame_ = FrameOfInput();
}

bool PointerInput::PressedThisFrame() const {
  return pressFrame_ != 0 && pressFrame_ == engine_.Time().FrameCount();
}

bool PointerInput::ReleasedThisFrame() const {
  return releaseFrame_ != 0 && releaseFrame_ == engine_.Time().FrameCount();
}

}  // namespace engine
