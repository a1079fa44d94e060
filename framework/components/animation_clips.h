#pragma once
// Animation clips as the event loaders and the unscaled sampler see them.
//
// The engine has no animation player yet; these records hold what the components here
// read and write of one: a clip's length, wrap mode and run-time events, an animator's clip
// set (with private copies), and a legacy animation's named states. A player built later
// calls FireEvents as playback passes event times and Sample when it applies a pose.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "framework/singleton/errors.h"

namespace Halden {

enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationEventRecord {
  float time = 0.f;  // seconds into the clip
  int32_t intParameter = 0;
  std::function<void(int32_t)> receiver;
};

class AnimationClipData {
 public:
  AnimationClipData(std::string name, float length, WrapMode wrapMode = WrapMode::Default)
      : name(std::move(name)), length(length), wrapMode(wrapMode) {}

  void AddEvent(AnimationEventRecord e) { events.push_back(std::move(e)); }
  void ClearEvents() { events.clear(); }
  // Calls the events whose time lies in (from, to], in time order of addition.
  void FireEvents(float from, float to) const;
  // A private copy with its events; named as copies are ("Run (Clone)").
  std::shared_ptr<AnimationClipData> Clone() const;

  std::string name;
  float length;
  WrapMode wrapMode;
  std::vector<AnimationEventRecord> events;
};

using ClipRef = std::shared_ptr<AnimationClipData>;

// The clip set of a state-machine animator. Overrides replace a clip by name.
class AnimatorData : public engine::Component {
 public:
  std::vector<ClipRef> controllerClips;
  std::map<std::string, ClipRef> overrides;
  // What each layer plays now, first clip first (set by the player).
  std::map<int, std::vector<ClipRef>> playingByLayer;
  // The clips in effect: each controller clip, or its override.
  std::vector<ClipRef> Clips() const;
};

struct AnimationStateData {
  ClipRef clip;
  float normalizedTime = 0.f;
  WrapMode wrapMode = WrapMode::Default;
  float Length() const { return clip ? clip->length : 0.f; }
};

// A legacy animation component: clips under names, one playing at a time.
class LegacyAnimationData : public engine::Component {
 public:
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

  std::map<std::string, AnimationStateData> states;
  std::string playing;
  int sampleCount = 0;
};

// Private copies of clips, so that run-time events stay with one object.
class AnimationClipChores {
 public:
  // With allClips every clip is copied and put back under its name (ArgumentError
  // when two clips share a name); otherwise only `clipName`.
  static void RebuildInstantiateAnimationClips(LegacyAnimationData& animation, bool allClips,
                                               const std::string& clipName);
  // Overrides each controller clip by a copy named like its source; a second clip of a name
  // already overridden is skipped with an error log.
  static void RebuildInstantiateAnimatorClips(AnimatorData& animator, bool allClips,
                                              const std::string& clipName);
};

}  // namespace Halden
