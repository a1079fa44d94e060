/*
 * Lets a layout document place a piece of the music road: the registered callback checks the
 * entry's sizes, fills a named spline channel with either the entry's own section or a one-cell
 * grid, and then adds the renderer and the road component to the same object.
 */
#include "gameplay/world/world_layout.h"

#include <string>
#include <utility>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/spline/spline_mesh.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/world_texts.h"

namespace Korvane {

void RegisterWorldLayoutComponents() {
  engine::ObjectLayout::RegisterComponent("MusicRoadClip", [](engine::SceneObject& o, const engine::Json& f,
                                                              const engine::LayoutContext&) {
    const float width = engine::json::ValueOr<float>(f, "width", MusicRoadClip::kDefaultWidth);
    const float length = engine::json::ValueOr<float>(f, "length", MusicRoadClip::kDefaultLength);
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    // The check also applies when a section mesh is given, although the sizes then shape nothing
    // here.
    if (!(width > 0.f) || !(length > 0.f)) throw engine::FormatError("width and length must be above 0");
    auto* mesh = o.Add<engine::SplineMesh>();
    auto& channel = mesh->AddChannel(std::string(WorldTexts::RoadClipChannel));
    // A section of its own ("mesh": a mesh document, z along the road from 0), else a flat one.
    if (auto it = f.find("mesh"); it != f.end()) {
      const engine::MeshRef section = engine::Mesh::FromJson(*it, "the road section");
      engine::SplineMeshData data;
      data.vertices = section->Vertices();
      data.normals = section->Normals();
      data.uvs = section->Uvs();
      data.colors = section->Colors();
      data.triangles = section->Triangles();
      channel.meshes.emplace_back(std::move(data));
    } else {
      channel.meshes.emplace_back(engine::MakeGridMesh(width, length, 1, 1));
    }
    // Runs after either branch has added its mesh, so the channel is refreshed with its section in
    // place.
    channel.Refresh();
    o.Add<engine::MeshRenderer>();
    o.Add<MusicRoadClip>();
  });
}

}  // namespace Korvane
