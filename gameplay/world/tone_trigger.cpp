/*
 * Judges tones against the rider's sideways position as time reaches them, keeps the score board
 * and recycles tones that have been passed. Add puts each tone in two queues that advance
 * separately: judging empties one and the recycle calls empty the other. Both are read from the
 * front and stop at the first tone not yet due, so tones must be added in time order. Results go
 * out through EventCenter.
 */
#include "gameplay/world/tone_trigger.h"

#include <cmath>
#include <string>

#include "data/rules/game_config.h"
#include "engine/core/scene_object.h"
#include "framework/events/event_center.h"
#include "gameplay/tones/tone_pool_object.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::EventID;

namespace {
constexpr size_t kQueueCapacity = 256;
// Loop scenes keep a tone shown this long after its time (ms).
constexpr float kLoopKeepMs = 500.f;
}  // namespace

// The boxes are built once and reused for later notices. They copy board_ and missData_, so those
// members must be declared before boardBox_ and missBox_. missBox_ shares the missData_ object,
// which lets a listener's change be read back after the notice.
ToneTrigger::ToneTrigger(float speed, std::shared_ptr<ScoreBlackboard> board)
    : Speed(speed),
      judgeQueue_(kQueueCapacity),
      displayQueue_(kQueueCapacity),
      board_(std::move(board)),
      boardBox_(board_ ? std::any(board_) : std::any()),
      missData_(std::make_shared<LightToneMissData>(nullptr, false)),
      missBox_(BeforeLightToneOnMissDataMessage{missData_}) {}

void ToneTrigger::Add(TonePoolObject* tone) {
  if (!tone) return;
  judgeQueue_.Push(engine::Ref<TonePoolObject>(tone));
  displayQueue_.Push(engine::Ref<TonePoolObject>(tone));
  tone->Appear();
}

void ToneTrigger::Judge(float nowMs, const engine::Vec3& riderLocalPosition) {
  const float x = riderLocalPosition.x;
  while (!judgeQueue_.Empty()) {
    TonePoolObject* head = judgeQueue_.Front().Get();
    if (!head) {  // gone with its scene: nothing left to judge
      judgeQueue_.Pop();
      continue;
    }
    // The comparison is strict: a tone timed exactly at nowMs waits for a later call.
    if (!(head->ToneTime < nowMs)) break;
    // Popped before judging, so the tone is already out of the queue when its handlers and
    // listeners run.
    judgeQueue_.Pop();
    JudgeTone(head, x);
  }
}

void ToneTrigger::JudgeTone(TonePoolObject* tone, float x) {
  const ElementNode& node = tone->Node;
  switch (node.ElementType) {
    case ElementType::ToneLight: {
      const float lane = node.Light ? node.Light->XOffset : 0.f;
      const float d = std::fabs(x - lane);
      auto* light = dynamic_cast<ToneLightPoolObject*>(tone);
      // Distance from the lane decides: with lane 2 and x at 2.5, d is 0.5. Below the trigger size
      // it is a pick, and below the perfect size a perfect one. A d equal to the trigger size goes
      // to the miss path.
      if (d < GameConfig::TONE_LIGHT_TRIGGER_SIZE) {
        if (light) light->Trigger(*this);
        Pick(light, d < GameConfig::TONE_LIGHT_PERFECT_TRIGGER_SIZE, true);
        return;
      }
      missData_->Tone = light;
      missData_->ConvertToPick = false;
      // Listeners may set ConvertToPick during this notice, so the flag is cleared before it and
      // read straight after.
      EventCenter::Instance()->Notice(EventID::BeforeLightToneOnMiss, missBox_);
      const bool convert = missData_->ConvertToPick;
      missData_->Tone = nullptr;
      if (convert) {
        if (light) light->Trigger(*this);
        // A converted miss counts as perfect, whatever its distance.
        Pick(light, true, true);
      } else {
        if (light) light->OnMiss(*this);
        Miss(true);
      }
      return;
    }
    case ElementType::ToneHeavy: {
      auto* heavy = dynamic_cast<ToneHeavyPoolObject*>(tone);
      if (heavy) heavy->Trigger(*this);
      Pick(heavy, true, true);
      return;
    }
    case ElementType::Rush: {
      auto* rush = dynamic_cast<ToneRushPoolObject*>(tone);
      if (rush) rush->Trigger(*this);
      Pick(rush, true, true);
      return;
    }
    case ElementType::ToneHigh: {
      if (auto* high = dynamic_cast<ToneHighPoolObject*>(tone)) high->Trigger(*this);
      Perfect();
      return;
    }
    case ElementType::TonePlatform: {
      if (auto* platform = dynamic_cast<TonePlatformPoolObject*>(tone)) platform->Trigger(*this);
      Perfect();
      return;
    }
    case ElementType::Obstacle: {
      const float lane = node.Obstacle ? node.Obstacle->XOffset : 0.f;
      const float size = GameConfig::TONE_OBSTACLE_TRIGGER_SIZE;
      // Both bounds are exclusive. A hit is passed to the obstacle alone; neither hitting nor
      // dodging changes the board here.
      if (lane - size < x && x < lane + size)
        if (auto* obstacle = dynamic_cast<ToneObstaclePoolObject*>(tone)) obstacle->Trigger(*this);
      return;
    }
  }
  // Every case above returns, so this is reached just for a kind without a case.
  throw ToneError("tone judge: element kind " + std::to_string(static_cast<int>(node.ElementType)) +
                  " is none of the six");
}

// Counts a pick, then announces the picked tone (the tone may be of another class: then the
// notice carries none).
void ToneTrigger::Pick(TonePoolObject* tone, bool perfect, bool notifyPick) {
  if (perfect) Perfect();
  else Great();
  if (notifyPick) NoticePick(tone);
}

void ToneTrigger::NoticePick(TonePoolObject* tone) {
  OnPickToneSuccessMessage msg{dynamic_cast<IPickPoint*>(tone)};
  EventCenter::Instance()->Notice(EventID::OnPickToneSuccess, std::any(msg));
}

void ToneTrigger::NoticeBoard(int eventId) {
  EventCenter::Instance()->Notice(static_cast<EventID>(eventId), boardBox_);
}

void ToneTrigger::Perfect() {
  // Without a board the counting is skipped, but both notices below still go out.
  if (ScoreBlackboard* board = GetScoreBlackboard()) {
    ++board->Perfect;
    ++board->Combo;
    if (board->Combo > board->MaxCombo) board->MaxCombo = board->Combo;
  }
  NoticeBoard(static_cast<int>(EventID::TriggerPerfect));
  NotifyChanged();
}

void ToneTrigger::Great() {
  if (ScoreBlackboard* board = GetScoreBlackboard()) {
    ++board->Great;
    ++board->Combo;
    if (board->Combo > board->MaxCombo) board->MaxCombo = board->Combo;
  }
  NoticeBoard(static_cast<int>(EventID::TriggerGreat));
  NotifyChanged();
}

void ToneTrigger::Miss(bool notify) {
  if (ScoreBlackboard* board = GetScoreBlackboard()) {
    board->Combo = 0;
    ++board->Miss;
  }
  // The flag silences TriggerMiss alone; the board-changed notice is sent either way.
  if (notify) NoticeBoard(static_cast<int>(EventID::TriggerMiss));
  NotifyChanged();
}

void ToneTrigger::NotifyChanged() {
  NoticeBoard(static_cast<int>(EventID::OnScoreBlackboardChanged));
}

void ToneTrigger::RecycleBehind(float z) {
  while (!displayQueue_.Empty()) {
    TonePoolObject* head = displayQueue_.Front().Get();
    // Tones that no longer exist are popped without further work. A living one leaves once its z
    // is below z plus the disappear range.
    if (head && !(head->GetTransform().Position().z < z + GameConfig::ELEMENT_DISAPPEAR_RANGE))
      break;
    displayQueue_.Pop();
    if (head) head->Disappear();
  }
}

void ToneTrigger::RecycleBefore(float tMs) {
  while (!displayQueue_.Empty()) {
    TonePoolObject* head = displayQueue_.Front().Get();
    // At a tMs of 2000, tones timed before 1500 disappear and one at exactly 1500 stays.
    if (head && !(head->ToneTime < tMs - kLoopKeepMs)) break;
    displayQueue_.Pop();
    if (head) head->Disappear();
  }
}

void ToneTrigger::SkipUntil(float tMs) {
  while (!judgeQueue_.Empty()) {
    TonePoolObject* head = judgeQueue_.Front().Get();
    // Inclusive here, unlike the display loop below: when skipping to 3000, a tone at exactly 3000
    // leaves the judge queue but stays displayed.
    if (head && !(head->ToneTime <= tMs)) break;
    judgeQueue_.Pop();
    // Skipped tones break the combo and count as misses without TriggerMiss or the before-miss
    // notice; obstacles are not counted.
    if (head && head->Node.ElementType != ElementType::Obstacle) Miss(false);
  }
  while (!displayQueue_.Empty()) {
    TonePoolObject* head = displayQueue_.Front().Get();
    if (head && !(head->ToneTime < tMs)) break;
    displayQueue_.Pop();
    // Goes straight to the pool, where the other recycle calls use Disappear.
    if (head) head->RecycleToPool();
  }
}

void ToneTrigger::VisitQueuedObstacles(const std::function<void(ToneObstaclePoolObject&)>& visit) const {
  // Covers obstacles still waiting to be judged; other kinds and vanished tones fail the cast. The
  // visitor must not add or judge tones, since that would shift the indices.
  for (size_t i = 0; i < judgeQueue_.Size(); ++i)
    if (auto* obstacle = dynamic_cast<ToneObstaclePoolObject*>(judgeQueue_.At(i).Get())) visit(*obstacle);
}

}  // namespace Korvane
