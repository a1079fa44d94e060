#pragma once
// Timed callbacks added to animation clips at run time. Each added event carries an id
// (counting up from the smallest 32-bit value) and the loader's function name; the loader
// listens to the clip events of its animation and, for its own, calls the handle stored
// under the id, if any. Events that other code put on a clip are left to their owners.

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "framework/components/animation_clips.h"
#include "framework/utils/framework_texts.h"

namespace Halden {

template <typename TAnimation, typename TSelf>
class ClipEventLoaderBase : public engine::Component {
 public:
  using EventHandle = std::function<void()>;
  static constexpr int32_t kFirstEventId = INT_MIN;

  ClipEventLoaderBase() = default;
  // A template copy keeps the ids and handles; it listens to its own copy of the animation
  // once the copy is remapped.
  ClipEventLoaderBase(const ClipEventLoaderBase& other)
      : engine::Component(other),
        _target(other._target),
        _eventId(other._eventId),
        _dicEventHandles(other._dicEventHandles),
        _dicClipEventIds(other._dicClipEventIds) {}

  // An event at clip length x normalizedTime; ignored without a clip.
  void AddEvent(const ClipRef& clip, float normalizedTime, EventHandle handle) {
    if (!clip) return;
    const int32_t id = GetEventId();
    engine::AnimationEvent e;
    e.time = clip->length * normalizedTime;
    e.functionName = std::string(FrameworkTexts::kClipEventFunction);
    e.intParameter = id;
    clip->AddEvent(std::move(e));
    _dicEventHandles[id] = std::move(handle);
    _dicClipEventIds[clip].push_back(id);
  }
  void DoEvent(int32_t eventID) {
    auto it = _dicEventHandles.find(eventID);
    if (it == _dicEventHandles.end() || !it->second) return;
    auto handle = it->second;  // the handle may remove itself
    handle();
  }
  // Forgets the handle; the clip keeps its event, which then calls nothing.
  void RemoveEventForEventId(int32_t eventID) { _dicEventHandles.erase(eventID); }
  // Forgets the clip's handles and removes every event of the clip, others' too.
  void RemoveClipEvent(const ClipRef& clip) {
    if (!clip) return;
    auto it = _dicClipEventIds.find(clip);
    if (it != _dicClipEventIds.end()) {
      for (int32_t id : it->second) _dicEventHandles.erase(id);
      _dicClipEventIds.erase(it);
    }
    clip->ClearEvents();
  }
  void RemoveAllEvent() {
    for (auto& [clip, ids] : _dicClipEventIds) clip->ClearEvents();
    _dicClipEventIds.clear();
    _dicEventHandles.clear();
    ResetEventId();
  }
  void Init() { ResetEventId(); }
  void ResetEventId() { _eventId = kFirstEventId; }
  // The next id; advances it.
  int32_t GetEventId() { return _eventId++; }
  size_t HandleCount() const { return _dicEventHandles.size(); }

 protected:
  // Binds the loader to the animation whose clip events it follows (nullptr: none). The
  // subscription is the loader's: it ends with the loader.
  void Bind(TAnimation* target) {
    _target = target;
    _listening.Reset();
    if (!target) return;
    _listening = target->ClipEvent.Subscribe([this](const engine::AnimationEvent& e) {
      if (e.functionName == FrameworkTexts::kClipEventFunction) DoEvent(e.intParameter);
    });
  }
  void OnRemapAfterClone(const engine::CloneMap& map) override { Bind(map.Map(_target).Get()); }
  engine::Ref<TAnimation> _target;

 private:
  int32_t _eventId = kFirstEventId;
  std::map<int32_t, EventHandle> _dicEventHandles;
  std::map<ClipRef, std::vector<int32_t>> _dicClipEventIds;
  engine::Subscription _listening;
};

class AnimatorEventLoader : public ClipEventLoaderBase<engine::Animator, AnimatorEventLoader> {
 public:
  // The loader already on the animator's object, or a new one; with rebuildAnimClip the
  // animator first gets private copies of its clips.
  static AnimatorEventLoader* BuildBind(engine::Animator& animator, bool rebuildAnimClip);
  void SetAnimator(engine::Animator* animator) { Bind(animator); }
  engine::Animator* Animator() const { return _target.Get(); }
};

class AnimationEventLoader : public ClipEventLoaderBase<LegacyAnimationData, AnimationEventLoader> {
 public:
  static AnimationEventLoader* BuildBind(LegacyAnimationData& animation, bool rebuildAnimClip);
  void SetAnimation(LegacyAnimationData* animation) { Bind(animation); }
  LegacyAnimationData* Animation() const { return _target.Get(); }
};

}  // namespace Halden
