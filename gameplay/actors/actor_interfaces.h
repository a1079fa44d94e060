#pragma once
// Small contracts the level's actors share: how a motor swap reaches the objects that keep a
// motorbike, how parts refresh after it, and how event-driven parts are switched on and off.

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
