/*
 * Shows judgement feedback: pooled items that can overlap during a streak of perfects, and one
 * fixed item each for great and miss. Events reach OnPerfect, OnGreat or OnMiss through
 * HandleEvent; a perfect interrupts the items still out and plays another, while a great or miss
 * recycles them all and stops the background. Each perfect item arms a timer as long as its show
 * clip, whose end reports to the view and recycles the item. items_ lists the items still out and
 * must not keep one that went back to the pool.
 */
#include "ui/items/combo_view.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/type_name.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/chart/score_blackboard.h"
#include "ui/framework/ui_component.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;

namespace {

// The clip names as the clip player takes them, made once (a judgement allocates nothing).
const std::string& Clip(const char* name) {
  static const std::string show = PerfectItemMediator::ANIM_SHOW;
  static const std::string interrupt = PerfectItemMediator::ANIM_INTERRUPT;
  static const std::string bg = ComboViewMediator::ANIM_BG;
  static const std::string great = GreatItemMediator::ANIM_SHOW;
  static const std::string miss = MissItemMediator::ANIM_SHOW;
  // Names are compared by content, and one outside these five yields the empty string. The
  // references stay valid because the strings are static.
  for (const std::string* s : {&show, &interrupt, &bg, &great, &miss})
    if (*s == name) return *s;
  static const std::string none;
  return none;
}

engine::RectTransform* RectOf(engine::Component* c) { return c ? c->Owner().Get<engine::RectTransform>() : nullptr; }

}  // namespace

// ---- The perfect item ---------------------------------------------------------------------------

void PerfectItemMediator::Bind() {
  PerfectItem::Bind();
  const engine::AnimClipPtr show = m_PerfectItem_Animation->GetClip(Clip(ANIM_SHOW));
  // A missing show clip gives a time of 0, so the finish timer is armed with no wait.
  showTime_ = show ? show->length : 0.f;
  perfectRect_ = RectOf(m_Perfect);
  comboRect_ = RectOf(m_TxtCombo_Text);
  // The rest positions are taken at binding, before Play has started a clip that could move the
  // elements; RestPositions returns to them.
  if (perfectRect_) perfectRest_ = perfectRect_->AnchoredPosition();
  if (comboRect_) comboRest_ = comboRect_->AnchoredPosition();
  // An idle finish timer, which every Play re-arms: the first perfect of an item allocates none.
  timer_ = std::make_shared<Halden::WaitTimeActionInstance>(nullptr, 0.f, Halden::WaitType::Update);
  timer_->IsComplete = true;
}

void PerfectItemMediator::SetVisible(bool visible) { m_PerfectItem_CanvasGroup->SetAlpha(visible ? 1.f : 0.f); }

void PerfectItemMediator::RestPositions() {
  if (perfectRect_) perfectRect_->SetAnchoredPosition(perfectRest_);
  if (comboRect_) comboRect_->SetAnchoredPosition(comboRest_);
  // The interrupt clip shrinks the content; a stopped clip leaves it so, and a reused item
  // would show small.
  if (m_Content) m_Content->Owner().GetTransform().SetLocalScale(engine::Vec3(1.f));
}

void PerfectItemMediator::Play(int32_t combo, std::function<void()> onDone) {
  // The previous run's timer action is dropped before onDone_ is replaced, so an old finish cannot
  // call the new callback.
  if (timer_) timer_->ClearAction();
  onDone_ = std::move(onDone);
  std::string text = ComboPrefix;
  text += std::to_string(combo);
  m_TxtCombo_Text->SetText(text);
  m_TxtCombo_CanvasGroup->SetAlpha(1.f);
  m_Perfect->SetAlpha(1.f);
  // Both players are stopped before the show clip starts, so an interrupt clip left from an
  // earlier use does not run over it.
  m_Content->Stop();
  m_PerfectItem_Animation->Stop();
  m_PerfectItem_Animation->Play(Clip(ANIM_SHOW));
  RestPositions();
  Halden::TimerManager::Instance()->RewaitUpdateTimeToDo(timer_, showTime_, [this] { Finish(); });
}

// An item already playing its interrupt clip is left alone, and one whose show clip has ended
// finishes at once. Otherwise the interrupt clip runs beside the show clip, and the timer armed in
// Play still brings the Finish.
void PerfectItemMediator::Interrupt() {
  if (m_Content->IsPlaying(Clip(ANIM_INTERRUPT))) return;
  if (!m_PerfectItem_Animation->IsPlaying()) {
    Finish();
    return;
  }
  m_Content->Play(Clip(ANIM_INTERRUPT));
}

void PerfectItemMediator::Finish() {
  if (timer_) timer_->ClearAction();
  // The callback is moved out and the member cleared before the call, so it runs once and survives
  // OnBeforeRecycle, which empties onDone_. It runs before the recycling, so the view drops the
  // item from its list first.
  std::function<void()> done = std::move(onDone_);
  onDone_ = nullptr;
  if (done) done();
  RecycleToPool();
}

// Clears onDone_ without calling it: a recycled item does not report back, which is what lets
// RecycleAll walk items_ without entries being erased under it.
void PerfectItemMediator::OnBeforeRecycle() {
  PerfectItem::OnBeforeRecycle();
  m_Content->Stop();
  m_PerfectItem_Animation->Stop();
  if (timer_) timer_->ClearAction();
  onDone_ = nullptr;
  RestPositions();
}

// ---- The great and miss items -------------------------------------------------------------------

namespace {
// Shared by both fixed items, whose views differ in type but each have an m_Content with an alpha.
template <typename View>
void HideItem(View* view, engine::ClipPlayer* anim) {
  if (!view) return;
  view->m_Content->SetAlpha(0.f);
  anim->Stop();
}
}  // namespace

void GreatItemMediator::Hide() {
  if (view_) HideItem(view_, view_->m_GreatItem_Animation);
}
void GreatItemMediator::Show() {
  if (!view_) return;
  // Hiding first stops a clip still running from the last judgement. The content is left at alpha
  // 0, and no line here raises it, so the show clip has to.
  HideItem(view_, view_->m_GreatItem_Animation);
  view_->m_GreatItem_Animation->Play(Clip(ANIM_SHOW));
}
void MissItemMediator::Hide() {
  if (view_) HideItem(view_, view_->m_MissItem_Animation);
}
void MissItemMediator::Show() {
  if (!view_) return;
  HideItem(view_, view_->m_MissItem_Animation);
  view_->m_MissItem_Animation->Play(Clip(ANIM_SHOW));
}

// ---- The combo view -----------------------------------------------------------------------------

void ComboViewMediator::OnBuildBindSuccess(views::ComboView* view) {
  view_ = view;
  // Space for two streaks of items, so push_back does not reallocate until more than that are out.
  items_.reserve(2 * STREAK_ITEMS);
  // Room for the items out at once under their root, so that a perfect allocates no child list.
  engine::Transform& root = view->m_ItemRoot ? view->m_ItemRoot->GetTransform() : view->GetTransform();
  root.ReserveChildren(root.ChildCount() + static_cast<size_t>(2 * STREAK_ITEMS));
  UIManager::PrepareItemNames<PerfectItemMediator>();
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  great_ = Halden::ComponentBuilder::BuildBind<GreatItemMediator, views::GreatItem*>(&view->m_GreatItem->Owner(),
                                                                                     view->m_GreatItem);
  miss_ = Halden::ComponentBuilder::BuildBind<MissItemMediator, views::MissItem*>(&view->m_MissItem->Owner(),
                                                                                  view->m_MissItem);
  view->m_PerfectBg_CanvasGroup->SetAlpha(0.f);
  // Both fixed items start hidden, as does the background, until a judgement shows them.
  great_->Hide();
  miss_->Hide();
}

std::vector<Halden::EventID> ComboViewMediator::EventList() {
  return {Halden::EventID::TriggerPerfect, Halden::EventID::TriggerGreat, Halden::EventID::TriggerMiss};
}

void ComboViewMediator::HandleEvent(Halden::EventID eventId, const std::any& data) {
  switch (eventId) {
    case Halden::EventID::TriggerPerfect: {
      // The tone judge sends its shared board; a bare pointer is taken too.
      int32_t combo = 0;
      // The pointer form of any_cast gives null on another type instead of throwing. Data of
      // neither type, or a null board, leaves combo at 0, and the perfect is still shown.
      if (const auto* shared = std::any_cast<std::shared_ptr<ScoreBlackboard>>(&data); shared && *shared)
        combo = (*shared)->Combo;
      else if (const auto* board = std::any_cast<ScoreBlackboard*>(&data); board && *board)
        combo = (*board)->Combo;
      OnPerfect(combo);
      break;
    }
    case Halden::EventID::TriggerGreat: OnGreat(); break;
    case Halden::EventID::TriggerMiss: OnMiss(); break;
    default: break;
  }
}

void ComboViewMediator::SwitchOn() {
  if (listener_) listener_->EnableAll();
  if (UIManager::HasInstance())
    if (Halden::MonoPool* pool = UIManager::Instance().ComponentPool(engine::TypeName<PerfectItemMediator>()))
      pool->PreLoad(STREAK_ITEMS);
  if (great_) great_->Hide();
  if (miss_) miss_->Hide();
}

void ComboViewMediator::SwitchOff() {
  // Events are switched off before the items are recycled, so no perfect arriving afterwards can
  // put a new item out.
  if (listener_) listener_->DisableAll();
  RecycleAll();
  if (great_) great_->Hide();
  if (miss_) miss_->Hide();
}

void ComboViewMediator::Dispose() {
  if (listener_) listener_->Dispose();
  // With the pointer empty, a later SwitchOn or SwitchOff skips the listener through its null
  // test.
  listener_.reset();
}

void ComboViewMediator::RecycleAll() {
  // Recycling runs no finish callback, so the list is walked as it stands.
  for (PerfectItemMediator* item : items_) item->RecycleToPool();
  items_.clear();
}

void ComboViewMediator::StopBackground() {
  view_->m_PerfectBg_Animation->Stop();
  view_->m_PerfectBg_CanvasGroup->SetAlpha(0.f);
}

// With items A, B and C out, the walk goes C, B, A. If C finishes at once, its callback erases
// index 2 and B is still at index 1; the size test covers a list that shrank by more.
void ComboViewMediator::OnPerfect(int32_t combo) {
  if (!view_) return;
  // Newest first; an item that finishes at once leaves the list while we walk it.
  for (size_t i = items_.size(); i-- > 0;)
    if (i < items_.size()) items_[i]->Interrupt();
  view_->m_PerfectBg_CanvasGroup->SetAlpha(0.f);
  view_->m_PerfectBg_Animation->Play(Clip(ANIM_BG));
  great_->Hide();
  miss_->Hide();
  PerfectItemMediator* item = UIComponent::CreateInstance<PerfectItemMediator>();
  // Without an item the background clip still plays, but no combo text appears.
  if (!item) return;
  engine::Transform& t = item->GetTransform();
  t.SetParent(view_->m_ItemRoot ? &view_->m_ItemRoot->GetTransform() : &view_->GetTransform(), false);
  item->ResetTransformPram();
  t.SetLocalRotation(engine::IdentityQuat());
  // Listed before Play, so the callback finds the item whenever it runs. The callback searches by
  // pointer because indices shift as other items leave.
  items_.push_back(item);
  item->Play(combo, [this, item] {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
  });
}

void ComboViewMediator::OnGreat() {
  if (!view_) return;
  // Unlike a perfect, a great removes the items at once, with no interrupt clip.
  RecycleAll();
  StopBackground();
  miss_->Hide();
  great_->Show();
}

void ComboViewMediator::OnMiss() {
  if (!view_) return;
  RecycleAll();
  // The background belongs to perfects, so a miss cuts it short along with the great item.
  StopBackground();
  great_->Hide();
  miss_->Show();
}

}  // namespace Korvane
