/*
 * Attaches the event loaders and the unscaled sampler to an animation's object, and runs the
 * sampler. PlayAnimUnScale sets up a run; each update then advances the progress, writes it to the
 * state, poses, raises the events passed and lastly applies the wrap mode, which may turn, restart
 * or end the run.
 */
#include <algorithm>

#include "engine/core/engine.h"
#include "framework/components/animation_event_loader.h"
#include "framework/components/animation_sampler.h"

namespace Halden {

AnimatorEventLoader* AnimatorEventLoader::BuildBind(engine::Animator& animator, bool rebuildAnimClip) {
  // An existing loader comes back untouched: a second rebuild would swap out the clips that hold
  // its events, and an id reset would reuse ids still in its table.
  if (auto* existing = animator.Owner().Get<AnimatorEventLoader>()) return existing;
  if (rebuildAnimClip) AnimationClipChores::RebuildInstantiateAnimatorClips(animator, true, "");
  auto* loader = animator.Owner().Add<AnimatorEventLoader>();
  loader->SetAnimator(&animator);
  loader->ResetEventId();
  return loader;
}

AnimationEventLoader* AnimationEventLoader::BuildBind(LegacyAnimationData& animation, bool rebuildAnimClip) {
  if (auto* existing = animation.Owner().Get<AnimationEventLoader>()) return existing;
  if (rebuildAnimClip) AnimationClipChores::RebuildInstantiateAnimationClips(animation, true, "");
  auto* loader = animation.Owner().Add<AnimationEventLoader>();
  loader->SetAnimation(&animation);
  loader->ResetEventId();
  return loader;
}

AnimationSampler* AnimationSampler::BuildBind(LegacyAnimationData& animation) {
  if (auto* existing = animation.Owner().Get<AnimationSampler>()) return existing;
  auto* sampler = animation.Owner().Add<AnimationSampler>();
  sampler->Init(&animation);
  return sampler;
}

bool AnimationSampler::PlayAnimUnScale(const std::string& clipName, std::function<void()> completeHandle) {
  LegacyAnimationData* anim = Anim.Get();
  if (!anim || !anim->Play(clipName)) return false;
  AnimationStateData* state = anim->State(clipName);
  _clipName = clipName;
  _progressTime = state->normalizedTime * state->Length();
  _pingPangCoef = 1.f;
  _sampling = true;
  _completeHandle = std::move(completeHandle);
  return true;
}

void AnimationSampler::Stop() {
  _sampling = false;
  if (LegacyAnimationData* anim = Anim.Get()) anim->Stop();
}

void AnimationSampler::SampleComplete() {
  Stop();
  // The callback is taken out after Stop and before the call, so it may start another clip without
  // that run being stopped or its callback lost.
  if (auto handle = std::move(_completeHandle)) {
    _completeHandle = nullptr;
    handle();
  }
}

void AnimationSampler::OnUpdate() {
  if (!_sampling) return;
  LegacyAnimationData* anim = Anim.Get();
  // Looked up afresh each frame, since the state may have been removed; the run then ends without
  // its callback.
  AnimationStateData* state = anim ? anim->State(_clipName) : nullptr;
  if (!state) {
    Stop();
    return;
  }
  const float length = state->Length();
  const float before = _progressTime;
  _progressTime += static_cast<float>(GetEngine().Time().UnscaledDelta()) * _pingPangCoef;
  // With length 1, progress 0.95 and a step of 0.1, 1.05 becomes 1, so the end is met exactly. The
  // inner max keeps the upper bound from falling below 0.
  _progressTime = std::clamp(_progressTime, 0.f, std::max(length, 0.f));
  state->normalizedTime = length > 0.f ? _progressTime / length : 1.f;
  anim->Sample();
  // Ordered by min and max because a ping-pong run also goes backwards: 0.8 to 0.7 raises (0.7,
  // 0.8].
  if (state->clip) anim->RaiseEvents(*state->clip, std::min(before, _progressTime), std::max(before, _progressTime));

  const bool atEnd = _progressTime >= length;
  switch (state->wrapMode) {
    case WrapMode::Default:
    case WrapMode::Once:
      if (atEnd) SampleComplete();
      break;
    case WrapMode::Loop:
      if (atEnd) _progressTime = 0.f;
      break;
    case WrapMode::PingPong:
      // Checking the direction too keeps a frame with zero delta at an end from turning the run
      // back.
      if ((atEnd && _pingPangCoef > 0.f) || (_progressTime <= 0.f && _pingPangCoef < 0.f)) RefreshPingPangCoef();
      break;
    case WrapMode::ClampForever:
      if (atEnd) {
        state->normalizedTime = 1.f;
        SampleComplete();
      }
      break;
    default:
      break;
  }
}

}  // namespace Halden
