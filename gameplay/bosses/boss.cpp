/*
 * Keeps a boss's hit points, ties its abilities to it and supplies the helpers that attacks plan
 * with. CollectAbilities gives each ability a pointer back to the boss, through which it reaches
 * the level and the root object it turns or hides. Build makes a muted listener before Initialize,
 * and EnableAbilities later unmutes the listeners together. SetHp reports damage through events
 * instead of calling the abilities.
 */
#include "gameplay/bosses/boss.h"

#include <algorithm>
#include <cmath>

#include "data/rules/game_config.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "gameplay/bosses/boss_stage.h"
#include "gameplay/chart/element_data.h"
#include "gameplay/level/world_cache.h"

namespace Korvane {

// --- BossBlackboard ----------------------------------------------------------------------------

void BossBlackboard::SetHp(int32_t value) {
  if (value == hp_) return;
  const int32_t next = value < 0 ? 0 : value;
  const int32_t old = hp_;
  // Stored before the notices, so a handler that reads Hp() sees the new value. Going from 5 to -3
  // stores 0, sends Modify -5, then BossDead.
  hp_ = next;
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnBossHpChanged,
                                          std::any(OnBossHpChangedMessage{this, next - old}));
  if (old > 0 && next < 1) Halden::EventCenter::Instance()->Notice(Halden::EventID::BossDead);
}

// --- BossAbility -------------------------------------------------------------------------------

void BossAbility::Build() {
  // A repeated Build keeps the existing listener, and an ability with an empty EventList gets
  // none, which is why the other methods test for null.
  if (!listener_.value && !EventList().empty()) {
    listener_.value = std::make_unique<Halden::EventListener>(this, true);
    listener_.value->DisableAll();
  }
  Initialize();
}

void BossAbility::DisableListener() {
  if (listener_.value) listener_.value->DisableAll();
}

// The boss's own level comes first, then the shared instance if one exists; the result can be
// null.
WorldCache* BossAbility::Level() const {
  if (Boss && Boss->Cache) return Boss->Cache.Get();
  return WorldCache::HasInstance() ? WorldCache::Instance() : nullptr;
}

void BossAbility::OnDestroyed() {
  if (listener_.value) listener_.value->Dispose();
  listener_.value.reset();
}

// --- BossAttack --------------------------------------------------------------------------------

BossAttack::ToneIndex BossAttack::BuildToneIndex(const InputOptions& options) {
  ToneIndex index;
  if (!options.Nodes) return index;
  for (const ElementNode& node : *options.Nodes) {
    if (node.ElementType == ElementType::ToneLight && node.Light && !node.Light->InAir) {
      index.Lights[node.Light->ToneTime] = node.Light.get();
      index.Times.push_back(node.Light->ToneTime);
    } else if (node.ElementType == ElementType::Obstacle && node.Obstacle) {
      index.Obstacles[node.Obstacle->ToneTime] = node.Obstacle.get();
      index.Times.push_back(node.Obstacle->ToneTime);
    }
  }
  // std::unique drops only neighbouring repeats, so the sort must come first. A light and an
  // obstacle both at 500 leave a single 500 in Times but keep their separate map entries.
  std::sort(index.Times.begin(), index.Times.end());
  index.Times.erase(std::unique(index.Times.begin(), index.Times.end()), index.Times.end());
  return index;
}

BossAttack::PlanInput BossAttack::PlanInputOf(const WorldCache* cache) {
  PlanInput input;
  const float length = cache ? BossStage::ClipLength(*cache) : 0.f;
  input.Index = BuildToneIndex({cache ? &cache->ElementNodes : nullptr, length});
  input.Appear = GameConfig::GetBossAppearTime(length);
  input.Disappear = GameConfig::GetBossDisappearTime(length);
  input.Interval = GameConfig::GetBossAttackMinIntervalTime();
  input.Times.assign(input.Index.Times.begin(), input.Index.Times.end());
  return input;
}

bool BossAttack::SameLane(float x, float lane) { return std::fabs(x - lane) < GameConfig::DAMAGE_RADIUS; }

int BossAttack::PeakAlive(std::vector<std::pair<float, float>> spans) {
  // Starts sort before ends at the same moment: spans that touch overlap.
  std::vector<std::pair<float, int>> edges;
  edges.reserve(spans.size() * 2);
  for (const auto& [from, to] : spans) {
    edges.emplace_back(from, -1);
    edges.emplace_back(to, 1);
  }
  std::sort(edges.begin(), edges.end());
  int alive = 0, peak = 0;
  for (const auto& edge : edges) {
    // Starts carry -1 and ends +1, so subtracting raises the count at a start. Spans (0, 1) and
    // (1, 2) run 1, 2, 1, 0 and give a peak of 2.
    alive -= edge.second;
    peak = std::max(peak, alive);
  }
  return peak;
}

// --- BossAppear --------------------------------------------------------------------------------

void BossAppear::CollectRenderers() {
  Renderers.clear();
  // The ability may sit on a child object, so the search starts from the boss's root when it is
  // known.
  engine::SceneObject& root = Boss ? Boss->Owner() : Owner();
  for (engine::Renderer* r : root.GetAllInChildren<engine::Renderer>(true)) Renderers.emplace_back(r);
}

// A copy's references still point at the template's renderers; unmapped, hiding the copy would
// hide the template instead.
void BossAppear::OnRemapAfterClone(const engine::CloneMap& map) {
  for (auto& r : Renderers) r = map.Map(r);
}

void BossAppear::SetVisible(bool visible) {
  for (const auto& ref : Renderers)
    if (engine::Renderer* r = ref.Get()) r->SetEnabled(visible);
}

void BossAppear::EndPhase() {
  IsPlaying = false;
  if (IsDisappear) Hide();
}

void BossAppear::OnUpdate() {
  if (!IsPlaying) return;
  PlayingTime += static_cast<float>(GetEngine().Time().Delta());
  if (PlayingTime > Duration) EndPhase();
}

// --- BossMoving --------------------------------------------------------------------------------

void BossMoving::OnUpdate() {
  if (!IsPlaying) return;
  const engine::SceneObject* target = LookTarget.Get();
  // With the target gone, the boss keeps its last rotation.
  if (!target) return;
  engine::Transform& t = Boss ? Boss->GetTransform() : GetTransform();
  t.LookAt(target->GetTransform().Position(), engine::vec3::Up());
  engine::Vec3 euler = t.LocalEulerAngles();
  euler.z = 0.f;
  t.SetLocalEulerAngles(euler);
}

// --- Boss --------------------------------------------------------------------------------------

void Boss::EnableAbilities() {
  for (BossAbility* ability : Abilities)
    if (Halden::EventListener* listener = ability->Listener()) listener->EnableAll();
}

void Boss::CollectAbilities() {
  Blackboard = Owner().Get<BossBlackboard>();
  Animator = Owner().GetInChildren<engine::Animator>(true);
  Abilities = Owner().GetAllInChildren<BossAbility>(true);
  // A copied ability starts with a null Boss, so the pointer has to be set again after every
  // clone.
  for (BossAbility* ability : Abilities) ability->Boss = this;
}

void Boss::BindBlackboard() {
  // A null Blackboard is taken to mean that nothing has been collected yet; the second test covers
  // a boss object that has none.
  if (!Blackboard) CollectAbilities();
  if (Blackboard) Blackboard->Boss = this;
}

}  // namespace Korvane
