#pragma once
// Animation clips as the event loaders and the unscaled sampler see them.
//
// Clips are the engine's (engine::AnimationClip, with events carrying a function name and an
// integer). State-machine animators are the engine's Animator. The legacy animation
// component (clips under state names, each state with its own wrap mode and normalised time,
// posed on demand) has no engine counterpart yet: LegacyAnimationData holds what the
// components here read and write of one, and raises the clip events its player passes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "framework/singleton/errors.h"

namespace Halden {

using ClipRef = engine::AnimClipPtr;

enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationStateData {
  ClipRef clip;
  float normalizedTime = 0.f;
  WrapMode wrapMode = WrapMode::Default;
  float Length() const { return clip ? clip->length : 0.f; }
};

// A legacy animation component: clips under names, one playing at a time.
class LegacyAnimationData : public engine::Component {
 public:
  LegacyAnimationData() = default;
  // A template copy carries the clips and their states; it plays nothing and has no
  // listeners of its own yet.
  LegacyAnimationData(const LegacyAnimationData& other)
      : engine::Component(other), states(other.states) {}

  // A looping clip's state loops; any other starts in the default (play once) mode.
  void AddClip(ClipRef clip, const std::string& name);
  void RemoveClip(const std::string& name);
  ClipRef GetClip(const std::string& name) const;
  std::vector<std::string> ClipNames() const;
  // Starts the clip from its beginning; false when there is none of that name.
  bool Play(const std::string& name);
  void Stop();
  AnimationStateData* State(const std::string& name);
  bool IsPlaying() const { return !playing.empty(); }
  // Applies the playing state's pose now; counted so that tests can see it.
  void Sample() { ++sampleCount; }
  // Raises ClipEvent for the clip's events whose time lies in (from, to], seconds.
  void RaiseEvents(const engine::AnimationClip& clip, float from, float to);

  engine::Event<const engine::AnimationEvent&> ClipEvent;
  std::map<std::string, AnimationStateData> states;
  std::string playing;
  int sampleCount = 0;
};

// Private copies of clips, so that run-time events stay with one object.
class AnimationClipChores {
 public:
  // A copy with its events, named as copies are ("Run (Clone)").
  static ClipRef CloneClip(const engine::AnimationClip& clip);
  // With allClips every clip is copied and put back under its name (ArgumentError
  // when two clips share a name); otherwise only `clipName`.
  static void RebuildInstantiateAnimationClips(LegacyAnimationData& animation, bool allClips,
                                               const std::string& clipName);
  // Gives the animator an override controller over its controller in which each clip is
  // replaced by a copy named like its source (a second clip of a name already copied is
  // skipped with an error log); otherwise only the clip named `clipName`. The animator is
  // then reassigned the override, which restarts its states. Nothing without a controller.
  static void RebuildInstantiateAnimatorClips(engine::Animator& animator, bool allClips,
                                              const std::string& clipName);
};

}  // namespace Halden
