/*
 * Forwards each chore unchanged to StaticUtlis, whose header is included here instead of in
 * object_chores.h.
 */
#include "gameplay/world/object_chores.h"

#include "framework/utils/static_utlis.h"

namespace Korvane::ObjectChores {

void Reset(engine::Transform& target) { Halden::StaticUtlis::Reset(target); }

void SetLayer(engine::SceneObject& target, int layer) { Halden::StaticUtlis::SetLayer(target, layer); }

}  // namespace Korvane::ObjectChores
