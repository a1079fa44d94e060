#include "gameplay/cameras/camera_layout.h"

#include <string>
#include <string_view>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "gameplay/cameras/camera_rush.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/end_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/cameras/follow_camera.h"

namespace Korvane {

namespace {

using engine::Json;
using engine::LayoutContext;
using engine::ObjectLayout;
using engine::SceneObject;

// The child of `o` at the path in member `key`.
SceneObject& ChildAt(SceneObject& o, const Json& fields, std::string_view key) {
  const Json& path = ObjectLayout::RequireMember(fields, key);
  engine::Transform* t = path.is_string() ? o.GetTransform().Find(path.get<std::string>()) : nullptr;
  if (!t) throw engine::FormatError("no child " + path.dump() + " for \"" + std::string(key) + "\"");
  return t->Owner();
}

}  // namespace

void RegisterCameraLayoutComponents() {
  ObjectLayout::RegisterComponent("FollowCamera", [](SceneObject& o, const Json&, const LayoutContext&) {
    o.Add<FollowCamera>();
  });
  ObjectLayout::RegisterComponent("ShakeableTransform", [](SceneObject& o, const Json&, const LayoutContext&) {
    o.Add<ShakeableTransform>();
  });
  // The rush push drives the shake of the rig it stands in (the nearest one above it).
  ObjectLayout::RegisterComponent("CameraRush", [](SceneObject& o, const Json&, const LayoutContext&) {
    auto* rush = o.Add<CameraRush>();
    for (engine::Transform* t = o.GetTransform().Parent(); t && !rush->Shakeable; t = t->Parent())
      rush->Shakeable = t->Owner().Get<ShakeableTransform>();
  });
  // The entry cut-scene: "roadPiece" (a child kept inactive as the road piece's pattern),
  // "roadLength", "views" (a child whose children are the viewpoints; it carries the camera
  // director), "curtain" (a child used as the fade layer), "changeTime" [min, max] seconds.
  ObjectLayout::RegisterComponent("EntryCg", [](SceneObject& o, const Json& f, const LayoutContext&) {
    auto* entry = o.Add<EntryCg>();
    entry->RoadLength = engine::json::ValueOr<float>(f, "roadLength", entry->RoadLength);
    if (!(entry->RoadLength > 0.f)) throw engine::FormatError("\"roadLength\" must be above 0");
    if (f.contains("roadPiece")) entry->RoadPrefab = &ChildAt(o, f, "roadPiece");
    if (!f.contains("views")) return;
    SceneObject& root = ChildAt(o, f, "views");
    auto* views = root.Add<CameraViews>();
    for (engine::Transform* view : root.GetTransform().Children()) views->ViewPoints.emplace_back(&view->Owner());
    if (views->ViewPoints.empty()) throw engine::FormatError("\"views\" needs at least one viewpoint child");
    if (auto it = f.find("changeTime"); it != f.end()) {
      if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw engine::FormatError("\"changeTime\" must be [min, max] seconds");
      views->ChangeTimeRange = {(*it)[0].get<float>(), (*it)[1].get<float>()};
      if (!(views->ChangeTimeRange.x > 0.f) || views->ChangeTimeRange.y < views->ChangeTimeRange.x)
        throw engine::FormatError("\"changeTime\" must be 0 < min <= max");
    }
    if (f.contains("curtain")) {
      views->Curtain = ChildAt(o, f, "curtain").Add<CurtainLayer>();
      views->CurtainIsOn = true;
    }
    entry->CameraViewRoot = &root;
    entry->CameraViews = views;
  });
  ObjectLayout::RegisterComponent("DriveStartCG", [](SceneObject& o, const Json& f, const LayoutContext&) {
    auto* drive = o.Add<DriveStartCG>();
    drive->AccelerationTime = engine::json::ValueOr<float>(f, "accelerationTime", drive->AccelerationTime);
    if (!(drive->AccelerationTime >= 0.f)) throw engine::FormatError("\"accelerationTime\" must not be negative");
  });
  // The end cut-scene: "start" and "end" are the slide's marks (children), "duration" its seconds.
  ObjectLayout::RegisterComponent("EndCG", [](SceneObject& o, const Json& f, const LayoutContext&) {
    auto* end = o.Add<EndCG>();
    end->StartPoint = &ChildAt(o, f, "start");
    end->EndPoint = &ChildAt(o, f, "end");
    end->Duration = engine::json::ValueOr<float>(f, "duration", end->Duration);
    end->MotoSpeed = engine::json::ValueOr<float>(f, "motoSpeed", end->MotoSpeed);
    if (!(end->Duration >= 0.f)) throw engine::FormatError("\"duration\" must not be negative");
  });
}

}  // namespace Korvane
