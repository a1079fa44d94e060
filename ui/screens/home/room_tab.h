#pragma once
// The home screen's Room tab: the player looks at motorbikes, riders, rider skins and pets on
// the model stage, takes owned ones into use and buys locked ones with coins. Three tab items
// switch between the motor, skin and pet lists; the rider list stays. One action area (a Use
// badge, Buy with the price, or Equip / Take off) acts on what the current list previews, and
// a motorbike that is a level reward not yet reached shows the progress toward it.
//
// Every showing starts on the motor list with the saved motor, rider, skin and pet previewed.
// Previewing changes nothing saved, except that choosing an unlocked rider makes it the
// current one; a locked rider is only previewed. A purchase tests the balance first: short of
// coins, the get-coins screen opens and nothing is spent. A pet id below 1 is no pet: the
// stage shows none and the pet list offers no action.

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/rules/rule_types.h"
#include "engine/core/event.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_panel.h"
#include "ui/framework/ui_types.h"
#include "ui/views/home_views.h"

namespace Korvane {

class MotorItem_v3Mediator;
class RoleItemMediator;
class ShopTabItemMediator;
class SkinItemMediator;
class PetItemMediator;

class RoomSubPanelMediator : public UISubPanel, public Halden::IHandleEvent {
 public:
  enum class BtnMode : int { None = 0, Use = 1, Buy = 2, Equip = 3, TakeOff = 4 };

  static constexpr int kStageTextureSize = 512;
  // The rider whose skins are helmets (the placeholder says so).
  static constexpr int32_t kHelmetRider = 3;
  // Language keys.
  static constexpr int32_t kUseKey = 1029002;
  static constexpr int32_t kEquipKey = 1029001;
  static constexpr int32_t kTakeOffKey = 1029003;
  static constexpr int32_t kComingSoonKey = 1002020;
  static constexpr int32_t kBuffKey = 1002016;
  static constexpr int32_t kLevelProgressKey = 1028001;
  static constexpr int32_t kEquippedKey = 1005004;
  static constexpr int32_t kSkinBoughtKey = 1005014;
  static constexpr int32_t kPetTakenOffKey = 1005015;

  ~RoomSubPanelMediator() override;

  void Init() override;
  void LateInit() override;
  void OnBtnClick(engine::Button* btn) override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID id, const std::any& data) override;

  void SelectTab(ShopTabType tab, bool force);
  void SelectMotor(int32_t id, bool force);
  void SelectRole(int32_t id, bool force);
  void SelectSkin(int32_t id, bool force);
  void SelectPet(int32_t id, bool force);

  // std::invalid_argument for a tab other than the three.
  BtnMode GetBtnMode() const;
  int32_t GetPrice() const;

  ShopTabType CurrentTab() const { return tab_; }
  int32_t PreviewMotor() const { return motorId_; }
  int32_t PreviewRole() const { return roleId_; }
  int32_t PreviewSkin() const { return skinId_; }
  int32_t PreviewPet() const { return petId_; }
  const std::vector<MotorItem_v3Mediator*>& MotorItems() const { return motors_; }
  const std::vector<RoleItemMediator*>& RoleItems() const { return roles_; }
  const std::vector<SkinItemMediator*>& SkinItems() const { return skins_; }
  const std::vector<PetItemMediator*>& PetItems() const { return pets_; }
  const std::vector<ShopTabItemMediator*>& TabItems() const { return tabs_; }

 protected:
  void LoadStaticTxt() override;
  void AfterShow() override;
  void BeforeHide() override;
  void BeforeDispose() override;

 private:
  Halden::UI::GenerateCode::RoomSubPanel* view() const;
  void RefreshButtons();
  void RefreshStage();
  void RefreshSkins();
  void FilterSkinItems();
  void RefreshBuff();
  void GiveBackItems();

  void OnEquipMotor(int32_t id);
  void OnBuyMotor(int32_t id);
  void OnEquipSkin(int32_t id);
  void OnBuySkin(int32_t id);
  void OnEquipPet(int32_t id);
  void OnBuyPet(int32_t id);
  void OnDropPet();
  // Coins enough for the price; otherwise the get-coins screen opens for `from`.
  bool CanPay(int32_t price, GetCoinSource from);

  void OnDriveMotoChanged();
  void OnRoleChanged();
  void OnPetChanged();

  std::vector<MotorItem_v3Mediator*> motors_;
  std::vector<RoleItemMediator*> roles_;
  bool rolesMade_ = false;
  std::vector<ShopTabItemMediator*> tabs_;
  std::vector<SkinItemMediator*> skins_;
  std::vector<PetItemMediator*> pets_;
  ShopTabType tab_ = ShopTabType::Motor;
  int32_t motorId_ = 0, roleId_ = 0, skinId_ = 0, petId_ = -1;
  Halden::TimerManager::Handle interstitialTimer_;
  std::unique_ptr<Halden::EventListener> listener_;
  std::vector<engine::Subscription> clicks_;
  engine::Subscription driveMoto_, role_, pet_;
};

}  // namespace Korvane
