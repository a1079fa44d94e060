/*
 * Turns a motor table row into a running motorbike and puts a rider on its seat. The asynchronous
 * path looks up the row first, instantiates its prefab and finishes on completion through
 * BindMotor, which binds, initialises and only then starts the engine. The rider is cloned onto a
 * Moto that already exists.
 */
#include "gameplay/world/motor_builder.h"

#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "framework/assets/addressable_helper.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/world/object_chores.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_parts.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TableMoto;

Moto* MotorBuilder::BindMotor(engine::SceneObject& instance, const TableMoto& row,
                              const MotoCurveData& curve) {
  Moto* moto = Halden::ComponentBuilder::BuildBind<Moto>(&instance);
  moto->Initialize(row, curve);
  moto->MotoEngine->StartEngine();
  return moto;
}

engine::InstanceHandle MotorBuilder::BuildMotorAsync(int32_t motorId, MotoCurveData curve,
                                                     std::function<void(Moto*)> callback) {
  const TableMoto& row = TableHelper::AllTables().FindTableMotoById(motorId);
  engine::InstanceHandle handle = Halden::AddressableHelper::InstantiateAsync(row.Prefab);
  // The row is captured by reference, so the tables must stay loaded until completion; the curves
  // and the callback move into the closure because they have to outlive this call.
  handle.OnCompleted([&row, curve = std::move(curve),
                      callback = std::move(callback)](const engine::InstanceHandle& h) {
    engine::SceneObject* instance = h.Result();
    if (!instance) return;
    Moto* moto = BindMotor(*instance, row, curve);
    if (callback) callback(moto);
  });
  return handle;
}

Role* RoleBuilder::Build(const engine::SceneObject& prefab, Moto& moto, const TableMoto& row) {
  engine::SceneObject* body = moto.RiderSeat();
  engine::SceneObject* rider = moto.GetEngine().Clone(prefab, &body->GetTransform());
  // Resetting after parenting puts the rider at the seat's origin, whatever offset the template
  // carried.
  ObjectChores::Reset(rider->GetTransform());
  Role* role = Halden::ComponentBuilder::BuildBind<Role>(rider);
  role->Initialize(row);
  return role;
}

}  // namespace Korvane
