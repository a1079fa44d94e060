#pragma once
// Debris that replays a baked break: no physics at play time, each chunk is put at its
// recorded pose of the current frame (whole frames, no blending) while the renderers fade out.
//
// Life of a debris object (who calls in brackets):
//   parked far away in its pool
//   Play (the break-apart manager; the boss death system)  follows its parent for KeepTime
//     seconds, then is left where the parent took it; fades over AutoAlphaDuration
//   after Duration (FrameTime × frames of chunk 0)  back to its pool; an object that no pool
//     made (a boss's debris) stays where it ended
// A free object stays active (UniPoolObject) and does nothing.

#include <cfloat>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "gameplay/effects/fx_pool_object.h"
#include "gameplay/level/level_assets.h"

namespace Korvane {

class BrokenObject : public UniPoolObject {
 public:
  std::shared_ptr<const BrokenMovingAsset> MovingAsset;
  std::vector<engine::Ref<engine::SceneObject>> Chunks;  // in recording order
  std::vector<engine::Ref<engine::Renderer>> Renderers;  // faded
  float PlayingTime = 0.f;
  bool IsPlaying = false;
  int FrameIndex = 0;
  float Duration = 0.f;
  float KeepTime = FLT_MAX;
  bool AutoAlpha = true;
  float AutoAlphaDuration = 1.f;
  float FadeTime = 0.f;

  // Every chunk back to its unbroken pose, fully opaque.
  void ResetChunks();
  // Starts the replay; with a parent the debris rides along (keeping its world pose) for
  // `keep` seconds when keep > 0, else for good.
  void Play(engine::Transform* parent, float keep);
  void SetAlpha(float alpha);
  void ApplyFrame(int frame);
  // Room for the two hit effects the broken manager parents to the debris, so that a break in
  // the ride allocates nothing.
  void OnPoolObjectInit() override { GetTransform().ReserveChildren(GetTransform().ChildCount() + 2); }

  void OnBeforeRecycle() override;  // parked, detached

 protected:
  void OnUpdate() override;

 private:
  std::vector<engine::MaterialRef> materials_;  // the renderers' own materials, made once
  bool materialsMade_ = false;
};

}  // namespace Korvane
