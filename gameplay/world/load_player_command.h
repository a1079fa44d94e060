#pragma once
// The player build step: the motorbike, the equipped pet, the rider with its skin, the carrier
// that follows the road, the player's HP board and the follow camera, placed at the road's
// start. Three asynchronous sub-steps run one after another (LoadMotor, LoadPet, LoadRole),
// carrying what they gathered in a CacheParameter.

#include <cstdint>
#include <memory>

#include "data/tables/table_rows.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/world/load_command.h"

namespace Korvane {

class FollowCamera;
class Moto;
class MusicRoad;
class Pet;
struct MotoCurveData;

struct CacheParameter final : Halden::IDispose {
  int32_t FinalMotor = 0;
  engine::Ref<Korvane::MusicRoad> MusicRoad;
  engine::ClipPtr FinalClip;
  engine::Vec3 StartPoint{0.f};
  engine::Ref<Korvane::FollowCamera> FollowCamera;
  const Halden::Excel2Json::Export::TableMoto* TableMotor = nullptr;
  const MotoCurveData* Curve = nullptr;
  engine::Ref<Korvane::Moto> Motor;
  engine::Ref<Korvane::Pet> Pet;

  // Clears every reference; FinalMotor and StartPoint keep their values.
  void Dispose() override;
};

class LoadPlayerCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

  // Layers of the player's objects (a motorbike row that hides the rider puts it on the hidden
  // layer).
  static constexpr int kPlayerLayer = 15;
  static constexpr int kHiddenRiderLayer = 14;

  std::unique_ptr<CacheParameter> Parameter;

 protected:
  void OnExecute(WorldCache& cache) override;

 private:
  void LoadMotor(WorldCache& cache);
  void LoadPet(WorldCache& cache);
  void LoadRole(WorldCache& cache);
  void Finish();
};

}  // namespace Korvane
