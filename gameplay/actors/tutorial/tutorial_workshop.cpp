/*
 * Builds the pool of pick tips and runs a tip's clip between leaving the pool and going back.
 * Initialize makes and preloads the pool, and GetPickTips draws from it. The holder then calls
 * Play, and OnBeforeRecycle undoes that on return.
 */
#include "gameplay/actors/tutorial/tutorial_workshop.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"

namespace Korvane {

void TutorialPickTipsPoolObject::Play(bool shadow) {
  IsPlaying = true;
  ShadowShown = shadow;
  if (engine::Transform* node = GetTransform().Find(SHADOW_NODE)) node->Owner().SetActive(shadow);
  if (auto* clips = Owner().Get<engine::ClipPlayer>(); !clips || !clips->Play(PLAY_CLIP))
    engine::Log::Warning("tutorial pick tip: no clip ", PLAY_CLIP);
}

void TutorialPickTipsPoolObject::OnBeforeRecycle() {
  IsPlaying = false;
  // Stopped before the base class takes the tip back, so the looping clip does not run on in the
  // pool.
  if (auto* clips = Owner().Get<engine::ClipPlayer>()) clips->Stop();
  MonoPoolObject::OnBeforeRecycle();
}

void TutorialWorkShop::Initialize(engine::SceneObject* pickTipsTemplate) {
  // Set before the template check, so IsInitialized also holds for a level without tips.
  initialized_ = true;
  if (!pickTipsTemplate) {
    engine::Log::Warning("tutorial pick tips: no template; the tutorial shows no tips");
    return;
  }
  if (PickTIpsPool) return;  // built once per level
  PickTIpsPool = Halden::MonoPool::BuildPool<TutorialPickTipsPoolObject>(pickTipsTemplate, false,
                                                                           POOL_NAME);
  PickTIpsPool->PreLoad(PRELOAD_COUNT);
}

TutorialPickTipsPoolObject* TutorialWorkShop::GetPickTips() {
  Halden::MonoPool* pool = PickTIpsPool.Get();
  return pool ? pool->GetObjectFromPool<TutorialPickTipsPoolObject>() : nullptr;
}

}  // namespace Korvane
