/*
 * Steps pooled coins through timed phases each frame and turns their landings into the balance the
 * counters show. Play on the controller spawns the coins, hands each one two callbacks and raises
 * the starting balance. OnUpdate on the coin then walks its phases and calls back on landing and
 * again when it is over. The landed count, the flight total and the pending amount together decide
 * the value raised, so coins of an earlier flight must lose their callbacks before those fields
 * are set anew.
 */
#include "ui/items/fly_coin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/save/save_data.h"
#include "engine/anim/ease.h"
#include "engine/core/engine.h"
#include "engine/math/random.h"
#include "ui/framework/ui_component.h"
#include "ui/items/ui_sound.h"

namespace Korvane {

namespace {

float Uniform(float lo, float hi) { return engine::Random::Shared().Range(lo, hi); }

// The clip names as the clip player takes them, made once (a landing allocates nothing).
const std::string& AppearClip() {
  static const std::string name = UIFlyCoinMediator::ANIM_APPEAR_NAME;
  return name;
}
const std::string& DisappearClip() {
  static const std::string name = UIFlyCoinMediator::ANIM_DISAPPEAR_NAME;
  return name;
}

// A missing player or clip counts as zero seconds, so a phase timed by it adds no wait instead of
// failing.
float ClipLength(engine::ClipPlayer* player, const std::string& name) {
  if (!player) return 0.f;
  const engine::AnimClipPtr clip = player->GetClip(name);
  return clip ? clip->length : 0.f;
}

}  // namespace

// ---- One coin ----------------------------------------------------------------------------------

void UIFlyCoinMediator::Bind() {
  UIFlyCoin::Bind();
  // Both lengths are measured once here, so the frame steps need no clip lookup.
  appearLength_ = ClipLength(m_UIFlyCoin_Animation, AppearClip());
  disappearLength_ = ClipLength(m_UIFlyCoin_Animation, DisappearClip());
  // A coin is only seen: touches always pass through it.
  m_UIFlyCoin_CanvasGroup->SetBlocksRaycasts(false);
  m_UIFlyCoin_CanvasGroup->SetInteractable(false);
  m_UIFlyCoin_TrailRenderer->emitting = false;
}

engine::Vec2 UIFlyCoinMediator::Position() const { return m_UIFlyCoin_RectTransform->AnchoredPosition(); }
void UIFlyCoinMediator::SetPosition(engine::Vec2 p) { m_UIFlyCoin_RectTransform->SetAnchoredPosition(p); }

// Clearing the trail as well as stopping it keeps a reused coin from drawing a streak from where
// it last flew.
void UIFlyCoinMediator::Reset() {
  IsFlying = false;
  phase_ = Phase::Idle;
  scattering_ = false;
  m_UIFlyCoin_TrailRenderer->emitting = false;
  m_UIFlyCoin_TrailRenderer->Clear();
}

// Only the plain settings go into param_; the callbacks live in onFlyDone_ and onComplete_ alone,
// so ClearCallbacks has no second copy to drop. The coin stays at alpha 0 and is not moved until
// Appear runs.
void UIFlyCoinMediator::Play(const FlyCoinParam& param) {
  param_.Center = param.Center;
  param_.AppearOffset = param.AppearOffset;
  param_.GatherRange = param.GatherRange;
  param_.AppearDelay = param.AppearDelay;
  param_.GatherDuration = param.GatherDuration;
  param_.DisperseRange = param.DisperseRange;
  param_.DisperseDuration = param.DisperseDuration;
  param_.End = param.End;
  param_.FlyDuration = param.FlyDuration;
  param_.FlyDelay = param.FlyDelay;
  param_.FlyOffsetX = param.FlyOffsetX;
  Reset();
  m_UIFlyCoin_CanvasGroup->SetAlpha(0.f);
  onFlyDone_ = param.OnCoinFlyDone;
  onComplete_ = param.OnEffectComplete;
  const engine::Vec2 offset = param.AppearOffset;
  const float x = Uniform(-offset.x, offset.x);
  const float y = Uniform(-offset.y, offset.y);
  scatterFrom_ = param.Center + engine::Vec2(x, y);  // the appear point until the coin appears
  phase_ = Phase::AppearDelay;
  phaseTime_ = 0.f;
  phaseLength_ = param.AppearDelay;
}

void UIFlyCoinMediator::Appear() {
  const engine::Vec2 at = scatterFrom_;
  SetPosition(at);
  m_UIFlyCoin_Animation->Stop();
  m_UIFlyCoin_Animation->Play(AppearClip());
  const engine::Vec2 away = at - param_.Center;
  const float length = std::sqrt(away.x * away.x + away.y * away.y);
  const float distance = Uniform(param_.DisperseRange.x, param_.DisperseRange.y);
  // The scatter goes straight away from the centre: an offset of (30, 40) has length 50, so a
  // distance of 100 moves the coin by (60, 80). A coin exactly on the centre has no direction and
  // stays put, which also avoids dividing by zero.
  scatterBy_ = length > 0.f ? away / length * distance : engine::Vec2(0.f);
  scatterTime_ = 0.f;
  scattering_ = true;
  phase_ = Phase::Scatter;
  // The phase lasts as long as the slower of the move and the clip, so the flight does not cut
  // either short by design of the settings.
  phaseLength_ = std::max(param_.DisperseDuration, appearLength_);
}

void UIFlyCoinMediator::StartFly() {
  // The scatter move ends here for good; left running, it would write its own position over the
  // start of the flight.
  scattering_ = false;
  m_UIFlyCoin_TrailRenderer->Clear();
  m_UIFlyCoin_TrailRenderer->emitting = true;
  // The amplitude is drawn first and the offset within it second, which favours small swings: an
  // amplitude of 120 gives an offset from -120 to 120.
  const float a = Uniform(param_.FlyOffsetX.x, param_.FlyOffsetX.y);
  XOffset = Uniform(-a, a);
  StartPoint = Position();
  EndPoint = param_.End;
  FlyTime = 0.f;
  Duration = param_.FlyDuration;
  IsFlying = true;
  phase_ = Phase::Flying;
}

void UIFlyCoinMediator::Finish() {
  phase_ = Phase::Idle;
  // The report comes before recycling because OnBeforeRecycle drops the callbacks. Calling a local
  // copy keeps the function alive even if the callback clears the member.
  if (std::function<void(int32_t)> complete = onComplete_) complete(static_cast<int32_t>(InstanceId()));
  RecycleToPool();
}

void UIFlyCoinMediator::OnUpdate() {
  float dt = static_cast<float>(GetEngine().Time().Delta());
  // The scatter takes the whole frame time, before the loop below uses dt up. It runs beside the
  // phases, so a coin that appears in this frame starts moving in the next.
  if (scattering_) {
    scatterTime_ += dt;
    const float d = param_.DisperseDuration;
    // A zero duration jumps straight to the end of the scatter.
    const float t = d > 0.f ? std::min(scatterTime_ / d, 1.f) : 1.f;
    SetPosition(scatterFrom_ + scatterBy_ * engine::EaseValue(engine::kDefaultEase, t));
    if (t >= 1.f) scattering_ = false;
  }
  // The waits of the sequence hand what is left of the frame to the next step.
  while (phase_ == Phase::AppearDelay || phase_ == Phase::Scatter || phase_ == Phase::FlyDelay) {
    // With 0.01 s left of a wait and a frame of 0.016 s, the next phase starts with 0.006 s
    // already to spend. One long frame can therefore pass through several waits, and short delays
    // do not stretch to whole frames.
    const float left = phaseLength_ - phaseTime_;
    if (dt < left) {
      phaseTime_ += dt;
      return;
    }
    dt -= std::max(left, 0.f);
    phaseTime_ = 0.f;
    if (phase_ == Phase::AppearDelay) {
      Appear();
    } else if (phase_ == Phase::Scatter) {
      phase_ = Phase::FlyDelay;
      phaseLength_ = param_.FlyDelay;
    } else {
      StartFly();
    }
  }
  if (phase_ == Phase::Flying) {
    FlyTime += dt;
    const float t = Duration > 0.f ? std::clamp(FlyTime / Duration, 0.f, 1.f) : 1.f;
    const auto& curves = m_UIFlyCoin_AnimationCurveData->Curves;
    const float swing = curves.empty() ? 0.f : curves.front().Evaluate(t);
    // The path is a straight line plus a sideways swing, so the coin ends exactly on EndPoint when
    // the curve is 0 at its end.
    SetPosition(StartPoint + (EndPoint - StartPoint) * t + engine::Vec2(XOffset * swing, 0.f));
    if (t < 1.f) return;
    IsFlying = false;
    if (std::function<void(int32_t)> done = onFlyDone_) done(static_cast<int32_t>(InstanceId()));
    m_UIFlyCoin_Animation->Play(DisappearClip());
    phase_ = Phase::Disappear;
    phaseTime_ = 0.f;
    phaseLength_ = disappearLength_;
    // The disappear clip has only just started, so none of this frame counts towards it. With a
    // length of 0 the coin still finishes in this same frame.
    dt = 0.f;
  }
  if (phase_ == Phase::Disappear) {
    phaseTime_ += dt;
    if (phaseTime_ >= phaseLength_) Finish();
  }
}

void UIFlyCoinMediator::ClearCallbacks() {
  onFlyDone_ = nullptr;
  onComplete_ = nullptr;
}

void UIFlyCoinMediator::OnBeforeRecycle() {
  UIFlyCoin::OnBeforeRecycle();
  Reset();
  ClearCallbacks();
}

// ---- The controller ----------------------------------------------------------------------------

engine::Event<int32_t>& FlyCoinController::OnCoinModifyEvent() {
  // One event serves all controllers, so a listener need not know which of them is flying coins.
  static engine::Event<int32_t> event;
  return event;
}

FlyCoinController::FlyCoinController(engine::RectTransform* parent) : parent_(parent) {
  // Starting from the current time means a landing within the first CoinSoundGap after
  // construction makes no sound.
  lastSoundTime_ = parent ? static_cast<float>(parent->GetEngine().Time().Now()) : 0.f;
}

void FlyCoinController::Play(engine::Vec2 from, engine::Vec2 to, int32_t coins) {
  // What the counters had not shown of the flight under way (integer arithmetic: 15 of 50
  // landed leaves exactly 70 of 100).
  const int64_t landed = std::clamp(arrived_, 0, total_);
  // The product is taken in 64 bits so that a large amount times the coin count cannot overflow.
  // Once all coins have landed the carry is 0, so pending_ needs no reset.
  const int32_t carry = total_ == 0 ? 0 : static_cast<int32_t>(int64_t{pending_} * (total_ - landed) / total_);
  // The clamp changes how many coins fly, not the amount: 3 earned coins fly as 5, 500 as 50,
  // while pending_ keeps the real sum.
  const int32_t n = std::clamp(coins, MinCoins, MaxCoins);
  pending_ = coins + carry;
  // Silencing comes before the map is cleared, while the old coins can still be reached; otherwise
  // their landings would count towards the new flight.
  for (auto& [id, coin] : coins_)
    if (UIFlyCoinMediator* c = coin.Get()) c->ClearCallbacks();
  coins_.clear();
  for (int32_t i = 0; i < n; ++i) {
    UIFlyCoinMediator* coin = UIComponent::CreateInstance<UIFlyCoinMediator>();
    FlyCoinParam p;
    p.AppearDelay = engine::Random::Shared().Range(AppearDelay.x, AppearDelay.y);
    p.FlyDuration = engine::Random::Shared().Range(FlyDuration.x, FlyDuration.y);
    p.FlyDelay = engine::Random::Shared().Range(FlyDelay.x, FlyDelay.y);
    p.Center = from;
    p.AppearOffset = AppearOffset;
    p.GatherRange = GatherRange;
    p.GatherDuration = GatherDuration;
    p.DisperseRange = DisperseRange;
    p.DisperseDuration = DisperseDuration;
    p.End = to;
    p.FlyOffsetX = FlyOffsetX;
    p.OnCoinFlyDone = [this](int32_t id) { OnLanded(id); };
    p.OnEffectComplete = [this](int32_t id) { OnForget(id); };
    if (engine::RectTransform* parent = parent_.Get()) coin->GetTransform().SetParent(&parent->GetTransform(), false);
    coins_[static_cast<int32_t>(coin->InstanceId())] = coin;
    coin->Play(p);
  }
  total_ = n;
  arrived_ = 0;
  // This sets the counters back to the balance before the pending amount, from where the landings
  // count up.
  ShowProgress(0, 1);
  UISound::Play(SoundNames::CoinAppear);
}

void FlyCoinController::ShowProgress(int64_t num, int64_t den) {
  num = std::clamp<int64_t>(num, 0, den);
  const int64_t coin = SaveData::Coin();
  // With 1000 saved and 100 pending the base is 900, and 10 of 50 landed shows 920. The floor of 0
  // covers a balance that is smaller than the pending amount.
  const int64_t base = std::max<int64_t>(coin - pending_, 0);
  const double value = static_cast<double>(base) + static_cast<double>((coin - base) * num) / static_cast<double>(den);
  if (OnCoinModifyEvent().Count() > 0) OnCoinModifyEvent().Raise(static_cast<int32_t>(std::trunc(value)));
}

void FlyCoinController::OnLanded(int32_t) {
  ++arrived_;
  ShowProgress(arrived_, total_);
  if (arrived_ >= total_) ShowProgress(1, 1);
  // Without a parent there is no clock to read; the time then equals the last sound's, so the gap
  // is 0 and no sound plays.
  const float now = parent_.Get() ? static_cast<float>(parent_.Get()->GetEngine().Time().Now()) : lastSoundTime_;
  if (now - lastSoundTime_ > CoinSoundGap) {
    UISound::Play(SoundNames::GetCoin);
    lastSoundTime_ = now;
  }
}

void FlyCoinController::OnForget(int32_t id) { coins_.erase(id); }

}  // namespace Korvane
