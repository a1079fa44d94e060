#pragma once
// The tone judge's and the element generator's tests: the level the generator is given (a world
// cache of the test's own with its score blackboard), one preloaded pool per tone row built
// from a plain template, and elements written by kind, time, lane and depth.

#include <memory>
#include <vector>

#include "engine/math/rotation.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/tones/tone_pool_object.h"
#include "gameplay/world/element_generator.h"
#include "gameplay/world/tone_trigger.h"
#include "tests/gameplay/actors_test_support.h"

namespace actors_test {

using Korvane::ElementNode;
using Korvane::ElementType;

class JudgeTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    level_ = Eng().CreateObject("Level")->Add<Korvane::WorldCache>();
    // What the level managers' step makes.
    level_->ScoreBlackboard = std::make_shared<Korvane::ScoreBlackboard>();
    BuildTonePools();
  }

  Korvane::WorldCache& Cache() { return *level_; }
  Korvane::ScoreBlackboard& Board() { return *level_->ScoreBlackboard; }
  // The generator serving the test's level, its elements queued.
  Korvane::ElementGenerator& Generator(const std::vector<ElementNode>& nodes) {
    auto* generator = Korvane::ElementGenerator::Instance();
    generator->SetLevel(*level_);
    generator->Initialize(nodes);
    return *generator;
  }

  // One pool per tone row, each preloaded with a few tones.
  void BuildTonePools(int preload = 4) {
    auto& workshop = *Korvane::ToneElementWorkShop::Instance();
    engine::SceneObject* tpl = Eng().CreateTemplate("Tone");
    for (const auto& row : TableHelper::AllTables().tone.Data)
      workshop.BuildPool(tpl, row)->PreLoad(preload);
  }

  // An element of a kind at `timeMs`, lane `lane`, depth `z` (the road runs along +z).
  static ElementNode Node(ElementType kind, float timeMs, float lane = 0.f, float z = 0.f,
                          bool highPlatform = false) {
    const engine::Vec3 at(lane, 0.f, z);
    const engine::Quat turn = engine::IdentityQuat();
    std::shared_ptr<Korvane::ElementData> data;
    switch (kind) {
      case ElementType::ToneLight:
        data = std::make_shared<Korvane::ToneLightElementData>(at, turn, timeMs, lane);
        break;
      case ElementType::ToneHeavy:
        data = std::make_shared<Korvane::ToneHeavyElementData>(at, turn, timeMs, 0.f);
        break;
      case ElementType::ToneHigh:
        data = std::make_shared<Korvane::ToneHighElementData>(at, turn, timeMs, true, 0.f);
        break;
      case ElementType::TonePlatform:
        data = std::make_shared<Korvane::TonePlatformElementData>(
            at, turn, timeMs, highPlatform ? 1500.f : 500.f, 30.f, highPlatform, false, at, 0.f);
        break;
      case ElementType::Obstacle:
        data = std::make_shared<Korvane::ToneObstacleElementData>(at, turn, timeMs, lane);
        break;
      case ElementType::Rush:
        data = std::make_shared<Korvane::ToneRushElementData>(at, turn, timeMs, 0.f);
        break;
    }
    return ElementNode(data, timeMs, 0.f);
  }

 private:
  engine::Ref<Korvane::WorldCache> level_;
};

}  // namespace actors_test
