/*
 * Builds the road a level is ridden on: a B-spline through the given points, a pose table by song
 * time and mesh segments over parts of the curve, together with the song's audio source. Binding
 * adds that source, so it has to come before Initialize or SetSongClip. Initialize rebuilds the
 * curve first, since the table, the road length and the segments are read from it. The high state
 * reaches the segments through a subscription that swaps their shared material between the road's
 * two materials.
 */
#include "gameplay/world/music_road.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/math/mathf.h"
#include "framework/prefs/local_settings.h"
#include "framework/spline/spline_extension.h"
#include "gameplay/world/object_chores.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/world/world_texts.h"

namespace Korvane {

namespace mathf = engine::mathf;

// Looks on the owner before adding, so parts that came with a cloned template are reused. Build
// and SetMaterial both call it, and once the two references are set it changes nothing.
void MusicRoadClip::FindParts() {
  if (!SplineMesh) SplineMesh = Owner().Get<engine::SplineMesh>();
  if (!SplineMesh) SplineMesh = Owner().Add<engine::SplineMesh>();
  if (!Renderer) Renderer = Owner().Get<engine::MeshRenderer>();
  if (!Renderer) Renderer = Owner().Add<engine::MeshRenderer>();
}

void MusicRoadClip::Build(engine::SplineComponent* spline, double clipFrom, double clipTo,
                          const engine::MaterialRef& material) {
  FindParts();
  SplineMesh->SetSpline(spline);
  if (SplineMesh->Channels().empty()) SplineMesh->AddChannel(std::string(WorldTexts::RoadClipChannel));
  engine::SplineMeshChannel& channel = SplineMesh->Channels()[0];
  channel.clipFrom = clipFrom;
  channel.clipTo = clipTo;
  channel.autoCount = true;
  // A template that brings its own mesh keeps it; the plain grid is made just for an empty
  // channel.
  if (channel.meshes.empty()) {
    channel.meshes.emplace_back(engine::MakeGridMesh(kDefaultWidth, kDefaultLength, 1, 1));
    channel.Refresh();
  }
  Renderer->SetSharedMaterial(material);
  SplineMesh->Rebuild();
}

void MusicRoadClip::SetMaterial(const engine::MaterialRef& material) {
  FindParts();
  Renderer->SetSharedMaterial(material);
}

void MusicRoad::OnBuildBindSuccess() {
  AudioSource = Owner().Add<engine::AudioSource>();
  // The song follows game time, so pausing the game (time scale 0) holds it in step.
  AudioSource->SetTimeMode(engine::AudioTimeMode::Scaled);
}

void MusicRoad::TakeClip(engine::ClipPtr clip) {
  if (AudioSource) AudioSource->SetClip(clip);
  // A null clip leaves a length of 0, which Initialize then passes on to the pose table.
  ClipLength = clip ? static_cast<float>(clip->Length()) : 0.f;
}

void MusicRoad::ClipDistances(const Halden::JsonVector2& clip, float length, float& from,
                              float& to) {
  from = mathf::Lerp(0.f, length, clip.X);
  // On a road of 1000 units, a clip of 0.25 to 0.5 runs from 250 to 520; one ending at 0.99 would
  // reach 1010 and is clamped to 1000.
  to = mathf::Clamp(mathf::Lerp(0.f, length, clip.Y) + kClipEndExtension, 0.f, length);
}

void MusicRoad::Initialize(const InitializeOption& option) {
  SampleRate = option.SampleRate;
  TakeClip(option.AudioClip);
  // Copies: the style's own materials are never changed.
  BlueMat = option.RoadMeshSetting.RoadMatBlue ? option.RoadMeshSetting.RoadMatBlue->Copy()
                                               : engine::Material::Create("RoadBlue");
  RedMat = option.RoadMeshSetting.RoadMatRed ? option.RoadMeshSetting.RoadMatRed->Copy()
                                             : engine::Material::Create("RoadRed");

  engine::SplineComponent* spline = Owner().Add<engine::SplineComponent>();
  spline->SetType(engine::SplineType::BSpline);
  spline->SetSpace(engine::SplineSpace::World);
  spline->SetSampleMode(engine::SplineSampleMode::Uniform);
  std::vector<engine::SplinePoint> points;
  points.reserve(option.SplinePoints.size());
  for (const auto& p : option.SplinePoints)
    points.emplace_back(Halden::JsonExtension::ToVector3(p.P), Halden::JsonExtension::ToVector3(p.N));
  spline->SetPoints(std::move(points), engine::SplineSpace::World);
  // The curve must be rebuilt here, before the pose table is made from it and before its length is
  // measured.
  spline->Rebuild();
  Spline = spline;

  // Lazily: the layout and the ride evaluate the poses they reach (an R5 road has 180,000).
  SampleData = std::make_shared<RoadSampleData>(*spline, ClipLength, SampleRate, RoadSampleData::LazyFill{});

  engine::Json clips = engine::Json::array();
  for (const auto& c : option.RoadClips) clips.push_back(c);
  engine::Log::Info(WorldTexts::RoadClipsLog, clips.dump());

  const float length = GetRoadLength();
  engine::SceneObject* prefab = option.ClipPrefab.Get();
  for (const auto& c : option.RoadClips) {
    float a = 0.f, b = 0.f;
    ClipDistances(c, length, a, b);
    const engine::Vec3 start = Halden::SplineExtension::EvaluatePositionByDistance(*spline, a);
    const engine::Vec3 end = Halden::SplineExtension::EvaluatePositionByDistance(*spline, b);
    // The mesh channel takes percents of the spline, not distances, so each end is evaluated as a
    // position and projected back onto the curve to find its percent.
    const double from = spline->Project(start, 0.0, 1.0);
    const double to = spline->Project(end, 0.0, 1.0);
    engine::SceneObject* segment =
        prefab ? GetEngine().Clone(*prefab, &GetTransform())
               : GetEngine().CreateObject(std::string(WorldTexts::RoadClipObject), &GetTransform());
    ObjectChores::Reset(segment->GetTransform());
    MusicRoadClip* clip = segment->GetOrAdd<MusicRoadClip>();
    clip->Build(spline, from, to, BlueMat);
    Clips.emplace_back(clip);
  }
  SubscribeHighState();
  if (AudioSource) AudioSource->SetVolume(Halden::LocalSettings::GetMusicVolume());
}

void MusicRoad::SetSongClip(engine::ClipPtr clip) {
  TakeClip(std::move(clip));
  SubscribeHighState();
  if (AudioSource) AudioSource->SetVolume(Halden::LocalSettings::GetMusicVolume());
}

float MusicRoad::GetRoadLength() const {
  const engine::SplineComponent* spline = Spline.Get();
  return spline ? static_cast<float>(spline->CalculateLength(0.0, 1.0)) : 0.f;
}

void MusicRoad::PlaySong() {
  if (AudioSource) AudioSource->Play();
  // Set even when there is no source to play; PlaySongFrom and PauseSong leave the flag as it is.
  HasPlayClip = true;
}

void MusicRoad::PlaySongFrom(float time) {
  if (!AudioSource) return;
  // A negative time means resume: the source keeps its position and just plays on.
  if (time >= 0.f) AudioSource->SetPosition(time);
  AudioSource->Play();
}

void MusicRoad::PauseSong() {
  if (AudioSource) AudioSource->Pause();
}

void MusicRoad::SubscribeHighState() {
  if (!HighState::HasInstance()) return;
  // The previous subscription is dropped first, so a repeated call leaves one handler and not two.
  highState_.Reset();
  highState_ = HighState::Instance()->HighStateChangedEvent.Subscribe(
      [this](bool high) { ApplyHighState(high); });
}

void MusicRoad::UnsubscribeHighState() {
  if (HighState::HasInstance()) highState_.Reset();
}

void MusicRoad::ApplyHighState(bool high) {
  // A repeated state does no work. This relies on IsInHigh starting false while Initialize builds
  // the segments in blue. Segments that no longer exist are skipped.
  if (high == IsInHigh) return;
  IsInHigh = high;
  for (const auto& c : Clips)
    if (MusicRoadClip* clip = c.Get()) clip->SetMaterial(high ? RedMat : BlueMat);
}

}  // namespace Korvane
