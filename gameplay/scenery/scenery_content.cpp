/*
 * Turns catalogue entries into template objects: buildings, scene scripts and closed loop roads.
 * RegisterBuilders ties each builder name to a function that takes the load context, reads its
 * params through the ContentParams helpers and returns the template. The range and shape checks
 * made here end in an AssetError that starts with c.Where(). AddTriggers and AddObstacles serve
 * BuildLoopMap, which calls them on the one map it is filling.
 */
#include "gameplay/scenery/scenery_content.h"

#include <string>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/assets/manifest.h"
#include "engine/core/engine.h"
#include "engine/spline/spline_component.h"
#include "gameplay/effects/content_params.h"
#include "gameplay/scenery/building_object.h"
#include "gameplay/scenery/r5_scene_script.h"
#include "gameplay/scenery/r6_scene_script.h"
#include "gameplay/scenery/road_music_bar_controller.h"

namespace Korvane::SceneryContent {

namespace {

namespace P = ContentParams;

// Vec3Or reads a named member of an object, while the items here are bare entries of a list, so
// each is wrapped in a one-member object first. The key passed in is that of the list.
engine::Vec3 Point(const engine::LoadContext& c, const engine::Json& item, const char* key) {
  engine::Json holder = engine::Json::object();
  holder[key] = item;
  return P::Vec3Or(c, holder, key, engine::vec3::Zero());
}

engine::SceneObject* BuildBuilding(const engine::LoadContext& c) {
  const engine::Json& params = c.Params();
  engine::SceneObject* building = c.GetEngine().CreateTemplate(c.Name());
  building->GetTransform().SetLocalScale(P::Vec3Or(c, params, "scale", engine::vec3::One()));
  P::AddColoredRenderer(*building, P::ColorOr(c, params, "color", engine::Color::White()), c.Name());
  const float segments = P::FloatOr(c, params, "segments", 0.f);
  if (segments < 0.f || segments > 16.f)
    throw engine::AssetError(c.Where() + ": params \"segments\" must lie in 0..16");
  // The cast drops the fraction: 2.7 passes the range check and makes Segment0 and Segment1.
  for (int i = 0; i < static_cast<int>(segments); ++i) {
    engine::SceneObject* segment =
        c.GetEngine().CreateObject("Segment" + std::to_string(i), &building->GetTransform());
    segment->Add<ColorBuildingGapAppearZ>();
    P::AddColoredRenderer(*segment, P::ColorOr(c, params, "color", engine::Color::White()),
                          c.Name() + "/Segment");
  }
  // params may be something other than an object, and value() works on objects only, hence the
  // test before it.
  if (params.is_object() && params.value("musicBars", false))
    c.GetEngine().CreateObject("MusicBars", &building->GetTransform())->Add<RoadMusicBarController>();
  return building;
}

engine::SceneObject* BuildSceneScript(const engine::LoadContext& c) {
  const engine::Json& params = c.Params();
  const std::string style = P::TextOr(c, params, "style", "");
  engine::SceneObject* object = c.GetEngine().CreateTemplate(c.Name());
  if (style == "R5") {
    object->Add<R5SceneScript>();
  } else if (style == "R6") {
    auto* script = object->Add<R6SceneScript>();
    script->NormalColor = P::ColorOr(c, params, "normalColor", script->NormalColor);
    script->Duration = P::FloatOr(c, params, "duration", script->Duration);
    if (!(script->Duration > 0.f))
      throw engine::AssetError(c.Where() + ": params \"duration\" must be above 0");
    std::vector<engine::GradientColorKey> keys;
    for (const engine::Json& key : P::ArrayOr(c, params, "highGradient", 8))
      keys.push_back({P::ColorOr(c, key, "color", engine::Color::White()),
                      P::FloatOr(c, key, "time", 0.f)});
    // The two alpha keys hold the alpha at 1 from time 0 to time 1, so only the colour varies.
    script->HighGradient = engine::Gradient(std::move(keys), {{1.f, 0.f}, {1.f, 1.f}});
  } else {
    c.GetEngine().DestroyImmediate(object);
    throw engine::AssetError(c.Where() + ": params \"style\" must be \"R5\" or \"R6\"");
  }
  return object;
}

void AddTriggers(const engine::LoadContext& c, engine::SplineComponent& spline, const char* key,
                 const char* group) {
  const engine::Json& fractions = P::ArrayOr(c, c.Params(), key, 256);
  // Without fractions no trigger group is added at all, so code that looks for the group has to
  // expect none.
  if (fractions.empty()) return;
  engine::SplineTriggerGroup& triggers = spline.AddTriggerGroup(group);
  int i = 0;
  for (const engine::Json& f : fractions) {
    if (!f.is_number() || f.get<double>() < 0.0 || f.get<double>() > 1.0)
      throw engine::AssetError(c.Where() + ": params \"" + key + "\" must hold fractions 0..1");
    // The names count up in list order, LightTriggers0, LightTriggers1 and so on, so the order of
    // the fractions decides which number a trigger gets.
    triggers.AddTrigger(std::string(group) + std::to_string(i++), f.get<double>());
  }
}

void AddObstacles(const engine::LoadContext& c, engine::SceneObject& parent, const engine::Json& points,
                  const char* key) {
  // The count starts anew for each parent, so Obstacle0 can exist below several holders; the
  // holder's name is needed to tell them apart.
  int i = 0;
  for (const engine::Json& p : points) {
    engine::SceneObject* obstacle =
        c.GetEngine().CreateObject("Obstacle" + std::to_string(i++), &parent.GetTransform());
    obstacle->GetTransform().SetLocalPosition(Point(c, p, key));
    obstacle->SetTag(kSceneObstacleTag);
    P::AddColoredRenderer(*obstacle, engine::Color(0.9f, 0.3f, 0.1f), c.Name() + "/Obstacle");
  }
}

engine::SceneObject* BuildLoopMap(const engine::LoadContext& c) {
  const engine::Json& params = c.Params();
  const engine::Json& points = P::ArrayOr(c, params, "points", 4096);
  // Checked, and the points read, before the template is created, so a bad list leaves no object
  // behind.
  if (points.size() < 4)
    throw engine::AssetError(c.Where() + ": params \"points\" needs at least 4 points");
  std::vector<engine::SplinePoint> controls;
  for (const engine::Json& p : points) controls.emplace_back(Point(c, p, "points"));

  engine::SceneObject* map = c.GetEngine().CreateTemplate(c.Name());
  auto* spline = map->Add<engine::SplineComponent>();
  spline->SetType(engine::SplineType::BSpline);
  spline->SetSampleMode(engine::SplineSampleMode::Uniform);
  spline->SetSpace(engine::SplineSpace::Local);
  spline->SetClosed(true);
  spline->SetPoints(std::move(controls), engine::SplineSpace::Local);
  spline->Rebuild();
  AddTriggers(c, *spline, "lightTriggers", kLightTriggerGroup);
  AddTriggers(c, *spline, "platformTriggers", kPlatformTriggerGroup);

  int g = 0;
  // The holders are numbered in list order from ObstacleGroup0. SetActive is called on the holder,
  // not on its obstacles, so a group is switched through that one object.
  for (const engine::Json& group : P::ArrayOr(c, params, "obstacleGroups", 16)) {
    if (!group.is_array() || group.size() > 256)
      throw engine::AssetError(c.Where() + ": params \"obstacleGroups\" must hold lists of points");
    engine::SceneObject* holder =
        c.GetEngine().CreateObject(kObstacleGroupName + std::to_string(g++), &map->GetTransform());
    AddObstacles(c, *holder, group, "obstacleGroups");
    holder->SetActive(false);
  }
  // Created even for an empty list, so a finished map has a SceneObstacles child in either case.
  engine::SceneObject* fixed = c.GetEngine().CreateObject("SceneObstacles", &map->GetTransform());
  AddObstacles(c, *fixed, P::ArrayOr(c, params, "sceneObstacles", 256), "sceneObstacles");
  return map;
}

}  // namespace

void RegisterBuilders(engine::AssetCatalog& catalog) {
  catalog.RegisterBuilder(kBuildingBuilder, BuildBuilding);
  catalog.RegisterBuilder(kSceneScriptBuilder, BuildSceneScript);
  catalog.RegisterBuilder(kLoopMapBuilder, BuildLoopMap);
}

}  // namespace Korvane::SceneryContent
