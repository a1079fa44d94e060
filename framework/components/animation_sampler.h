#pragma once
// Plays legacy animations on unscaled time, so that they run while the game is paused
// (the pause screen's animations).

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/components/animation_clips.h"

namespace Halden {

class AnimationSampler : public engine::Component {
 public:
  static constexpr float PINGPANG_COEF = -1.f;

  // The sampler on the animation's object, or a new one bound to it.
  static AnimationSampler* BuildBind(LegacyAnimationData& animation);
  void Init(LegacyAnimationData* animation) { Anim = animation; }
  // Starts the clip by name from where its state stands; the callback runs once when a
  // clip that ends has ended. False when the animation has no such clip.
  bool PlayAnimUnScale(const std::string& clipName, std::function<void()> completeHandle);
  // Sampling off and the animation stopped; no callback.
  void Stop();
  void RefreshPingPangCoef() { _pingPangCoef *= PINGPANG_COEF; }
  bool IsSampling() const { return _sampling; }

  engine::Ref<LegacyAnimationData> Anim;

 protected:
  void OnUpdate() override;

 private:
  void SampleComplete();

  std::string _clipName;
  float _progressTime = 0.f;
  bool _sampling = false;
  std::function<void()> _completeHandle;
  float _pingPangCoef = 1.f;
};

}  // namespace Halden
