#pragma once
// What the bosses read of the running level, through its cache: the carrier's follow time and
// node, the motorbike's node, the road's pose table and the song's length. Each answers
// "none" (null, 0) when the level lacks the part, so a boss in a bare test level stays quiet.

namespace engine {
class Transform;
}

namespace Korvane {

class Character;
class RoadSampleData;
class WorldCache;

class BossStage {
 public:
  static Character* Carrier(const WorldCache& cache);
  static float FollowTime(const WorldCache& cache);
  static engine::Transform* CarrierNode(const WorldCache& cache);
  static engine::Transform* MotoNode(const WorldCache& cache);
  static const RoadSampleData* Road(const WorldCache& cache);
  // Seconds: the road table's clip length, else the song clip's.
  static float ClipLength(const WorldCache& cache);
};

}  // namespace Korvane
