#pragma once
// The tween engine: values driven from a start to an end over time through a getter and a
// setter, with easing, delay, loops, callbacks and sequences.
//
//   engine::Tween::To([&] { return speed; }, [&](float v) { speed = v; }, 70.f, 1.5f)
//       .SetEase(engine::Ease::OutCubic)
//       .OnComplete([&] { started = true; });
//
// Tweens advance once per frame after the components' update (Engine::UpdateEnd), by the
// frame's scaled time, or its unscaled time with SetUpdate(true). A tween created before that
// point of a frame advances in that frame; one created later (in a routine, in another
// tween's callback) from the next frame on. The start value is read when the tween starts
// (after its delay). A completed tween is killed unless SetAutoKill(false). Kill() stops a
// tween where it is without completing it; Kill(true) and Complete() jump to the end first.
// SetLink(object) kills the tween silently when that object is destroyed, so a setter never
// touches a destroyed component. An exception from a setter or a callback kills that tween
// and is logged.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/types.h"

namespace engine {

class Engine;
class Transform;

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // --- Creation (on the current engine) ---
  static Tween To(std::function<float()> get, std::function<void(float)> set, float end,
                  float duration);
  static Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
                  float duration);
  static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                  float duration);
  static Tween To(std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 end,
                  float duration);
  static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                  float duration);
  // Rotations interpolate along the shortest arc.
  static Tween To(std::function<Quat()> get, std::function<void(Quat)> set, Quat end,
                  float duration);
  // Only the alpha of a colour.
  static Tween Alpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
                     float duration);
  // A value that lives only in the callback.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  // Calls fn after `delay` seconds.
  static Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);
  // Kills every tween whose target is `target`; returns how many.
  static int KillTarget(const void* target, bool complete = false);

  // --- Settings (chainable) ---
  Tween& SetEase(Ease ease);
  Tween& SetEase(Curve curve);
  Tween& SetDelay(float seconds);
  // loops < 0: forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetRelative(bool relative = true);
  Tween& SetAutoKill(bool autoKill);
  Tween& SetLink(const Object* object);
  Tween& SetTarget(const void* target);
  Tween& SetId(std::string id);
  // Starts from the end value and goes to the value found at start.
  Tween& From();
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // --- Control ---
  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  // Back to the start (value included) and playing.
  void Restart();
  // Aims a float (or Vec3) tween made by To, or by a move of that kind, at `end` over `duration`
  // seconds from the value its getter gives when it next advances, and plays it from the
  // beginning; a killed or completed tween comes back with its settings. Nothing is allocated,
  // so a part that keeps moving one value keeps one tween. False, changing nothing, for any
  // other kind of tween.
  bool Retarget(float end, float duration);
  bool Retarget(Vec3 end, float duration);
  // Moves to `seconds` of the tween's own time (loops included, delay excluded).
  void Goto(float seconds, bool andPlay = false);

  // --- State ---
  bool Valid() const { return static_cast<bool>(core_); }
  bool IsActive() const;    // created and not yet killed
  bool IsPlaying() const;
  bool IsComplete() const;  // reached the end of its last loop
  float Duration() const;   // one loop, without delay
  float Elapsed() const;    // own time, loops included, delay excluded
  int CompletedLoops() const;
  const std::string& Id() const;

  const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, intervals and callbacks, itself a tween.
class Sequence : public Tween {
 public:
  static Sequence Create();

  // After everything so far.
  Sequence& Append(Tween tween);
  // At the start time of the last appended or joined item.
  Sequence& Join(Tween tween);
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& Prepend(Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

 private:
  detail::SequenceCore& Seq() const;
};

// Shortcuts on placements; each tween is linked to the placement's scene object.
namespace tweens {
Tween Move(Transform& t, const Vec3& end, float duration);
Tween LocalMove(Transform& t, const Vec3& end, float duration);
Tween LocalMoveX(Transform& t, float end, float duration);
Tween LocalMoveY(Transform& t, float end, float duration);
Tween Scale(Transform& t, const Vec3& end, float duration);
Tween Rotate(Transform& t, const Quat& end, float duration);
Tween LocalRotate(Transform& t, const Quat& end, float duration);
}  // namespace tweens

// Runs the tweens of one engine (Engine::Service<TweenRunner>()).
class TweenRunner {
 public:
  explicit TweenRunner(Engine& engine);
  ~TweenRunner();
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  void Add(std::shared_ptr<detail::TweenCore> tween);
  void Remove(const detail::TweenCore* tween);
  // Advances every tween by a frame's deltas (called by the engine each frame).
  void Update(float scaledDelta, float unscaledDelta);
  int KillTarget(const void* target, bool complete);
  void KillAll(bool complete = false);
  size_t ActiveCount() const;

  static TweenRunner& Current();

 private:
  Engine& engine_;
  Subscription updateSubscription_;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  std::vector<std::shared_ptr<detail::TweenCore>> added_;
  bool updating_ = false;
};

}  // namespace engine
