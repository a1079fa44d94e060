#pragma once
// The least of the level's road that the carrier and the song tests need, until the level
// world's own MusicRoad is merged: the road spline, its sample table, the song's length and
// its audio source with the play operations. Delete this file when that one lands.

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/spline/spline_component.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

class MusicRoad : public engine::Component {
 public:
  engine::Ref<engine::SplineComponent> Spline;
  engine::Ref<engine::AudioSource> AudioSource;
  std::unique_ptr<RoadSampleData> SampleData;
  float ClipLength = 0.f;
  bool HasPlayClip = false;

  float GetRoadLength() const {
    const engine::SplineComponent* s = Spline.Get();
    return s ? static_cast<float>(s->CalculateLength(0.0, 1.0)) : 0.f;
  }
  void PlayMusic() {
    if (engine::AudioSource* a = AudioSource.Get()) a->Play();
    HasPlayClip = true;
  }
  void PauseMusic() {
    if (engine::AudioSource* a = AudioSource.Get()) a->Pause();
  }
  void PlayMusicAt(float time) {
    engine::AudioSource* a = AudioSource.Get();
    if (!a) return;
    if (time >= 0.f) a->SetPosition(time);
    a->Play();
  }
};

}  // namespace Korvane
