/*
 * Runs tweens: timed changes written through setter callbacks. A factory builds a core, hands it
 * to the runner and returns a handle sharing that core, so chained setters still take effect
 * before the first advance. At the end of each engine update the runner advances its cores, which
 * turn elapsed time into a loop index and eased progress and then apply a value. A sequence takes
 * its tweens out of the runner and positions them itself. Start values are read on the first
 * application, not at creation.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/math/rotation.h"

namespace engine {
namespace detail {

// Timeline logic common to all kinds of tween. Subclasses supply only Startup, which reads the end
// points, and ApplyAt, which writes a value for a given progress.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0.f;
  // Counted apart from position, by delayElapsed, and waited out once rather than before each
  // loop.
  float delay = 0.f;
  // A negative count loops without end.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool relative = false;
  bool autoKill = true;
  bool isFrom = false;
  Ease ease = kDefaultEase;
  // When set, it is used instead of ease.
  std::optional<Curve> curve;
  // Tells a tween that never had a link from one whose linked object has gone; link alone reads
  // empty in both cases.
  bool linked = false;
  Ref<Object> link;
  // An identity to compare in KillTarget, not something to read through.
  const void* target = nullptr;
  std::string id;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // State.
  bool killed = false;
  bool playing = true;
  bool started = false;
  bool complete = false;
  // Set once a sequence drives this tween. It stops autoKill from ending the tween, since the
  // sequence may need to rewind and replay it.
  bool inSequence = false;
  bool inRunner = false;  // held by the runner (its list or its intake)
  float delayElapsed = 0.f;
  float position = 0.f;
  int completedLoops = 0;

  // Length of all loops without the delay: 2 seconds looped 3 times is 6. Endless loops give
  // infinity, which callers test with isfinite before jumping to the end.
  float FullDuration() const {
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(std::max(loops, 1));
  }
  float TimelineLength() const { return delay + FullDuration(); }

  // The flag is set before the calls, so an onStart that moves the tween does not start it a
  // second time.
  void EnsureStarted() {
    if (started) return;
    started = true;
    Startup();
    if (onStart) onStart();
  }

  // Time left over when the delay runs out goes into the tween. With a delay of 0.5, 0.4 already
  // waited and dt = 0.3, the position moves by 0.2. A paused tween does not use up its delay
  // either.
  void Advance(float dt) {
    if (killed || !playing || complete) return;
    if (delayElapsed < delay) {
      delayElapsed += dt;
      if (delayElapsed < delay) return;
      dt = delayElapsed - delay;
      delayElapsed = delay;
    }
    EnsureStarted();
    GotoPosition(position + dt);
  }

  // Every change of position comes through here, whether by frame time, a jump or a parent
  // sequence. With a duration of 2 and 3 loops, pos = 3.5 gives loop 1 at t = 0.75, which Yoyo
  // turns into 0.25. Positions are clamped to the tween's full length.
  void GotoPosition(float pos) {
    EnsureStarted();
    const float full = FullDuration();
    const bool finite = std::isfinite(full);
    pos = std::max(pos, 0.f);
    if (finite) pos = std::min(pos, full);
    const int previousLoops = completedLoops;
    position = pos;
    int loopIndex = 0;
    float t = 1.f;
    const bool atEnd = finite && pos >= full;
    if (duration > 0.f) {
      // The end belongs to the last loop at t = 1. Dividing would give the loop after it at t = 0
      // and snap the value back to the start.
      if (atEnd) {
        loopIndex = std::max(loops, 1) - 1;
        t = 1.f;
      } else {
        loopIndex = static_cast<int>(std::floor(pos / duration));
        t = (pos - static_cast<float>(loopIndex) * duration) / duration;
      }
    } else {
      // Without a duration there is nothing to divide by; t stays 1, so the end value is applied
      // at once.
      loopIndex = std::max(loops, 1) - 1;
    }
    completedLoops = atEnd ? std::max(loops, 1) : loopIndex;
    // Odd loops run backwards, so a Yoyo tween with an even number of loops finishes at its start
    // value. The flip comes before easing, so the way back retraces the same curve.
    if (loopType == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1.f - t;
    const float eased = curve ? curve->Evaluate(t) : EaseValue(ease, t);
    ApplyAt(eased, loopType == LoopType::Incremental ? loopIndex : 0, loopIndex);
    if (onUpdate) onUpdate();
    // Raised once for each loop finished since the last position, so one long frame may raise it
    // several times. Moving backwards raises nothing.
    for (int l = previousLoops; l < completedLoops; ++l)
      if (onStepComplete) onStepComplete();
    // The flag is set before onComplete runs, so a handler that moves the tween to its end again
    // does not raise it twice.
    if (atEnd && !complete) {
      complete = true;
      if (onComplete) onComplete();
      if (autoKill && !inSequence) Kill(false);
    }
  }

  // With completeFirst the end value is applied and the completion callbacks run before the kill.
  // An endless tween has no end, so it is applied at its present position instead.
  void Kill(bool completeFirst) {
    if (killed) return;
    if (completeFirst && !complete) {
      // Held off so that reaching the end does not kill the tween from inside GotoPosition, ahead
      // of the kill below.
      const bool keep = autoKill;
      autoKill = false;
      const float full = FullDuration();
      GotoPosition(std::isfinite(full) ? full : position);
      autoKill = keep;
    }
    killed = true;
    playing = false;
    OnKilled();
    if (onKill) onKill();
  }

  // Also revives a killed tween. The start values already read are kept, and a tween that never
  // started writes nothing.
  void Rewind() {
    killed = false;
    complete = false;
    playing = true;
    delayElapsed = 0.f;
    completedLoops = 0;
    if (started) GotoPosition(0.f);
    completedLoops = 0;
  }

 protected:
  // Reads start values (and resolves relative and "from" ends).
  virtual void Startup() {}
  // Applies the value at eased progress; `increments` is the incremental loop offset.
  virtual void ApplyAt(float eased, int increments, int loopIndex) = 0;
  virtual void OnKilled() {}
};

// Arithmetic that ValueTween needs for a type; this general form serves scalars, vectors and
// colours.
template <typename T>
struct Lerper {
  static T At(const T& a, const T& b, float t) { return a + (b - a) * t; }
  static T Add(const T& a, const T& b) { return a + b; }
  static T Sub(const T& a, const T& b) { return a - b; }
};

// Rotations combine by multiplication. Add applies b in a's own frame, and Sub is its inverse:
// Add(b, Sub(a, b)) gives a again. The unclamped slerp lets overshooting eases turn past the end.
template <>
struct Lerper<Quat> {
  static Quat At(const Quat& a, const Quat& b, float t) { return rotation::SlerpUnclamped(a, b, t); }
  static Quat Add(const Quat& a, const Quat& b) { return rotation::Normalize(a * b); }
  static Quat Sub(const Quat& a, const Quat& b) { return rotation::Normalize(glm::inverse(b) * a); }
};

// Keeps the end as the caller gave it apart from the resolved end points, so a later Startup can
// work them out again from a new current value.
template <typename T>
class ValueTween final : public TweenCore {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), endArg_(end) {}
  void SetEnd(T end) { endArg_ = end; }

 protected:
  void Startup() override {
    // With a current value of 2 and an end of 5, a plain tween runs 2 to 5, a relative one 2 to 7,
    // a "from" one 5 to 2, and both together 7 to 2.
    const T current = get_();
    T end = relative ? Lerper<T>::Add(current, endArg_) : endArg_;
    if (isFrom) {
      start_ = end;
      end_ = current;
    } else {
      start_ = current;
      end_ = end;
    }
  }
  // Incremental loops go on from where the last one ended: 0 to 10, halfway through the third
  // loop, gives 10 * (0.5 + 2) = 25. Rotations ignore the increments and repeat the same turn.
  void ApplyAt(float eased, int increments, int) override {
    if constexpr (std::is_same_v<T, Quat>) {
      (void)increments;
      set_(Lerper<T>::At(start_, end_, eased));
    } else {
      const T change = Lerper<T>::Sub(end_, start_);
      set_(start_ + change * (eased + static_cast<float>(increments)));
    }
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T endArg_;
  T start_{};
  T end_{};
};

class AlphaTween final : public TweenCore {
 public:
  AlphaTween(std::function<Color()> get, std::function<void(Color)> set, float end)
      : get_(std::move(get)), set_(std::move(set)), endArg_(end) {}

 protected:
  void Startup() override {
    const float current = get_().a;
    const float end = relative ? current + endArg_ : endArg_;
    start_ = isFrom ? end : current;
    end_ = isFrom ? current : end;
  }
  void ApplyAt(float eased, int increments, int) override {
    // The colour is read again on every step so that only alpha changes; red, green and blue may
    // be altered by others meanwhile.
    Color c = get_();
    c.a = start_ + (end_ - start_) * (eased + static_cast<float>(increments));
    set_(c);
  }

 private:
  std::function<Color()> get_;
  std::function<void(Color)> set_;
  float endArg_, start_ = 0.f, end_ = 0.f;
};

// Has no value to write and serves only for its delay and callbacks.
class CallbackTween final : public TweenCore {
 protected:
  void ApplyAt(float, int, int) override {}
};

// A timeline of tweens and callbacks. Its own duration always mirrors end_, and the base class
// treats it like any other tween, so loops, delay and easing work on the whole timeline.
class SequenceCore final : public TweenCore {
 public:
  struct Item {
    float start = 0.f;
    std::shared_ptr<TweenCore> tween;  // or a callback
    std::function<void()> callback;
    bool fired = false;
  };

  // Eased progress is multiplied by the duration to get the timeline position, so any other ease
  // would warp the timing of all the items.
  SequenceCore() { ease = Ease::Linear; }

  // Takes over the tween. It must leave the runner, or it would be advanced both there and by the
  // sequence. An empty tween still adds an item, one that does nothing.
  void Add(float at, std::shared_ptr<TweenCore> tween) {
    if (tween) {
      tween->inSequence = true;
      if (tween->loops < 0) tween->loops = 1;  // a timeline needs an end
      if (Engine* e = Engine::CurrentOrNull())
        if (auto* runner = e->FindService<TweenRunner>()) runner->Remove(tween.get());
    }
    items_.push_back({at, std::move(tween), nullptr, false});
    // Where Join places the next tween. Callbacks leave it alone, so a Join after a callback still
    // lines up with the last tween.
    lastStart_ = at;
    Recompute();
  }
  void AddCallback(float at, std::function<void()> fn) {
    items_.push_back({at, nullptr, std::move(fn), false});
    Recompute();
  }
  void Shift(float by) {
    for (auto& i : items_) i.start += by;
    Recompute();
  }
  float End() const { return end_; }
  float LastStart() const { return lastStart_; }
  // Only ever lengthens the timeline, which is how an interval adds empty time without an item.
  void SetEnd(float end) {
    end_ = std::max(end_, end);
    duration = end_;
  }

 protected:
  void ApplyAt(float eased, int, int loopIndex) override {
    // Children are rewound last to first. When several write the same property, the earliest
    // writes last and leaves its own start value in place.
    if (loopIndex != lastLoop_) {
      // A new loop starts over: rewind children and callbacks.
      for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        it->fired = false;
        if (it->tween && it->tween->started) RewindChild(*it->tween);
      }
      lastLoop_ = loopIndex;
    }
    const float p = eased * duration;
    for (auto& item : items_) {
      if (item.tween) {
        TweenCore& t = *item.tween;
        // GotoPosition skips a child's delay, so it is taken off here. At p = 2, a child placed at
        // 1 with a delay of 0.5 stands at 0.5.
        const float local = p - item.start - t.delay;
        if (local >= 0.f) {
          // A finished child is left alone once the timeline is past it; otherwise it would keep
          // writing its end value over later changes to the same property.
          if (!(t.complete && local >= t.FullDuration())) t.GotoPosition(std::min(local, t.FullDuration()));
        } else if (t.started) {
          // The timeline has moved back before this child, so its start value is restored.
          RewindChild(t);
        }
      } else if (!item.fired && p >= item.start) {
        // Cleared only when the loop changes, so moving back and forth within one loop does not
        // run a callback twice.
        item.fired = true;
        if (item.callback) item.callback();
      }
    }
  }
  // Unlike Rewind, this leaves the killed and playing flags and the delay as they are. Clearing
  // complete lets the child raise its completion again on the next pass.
  static void RewindChild(TweenCore& t) {
    t.complete = false;
    t.GotoPosition(0.f);
    t.completedLoops = 0;
  }
  // Children are only marked as killed; their own onKill callbacks are not raised.
  void OnKilled() override {
    for (auto& item : items_)
      if (item.tween) item.tween->killed = true;
  }

 private:
  // A child counts with its delay and loops: placed at 1, with a delay of 0.5 and two loops of 1
  // second, it ends at 3.5. Lengths are read at this moment, so set them before adding the child.
  void Recompute() {
    for (const auto& i : items_)
      end_ = std::max(end_, i.start + (i.tween ? i.tween->TimelineLength() : 0.f));
    duration = end_;
  }
  std::vector<Item> items_;
  float end_ = 0.f;
  float lastStart_ = 0.f;
  int lastLoop_ = 0;
};

}  // namespace detail

using detail::TweenCore;

// --- Runner ------------------------------------------------------------------------------

TweenRunner::TweenRunner(Engine& engine) : engine_(engine) {
  // Both deltas are handed over because each tween chooses its own clock.
  updateSubscription_ = engine_.UpdateEnd.Subscribe([this] {
    Update(static_cast<float>(engine_.Time().Delta()),
           static_cast<float>(engine_.Time().UnscaledDelta()));
  });
}

TweenRunner::~TweenRunner() = default;

TweenRunner& TweenRunner::Current() { return Engine::Current().Service<TweenRunner>(); }

// During an update new tweens wait in added_, since growing tweens_ would disturb the loop running
// over it. They first advance in the next update.
void TweenRunner::Add(std::shared_ptr<TweenCore> tween) {
  if (!tween) return;
  tween->inRunner = true;
  (updating_ ? added_ : tweens_).push_back(std::move(tween));
}

namespace {
// Drops the killed tweens of a list; they are no longer the runner's.
void EraseKilled(std::vector<std::shared_ptr<TweenCore>>& list) {
  // Clearing inRunner matters: Restart and Retarget read it to decide whether the tween must be
  // added again.
  std::erase_if(list, [](const auto& t) {
    if (t && !t->killed) return false;
    if (t) t->inRunner = false;
    return true;
  });
}
}  // namespace

// During an update the slot is only emptied, because erasing would shift the indices still to be
// visited. Update drops the empty slots when it is done.
void TweenRunner::Remove(const TweenCore* tween) {
  auto drop = [tween](std::vector<std::shared_ptr<TweenCore>>& list) {
    for (auto& t : list)
      if (t.get() == tween) {
        t->inRunner = false;
        t.reset();
      }
  };
  drop(tweens_);
  drop(added_);
  if (!updating_) std::erase(tweens_, nullptr);
}

void TweenRunner::Update(float scaledDelta, float unscaledDelta) {
  updating_ = true;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    std::shared_ptr<TweenCore> t = tweens_[i];  // keep alive through its callbacks
    if (!t || t->killed) continue;
    // Checked before advancing, because the setters may hold raw pointers into the linked object.
    // No onKill is raised for this.
    if (t->linked && !t->link) {
      t->killed = true;  // its object is gone: stop without touching it
      continue;
    }
    // An exception from a getter, setter or callback ends only the tween that threw it; the rest
    // still advance in this frame.
    try {
      t->Advance(t->unscaled ? unscaledDelta : scaledDelta);
    } catch (const std::exception& e) {
      Log::Error("tween", t->id.empty() ? "" : " \"" + t->id + "\"", " failed: ", e.what());
      t->killed = true;
    }
  }
  updating_ = false;
  EraseKilled(tweens_);
  for (auto& t : added_)
    if (t) tweens_.push_back(std::move(t));
  added_.clear();
}

// Works on copies of the lists, as kill callbacks may add or remove tweens. Tweens held by a
// sequence are not in these lists and are not found; a null target matches the tweens that have
// none.
int TweenRunner::KillTarget(const void* target, bool complete) {
  int n = 0;
  for (auto* list : {&tweens_, &added_}) {
    const auto snapshot = *list;
    for (auto& t : snapshot) {
      if (t && !t->killed && t->target == target) {
        t->Kill(complete);
        ++n;
      }
    }
  }
  if (!updating_) EraseKilled(tweens_);
  return n;
}

void TweenRunner::KillAll(bool complete) {
  const auto snapshot = tweens_;
  for (auto& t : snapshot)
    if (t) t->Kill(complete);
  if (!updating_) EraseKilled(tweens_);
}

// Paused tweens count, and so do finished ones kept by SetAutoKill(false). A sequence counts as
// one.
size_t TweenRunner::ActiveCount() const {
  size_t n = 0;
  for (const auto& t : tweens_) n += t && !t->killed;
  for (const auto& t : added_) n += t && !t->killed;
  return n;
}

// --- Tween -------------------------------------------------------------------------------

namespace {
// Common path of the To overloads. A negative duration becomes 0, so the end value is applied on
// the first advance.
template <typename T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto core = std::make_shared<detail::ValueTween<T>>(std::move(get), std::move(set), end);
  core->duration = std::max(duration, 0.f);
  TweenRunner::Current().Add(core);
  return Tween(core);
}
}  // namespace

Tween Tween::To(std::function<float()> g, std::function<void(float)> s, float e, float d) {
  return MakeValue<float>(std::move(g), std::move(s), e, d);
}
Tween Tween::To(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 e, float d) {
  return MakeValue<Vec2>(std::move(g), std::move(s), e, d);
}
Tween Tween::To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 e, float d) {
  return MakeValue<Vec3>(std::move(g), std::move(s), e, d);
}
Tween Tween::To(std::function<Vec4()> g, std::function<void(Vec4)> s, Vec4 e, float d) {
  return MakeValue<Vec4>(std::move(g), std::move(s), e, d);
}
Tween Tween::To(std::function<Color()> g, std::function<void(Color)> s, Color e, float d) {
  return MakeValue<Color>(std::move(g), std::move(s), e, d);
}
Tween Tween::To(std::function<Quat()> g, std::function<void(Quat)> s, Quat e, float d) {
  return MakeValue<Quat>(std::move(g), std::move(s), e, d);
}

Tween Tween::Alpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
                   float duration) {
  auto core = std::make_shared<detail::AlphaTween>(std::move(get), std::move(set), endAlpha);
  core->duration = std::max(duration, 0.f);
  TweenRunner::Current().Add(core);
  return Tween(core);
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  // Stands in for the property: both lambdas share it, so Startup reads `from` as the current
  // value.
  auto value = std::make_shared<float>(from);
  return MakeValue<float>(
      [value] { return *value; },
      [value, fn = std::move(onValue)](float v) {
        *value = v;
        if (fn) fn(v);
      },
      to, duration);
}

// The tween has no duration, so it completes on the first advance past its delay and onComplete
// makes the call. Even with no delay, fn runs in a runner update and not inside this function.
Tween Tween::DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  auto core = std::make_shared<detail::CallbackTween>();
  core->delay = std::max(delay, 0.f);
  core->unscaled = unscaled;
  core->onComplete = std::move(fn);
  TweenRunner::Current().Add(core);
  return Tween(core);
}

int Tween::KillTarget(const void* target, bool complete) {
  return TweenRunner::Current().KillTarget(target, complete);
}

Tween& Tween::SetEase(Ease ease) {
  if (core_) {
    core_->ease = ease;
    // A curve would take precedence over the ease, so it has to go.
    core_->curve.reset();
  }
  return *this;
}
Tween& Tween::SetEase(Curve curve) {
  if (core_) core_->curve = std::move(curve);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = std::max(seconds, 0.f);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    core_->loops = loops == 0 ? 1 : loops;
    core_->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
  if (core_) core_->unscaled = unscaledTime;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (core_) core_->relative = relative;
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  if (core_) core_->autoKill = autoKill;
  return *this;
}
Tween& Tween::SetLink(const Object* object) {
  if (core_) {
    core_->linked = object != nullptr;
    core_->link = Ref<Object>(const_cast<Object*>(object));
  }
  return *this;
}
Tween& Tween::SetTarget(const void* target) {
  if (core_) core_->target = target;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (core_) core_->id = std::move(id);
  return *this;
}
// The swap happens in Startup, so call this before the tween starts. Until then the property keeps
// its present value.
Tween& Tween::From() {
  if (core_) core_->isFrom = true;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  if (core_) core_->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (core_) core_->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (core_) core_->onKill = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}
// Skips what is left of the delay. A tween with autoKill off stays alive afterwards, unlike after
// Kill(true).
void Tween::Complete() {
  if (core_ && !core_->killed && !core_->complete) {
    core_->delayElapsed = core_->delay;
    const float full = core_->FullDuration();
    core_->GotoPosition(std::isfinite(full) ? full : core_->position);
  }
}
void Tween::Pause() {
  if (core_) core_->playing = false;
}
void Tween::Play() {
  if (core_ && !core_->killed) core_->playing = true;
}
void Tween::Restart() {
  if (!core_) return;
  core_->Rewind();
  // A killed tween may still be in the runner's list until the next clean-up; adding it again
  // would advance it twice a frame. A sequence's child is left to its parent.
  if (!core_->inRunner && !core_->inSequence) TweenRunner::Current().Add(core_);
}
namespace {
// Reuses a running or finished tween for a new end, keeping its ease, loops and callbacks. One
// going from 0 to 10 and sent to 20 while at 4 runs from 4 to 20. Returns false for a sequence's
// child or a tween of another value type.
template <typename T>
bool RetargetValue(const std::shared_ptr<detail::TweenCore>& core, T end, float duration) {
  auto* value = dynamic_cast<detail::ValueTween<T>*>(core.get());
  // An empty core makes the cast null, so it is caught before core is read.
  if (!value || core->inSequence) return false;
  value->SetEnd(end);
  TweenCore& c = *core;
  c.duration = std::max(duration, 0.f);
  c.killed = false;
  c.complete = false;
  c.playing = true;
  c.started = false;  // the start value is read afresh
  c.delayElapsed = 0.f;
  c.position = 0.f;
  c.completedLoops = 0;
  if (!c.inRunner) TweenRunner::Current().Add(core);
  return true;
}
}  // namespace

bool Tween::Retarget(float end, float duration) { return RetargetValue(core_, end, duration); }
bool Tween::Retarget(Vec3 end, float duration) { return RetargetValue(core_, end, duration); }
// The time is measured after the delay and across all loops; killed tweens ignore the call.
void Tween::Goto(float seconds, bool andPlay) {
  if (!core_ || core_->killed) return;
  core_->delayElapsed = core_->delay;
  core_->GotoPosition(seconds);
  core_->playing = andPlay;
}

bool Tween::IsActive() const { return core_ && !core_->killed; }
// Also true while the delay is still running.
bool Tween::IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
bool Tween::IsComplete() const { return core_ && core_->complete; }
float Tween::Duration() const { return core_ ? core_->duration : 0.f; }
float Tween::Elapsed() const { return core_ ? core_->position : 0.f; }
int Tween::CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
const std::string& Tween::Id() const {
  static const std::string kEmpty;
  return core_ ? core_->id : kEmpty;
}

// --- Sequence ----------------------------------------------------------------------------

Sequence Sequence::Create() {
  auto core = std::make_shared<detail::SequenceCore>();
  TweenRunner::Current().Add(core);
  Sequence s;
  s.core_ = core;
  return s;
}

// Needs the core that Create sets; calling it on a default-constructed Sequence would dereference
// null.
detail::SequenceCore& Sequence::Seq() const { return static_cast<detail::SequenceCore&>(*core_); }

// Starts where the timeline now ends, while Join starts beside the last tween added. Append 2
// seconds, Join 3, then Append places them at 0, 0 and 3.
Sequence& Sequence::Append(Tween tween) {
  Seq().Add(Seq().End(), tween.Core());
  return *this;
}
Sequence& Sequence::Join(Tween tween) {
  Seq().Add(Seq().LastStart(), tween.Core());
  return *this;
}
Sequence& Sequence::Insert(float at, Tween tween) {
  Seq().Add(std::max(at, 0.f), tween.Core());
  return *this;
}
Sequence& Sequence::Prepend(Tween tween) {
  // Measured with its delay and loops, so the items already there move clear of the whole new
  // tween.
  const float length = tween.Core() ? tween.Core()->TimelineLength() : 0.f;
  Seq().Shift(length);
  Seq().Add(0.f, tween.Core());
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  Seq().SetEnd(Seq().End() + std::max(seconds, 0.f));
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  Seq().Shift(std::max(seconds, 0.f));
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  Seq().AddCallback(Seq().End(), std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  Seq().AddCallback(std::max(at, 0.f), std::move(fn));
  Seq().SetEnd(at);
  return *this;
}

// --- Shortcuts ---------------------------------------------------------------------------

namespace tweens {
// The lambdas hold a raw pointer, so the link to the owner is what stops the tween once the object
// is gone. The target lets KillTarget find it by its transform, as with the shortcuts below.
Tween Move(Transform& t, const Vec3& end, float d) {
  Transform* tr = &t;
  return Tween::To([tr] { return tr->Position(); }, [tr](Vec3 v) { tr->SetPosition(v); }, end, d)
      .SetLink(&t.Owner())
      .SetTarget(tr);
}
Tween LocalMove(Transform& t, const Vec3& end, float d) {
  Transform* tr = &t;
  return Tween::To([tr] { return tr->LocalPosition(); }, [tr](Vec3 v) { tr->SetLocalPosition(v); },
                   end, d)
      .SetLink(&t.Owner())
      .SetTarget(tr);
}
Tween LocalMoveX(Transform& t, float end, float d) {
  Transform* tr = &t;
  return Tween::To([tr] { return tr->LocalPosition().x; },
                   [tr](float v) {
                     // The whole position is read again on each step, so tweens of different axes
                     // can run on one transform together.
                     Vec3 p = tr->LocalPosition();
                     p.x = v;
                     tr->SetLocalPosition(p);
                   },
                   end, d)
      .SetLink(&t.Owner())
      .SetTarget(tr);
}
Tween LocalMoveY(Transform& t, float end, float d) {
  Transform* tr = &t;
  return Tween::To([tr] { return tr->LocalPosition().y; },
                   [tr](float v) {
                     Vec3 p = tr->LocalPosition();
                     p.y = v;
                     tr->SetLocalPosition(p);
                   },
                   end, d)
      .SetLink(&t.Owner())
      .SetTarget(tr);
}
Tween Scale(Transform& t, const Vec3& end, float d) {
  Transform* tr = &t;
  return Tween::To([tr] { return tr->LocalScale(); }, [tr](Vec3 v) { tr->SetLocalScale(v); }, end, d)
      .SetLink(&t.Owner())
      .SetTarget(tr);
}
Tween Rotate(Transform& t, const Quat& end, float d) {
  Transform* tr = &t;
  return Tween::To([tr] { return tr->Rotation(); }, [tr](Quat q) { tr->SetRotation(q); }, end, d)
      .SetLink(&t.Owner())
      .SetTarget(tr);
}
Tween LocalRotate(Transform& t, const Quat& end, float d) {
  Transform* tr = &t;
  return Tween::To([tr] { return tr->LocalRotation(); }, [tr](Quat q) { tr->SetLocalRotation(q); },
                   end, d)
      .SetLink(&t.Owner())
      .SetTarget(tr);
}
}  // namespace tweens

}  // namespace engine
