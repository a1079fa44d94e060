#pragma once
// The level's tone judge. Every live tone sits in two queues in spawn order: one of tones still
// to be judged, one of tones still shown. Each fixed step judges, strictly after its time, every
// tone at the front of the first queue by the rider's lateral offset from it, counts the result
// on the level's ScoreBlackboard and announces it; the pass stops at the first tone not yet due,
// even when later tones are. Tones the rider has left behind are retired from the second queue.
//
// Judging is by song time, never by distance: there is no early window and no timing grade.
//   light     |x − lane| < 1.25 is picked: perfect below 0.4, else great; otherwise a miss,
//             unless a listener of BeforeLightToneOnMiss converts it into a (perfect) pick
//   heavy, rush     always perfect, picked
//   high, platform  always perfect, not picked
//   obstacle  hits when lane − 1.45 < x < lane + 1.45; never counted
// The tone's own trigger runs before the counters change; the pick notice follows the counting
// notices. Notices are synchronous, so a listener's effect is complete before the next tone.

#include <any>
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "gameplay/actors/event_messages.h"
#include "gameplay/chart/score_blackboard.h"
#include "gameplay/tones/tone_interfaces.h"
#include "gameplay/world/ring_queue.h"

namespace Korvane {

class TonePoolObject;
class ToneObstaclePoolObject;

class ToneTrigger final : public IToneJudge {
 public:
  // World units per second; the tones read it (a platform passes it on to the jump).
  float Speed = 0.f;

  // `board` is the level's counters (the world cache's); without one nothing is counted, but
  // every judgement is still announced.
  ToneTrigger(float speed, std::shared_ptr<ScoreBlackboard> board);
  ToneTrigger(const ToneTrigger&) = delete;
  ToneTrigger& operator=(const ToneTrigger&) = delete;

  float RoadSpeed() const override { return Speed; }
  // The level's counters it was given.
  ScoreBlackboard* GetScoreBlackboard() const { return board_.get(); }

  // Queues the tone for judgement and display, then lets it appear.
  void Add(TonePoolObject* tone);
  // One judgement pass at song time `nowMs` with the rider at `riderLocalPosition` (x only).
  // ToneError for a tone whose kind is outside the six (the pass stops there).
  void Judge(float nowMs, const engine::Vec3& riderLocalPosition);

  void Perfect();
  void Great();
  // A miss breaks the combo; without `notify` it is silent (no TriggerMiss).
  void Miss(bool notify);
  // OnScoreBlackboardChanged.
  void NotifyChanged();

  // Normal scene: tones whose world z fell below z − 100 disappear.
  void RecycleBehind(float z);
  // Loop scene: tones whose time lies more than 500 ms before tMs disappear.
  void RecycleBefore(float tMs);
  // Revival: tones due at or before tMs are dropped from judgement (a silent miss each, an
  // obstacle uncounted, none triggered); shown tones before tMs go straight back to their pool.
  void SkipUntil(float tMs);

  size_t JudgeQueueSize() const { return judgeQueue_.Size(); }
  // Visits each obstacle tone still to be judged, in spawn order (what the pets' obstacle
  // attack picks up when it starts after the first tones were spawned).
  void VisitQueuedObstacles(const std::function<void(ToneObstaclePoolObject&)>& visit) const;
  size_t DisplayQueueSize() const { return displayQueue_.Size(); }

 private:
  void JudgeTone(TonePoolObject* tone, float x);
  void Pick(TonePoolObject* tone, bool perfect, bool notifyPick);
  void NoticeBoard(int eventId);
  void NoticePick(TonePoolObject* tone);

  RingQueue<engine::Ref<TonePoolObject>> judgeQueue_;
  RingQueue<engine::Ref<TonePoolObject>> displayQueue_;
  std::shared_ptr<ScoreBlackboard> board_;
  // The blackboard as every counting notice carries it, boxed once.
  std::any boardBox_;
  // One miss record and its box, reused for every light miss: listeners use it during the
  // notice only.
  std::shared_ptr<LightToneMissData> missData_;
  std::any missBox_;
};

}  // namespace Korvane
