#pragma once
// The reduced UI asset database of the first-level resources: the same databases as the full
// UI database, with a content refresh that does nothing (its contents are fixed).
//
// UIDatabase here is the least this needs of the UI framework's database (its four asset
// databases and the refresh hook); the UI framework replaces it with its own.

#include "engine/core/object.h"
#include "engine/ui/sprite.h"
#include "gameplay/songs/object_database.h"

namespace engine {
class SceneObject;
}

namespace Korvane {

// Sprites by name.
using SpriteDatabase = ObjectDatabase<engine::SpriteRef>;

class UIDatabase {
 public:
  virtual ~UIDatabase() = default;
  ObjectDatabase<engine::Ref<engine::SceneObject>> Panels;
  ObjectDatabase<engine::Ref<engine::SceneObject>> Components;
  ObjectDatabase<engine::Ref<engine::SceneObject>> Basic;
  SpriteDatabase Icons;
  // Refreshes the databases from their content source.
  virtual void UpdateDatabase() {}
};

class LoadLevelUIData final : public UIDatabase {
 public:
  void UpdateDatabase() override {}
};

}  // namespace Korvane
