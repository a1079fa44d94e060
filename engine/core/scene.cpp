/*
 * Searches a scene's root objects by name, in root order, without descending into children.
 */
#include "engine/core/scene.h"

#include "engine/core/scene_object.h"

namespace engine {

SceneObject* Scene::FindRoot(const std::string& name) const {
  for (SceneObject* o : roots_)
    if (o->Name() == name) return o;
  return nullptr;
}

}  // namespace engine
