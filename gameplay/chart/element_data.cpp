/*
 * Files each element record under its kind and finds it again. A node is built from a shared
 * record, which SetData puts in the slot matching the kind the record reports; Data() goes the
 * other way, using the node's own ElementType to pick the slot.
 */
#include "gameplay/chart/element_data.h"

#include <string>

namespace Korvane {

std::string_view ElementTypeName(ElementType type) {
  switch (type) {
    case ElementType::ToneLight: return "ToneLight";
    case ElementType::ToneHeavy: return "ToneHeavy";
    case ElementType::ToneHigh: return "ToneHigh";
    case ElementType::TonePlatform: return "TonePlatform";
    case ElementType::Obstacle: return "Obstacle";
    case ElementType::Rush: return "Rush";
  }
  return "?";
}

ElementNode::ElementNode(std::shared_ptr<ElementData> data, float time, float yOffset)
    : Time(time), YOffset(yOffset) {
  // SetData checks this too, but the record is read before that call.
  if (!data) throw ElementDataError("an element node needs element data");
  ZValue = data->Position.Z;
  ElementType = data->GetElementType();
  SetData(data);
}

// The given kind is not compared with the record's. A heavy record passed with ToneLight fills
// Heavy, while Data() reads Light and returns null. Time and YOffset stay 0.
ElementNode::ElementNode(float zValue, Korvane::ElementType elementType,
                         std::shared_ptr<ElementData> data)
    : ZValue(zValue), ElementType(elementType) {
  SetData(data);
}

// Fills one slot and touches nothing else: ElementType, ZValue and Time are left for the caller to
// set.
void ElementNode::SetData(const std::shared_ptr<ElementData>& data) {
  if (!data) throw ElementDataError("an element node needs element data");
  switch (data->GetElementType()) {
    case Korvane::ElementType::ToneLight:
      Light = std::dynamic_pointer_cast<ToneLightElementData>(data);
      return;
    case Korvane::ElementType::ToneHeavy:
      Heavy = std::dynamic_pointer_cast<ToneHeavyElementData>(data);
      return;
    case Korvane::ElementType::ToneHigh:
      High = std::dynamic_pointer_cast<ToneHighElementData>(data);
      return;
    case Korvane::ElementType::TonePlatform:
      Platform = std::dynamic_pointer_cast<TonePlatformElementData>(data);
      return;
    case Korvane::ElementType::Obstacle:
      Obstacle = std::dynamic_pointer_cast<ToneObstacleElementData>(data);
      return;
    case Korvane::ElementType::Rush:
      Rush = std::dynamic_pointer_cast<ToneRushElementData>(data);
      return;
  }
  // Reached only by a value outside the enum's six, for instance one cast from a bad integer.
  throw ElementDataError("element data of unknown kind " +
                         std::to_string(static_cast<int32_t>(data->GetElementType())));
}

const ElementData* ElementNode::Data() const {
  switch (ElementType) {
    case Korvane::ElementType::ToneLight: return Light.get();
    case Korvane::ElementType::ToneHeavy: return Heavy.get();
    case Korvane::ElementType::ToneHigh: return High.get();
    case Korvane::ElementType::TonePlatform: return Platform.get();
    case Korvane::ElementType::Obstacle: return Obstacle.get();
    case Korvane::ElementType::Rush: return Rush.get();
  }
  return nullptr;
}

}  // namespace Korvane
