#pragma once
// Timed callbacks added to animation clips at run time. Each added event carries an id
// (counting up from the smallest 32-bit value); playing past it calls the loader, which
// calls the handle stored under the id, if any.

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/scene_object.h"
#include "framework/components/animation_clips.h"

namespace Halden {

template <typename TAnimation, typename TSelf>
class ClipEventLoaderBase : public engine::Component {
 public:
  using EventHandle = std::function<void()>;
  static constexpr int32_t kFirstEventId = INT_MIN;

  // An event at clip length x normalizedTime; ignored without a clip.
  void AddEvent(const ClipRef& clip, float normalizedTime, EventHandle handle) {
    if (!clip) return;
    const int32_t id = GetEventId();
    engine::Ref<TSelf> self(static_cast<TSelf*>(this));
    clip->AddEvent({clip->length * normalizedTime, id, [self](int32_t eventId) {
                      // The clip may outlive the loader: then the event calls nothing.
                      if (TSelf* loader = self.Get()) loader->DoEvent(eventId);
                    }});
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
  engine::Ref<TAnimation> _target;

 private:
  int32_t _eventId = kFirstEventId;
  std::map<int32_t, EventHandle> _dicEventHandles;
  std::map<ClipRef, std::vector<int32_t>> _dicClipEventIds;
};

class AnimatorEventLoader : public ClipEventLoaderBase<AnimatorData, AnimatorEventLoader> {
 public:
  // The loader already on the animator's object, or a new one; with rebuildAnimClip the
  // animator first gets private copies of its clips.
  static AnimatorEventLoader* BuildBind(AnimatorData& animator, bool rebuildAnimClip);
  void SetAnimator(AnimatorData* animator) { _target = animator; }
  AnimatorData* Animator() const { return _target.Get(); }
};

class AnimationEventLoader : public ClipEventLoaderBase<LegacyAnimationData, AnimationEventLoader> {
 public:
  static AnimationEventLoader* BuildBind(LegacyAnimationData& animation, bool rebuildAnimClip);
  void SetAnimation(LegacyAnimationData* animation) { _target = animation; }
  LegacyAnimationData* Animation() const { return _target.Get(); }
};

}  // namespace Halden
