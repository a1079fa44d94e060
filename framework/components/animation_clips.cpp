#include "framework/components/animation_clips.h"

#include "engine/io/log.h"
#include "framework/singleton/errors.h"

namespace Halden {

void AnimationClipData::FireEvents(float from, float to) const {
  // By index, without copying the list (this runs every frame): a receiver may add or remove
  // events of this clip, so the size is checked again at every step, and the receiver that
  // fires is copied out first so that it survives its own removal.
  const size_t count = events.size();
  for (size_t i = 0; i < count && i < events.size(); ++i) {
    const AnimationEventRecord& e = events[i];
    if (e.time > from && e.time <= to && e.receiver) {
      const int32_t parameter = e.intParameter;
      auto receiver = e.receiver;
      receiver(parameter);
    }
  }
}

ClipRef AnimationClipData::Clone() const {
  auto copy = std::make_shared<AnimationClipData>(*this);
  copy->name = name + " (Clone)";
  return copy;
}

std::vector<ClipRef> AnimatorData::Clips() const {
  std::vector<ClipRef> clips;
  for (const auto& clip : controllerClips) {
    auto it = clip ? overrides.find(clip->name) : overrides.end();
    clips.push_back(it != overrides.end() ? it->second : clip);
  }
  return clips;
}

void LegacyAnimationData::AddClip(ClipRef clip, const std::string& name) {
  AnimationStateData state;
  state.wrapMode = clip ? clip->wrapMode : WrapMode::Default;
  state.clip = std::move(clip);
  states[name] = std::move(state);
}

void LegacyAnimationData::RemoveClip(const std::string& name) {
  states.erase(name);
  if (playing == name) playing.clear();
}

ClipRef LegacyAnimationData::GetClip(const std::string& name) const {
  auto it = states.find(name);
  return it == states.end() ? nullptr : it->second.clip;
}

std::vector<std::string> LegacyAnimationData::ClipNames() const {
  std::vector<std::string> names;
  for (const auto& [name, state] : states) names.push_back(name);
  return names;
}

bool LegacyAnimationData::Play(const std::string& name) {
  auto it = states.find(name);
  if (it == states.end()) return false;
  it->second.normalizedTime = 0.f;
  playing = name;
  return true;
}

void LegacyAnimationData::Stop() { playing.clear(); }

AnimationStateData* LegacyAnimationData::State(const std::string& name) {
  auto it = states.find(name);
  return it == states.end() ? nullptr : &it->second;
}

void AnimationClipChores::RebuildInstantiateAnimationClips(LegacyAnimationData& animation,
                                                           bool allClips, const std::string& clipName) {
  if (!allClips) {
    if (ClipRef clip = animation.GetClip(clipName)) {
      animation.RemoveClip(clipName);
      animation.AddClip(clip->Clone(), clipName);
    }
    return;
  }
  std::map<std::string, ClipRef> clones;
  for (const auto& [name, state] : animation.states) {
    if (!state.clip) continue;
    if (!clones.emplace(state.clip->name, state.clip->Clone()).second)
      throw ArgumentError("two clips are named \"" + state.clip->name + "\"");
  }
  for (const auto& [name, clone] : clones) {
    animation.RemoveClip(name);
    animation.AddClip(clone, name);
  }
}

void AnimationClipChores::RebuildInstantiateAnimatorClips(AnimatorData& animator, bool allClips,
                                                          const std::string& clipName) {
  std::map<std::string, ClipRef> overrides;
  if (allClips) {
    for (const auto& clip : animator.controllerClips) {
      if (!clip) continue;
      if (overrides.count(clip->name)) {
        engine::Log::Error("animator has a second clip named ", clip->name);
        continue;
      }
      auto copy = clip->Clone();
      copy->name = clip->name;
      overrides[clip->name] = copy;
    }
  } else {
    for (const auto& clip : animator.controllerClips) {
      if (clip && clip->name == clipName) {
        auto copy = clip->Clone();
        copy->name = clipName;
        overrides[clipName] = copy;
        break;
      }
    }
  }
  animator.overrides = std::move(overrides);
}

}  // namespace Halden
