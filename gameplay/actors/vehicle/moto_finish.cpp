#include <string>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "gameplay/actors/vehicle/moto_parts.h"

namespace Korvane {

// ---- MotoFinish, MotoDead ----

void MotoFinish::Initialize() { Anim = Owner().Get<engine::ClipPlayer>(); }

void MotoFinish::Play() {
  if (engine::ClipPlayer* anim = Anim.Get()) anim->Play(std::string(FINISH_CLIP));
}

void MotoDead::Initialize() { Anim = Owner().Get<engine::ClipPlayer>(); }

void MotoDead::Play() {
  if (engine::ClipPlayer* anim = Anim.Get()) anim->Play(std::string(DEAD_CLIP));
}

}  // namespace Korvane
