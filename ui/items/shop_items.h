#pragma once
// The shop lists' items: one per pet, rider skin, motorbike (in-game shop and Room tab) or
// rider. Each shows one catalogue entry with the player's progress on it (locked or owned,
// worn or driven, price, grade, buff) and turns taps into events its host screen handles; the
// items never change save data themselves, the hosts buy and equip and then call Refresh.
// What an item shows is a function of the save and the tables at its last SetData or Refresh.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/save/save_records.h"
#include "engine/core/event.h"
#include "engine/ui/sprite.h"
#include "framework/behaviour/action_handler.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/item_views.h"

namespace Korvane {

// The two shops an item sits in: the Room tab, whose own action area acts on the chosen item,
// and the in-game shop, whose items carry their buttons.
enum class UIItemUseScene : int32_t { MainRoom = 0, GameRoom = 1 };

// Language keys of the items' texts.
struct ShopItemTexts {
  static constexpr int32_t Equip = 1029001;
  static constexpr int32_t TakeOff = 1029003;
  static constexpr int32_t Drive = 1002010;
  static constexpr int32_t Buff = 1002016;
  static constexpr int32_t Owned = 1002017;
  static constexpr int32_t Driving = 1002019;
  static constexpr int32_t LevelProgress = 1028001;
};

class PetItemMediator : public Halden::UI::GenerateCode::PetItem {
 public:
  int32_t PetId = 0;
  UIItemUseScene UseScene = UIItemUseScene::MainRoom;

  PetItemMediator() = default;
  PetItemMediator(const PetItemMediator& other) : PetItem(other) {}
  const char* ViewName() const override { return "PetItemMediator"; }
  void Bind() override;
  // std::invalid_argument for a scene other than the two, after the texts and sets are shown.
  void SetData(int32_t petId, UIItemUseScene scene);
  void Refresh() { SetData(PetId, UseScene); }
  void SetSelected(int32_t petId);

 private:
  std::optional<CanvasGroupSet> buy_, drop_, equip_;
  std::vector<engine::Subscription> clicks_;
};

class SkinItemMediator : public Halden::UI::GenerateCode::SkinItem {
 public:
  int32_t SkinId = 0;
  UIItemUseScene UseScene = UIItemUseScene::MainRoom;

  SkinItemMediator() = default;
  SkinItemMediator(const SkinItemMediator& other) : SkinItem(other) {}
  const char* ViewName() const override { return "SkinItemMediator"; }
  void Bind() override;
  // std::invalid_argument for a scene other than the two, after the texts and sets are shown.
  void SetData(int32_t skinId, UIItemUseScene scene);
  void Refresh() { SetData(SkinId, UseScene); }
  void SetSelected(int32_t skinId);
  // A filtered-out skin takes no room in the list and is neither seen nor touched.
  void SetShown(bool shown);

 private:
  std::optional<CanvasGroupSet> buy_, equip_, worn_;
  std::vector<engine::Subscription> clicks_;
};

// The motorbike of the in-game shop.
class MotoItem_v2Mediator : public Halden::UI::GenerateCode::MotoItem_v2, public IOnBtnClick {
 public:
  MotoItem_v2Mediator() = default;
  MotoItem_v2Mediator(const MotoItem_v2Mediator& other) : MotoItem_v2(other) {}
  const char* ViewName() const override { return "MotoItem_v2Mediator"; }
  void Bind() override;
  void OnBeforeRecycle() override;
  void SetData(const MotoData& data);
  void Refresh() { SetData(data_); }
  void SetSelected(int32_t motoId);
  void OnBtnClick(engine::Button* btn) override;
  const MotoData& Data() const { return data_; }
  bool HasPendingIcon() const { return icon_ && icon_->HasAction(); }

 private:
  MotoData data_;
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> icon_;
  std::optional<CanvasGroupSet> buy_, buff_, special_, equip_, driven_;
  std::vector<engine::Subscription> clicks_;
};

// The motorbike of the Room tab.
class MotorItem_v3Mediator : public Halden::UI::GenerateCode::MotorItem_v3, public IOnBtnClick {
 public:
  UIItemUseScene UseScene = UIItemUseScene::MainRoom;

  MotorItem_v3Mediator() = default;
  MotorItem_v3Mediator(const MotorItem_v3Mediator& other) : MotorItem_v3(other) {}
  const char* ViewName() const override { return "MotorItem_v3Mediator"; }
  void Bind() override;
  void OnBeforeRecycle() override;
  void SetData(const MotoData& data, UIItemUseScene scene);
  void Refresh() { SetData(data_, UseScene); }
  void SetSelected(int32_t motoId);
  int32_t GetMotoId() const { return data_.MotoId; }
  // Drops the icon on its way and shows the placeholder.
  void ClearIcon();
  void OnBtnClick(engine::Button* btn) override;
  bool HasPendingIcon() const { return icon_ && icon_->HasAction(); }

 private:
  MotoData data_;
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> icon_;
  std::optional<CanvasGroupSet> bottom_, buff_;
  std::vector<engine::Subscription> clicks_;
};

class RoleItemMediator : public Halden::UI::GenerateCode::RoleItem {
 public:
  int32_t RoleId = 0;

  RoleItemMediator() = default;
  RoleItemMediator(const RoleItemMediator& other) : RoleItem(other) {}
  const char* ViewName() const override { return "RoleItemMediator"; }
  void Bind() override;
  void SetData(int32_t roleId);
  void Refresh() { SetData(RoleId); }
  void SetSelected(int32_t roleId);
  // The rider item looks the same in both shops.
  void SetUseScene(int32_t) {}

 private:
  std::vector<engine::Subscription> clicks_;
};

// Asks the motor-icon loader for a motorbike's icon into `box` (made or taken again), showing
// the placeholder on `image` until it arrives; a cleared box drops a late answer.
void LoadMotorIcon(engine::Image* image, const std::string& iconName,
                   std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>>& box);

}  // namespace Korvane
