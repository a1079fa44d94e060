#pragma once
// The primary pointer (a finger, the mouse's left button) as game code reads it: whether it
// was pressed in this frame, whether it is held, and where it is, in screen pixels from the
// bottom left (the engine's Screen size).
//
// Whoever stands in for the player's hand presses it: the window's mouse and touch, the
// headless drivers. A press made while a frame runs counts for that frame; one made between
// frames counts for the next frame. A press and a release in the same frame still read as
// pressed in that frame.

#include <cstdint>

#include "engine/math/types.h"

namespace engine {

class Engine;

class PrimaryPointer {
 public:
  explicit PrimaryPointer(Engine& engine) : engine_(engine) {}
  // The pointer of this engine.
  static PrimaryPointer& Of(Engine& engine);

  void Press(const Vec2& position);
  void Move(const Vec2& position);
  void Release(const Vec2& position);

  bool PressedThisFrame() const;
  bool ReleasedThisFrame() const;
  bool IsHeld() const { return held_; }
  Vec2 Position() const { return position_; }

 private:
  uint64_t FrameOfInput() const;
  Engine& engine_;
  uint64_t pressFrame_ = 0;    // 0: never
  uint64_t releaseFrame_ = 0;
  bool held_ = false;
  Vec2 position_{0.f};
};

}  // namespace engine
