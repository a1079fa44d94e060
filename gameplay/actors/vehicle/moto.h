#pragma once
// The player's motorbike, as far as the level build needs it: which table row it was built
// from, its engine sound loop and the body transform the rider sits on. Steering, jumps,
// wheelies and crash animations come with the vehicle's own code.

#include <cstdint>

#include "data/tables/table_rows.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/chart/level_inputs.h"

namespace Korvane {

// The engine sound of a motorbike.
class MotoEngine final : public engine::Component {
 public:
  // Starts the engine sound loop.
  void StartEngine() { running_ = true; }
  bool IsRunning() const { return running_; }

 private:
  bool running_ = false;
};

struct MotoBody {
  // The transform the rider sits on: the child named by the motor row's Body, else the
  // motorbike's own object.
  engine::Ref<engine::SceneObject> Body;
};

class Moto final : public engine::Component, public Halden::IBuildBind<> {
 public:
  int32_t MotorId = 0;  // id of the motor table row it was built from
  engine::Ref<Korvane::MotoEngine> MotoEngine;
  Korvane::MotoBody MotoBody;
  MotoCurveData Curve;

  void OnBuildBindSuccess() override {}
  // Takes the row and the curves, finds the body and adds the engine sound.
  void Initialize(const Halden::Excel2Json::Export::TableMoto& row, const MotoCurveData& curve);
};

}  // namespace Korvane
