#include "gameplay/actors/vehicle/moto.h"

#include "engine/core/transform.h"

namespace Korvane {

void Moto::Initialize(const Halden::Excel2Json::Export::TableMoto& row, const MotoCurveData& curve) {
  MotorId = row.Id;
  Curve = curve;
  engine::Transform* body = row.Body.empty() ? nullptr : GetTransform().Find(row.Body);
  MotoBody.Body = body ? &body->Owner() : &Owner();
  MotoEngine = Owner().GetOrAdd<Korvane::MotoEngine>();
}

}  // namespace Korvane
