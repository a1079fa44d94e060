#pragma once
// Builders of the player's motorbike and rider from their templates.

#include <cstdint>
#include <functional>

#include "data/tables/table_rows.h"
#include "engine/assets/handle.h"
#include "engine/core/scene_object.h"
#include "gameplay/chart/level_inputs.h"

namespace Korvane {

class Moto;
class Role;

class MotorBuilder {
 public:
  // Instantiates the motor table row's template (no parent); on completion binds a Moto,
  // initialises it with the row and the curves, starts its engine and calls back with it.
  // Returns the instantiation's handle (a failed one never calls back). A motor id without a
  // table row is Halden::KeyNotFoundError.
  static engine::InstanceHandle BuildMotorAsync(int32_t motorId, MotoCurveData curve,
                                                std::function<void(Moto*)> callback);
  // What the completion does with the instance.
  static Moto* BindMotor(engine::SceneObject& instance,
                         const Halden::Excel2Json::Export::TableMoto& row,
                         const MotoCurveData& curve);
};

class RoleBuilder {
 public:
  // A rider made from the template on the motorbike's body: copied, parented, its local
  // transform reset, bound and initialised with the row.
  static Role* Build(const engine::SceneObject& prefab, Moto& moto,
                     const Halden::Excel2Json::Export::TableMoto& row);
};

}  // namespace Korvane
