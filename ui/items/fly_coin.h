#pragma once
// Flying coins: a burst springs from where the coins were earned, scatters, and flies coin by
// coin to the coin counter, which counts up as they land. The save already holds the new
// balance when the flight starts; the flight only animates what the counters show, through
// FlyCoinController::OnCoinModifyEvent.
//
// One flight counts at a time: a new one silences the coins of the one before (they finish
// unheard) and carries over the amount they had not yet shown. Every coin comes from the
// UIFlyCoinMediator pool (50 made at start, the most one flight spawns) and steps itself each
// frame on game time, so a flight allocates nothing once it has begun.
//
// A coin: pooled → appear delay → appear (clip) and scatter → fly delay → flight along the
// swing curve → landed (reported) → disappear clip → finished (reported) → pooled.

#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/rect_transform.h"
#include "ui/views/item_views.h"

namespace Korvane {

// The settings of one coin, in the order the controller fills them.
struct FlyCoinParam {
  engine::Vec2 Center{0.f};        // the source, centre of the burst
  engine::Vec2 AppearOffset{0.f};  // the coin shows up within ± x, ± y of the centre
  engine::Vec2 GatherRange{0.f};   // not read by the coin
  float AppearDelay = 0.f;
  float GatherDuration = 0.f;      // not read by the coin
  engine::Vec2 DisperseRange{0.f};  // minimum and maximum scatter distance
  float DisperseDuration = 0.f;
  engine::Vec2 End{0.f};
  float FlyDuration = 0.f;
  float FlyDelay = 0.f;
  engine::Vec2 FlyOffsetX{0.f};  // range of the sideways swing amplitude
  std::function<void(int32_t)> OnCoinFlyDone;     // landed, with the coin's instance id
  std::function<void(int32_t)> OnEffectComplete;  // over, with the coin's instance id
};

class UIFlyCoinMediator : public Halden::UI::GenerateCode::UIFlyCoin {
 public:
  static constexpr const char* ANIM_APPEAR_NAME = "UI_Fly_Coin_Appear";
  static constexpr const char* ANIM_DISAPPEAR_NAME = "UI_Fly_Coin_Disappear";

  engine::Vec2 StartPoint{0.f};
  engine::Vec2 EndPoint{0.f};
  float XOffset = 0.f;
  float FlyTime = 0.f;
  float Duration = 0.f;
  bool IsFlying = false;

  void Bind() override;
  const char* ViewName() const override { return "UIFlyCoinMediator"; }
  void Play(const FlyCoinParam& param);
  // Drops both callbacks; the coin goes on and returns to its pool unheard.
  void ClearCallbacks();

  void OnBeforeRecycle() override;

 protected:
  void OnUpdate() override;

 private:
  enum class Phase { Idle, AppearDelay, Scatter, FlyDelay, Flying, Disappear };
  void Appear();
  void StartFly();
  void Finish();
  void Reset();
  engine::Vec2 Position() const;
  void SetPosition(engine::Vec2 p);

  FlyCoinParam param_;
  std::function<void(int32_t)> onFlyDone_;
  std::function<void(int32_t)> onComplete_;
  float appearLength_ = 0.f;
  float disappearLength_ = 0.f;
  Phase phase_ = Phase::Idle;
  float phaseTime_ = 0.f;   // time spent in the current phase
  float phaseLength_ = 0.f;
  // The scatter move, which runs beside the sequence.
  bool scattering_ = false;
  float scatterTime_ = 0.f;
  engine::Vec2 scatterFrom_{0.f};
  engine::Vec2 scatterBy_{0.f};
};

class FlyCoinController {
 public:
  static constexpr float CoinSoundGap = 0.08f;
  static constexpr int32_t MinCoins = 5;
  static constexpr int32_t MaxCoins = 50;
  static constexpr float GatherDuration = 0.2f;
  static constexpr float DisperseDuration = 0.3f;
  static constexpr engine::Vec2 AppearDelay{0.f, 0.1f};
  static constexpr engine::Vec2 AppearOffset{200.f, 50.f};
  static constexpr engine::Vec2 GatherRange{0.2f, 0.6f};
  static constexpr engine::Vec2 DisperseRange{0.f, 200.f};
  static constexpr engine::Vec2 FlyDelay{0.f, 0.2f};
  static constexpr engine::Vec2 FlyDuration{0.3f, 0.5f};
  static constexpr engine::Vec2 FlyOffsetX{0.f, 300.f};

  // The coin balance the counters show while coins fly.
  static engine::Event<int32_t>& OnCoinModifyEvent();

  explicit FlyCoinController(engine::RectTransform* parent);
  void Play(engine::Vec2 from, engine::Vec2 to, int32_t coins);

  int32_t Total() const { return total_; }
  int32_t Arrived() const { return arrived_; }
  int32_t Pending() const { return pending_; }
  size_t LiveCoins() const { return coins_.size(); }

 private:
  // Raises the balance to show at num / den of the flight.
  void ShowProgress(int64_t num, int64_t den);
  void OnLanded(int32_t id);
  void OnForget(int32_t id);

  engine::Ref<engine::RectTransform> parent_;
  float lastSoundTime_ = 0.f;
  std::map<int32_t, engine::Ref<UIFlyCoinMediator>> coins_;
  int32_t total_ = 0;
  int32_t arrived_ = 0;
  int32_t pending_ = 0;
};

}  // namespace Korvane
