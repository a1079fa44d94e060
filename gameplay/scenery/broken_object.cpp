/*
 * Replays recorded chunk poses on a debris object and fades its materials meanwhile. Play resets
 * the chunks and clocks and shows frame 0; OnUpdate then advances the time, fades, lets go of the
 * parent, picks the frame and at last recycles the object. Because every frame holds complete
 * local poses, a slow update can skip frames without harm.
 */
#include "gameplay/scenery/broken_object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "gameplay/effects/effect_texts.h"

namespace Korvane {

void BrokenObject::ResetChunks() {
  SetAlpha(1.f);
  const BrokenMovingAsset* asset = MovingAsset.get();
  if (!asset) return;
  const size_t n = std::min(Chunks.size(), asset->OriginalPosition.size());
  for (size_t i = 0; i < n; ++i) {
    if (engine::SceneObject* chunk = Chunks[i].Get()) {
      engine::Transform& t = chunk->GetTransform();
      t.SetLocalPosition(asset->OriginalPosition[i]);
      t.SetLocalEulerAngles(asset->OriginalAngles[i]);
    }
  }
}

void BrokenObject::Play(engine::Transform* parent, float keep) {
  // FLT_MAX means the parent is never let go by time. It is restored on each Play, so a reused
  // object does not inherit the keep time of its last break.
  KeepTime = FLT_MAX;
  if (parent) {
    GetTransform().SetParent(parent, true);
    if (keep > 0.f) KeepTime = keep;
  }
  ResetChunks();
  PlayingTime = 0.f;
  IsPlaying = true;
  FrameIndex = 0;
  ApplyFrame(0);
  const BrokenMovingAsset* asset = MovingAsset.get();
  // With 50 frames of 0.02 s the replay lasts 1 s. Without recorded positions it is 0, and the
  // first update that advances time ends the play.
  Duration = asset && !asset->Positions.empty()
                 ? asset->FrameTime * static_cast<float>(asset->Positions[0].size())
                 : 0.f;
  FadeTime = 0.f;
}

void BrokenObject::SetAlpha(float alpha) {
  // The flag is set before the materials are gathered, so this happens once even when none are
  // found; renderers added to the list after the first call are not faded.
  if (!materialsMade_) {
    materialsMade_ = true;
    for (const auto& ref : Renderers)
      if (engine::Renderer* r = ref.Get())
        if (engine::MaterialRef m = r->GetMaterial()) materials_.push_back(std::move(m));
  }
  for (const engine::MaterialRef& m : materials_) m->SetFloat(EffectTexts::ALPHA_PROPERTY, alpha);
}

void BrokenObject::ApplyFrame(int frame) {
  const BrokenMovingAsset* asset = MovingAsset.get();
  if (!asset || frame < 0) return;
  const auto f = static_cast<size_t>(frame);
  const size_t n = std::min(Chunks.size(), asset->Positions.size());
  for (size_t i = 0; i < n; ++i) {
    if (f >= asset->Positions[i].size() || f >= asset->Angles[i].size()) continue;  // keeps its last pose
    if (engine::SceneObject* chunk = Chunks[i].Get()) {
      engine::Transform& t = chunk->GetTransform();
      t.SetLocalPosition(asset->Positions[i][f]);
      t.SetLocalEulerAngles(asset->Angles[i][f]);
    }
  }
}

void BrokenObject::OnUpdate() {
  if (!IsPlaying) return;
  const float dt = static_cast<float>(GetEngine().Time().Delta());
  PlayingTime += dt;
  FadeTime += dt;
  // With a duration of 1 s, 0.25 s of fading gives alpha 0.75. A duration of 0 or less makes the
  // debris fully transparent at the first update.
  if (AutoAlpha)
    SetAlpha(1.f - std::clamp(AutoAlphaDuration > 0.f ? FadeTime / AutoAlphaDuration : 1.f, 0.f, 1.f));
  if (PlayingTime > KeepTime && GetTransform().Parent()) GetTransform().SetParent(nullptr, true);
  const BrokenMovingAsset* asset = MovingAsset.get();
  if (asset && asset->FrameTime > 0.f) {
    // At 0.02 s per frame, 0.05 s shows frame 2. Past the end the index exceeds the recording,
    // ApplyFrame changes nothing and the chunks keep their last pose.
    const int f = static_cast<int>(std::floor(PlayingTime / asset->FrameTime));
    if (f != FrameIndex) {
      ApplyFrame(f);
      FrameIndex = f;
    }
  }
  if (PlayingTime > Duration) {
    IsPlaying = false;
    RecycleToPool();  // nothing for debris no pool made: it stays where it ended
  }
}

void BrokenObject::OnBeforeRecycle() {
  UniPoolObject::OnBeforeRecycle();
  // Play without a keep time leaves the debris parented to the end, so it is detached here lest it
  // go on following that parent while parked.
  GetTransform().SetParent(nullptr, true);
}

}  // namespace Korvane
