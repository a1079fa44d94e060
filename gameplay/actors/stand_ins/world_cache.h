#pragma once
// The least of the level's registry that the actors read, until the level world's own
// WorldCache is merged. Delete this file when that one lands.

#include "engine/core/object.h"
#include "framework/singleton/singletons.h"
#include "gameplay/chart/level_inputs.h"

namespace Korvane {

class Character;
class MusicRoad;
class Moto;

class WorldCache final : public Halden::MonoSingleton<WorldCache> {
 public:
  engine::Ref<Korvane::Character> Character;
  engine::Ref<Korvane::MusicRoad> MusicRoad;
  engine::Ref<Korvane::Moto> Moto;
  Korvane::LoadSceneType LoadSceneType = Korvane::LoadSceneType::NormalScene;
};

}  // namespace Korvane
