#pragma once
// The actors' small shared contracts, as the riding actors define them, until theirs are merged
// (gameplay/actors/actor_interfaces.h). Delete this file then and include that one.

namespace Korvane {

// Receives the new motorbike (or its table row) after a motor swap.
template <typename T>
class IMotorChanged {
 public:
  virtual ~IMotorChanged() = default;
  virtual void OnMotorChanged(T value) = 0;
};

// Refreshes a part after a motor swap.
class IReload {
 public:
  virtual ~IReload() = default;
  virtual void Reload() = 0;
};

// Starts and stops a component's event-driven work.
class ISwitch {
 public:
  virtual ~ISwitch() = default;
  virtual void SwitchOn() = 0;
  virtual void SwitchOff() = 0;
};

}  // namespace Korvane
