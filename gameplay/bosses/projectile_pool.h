#pragma once
// The pools of the boss attacks' projectiles (missiles, mines): the template is checked when
// the attack is initialised, and the pool grows by cloning it.

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/bosses/boss.h"

namespace Korvane {

// Throws a BossTemplateError when the template is missing or carries no T: `attack` and
// `projectile` name them ("missile attack", "missile"), `component` names T.
template <class T>
void CheckProjectileTemplate(engine::SceneObject* prefab, const Boss& boss, std::string_view attack,
                             std::string_view projectile, std::string_view component) {
  if (!prefab)
    throw BossTemplateError("the " + std::string(attack) + " of " + boss.Owner().Name() + " has no " +
                            std::string(projectile) + " template");
  if (!prefab->Get<T>())
    throw BossTemplateError("the " + std::string(projectile) + " template " + prefab->Name() + " has no " +
                            std::string(component));
}

// A pool of clones of the template (inactive until taken). A template released before the
// pool grows is an error, not a null object.
template <class T>
engine::Ref<Halden::MonoPool> BuildProjectilePool(engine::SceneObject& prefab, std::string_view projectile,
                                                 std::string poolName) {
  engine::Ref<engine::SceneObject> source(&prefab);
  std::string released = "the " + std::string(projectile) + " template was released";
  return engine::Ref<Halden::MonoPool>(Halden::MonoPool::BuildPool(
      [source, released]() -> Halden::IMonoPoolObject* {
        engine::SceneObject* live = source.Get();
        if (!live) throw engine::DeadObjectError(released);
        return live->GetEngine().Clone(*live)->template Get<T>();
      },
      false, std::move(poolName)));
}

}  // namespace Korvane
