#pragma once
// Brings the level's elements to life ahead of the rider. The generator walks the level's
// element list front to back and turns each element into a pooled tone only when the rider
// comes within the horizon of it (1200 world units ahead in a normal scene, 5 s of song in a
// loop scene); it hands every live tone to the level's judge, which it creates and owns, lets
// the judge retire tones left behind, and passes the carrier's fixed-step heartbeat on to it.
//
// The list must be ascending by depth (normal scene) or by time (loop scene): the generator
// does not sort, so an element out of order waits until the one before it has been spawned.
// All tones come from the pools prepared before play and go back to them.

#include <any>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/interfaces.h"
#include "framework/singleton/singletons.h"
#include "gameplay/chart/element_data.h"

namespace Korvane {

class ToneTrigger;
class WorldCache;

class ElementGenerator final : public Halden::MonoSingleton<ElementGenerator>,
                               public Halden::IInitialize<const std::vector<ElementNode>&>,
                               public Halden::IHandleEvent {
 public:
  // Loop scenes spawn this far ahead of the song time (ms).
  static constexpr float LOOP_SPAWN_AHEAD_MS = 5000.f;

  std::shared_ptr<Korvane::ToneTrigger> ToneTrigger;

  ElementGenerator();
  ~ElementGenerator() override;

  // What the game scene's start-up does with the built level: the generator given the level
  // and its elements, and its first horizon laid out before the ride starts.
  static void StartLevel(WorldCache& level);
  // Tops every tone pool up to the most tones of its row alive at once in the level, so that
  // no tone is made during play (a row without a pool gets a plain one).
  static void PreloadTonePools(const WorldCache& level);
  // Tops the pools of the hit effects up to the most hits within one effect's life in the
  // level, so that no effect is made during play either.
  static void PreloadHitEffects(const WorldCache& level);

  // The level the generator serves: its world cache gives the ride speed, the scene kind, the
  // score board and the carrier, and takes the judge. Given before Initialize.
  void SetLevel(WorldCache& level);
  // Queues the nodes in list order, makes the judge at the level's ride speed on the level's
  // score board and publishes it in the level's cache; installs the level's stage for the
  // tones' reactions. engine::EngineError when no level was given.
  void Initialize(const std::vector<ElementNode>& nodes) override;
  // Normal scene: spawns every queued element with ZValue < z + 1200, then retires tones
  // behind z − 100.
  void SpawnAhead(float z);
  // Loop scene: spawns every queued element with Time < t + 5000 (ms), then retires tones
  // more than 500 ms behind t.
  void SpawnAheadByTime(float tMs);
  // One element to a live tone. ToneError for a kind outside the six.
  void Spawn(const ElementNode& node);
  // One judgement pass at the carrier's time and the motorbike's lateral place.
  void Judge();

  size_t QueueCount() const { return queue_.size() - head_; }

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void Init() override;
  void OnDestroyed() override;

 private:
  const ElementNode* Head() const { return head_ < queue_.size() ? &queue_[head_] : nullptr; }

  // The queued nodes, consumed at head_ (the list is copied once, so spawning allocates
  // nothing).
  std::vector<ElementNode> queue_;
  size_t head_ = 0;
  engine::Ref<WorldCache> level_;
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
