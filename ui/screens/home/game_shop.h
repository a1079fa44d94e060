#pragma once
// The in-game shop: the game screen's sub-screen where, before the run, the player tries,
// equips and buys motorbikes, the current rider's skins and pets on the live rider. Previews
// go to the level world as TryMotor, ChangeRoleSkin and ChangePet notices; its close and back
// buttons send OnCloseGameSkinSub, and the game screen puts the saved choice back on the rider.
// Item views come from the UI pools at every show and go back at every hide; the tabs are made
// once. Purchases test the balance first: short, the get-coins popup opens and nothing is saved.

#include <any>
#include <cstdint>
#include <vector>

#include "data/rules/rule_types.h"
#include "engine/core/event.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_panel.h"

namespace Halden::UI::GenerateCode {
class SkinSubPanel;
}

namespace Korvane {

class MotoItem_v2Mediator;
class SkinItemMediator;
class PetItemMediator;
class GameShopTabItemMediator;

class SkinSubPanelMediator : public UISubPanel, public Halden::IHandleEvent, public ICoinFlyTarget {
 public:
  static constexpr int32_t kBackKey = 1025004;
  static constexpr int32_t kEquippedMessage = 1005004;
  static constexpr int32_t kSkinBoughtMessage = 1005014;
  static constexpr int32_t kPetTakenOffMessage = 1005015;

  SkinSubPanelMediator();
  ~SkinSubPanelMediator() override;

  void Init() override;
  void LateInit() override;
  void OnBtnClick(engine::Button* btn) override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID id, const std::any& data) override;
  engine::RectTransform* GetCoinFlyPoint() override;

  void SelectMotor(int32_t id, bool force, bool notify);
  void SelectSkin(int32_t id, bool force);
  void SelectPet(int32_t id, bool force, bool notify);
  void SelectTab(ShopTabType tab, bool force);
  void RefreshCoin();

  void OnEquipMotor(int32_t id);
  void OnBuyMotor(int32_t id);
  void OnEquipSkin(int32_t id);
  void OnBuySkin(int32_t id);
  void OnEquipPet(int32_t id);
  void OnBuyPet(int32_t id);
  void OnDropPet();

  int32_t PreviewMotorId() const { return motor_; }
  int32_t PreviewSkinId() const { return skin_; }
  int32_t PreviewPetId() const { return pet_; }
  ShopTabType Tab() const { return tab_; }
  const std::vector<MotoItem_v2Mediator*>& Motors() const { return motors_; }
  const std::vector<SkinItemMediator*>& Skins() const { return skins_; }
  const std::vector<PetItemMediator*>& Pets() const { return pets_; }

 protected:
  void LoadStaticTxt() override;
  void AfterShow() override;
  void BeforeHide() override;

 private:
  Halden::UI::GenerateCode::SkinSubPanel* view() const;
  // The balance covers the price; otherwise the get-coins popup for the opener, and false.
  bool CanPay(int32_t price, GetCoinSource opener);
  void GiveBackItems();

  int32_t motor_ = 0;
  std::vector<MotoItem_v2Mediator*> motors_;
  std::unique_ptr<Halden::EventListener> listener_;
  ShopTabType tab_ = ShopTabType::Motor;
  std::vector<GameShopTabItemMediator*> tabs_;
  std::vector<SkinItemMediator*> skins_;
  int32_t skin_ = 0;
  std::vector<PetItemMediator*> pets_;
  int32_t pet_ = -1;
  std::vector<engine::Subscription> clicks_;
  engine::Subscription coins_;
};

}  // namespace Korvane
