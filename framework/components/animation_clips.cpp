/*
 * Keeps a legacy animation's clips in a map of states by name, and swaps clips for private copies.
 * What is playing is only a name beside that map, so removing a state has to clear it too. A
 * legacy animation gets its copies through RemoveClip and AddClip, which makes fresh states; an
 * Animator gets them through an override controller laid over its own.
 */
#include "framework/components/animation_clips.h"

#include <memory>
#include <set>

#include "engine/io/log.h"
#include "framework/singleton/errors.h"

namespace Halden {

void LegacyAnimationData::AddClip(ClipRef clip, const std::string& name) {
  AnimationStateData state;
  // The loop flag is read before the move below empties `clip`; a null clip gives Default.
  state.wrapMode = clip && clip->loop ? WrapMode::Loop : WrapMode::Default;
  state.clip = std::move(clip);
  // A state already under this name is replaced whole, so its normalised time returns to 0.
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
  // An unknown name leaves the current clip playing.
  if (it == states.end()) return false;
  it->second.normalizedTime = 0.f;
  playing = name;
  return true;
}

void LegacyAnimationData::Stop() { playing.clear(); }

AnimationStateData* LegacyAnimationData::State(const std::string& name) {
  auto it = states.find(name);
  // Points into the map: adding other states leaves it valid, erasing this one does not.
  return it == states.end() ? nullptr : &it->second;
}

void LegacyAnimationData::RaiseEvents(const engine::AnimationClip& clip, float from, float to) {
  // By index over the live list, without copying it (this runs every frame): a receiver may
  // add or remove events of this clip, so the size is checked again at every step.
  const auto& events = clip.Events();
  for (size_t i = 0; i < events.size(); ++i) {
    // Half-open, so steps that meet raise an event once: one at 0.5 s fires in (0.4, 0.5] and not
    // in (0.5, 0.6].
    if (events[i].time > from && events[i].time <= to) {
      // Copied because a receiver that changes the list may move or destroy the element.
      const engine::AnimationEvent e = events[i];
      ClipEvent.Raise(e);
    }
  }
}

ClipRef AnimationClipChores::CloneClip(const engine::AnimationClip& clip) {
  ClipRef copy = clip.Copy();
  copy->name = clip.name + " (Clone)";
  return copy;
}

void AnimationClipChores::RebuildInstantiateAnimationClips(LegacyAnimationData& animation,
                                                           bool allClips, const std::string& clipName) {
  if (!allClips) {
    if (ClipRef clip = animation.GetClip(clipName)) {
      animation.RemoveClip(clipName);
      animation.AddClip(CloneClip(*clip), clipName);
    }
    return;
  }
  // All clones are made before the animation is touched, so a duplicate name throws with its
  // states unchanged.
  std::map<std::string, ClipRef> clones;
  for (const auto& [name, state] : animation.states) {
    if (!state.clip) continue;
    if (!clones.emplace(state.clip->name, CloneClip(*state.clip)).second)
      throw ArgumentError("two clips are named \"" + state.clip->name + "\"");
  }
  for (const auto& [name, clone] : clones) {
    animation.RemoveClip(name);
    animation.AddClip(clone, name);
  }
}

void AnimationClipChores::RebuildInstantiateAnimatorClips(engine::Animator& animator, bool allClips,
                                                          const std::string& clipName) {
  const std::shared_ptr<engine::AnimatorController> controller = animator.Controller();
  if (!controller) return;
  auto overrides = engine::AnimatorController::CreateOverride(controller);
  // Overrides are keyed by the clip each state names; the copy is taken of the clip the
  // controller plays for it (an earlier override's, when there is one).
  std::map<const engine::AnimationClip*, ClipRef> copies;  // played clip -> its copy
  std::map<std::string, const engine::AnimationClip*> copiedByName;
  std::set<const engine::AnimationClip*> skipped;
  for (const auto& layer : controller->Layers()) {
    for (const auto& state : layer.states) {
      const ClipRef played = controller->Resolve(state.clip);
      if (!played || (!allClips && played->name != clipName)) continue;
      auto copy = copies.find(played.get());
      if (copy == copies.end()) {
        auto named = copiedByName.find(played->name);
        if (named != copiedByName.end()) {
          // A different clip with a name already copied: `skipped` limits the error to one per
          // clip, however many states use it.
          if (allClips && skipped.insert(played.get()).second)
            engine::Log::Error("animator has a second clip named ", played->name);
          continue;
        }
        ClipRef clone = played->Copy();
        // Keeps the plain name, without the suffix CloneClip adds, so a later rebuild by
        // `clipName` still matches the copy.
        clone->name = played->name;
        copiedByName.emplace(played->name, played.get());
        copy = copies.emplace(played.get(), std::move(clone)).first;
      }
      // States that resolve to the same played clip share one copy.
      overrides->SetOverride(state.clip.get(), copy->second);
    }
  }
  animator.SetController(nullptr);
  animator.SetController(std::move(overrides));
}

}  // namespace Halden
