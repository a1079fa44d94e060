#pragma once
// One delayed call of the timer manager, and the handle its scheduler keeps to cancel it.

#include <cstdint>
#include <functional>

namespace Halden {

enum class WaitType : int32_t {
  Update = 0,              // scaled frame time
  UnScaleUpdate = 1,       // unscaled frame time
  FixedUpdate = 2,         // scaled fixed-step time
  UnScaleFixedUpdate = 3,  // unscaled fixed-step time
  Frame = 4,               // frame count
};

class WaitTimeActionInstance {
 public:
  using Callback = std::function<void()>;

  WaitTimeActionInstance(Callback action, float waitTime, ::Halden::WaitType waitType)
      : Action(std::move(action)), WaitTime(waitTime), WaitType(waitType) {}
  WaitTimeActionInstance(Callback action, int waitFrame, ::Halden::WaitType waitType)
      : Action(std::move(action)), WaitFrame(waitFrame), WaitType(waitType) {}

  // False once complete; else whether the delay has run out.
  bool CanInvoke() const {
    if (IsComplete) return false;
    if (WaitType == ::Halden::WaitType::Frame) return CurFrame >= WaitFrame;
    // The deltas are summed in double and compared with a microsecond of slack, so that ten
    // fixed steps of 0.01 s reach a wait of 0.1 s despite rounding.
    return CurWaitTIme + kTimeSlack >= static_cast<double>(WaitTime);
  }

  // Completes the entry and runs its callback once. The callback is taken out of the entry
  // before it runs, so it may cancel or drop its own handle safely; if it throws, the entry
  // stays complete and never fires again.
  void Invoke() {
    IsComplete = true;
    Callback action = std::move(Action);
    Action = nullptr;
    if (action) action();
  }

  void AddWaitTime(double time) { CurWaitTIme += time; }
  void AddFrame(int frame) { CurFrame += frame; }

  // Cancels: the callback never runs. The entry stays in its list until its delay has run out
  // and then completes silently. After the entry fired this changes nothing that matters.
  void ClearAction() {
    IsClear = true;
    Action = nullptr;
  }

  Callback Action;            // null once run or cancelled
  float WaitTime = 0.f;       // seconds, for the four time kinds
  int WaitFrame = 0;          // frames, for the Frame kind
  ::Halden::WaitType WaitType;
  double CurWaitTIme = 0.0;   // seconds counted so far
  int CurFrame = 0;           // frames counted so far
  bool IsComplete = false;
  bool IsClear = false;
  bool InList = false;        // held by the manager (its intake queue or an active list)

 private:
  static constexpr double kTimeSlack = 1e-6;
};

}  // namespace Halden
