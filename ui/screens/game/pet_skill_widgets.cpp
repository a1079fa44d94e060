/*
 * Shows a pet's energy, remaining charges and spell effect on the level interface, and flies
 * picked energy cubes through a trail. UIPetSkillInfo listens for the message that names a style
 * and calls Show on the matching widget, which then follows later events through its own listener.
 * Setup must come first because it creates that listener, and it leaves the widgets' listeners
 * disabled until SwitchOn. The widgets keep no copy of the pet's numbers: they read the blackboard
 * passed with each call. EnergyCubeFxController stands apart and holds each cube's callback until
 * its flight ends.
 */
#include "ui/screens/game/pet_skill_widgets.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "gameplay/effects/ui_trail_particle.h"
#include "gameplay/pets/pet.h"
#include "gameplay/pets/pet_messages.h"
#include "ui/framework/ui_component.h"
#include "ui/items/stand_in_items.h"
#include "ui/screens/game/hud_group.h"

namespace Korvane {

namespace {

// The event id decides which payload type is expected, and the pointer form of any_cast gives null
// on a mismatch instead of throwing. The result can also be null when the message carries no
// blackboard, so callers must check it. The blackboard is not owned here.
const PetBlackboard* BoardOf(Halden::EventID id, const std::any& data) {
  switch (id) {
    case Halden::EventID::OnEnergyChanged:
      if (const auto* m = std::any_cast<OnEnergyChangedMessage>(&data)) return m->Blackboard;
      return nullptr;
    case Halden::EventID::OnResidueCountChanged:
      if (const auto* m = std::any_cast<OnResidueCountChangedMessage>(&data)) return m->Blackboard;
      return nullptr;
    case Halden::EventID::OnTotalEnergyChanged:
    case Halden::EventID::OnTotalResidueCountChanged:
      if (const auto* b = std::any_cast<PetBlackboard*>(&data)) return *b;
      return nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

// A total of 0 or less gives an empty bar instead of a division by zero. Dividing in double avoids
// integer division, which would turn 3 of 4 into 0 instead of 0.75. The result is not limited to
// 1: 5 of 4 gives 1.25.
float EnergyRatio(int32_t energy, int32_t total) {
  if (total <= 0) return 0.f;
  return static_cast<float>(static_cast<double>(energy) / static_cast<double>(total));
}

// Creates the listener once; a repeated Setup keeps it, along with its first handler, and only
// silences it until Live(true).
void HudListener::Make(Halden::IHandleEvent* handler) {
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(handler, true);
  listener_->DisableAll();
}

// Before Make there is no listener, and the call does nothing.
void HudListener::Live(bool live) {
  if (!listener_) return;
  if (live) listener_->EnableAll();
  else listener_->DisableAll();
}

// ---- Energy bar ---------------------------------------------------------------------------------

void ChargeSkillInfo::Setup() { listener_.Make(this); }

void ChargeSkillInfo::SwitchOn() {
  hud::Show(View.Get(), true);
  listener_.Live(true);
  if (EnergyBar) EnergyBar->SetFillAmount(0.f);
}

void ChargeSkillInfo::SwitchOff() {
  hud::Show(View.Get(), false);
  listener_.Live(false);
  // A fill still under way must not go on moving the bar after the widget is hidden.
  KillFill();
}

void ChargeSkillInfo::Show(const PetBlackboard& blackboard) {
  // Comes first because SwitchOn empties the bar; in the reverse order the real fill would be
  // lost.
  SwitchOn();
  if (EnergyBar) EnergyBar->SetFillAmount(EnergyRatio(blackboard.Energy, blackboard.TotalEnergy));
}

void ChargeSkillInfo::OnEnergyChanged(const PetBlackboard& blackboard, int32_t modify) {
  // The earlier animation is halted first, or it would keep writing its own target over the new
  // value.
  KillFill();
  if (!EnergyBar) return;
  const float end = EnergyRatio(blackboard.Energy, blackboard.TotalEnergy);
  // Gains glide and losses jump. A modify of 10 that brings energy to 30 of 100 animates towards
  // 0.3, while a modify of -100 down to 0 sets the bar to empty at once.
  if (modify < 1) EnergyBar->SetFillAmount(end);
  else hud::AimFill(fill_, *EnergyBar, end, FillTime, engine::Ease::OutCirc);
}

void ChargeSkillInfo::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId != Halden::EventID::OnEnergyChanged) return;
  const auto* m = std::any_cast<OnEnergyChangedMessage>(&data);
  if (m && m->Blackboard) OnEnergyChanged(*m->Blackboard, m->Modify);
}

void ChargeSkillInfo::KillFill() { hud::Halt(fill_); }

void ChargeSkillInfo::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  EnergyBar = map.Map(EnergyBar);
}

void ChargeSkillInfo::OnDestroyed() {
  // The animation works on the bar and the listener was built with this object as its handler, so
  // both must end with the component.
  KillFill();
  listener_.Reset();
}

// ---- Charges left -------------------------------------------------------------------------------

void CounterSkillInfo::Setup() { listener_.Make(this); }

void CounterSkillInfo::SwitchOn() {
  hud::Show(View.Get(), true);
  listener_.Live(true);
}

void CounterSkillInfo::SwitchOff() {
  hud::Show(View.Get(), false);
  listener_.Live(false);
}

void CounterSkillInfo::Show(const PetBlackboard& blackboard) {
  SwitchOn();
  SetCount(blackboard.ResidueCount, blackboard.TotalResidueCount);
  // Build leaves all blocks lit, so Light has to follow. With a total of 3 and 1 left, three
  // blocks light up and then only the first stays lit.
  Build(blackboard.TotalResidueCount);
  Light(blackboard.ResidueCount);
}

void CounterSkillInfo::HandleEvent(Halden::EventID eventId, const std::any& data) {
  const PetBlackboard* board = BoardOf(eventId, data);
  if (!board) return;
  SetCount(board->ResidueCount, board->TotalResidueCount);
  Light(board->ResidueCount);
}

void CounterSkillInfo::SetCount(int32_t residue, int32_t total) {
  if (!TxtCount) return;
  char text[48];
  // Both numbers go to either format, as printf ignores arguments the format does not use. Text
  // longer than the buffer is cut, not written past its end.
  std::snprintf(text, sizeof text, residue <= 0 ? EmptyCountFormat : CountFormat, residue, total);
  TxtCount->SetText(text);
}

void CounterSkillInfo::Build(int32_t count) {
  // The blocks go back to the pool before the list is cleared, since blocks_ holds the plain
  // pointers needed to return them.
  for (CounterBlockItemMediator* block : blocks_) block->RecycleToPool();
  blocks_.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto* block = UIComponent::CreateInstance<CounterBlockItemMediator>();
    // A failed creation ends the row early. Light walks the blocks that exist, so a shorter row
    // does no harm there.
    if (!block) break;
    engine::Transform& t = block->GetTransform();
    if (BlockContainer) t.SetParent(&BlockContainer->GetTransform(), false);
    // The local pose is reset after the parent is set, so it counts from the container and does
    // not depend on the block's earlier pose.
    t.SetLocalPosition(engine::Vec3(0.f));
    t.SetLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
    t.SetLocalScale(engine::Vec3(1.f));
    blocks_.push_back(block);
  }
  Light(count);
}

void CounterSkillInfo::Light(int32_t residue) {
  // The leftmost indices are lit first: 2 left lights blocks 0 and 1. Zero or a negative count
  // lights none.
  for (size_t i = 0; i < blocks_.size(); ++i) hud::Show(blocks_[i]->m_Active, static_cast<int32_t>(i) < residue);
}

void CounterSkillInfo::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  TxtCount = map.Map(TxtCount);
  BlockContainer = map.Map(BlockContainer);
}

// ---- Energy bar with charge marks ---------------------------------------------------------------

void ChargeCounterSkillInfo::OnAdded() {
  // The prefab is a template for the marks and must not appear as a mark itself; Build activates
  // the clones it needs.
  if (CountPrefab) CountPrefab->SetActive(false);
}

void ChargeCounterSkillInfo::Setup() {
  if (CountPrefab) CountPrefab->SetActive(false);
  listener_.Make(this);
}

void ChargeCounterSkillInfo::SwitchOn() {
  hud::Show(View.Get(), true);
  listener_.Live(true);
  if (EnergyBar) EnergyBar->SetFillAmount(0.f);
}

void ChargeCounterSkillInfo::SwitchOff() {
  hud::Show(View.Get(), false);
  listener_.Live(false);
  KillFill();
}

void ChargeCounterSkillInfo::Show(const PetBlackboard& blackboard) {
  SwitchOn();
  if (EnergyBar) EnergyBar->SetFillAmount(EnergyRatio(blackboard.Energy, blackboard.TotalEnergy));
  // Build paints the marks black, so Colour must come after it to show the charges left.
  Build(blackboard.TotalResidueCount);
  Colour(blackboard);
}

// Unlike the plain energy bar, this one animates falls as well as gains.
void ChargeCounterSkillInfo::OnEnergyChanged(const PetBlackboard& blackboard) {
  KillFill();
  if (EnergyBar)
    hud::AimFill(fill_, *EnergyBar, EnergyRatio(blackboard.Energy, blackboard.TotalEnergy), FillTime,
                 engine::Ease::OutCirc);
}

void ChargeCounterSkillInfo::HandleEvent(Halden::EventID eventId, const std::any& data) {
  // BoardOf also understands the two events about totals, so this filter is what keeps them from
  // reaching Colour.
  if (eventId != Halden::EventID::OnEnergyChanged && eventId != Halden::EventID::OnResidueCountChanged) return;
  const PetBlackboard* board = BoardOf(eventId, data);
  if (!board) return;
  if (eventId == Halden::EventID::OnEnergyChanged) OnEnergyChanged(*board);
  else Colour(*board);
}

// The list of marks grows but does not shrink. Going from 5 marks to 3 switches off marks 3 and 4,
// and a later 5 uses them again without cloning. Without a prefab no marks are added.
void ChargeCounterSkillInfo::Build(int32_t count) {
  count = std::max(count, 0);
  engine::SceneObject* prefab = CountPrefab.Get();
  while (prefab && static_cast<int32_t>(marks_.size()) < count) {
    engine::SceneObject* mark = GetEngine().Clone(*prefab);
    engine::Transform& t = mark->GetTransform();
    if (CountContainer) t.SetParent(&CountContainer->GetTransform(), false);
    t.SetLocalPosition(engine::Vec3(0.f));
    t.SetLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
    t.SetLocalScale(engine::Vec3(1.f));
    marks_.emplace_back(mark->GetOrAdd<engine::Image>());
  }
  for (size_t i = 0; i < marks_.size(); ++i)
    if (engine::Image* mark = marks_[i].Get()) {
      mark->Owner().SetActive(static_cast<int32_t>(i) < count);
      mark->SetColor(engine::Color::Black());
    }
}

void ChargeCounterSkillInfo::Colour(const PetBlackboard& blackboard) {
  // A negative total is raised to 0 before the cast, because as size_t it would become huge. The
  // limit by marks_.size() keeps the index in range when fewer marks exist than the pet has
  // charges. With a total of 4 and 2 left, marks 0 and 1 turn white and 2 and 3 black.
  const size_t total = std::min(static_cast<size_t>(std::max(blackboard.TotalResidueCount, 0)), marks_.size());
  for (size_t i = 0; i < total; ++i)
    if (engine::Image* mark = marks_[i].Get())
      mark->SetColor(static_cast<int32_t>(i) < blackboard.ResidueCount ? engine::Color::White() : engine::Color::Black());
}

void ChargeCounterSkillInfo::KillFill() { hud::Halt(fill_); }

void ChargeCounterSkillInfo::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  EnergyBar = map.Map(EnergyBar);
  CountPrefab = map.Map(CountPrefab);
  CountContainer = map.Map(CountContainer);
}

void ChargeCounterSkillInfo::OnDestroyed() {
  KillFill();
  listener_.Reset();
}

// ---- The style picker ---------------------------------------------------------------------------

void UIPetSkillInfo::Setup() {
  listener_.Make(this);
  StopSpell();
  if (ChargeSkillInfo) ChargeSkillInfo->Setup();
  if (CounterSkillInfo) CounterSkillInfo->Setup();
  if (ChargeCounterSkillInfo) ChargeCounterSkillInfo->Setup();
  // Follows the three Setup calls, and hides the widgets as well as silencing them.
  SwitchAllOff();
}

// Starts listening with the view still hidden; it appears only when a ShowPetSkillInfo message
// brings a style and a blackboard.
void UIPetSkillInfo::SwitchOn() {
  hud::Show(View.Get(), false);
  listener_.Live(true);
  SwitchAllOff();
}

void UIPetSkillInfo::SwitchOff() {
  hud::Show(View.Get(), false);
  listener_.Live(false);
  SwitchAllOff();
  StopSpell();
}

// The style arrives as a plain integer. A value outside the listed styles shows the outer view but
// starts no widget.
void UIPetSkillInfo::ShowPetSkillInfo(int32_t style, const PetBlackboard& blackboard) {
  hud::Show(View.Get(), true);
  switch (static_cast<SkillInfoStyle>(style)) {
    case SkillInfoStyle::Charge:
      if (ChargeSkillInfo) ChargeSkillInfo->Show(blackboard);
      break;
    case SkillInfoStyle::Counter:
      if (CounterSkillInfo) CounterSkillInfo->Show(blackboard);
      break;
    case SkillInfoStyle::ChargeCounter:
      if (ChargeCounterSkillInfo) ChargeCounterSkillInfo->Show(blackboard);
      break;
  }
}

void UIPetSkillInfo::OnPetSpell() {
  if (!SpellFx) return;
  // Clearing first makes a spell cast during the previous effect start again from its beginning.
  StopSpell();
  SpellFx->Play(true);
}

void UIPetSkillInfo::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId == Halden::EventID::OnPetSpell) {
    OnPetSpell();
  } else if (eventId == Halden::EventID::ShowPetSkillInfo) {
    const auto* m = std::any_cast<ShowPetSkillInfoMessage>(&data);
    if (m && m->Blackboard) ShowPetSkillInfo(m->Style, *m->Blackboard);
  }
}

void UIPetSkillInfo::StopSpell() {
  if (!SpellFx) return;
  SpellFx->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
  SpellFx->Clear(true);
}

void UIPetSkillInfo::SwitchAllOff() {
  if (ChargeSkillInfo) ChargeSkillInfo->SwitchOff();
  if (CounterSkillInfo) CounterSkillInfo->SwitchOff();
  if (ChargeCounterSkillInfo) ChargeCounterSkillInfo->SwitchOff();
}

void UIPetSkillInfo::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  SpellFx = map.Map(SpellFx);
  ChargeSkillInfo = map.Map(ChargeSkillInfo);
  CounterSkillInfo = map.Map(CounterSkillInfo);
  ChargeCounterSkillInfo = map.Map(ChargeCounterSkillInfo);
}

// ---- Energy cubes -------------------------------------------------------------------------------

void EnergyCubeFxController::Setup() {
  listener_.Make(this);
  // Unlike the pet widgets, this one listens as soon as it is set up.
  listener_.Live(true);
  // The size is fixed here once, because flights under way remember a slot index. A repeated Setup
  // keeps the list, so callbacks still waiting in it are not lost.
  if (landings_.empty()) landings_.assign(LandingSlots, nullptr);
  // The trail's pool is kept with the interface across levels: made on the first set-up only.
  if (UITrailParticleView* trail = Trail.Get(); trail && !trail->Pool) trail->Init();
}

void EnergyCubeFxController::SwitchOn() { listener_.Live(true); }

// Stops new pickups only; cubes already in flight keep their slots and still deliver their energy.
void EnergyCubeFxController::SwitchOff() { listener_.Live(false); }

void EnergyCubeFxController::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId != Halden::EventID::PickEnergyCube) return;
  const auto* cube = std::any_cast<PickEnergyCubeMessage>(&data);
  if (!cube) return;
  UITrailParticleView* trail = Trail.Get();
  if (!trail || landings_.empty()) {
    // Nothing to fly through: the energy lands at once rather than being lost.
    if (cube->OnHit) cube->OnHit();
    return;
  }
  // A slot is reused only after LandingSlots later cubes: far longer than one flight.
  const size_t slot = nextLanding_;
  // The index runs round the list, so after the last slot comes slot 0.
  nextLanding_ = (nextLanding_ + 1) % landings_.size();
  // The callback is copied because the event data is only borrowed for this call, while the
  // landing comes later.
  landings_[slot] = cube->OnHit;
  trail->Play(cube->WorldPoint, cube->Camera, FlightTime, [this, slot](UITrailParticle&) {
    // The slot is emptied before the call, so one flight delivers at most once, and a cube picked
    // during the callback can store its own callback without having it wiped afterwards.
    std::function<void()> landed = std::exchange(landings_[slot], nullptr);
    if (landed) landed();
  });
}

}  // namespace Korvane
