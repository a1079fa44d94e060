/*
 * Records presses and releases as frame numbers and answers the per-frame queries by comparing
 * them with the engine's frame count.
 */
#include "engine/core/primary_pointer.h"

#include "engine/core/engine.h"

namespace engine {

PrimaryPointer& PrimaryPointer::Of(Engine& engine) { return engine.Service<PrimaryPointer>(); }

uint64_t PrimaryPointer::FrameOfInput() const {
  const uint64_t frame = engine_.Time().FrameCount();
  // With the count at 7, input between frames is stamped 8 and matches once the count reaches 8.
  return engine_.InFrame() ? frame : frame + 1;
}

void PrimaryPointer::Press(const Vec2& position) {
  position_ = position;
  held_ = true;
  pressFrame_ = FrameOfInput();
}

void PrimaryPointer::Move(const Vec2& position) { position_ = position; }

void PrimaryPointer::Release(const Vec2& position) {
  position_ = position;
  if (!held_) return;
  held_ = false;
  releaseFrame_ = FrameOfInput();
}

bool PrimaryPointer::PressedThisFrame() const {
  // Without the zero test, an untouched pointer would read as pressed at count 0.
  return pressFrame_ != 0 && pressFrame_ == engine_.Time().FrameCount();
}

bool PrimaryPointer::ReleasedThisFrame() const {
  return releaseFrame_ != 0 && releaseFrame_ == engine_.Time().FrameCount();
}

}  // namespace engine
