/*
 * Builds and checks the index grid of a road band, then bends a pooled plane's mesh onto the road
 * while it plays. CreateData sorts the mesh's vertices into rows, and Validate checks the result.
 * After Play, OnFixedUpdate advances the clocks and calls FitToRoad, while OnUpdate only derives
 * the fade from them. Vertices is the working array that fits write to: OnPoolObjectInit fills it,
 * so it must run before Play, which checks the asset's indices against its size.
 */
#include "gameplay/effects/road_follow_plane.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

// --- RoadFollowPlaneAsset ----------------------------------------------------------------------

int32_t RoadFollowPlaneAsset::FindVertexIndex(const engine::Mesh& mesh, const engine::Vec3& position) const {
  const auto& vertices = mesh.Vertices();
  for (size_t i = 0; i < vertices.size(); ++i)
    if (glm::distance(vertices[i], position) < ErrorValue) return static_cast<int32_t>(i);
  throw RoadPlaneError("road plane " + Name + ": no vertex of its mesh at (" + std::to_string(position.x) +
                       ", " + std::to_string(position.y) + ", " + std::to_string(position.z) + ")");
}

void RoadFollowPlaneAsset::CreateData() {
  Lines.clear();
  if (!Mesh) throw RoadPlaneError("road plane " + Name + ": no mesh");
  std::vector<engine::Vec3> sorted = Mesh->Vertices();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const engine::Vec3& a, const engine::Vec3& b) { return a.z > b.z; });
  std::vector<std::vector<engine::Vec3>> rows;
  for (const engine::Vec3& v : sorted) {
    // Compared with the vertex added last, so z values 1, 0.9995 and 0.5 under an ErrorValue of
    // 0.001 give two rows.
    if (rows.empty() || std::fabs(rows.back().back().z - v.z) > ErrorValue) rows.emplace_back();
    rows.back().push_back(v);
  }
  for (auto& row : rows) {
    std::stable_sort(row.begin(), row.end(), [](const engine::Vec3& a, const engine::Vec3& b) { return a.x < b.x; });
    std::vector<int32_t> line;
    line.reserve(row.size());
    for (const engine::Vec3& v : row) line.push_back(FindVertexIndex(*Mesh, v));
    Lines.push_back(std::move(line));
  }
  // The first row's length stands for all rows; Validate is what catches a row of another length.
  VerCount = Lines.empty() ? 0 : static_cast<int32_t>(Lines.front().size());
  HorCount = static_cast<int32_t>(Lines.size());
  // Integer halves: 5 rows give centre 2 with two rows on each side; 4 rows also give 2, with two
  // before it and one after.
  CenterVerIndex = static_cast<float>(VerCount / 2);
  CenterHorIndex = static_cast<float>(HorCount / 2);
}

void RoadFollowPlaneAsset::Validate(std::string_view where) const {
  const std::string at = std::string(where) + ": road plane " + Name;
  if (!Mesh) throw RoadPlaneError(at + ": no mesh");
  // Checked before the casts below, which would turn a negative count into a huge one; FitToRoad
  // also divides by each count minus 1.
  if (HorCount < 2 || VerCount < 2)
    throw RoadPlaneError(at + ": a plane needs at least 2 rows of at least 2 vertices (it has " +
                         std::to_string(HorCount) + " of " + std::to_string(VerCount) + ")");
  if (Lines.size() != static_cast<size_t>(HorCount))
    throw RoadPlaneError(at + ": " + std::to_string(Lines.size()) + " rows listed for " + std::to_string(HorCount));
  for (size_t c = 0; c < Lines.size(); ++c) {
    if (Lines[c].size() != static_cast<size_t>(VerCount))
      throw RoadPlaneError(at + ": row " + std::to_string(c) + " has " + std::to_string(Lines[c].size()) +
                           " vertices, not " + std::to_string(VerCount));
    for (int32_t index : Lines[c])
      if (index < 0 || static_cast<size_t>(index) >= Mesh->VertexCount())
        throw RoadPlaneError(at + ": row " + std::to_string(c) + " names vertex " + std::to_string(index) +
                             " of a mesh of " + std::to_string(Mesh->VertexCount()));
  }
}

// --- RoadFollowPlane ---------------------------------------------------------------------------

void RoadFollowPlane::OnPoolObjectInit() {
  MonoPoolObject::OnPoolObjectInit();
  MeshFilter = engine::Ref<engine::MeshFilter>(Owner().Get<engine::MeshFilter>());
  Renderer = engine::Ref<engine::MeshRenderer>(Owner().Get<engine::MeshRenderer>());
  GetTransform().SetPosition(ParkPosition);
  if (engine::MeshFilter* filter = MeshFilter.Get()) {
    const engine::MeshRef& mesh = filter->GetMesh();  // the plane's own copy: fits rewrite it
    Vertices = mesh->Vertices();
    Normals = mesh->Normals();
  }
  // The plane's own material copy and its texture and alpha slots, made with the pool: the first
  // play during the ride allocates nothing.
  if (engine::MeshRenderer* renderer = Renderer.Get()) {
    material_ = renderer->GetMaterial();
    if (material_) material_->SetMainTexture(material_->MainTexture());
  }
  SetAlpha(0.f);
}

void RoadFollowPlane::OnPreload() { GetTransform().SetPosition(ParkPosition); }

void RoadFollowPlane::OnPoolObjectReset() {
  if (!Owner().ActiveSelf()) Owner().SetActive(true);
  engine::MeshFilter* filter = MeshFilter.Get();
  // PlaneAsset is empty until the first Play, and the mesh then keeps its shape. Vertices is not
  // restored here; the next fit overwrites each entry the grid lists.
  if (PlaneAsset && PlaneAsset->Mesh && filter) filter->GetMesh()->SetVertices(PlaneAsset->Mesh->Vertices());
}

// Only moves the plane. Stop and OnFixedUpdate clear IsPlaying before they recycle; otherwise the
// next fixed step would fit the parked plane back onto the road.
void RoadFollowPlane::OnBeforeRecycle() { GetTransform().SetPosition(ParkPosition); }

void RoadFollowPlane::Play(const engine::TextureRef& texture, float startTime, float duration,
                           float length, float width, float timeScale, const RoadSampleData& road,
                           std::shared_ptr<const RoadFollowPlaneAsset> asset, int32_t playId) {
  // Checked before any field changes, so a throw leaves the earlier state whole. Without it
  // FitToRoad could write past the end of Vertices.
  if (asset) {
    for (const auto& line : asset->Lines)
      for (int32_t index : line)
        if (index < 0 || static_cast<size_t>(index) >= Vertices.size())
          throw RoadPlaneError("road plane " + asset->Name + ": vertex " + std::to_string(index) +
                               " is not one of the plane's " + std::to_string(Vertices.size()));
  }
  PlayId = playId;
  PlaneAsset = std::move(asset);
  Length = length;
  Width = width;
  if (engine::MeshRenderer* renderer = Renderer.Get()) {
    if (!material_) material_ = renderer->GetMaterial();
    if (material_) material_->SetMainTexture(texture);
  }
  SampleData = &road;
  PlayingTime = 0.f;
  Duration = duration;
  RoadTime = startTime;
  TimeScale = timeScale;
  ClipLength = road.ClipLength;
  IsPlaying = true;
  // Leaves the parking spot even when FitToRoad returns early; the fit then places the band
  // without waiting for a fixed step.
  GetTransform().SetPosition(engine::vec3::Zero());
  FitToRoad();
  SetAlpha(1.f);
}

void RoadFollowPlane::Stop() {
  if (!IsUsing()) return;
  SetAlpha(0.f);
  IsPlaying = false;
  RecycleToPool();
}

void RoadFollowPlane::SetAlpha(float alpha) {
  if (material_) material_->SetFloat(EffectTexts::ALPHA_PROPERTY, alpha);
}

void RoadFollowPlane::FitToRoad() {
  const RoadSampleData* table = SampleData;
  const RoadFollowPlaneAsset* asset = PlaneAsset.get();
  engine::MeshFilter* filter = MeshFilter.Get();
  if (!table || !asset || asset->HorCount < 2 || asset->VerCount < 2) return;
  const float g = RoadTime;
  engine::Vec3 p0;
  engine::Quat q0;
  table->Sample(g, p0, q0);
  GetTransform().SetPositionAndRotation(p0, q0);
  const engine::Quat toLocal = glm::inverse(q0);

  // Length 20 over 5 rows gives s = 5; at speed 10 tau is 0.5, so with g = 3 and centre 2 the rows
  // sit at 4, 3.5, 3, 2.5 and 2. At speed 0 the division is skipped and all rows share one pose.
  const float s = Length / static_cast<float>(asset->HorCount - 1);
  const float speed = table->MoveSpeed;
  const float tau = speed > 0.f ? s / speed : 0.f;
  const float columns = static_cast<float>(asset->VerCount - 1);
  const float halfColumns = columns / 2.f;
  const float w = 2.f * Width / columns;
  for (size_t c = 0; c < asset->Lines.size(); ++c) {
    const float rowTime = tau * (asset->CenterHorIndex - static_cast<float>(c)) + g;
    // Beyond the table a row goes on straight from its end pose.
    const float sampled = std::clamp(rowTime, 0.f, ClipLength);
    engine::Vec3 p;
    engine::Quat q;
    table->Sample(sampled, p, q);
    const engine::Vec3 forward = q * engine::vec3::Forward();
    const engine::Vec3 right = q * engine::vec3::Right();
    const engine::Vec3 up = q * engine::vec3::Up();
    // At speed 10 a row time of -0.3 samples the pose at 0 and moves 3 units back along its
    // forward axis.
    if (rowTime != sampled) p += forward * ((rowTime - sampled) * speed);
    const auto& line = asset->Lines[c];
    for (size_t v = 0; v < line.size(); ++v) {
      const engine::Vec3 world = p + right * ((static_cast<float>(v) - halfColumns) * w) + up * 0.1f;
      // Undoes the position and rotation set above but no scale, so the plane's transform has to
      // stay at scale 1.
      Vertices[static_cast<size_t>(line[v])] = toLocal * (world - p0);
    }
  }
  if (filter) {
    const engine::MeshRef& mesh = filter->GetMesh();
    mesh->SetVertices(Vertices);
    mesh->SetNormals(Normals);
  }
}

void RoadFollowPlane::OnFixedUpdate() {
  if (!IsPlaying || !SampleData) return;
  const float dt = static_cast<float>(GetEngine().Time().FixedDelta());
  // Only the slide follows TimeScale: at 2, a Duration of 1 still ends after 1 s, with the band 2
  // s further along the song.
  RoadTime += dt * TimeScale;
  PlayingTime += dt;
  FitToRoad();
  if (PlayingTime >= Duration) {
    IsPlaying = false;
    RecycleToPool();
  }
}

void RoadFollowPlane::OnUpdate() {
  if (!IsPlaying) return;
  // A Duration of 2 at PlayingTime 0.5 gives 0.75. A Duration of 0 skips the division and gives
  // alpha 0, and the next fixed step ends the play.
  const float fade = Duration > 0.f ? 1.f - PlayingTime / Duration : 0.f;
  SetAlpha(std::clamp(fade, 0.f, 1.f));
}

}  // namespace Korvane
