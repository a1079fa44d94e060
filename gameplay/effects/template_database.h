#pragma once
// Helpers over the databases of object templates by name (the effect, tone and building
// templates of a level's resources). Entries are weak references, so a template released behind
// the database's back reads as absent rather than dangling.

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "gameplay/songs/object_database.h"

namespace Korvane {

// The live template of that name, or null (a miss is logged by the database).
inline engine::SceneObject* FindTemplate(const TemplateDatabase& database, std::string_view name) {
  const engine::Ref<engine::SceneObject>* entry = database.Get(name);
  return entry ? entry->Get() : nullptr;
}

// A database of the templates by their names (a later name replaces an earlier one).
template <typename Templates>
TemplateDatabase MakeTemplateDatabase(const Templates& templates) {
  TemplateDatabase database;
  for (engine::SceneObject* t : templates)
    if (t) database.Add(t->Name(), engine::Ref<engine::SceneObject>(t));
  return database;
}

}  // namespace Korvane
