#pragma once
// The placed form of each tone: one element data record per tone with its world pose, its song
// time and the few values its kind needs, and the element node that carries one through the
// level (the layout makes them, the element generator spawns tones from them, a tone reads its
// own record when it is bound).
//
// Records are shared objects (a node and the tone bound to it see the same record), hence
// std::shared_ptr. A record made without a pose has zero position and rotation.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/math/types.h"
#include "framework/extensions/json_vectors.h"

namespace Korvane {

// The kinds of element; the values are stored in content and must not change.
enum class ElementType : int32_t {
  ToneLight = 0,
  ToneHeavy = 1,
  ToneHigh = 2,
  TonePlatform = 3,
  Obstacle = 4,
  Rush = 5,
};
std::string_view ElementTypeName(ElementType type);

// An element node given data it cannot carry (none, or a kind outside the six).
class ElementDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ElementData {
 public:
  Halden::JsonVector3 Position;
  Halden::JsonVector4 Rotation;

  ElementData() = default;
  ElementData(float px, float py, float pz, float rx, float ry, float rz, float rw)
      : Position(px, py, pz), Rotation(rx, ry, rz, rw) {}
  ElementData(const engine::Vec3& position, const engine::Quat& rotation)
      : Position(Halden::JsonExtension::ToJsonVector3(position)),
        Rotation(Halden::JsonExtension::ToJsonVector4(rotation)) {}
  virtual ~ElementData() = default;

  // The kind of the concrete record.
  virtual ElementType GetElementType() const = 0;

  engine::Vec3 PositionVector() const { return Halden::JsonExtension::ToVector3(Position); }
  engine::Quat RotationQuaternion() const { return Halden::JsonExtension::ToQuaternion(Rotation); }
};

class BaseToneElementData : public ElementData {
 public:
  float ToneTime = 0.f;  // ms of song time

  BaseToneElementData() = default;
  BaseToneElementData(const engine::Vec3& position, const engine::Quat& rotation, float toneTime)
      : ElementData(position, rotation), ToneTime(toneTime) {}
};

class ToneLightElementData : public BaseToneElementData {
 public:
  float XOffset = 0.f;  // lateral lane offset along the road's right vector
  float YOffset = 0.f;  // height over a platform
  bool InAir = false;

  ToneLightElementData() = default;
  ToneLightElementData(const engine::Vec3& position, const engine::Quat& rotation, float toneTime,
                       float xOffset)
      : BaseToneElementData(position, rotation, toneTime), XOffset(xOffset) {}
  ToneLightElementData(const engine::Vec3& position, const engine::Quat& rotation, float toneTime,
                       float xOffset, bool inAir, float yOffset)
      : BaseToneElementData(position, rotation, toneTime),
        XOffset(xOffset),
        YOffset(yOffset),
        InAir(inAir) {}
  ElementType GetElementType() const override { return ElementType::ToneLight; }
};

class ToneHeavyElementData : public BaseToneElementData {
 public:
  float YOffset = 0.f;

  ToneHeavyElementData() = default;
  ToneHeavyElementData(const engine::Vec3& position, const engine::Quat& rotation, float toneTime,
                       float yOffset)
      : BaseToneElementData(position, rotation, toneTime), YOffset(yOffset) {}
  ElementType GetElementType() const override { return ElementType::ToneHeavy; }
};

class ToneHighElementData : public BaseToneElementData {
 public:
  bool IsOn = false;  // picking the tone switches the high state on (false: ends it)
  float YOffset = 0.f;

  ToneHighElementData() = default;
  ToneHighElementData(const engine::Vec3& position, const engine::Quat& rotation, float toneTime,
                      bool isOn, float yOffset)
      : BaseToneElementData(position, rotation, toneTime), IsOn(isOn), YOffset(yOffset) {}
  ElementType GetElementType() const override { return ElementType::ToneHigh; }
};

class TonePlatformElementData : public BaseToneElementData {
 public:
  float Distance = 0.f;  // road length the platform covers
  bool IsHigh = false;
  bool IsSpecialJump = false;
  float Duration = 0.f;  // ms
  engine::Vec3 StartPos{0.f};
  engine::Vec3 EndPos{0.f};
  float TotalTime = 0.f;  // ms

  TonePlatformElementData() = default;
  TonePlatformElementData(const engine::Vec3& position, const engine::Quat& rotation,
                          float toneTime, float duration, float distance, bool isHigh,
                          bool isSpecialJump, const engine::Vec3& endPos, float totalTime)
      : BaseToneElementData(position, rotation, toneTime),
        Distance(distance),
        IsHigh(isHigh),
        IsSpecialJump(isSpecialJump),
        Duration(duration),
        StartPos(position),
        EndPos(endPos),
        TotalTime(totalTime) {}
  ElementType GetElementType() const override { return ElementType::TonePlatform; }
};

class ToneObstacleElementData : public BaseToneElementData {
 public:
  float XOffset = 0.f;

  ToneObstacleElementData() = default;
  ToneObstacleElementData(const engine::Vec3& position, const engine::Quat& rotation,
                          float toneTime, float xOffset)
      : BaseToneElementData(position, rotation, toneTime), XOffset(xOffset) {}
  ElementType GetElementType() const override { return ElementType::Obstacle; }
};

class ToneRushElementData : public BaseToneElementData {
 public:
  float YOffset = 0.f;

  ToneRushElementData() = default;
  ToneRushElementData(const engine::Vec3& position, const engine::Quat& rotation, float toneTime,
                      float yOffset)
      : BaseToneElementData(position, rotation, toneTime), YOffset(yOffset) {}
  ElementType GetElementType() const override { return ElementType::Rush; }
};

// One level element: its spawn keys (world z in a normal scene, song time in a loop scene) and
// its data in the slot of its kind; the other five slots stay empty.
class ElementNode {
 public:
  float ZValue = 0.f;
  Korvane::ElementType ElementType = Korvane::ElementType::ToneLight;
  std::shared_ptr<ToneLightElementData> Light;
  std::shared_ptr<ToneHeavyElementData> Heavy;
  std::shared_ptr<ToneHighElementData> High;
  std::shared_ptr<TonePlatformElementData> Platform;
  std::shared_ptr<ToneObstacleElementData> Obstacle;
  std::shared_ptr<ToneRushElementData> Rush;
  float Time = 0.f;     // ms
  float YOffset = 0.f;  // vertical offset given by the layout

  ElementNode() = default;
  // ZValue from the data's position, the kind from the data. ElementDataError without data.
  ElementNode(std::shared_ptr<ElementData> data, float time, float yOffset);
  // Spawn key and kind as given; the slot follows the data's own kind.
  ElementNode(float zValue, Korvane::ElementType elementType, std::shared_ptr<ElementData> data);

  // Puts the data in the slot of its own kind. A record whose class is not the class of the
  // kind it reports leaves every slot empty. ElementDataError without data or for a kind
  // outside the six.
  void SetData(const std::shared_ptr<ElementData>& data);
  // The data of the node's slot, whichever it is (null when none is set).
  const ElementData* Data() const;
};

}  // namespace Korvane
