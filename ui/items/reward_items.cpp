/*
 * Fills two pooled reward views from the data tables: a card offering one of four rewards, and a
 * marker that shows what a level gives. Both hide every reward group first and then turn on the
 * one that applies, so a reused view keeps no group from its last use. Motor icons arrive later
 * through a handler held in motorIcon_, which is dropped before each refill and on recycling. The
 * marker takes its level, state and position from the mark given to LinkTo, and shows nothing
 * without one.
 */
#include "ui/items/reward_items.h"

#include <stdexcept>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/tables/all_tables.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/core/transform.h"
#include "engine/io/log.h"
#include "engine/math/color.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/extensions/rect_extension.h"
#include "data/tables/table_errors.h"
#include "ui/framework/ui_helper.h"
#include "ui/items/item_rules.h"
#include "ui/screens/home/moto_icons.h"

namespace Korvane {

namespace {

using Halden::CanvasGroupExtension;
using Halden::Excel2Json::Export::AllTables;
using Halden::Excel2Json::Export::EnumRewardType;
using Halden::Excel2Json::Export::TableExtension;
using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TableLevelReward;

void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) CanvasGroupExtension::SetValid(*group, valid);
}

std::string Localised(int32_t key) {
  // Without a language manager the key itself is shown as a number, so the text is never empty for
  // that reason.
  return LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(key) : std::to_string(key);
}

void SetIcon(engine::Image* image, const std::string& name) {
  if (image) image->SetSprite(UIHelper::GetIcon(name));
}

}  // namespace

// ---- The three-choose-one card ------------------------------------------------------------------

void ThreeOneRewardItemMediator::DropPendingIcon() {
  // The handler is cleared as well as released, because letting go of this pointer alone would not
  // stop another holder from calling it. A late icon could then land on a view that already shows
  // something else.
  if (motorIcon_) motorIcon_->Clear();
  motorIcon_.reset();
}

void ThreeOneRewardItemMediator::SetData(const ThreeOneRewardModel& model, std::function<void()> onGet) {
  // The old request goes first, whatever the new type is: a card that turns from motor to coin
  // must not receive the motor's icon.
  DropPendingIcon();
  onGet_ = std::move(onGet);
  for (engine::CanvasGroup* group : {m_MotorReward, m_CoinReward, m_PetReward, m_SkinReward}) SetValid(group, false);

  const AllTables& tables = TableHelper::AllTables();
  switch (model.Type) {
    case ThreeOneRewardType::Motor: {
      SetValid(m_MotorReward, true);
      // Nothing shows until the icon arrives.
      m_MotorIcon->SetColor(engine::Color(0.f, 0.f, 0.f, 0.f));
      const auto& row = tables.FindTableMotoById(model.MotorId);
      // The callback holds a checked reference and not a raw pointer, so an icon that arrives
      // after the image is gone is ignored.
      engine::Ref<engine::Image> icon(m_MotorIcon);
      // The handler is stored before loading starts, so DropPendingIcon can reach it at any moment
      // from then on.
      motorIcon_ = Halden::ActionHandler<engine::SpriteRef>::Create([icon](engine::SpriteRef sprite) {
        if (engine::Image* image = icon.Get()) {
          image->SetColor(engine::Color::White());
          image->SetSprite(std::move(sprite));
        }
      });
      MotoIcons::Instance()->LoadIconAsync(row.Icon, motorIcon_);
      m_TxtMotor->SetText(Localised(row.DisplayNameId));
      if (const auto* grade = row.__Grade()) SetIcon(m_Grade, GameConfig::GetGradeIcon(grade->__Enum()));
      break;
    }
    case ThreeOneRewardType::Coin:
      SetValid(m_CoinReward, true);
      m_TxtCoin->SetText(std::to_string(model.Coin));
      break;
    case ThreeOneRewardType::Pet:
      SetValid(m_PetReward, true);
      SetIcon(m_IconPet, tables.FindTablePetById(model.PetId).Icon);
      m_TxtPetTitle->SetText(Localised(RewardItemTexts::PET_TITLE_KEY));
      break;
    case ThreeOneRewardType::Skin: {
      SetValid(m_SkinReward, true);
      const auto& row = tables.FindTableRoleSkinById(model.SkinId);
      SetIcon(m_IconSkin, row.Icon);
      int32_t role = -1;
      // A skin need not belong to a role; the role mark shows only on a match, and role is read
      // only then.
      const bool matched = TableExtension::TryGetSkinMatchRole(row, role);
      SetValid(m_RoleMark, matched);
      if (matched) SetIcon(m_IconRole, tables.FindTableRoleById(role).Icon);
      m_TxtSkin->SetText(Localised(RewardItemTexts::SKIN_TITLE_KEY));
      break;
    }
    default:
      // All four groups are already hidden at this point, so an unknown type leaves no reward on
      // the card.
      throw std::out_of_range("ThreeOneRewardItemMediator.SetData: reward type " +
                              std::to_string(static_cast<int32_t>(model.Type)) + " is none of the four");
  }
}

void ThreeOneRewardItemMediator::OnPoolObjectInit() {
  ThreeOneRewardItem::OnPoolObjectInit();
  // The button is subscribed once, when the pooled object is made, and reads onGet_ at the moment
  // of the click. SetData therefore only swaps the function, and a click with none set does
  // nothing.
  click_ = m_BtnGet->onClick.Subscribe([this] {
    if (onGet_) onGet_();
  });
}

void ThreeOneRewardItemMediator::OnBeforeRecycle() {
  DropPendingIcon();
  onGet_ = nullptr;
  ThreeOneRewardItem::OnBeforeRecycle();
}

// ---- The level reward marker --------------------------------------------------------------------

void LevelRewardItemMediator::DropPendingIcon() {
  if (motorIcon_) motorIcon_->Clear();
  motorIcon_.reset();
}

// The mark is kept as a plain pointer and not owned, so it must stay alive while linked. Null
// unlinks: the marker then stays where it is, and the next Refresh hides it.
void LevelRewardItemMediator::LinkTo(const ILevelRewardMark* mark) {
  mark_ = mark;
  MoveOntoMark();
}

void LevelRewardItemMediator::MoveOntoMark() {
  if (!mark_) return;
  const engine::Vec3 at = mark_->RewardMarkPosition();
  if (engine::RectTransform* rect = engine::RectOf(Owner())) {
    // The position is written only when it differs, so calling this repeatedly for a mark at rest
    // leaves the transform untouched.
    if (rect->WorldPosition() != at) rect->SetWorldPosition(at);
  } else if (GetTransform().Position() != at) {
    GetTransform().SetPosition(at);
  }
}

void LevelRewardItemMediator::Reset() {
  for (engine::CanvasGroup* group : {m_Content_CanvasGroup, m_CoinReward, m_MotoReward, m_PetReward, m_SkinReward,
                                     m_StateComplete, m_ImgBg_CanvasGroup})
    SetValid(group, false);
  DropPendingIcon();
  SetIcon(m_ImgBg_Image, RewardItemTexts::BG_NORMAL);
}

// Starts from the hidden state, so each early return below leaves an empty marker: no mark, no
// reward row for the level, or a kind this view cannot show.
void LevelRewardItemMediator::Refresh(int32_t finishedLevels) {
  Reset();
  if (!mark_) return;
  const int32_t level = mark_->RewardLevelNumber();
  const AllTables& tables = TableHelper::AllTables();
  if (!tables.levelReward.Has(Halden::Excel2Json::Export::TableColumns::Id, level)) return;
  const TableLevelReward& row = tables.FindTableLevelRewardById(level);
  const auto* type = row.__RewardType();
  // A row without a reward type becomes None, which the next test turns away.
  const EnumRewardType kind = type ? type->__Enum() : EnumRewardType::None;
  if (kind != EnumRewardType::Coin && kind != EnumRewardType::Motor && kind != EnumRewardType::Pet &&
      kind != EnumRewardType::RoleSkin)
    return;

  const bool active = mark_->RewardMarkActive();
  if (active) SetIcon(m_ImgBg_Image, RewardItemTexts::BG_ACTIVE);
  const float scale = active ? ACTIVE_SCALE : NORMAL_SCALE;
  engine::Transform& content = m_Content_RectTransform->GetTransform();
  content.SetLocalScale(engine::Vec3(scale));

  // The comparison includes the last finished level: with 5 finished, level 5 shows as complete
  // and level 6 still shows its reward. A completed marker replaces the active scale with its own
  // and leaves the background and the reward hidden.
  if (level <= finishedLevels) {
    content.SetLocalScale(engine::Vec3(COMPLETED_SCALE));
    SetValid(m_Content_CanvasGroup, true);
    SetValid(m_StateComplete, true);
    return;
  }
  // The content group is turned on only after ShowReward returns, so a failed lookup never shows a
  // partly filled marker. Only a missing key is handled here; other exceptions pass through to the
  // caller.
  try {
    ShowReward(kind, row.Arg1, active);
  } catch (const Halden::Excel2Json::Export::KeyNotFoundError& e) {
    // A reward naming a row the tables lack: say so and show nothing rather than half a reward.
    engine::Log::Error("level reward of level ", level, ": ", e.what());
    // Hides the groups again and also puts the background sprite back to normal, which may have
    // been set to active above.
    Reset();
    return;
  }
  SetValid(m_Content_CanvasGroup, true);
  SetValid(m_ImgBg_CanvasGroup, true);
}

// Looks up arg by name for motor, pet and skin, and throws KeyNotFoundError when the row is
// missing; for coins arg is the amount and is shown as it stands.
void LevelRewardItemMediator::ShowReward(EnumRewardType kind, const std::string& arg, bool active) {
  const AllTables& tables = TableHelper::AllTables();
  switch (kind) {
    case EnumRewardType::Coin:
      // The amount is written in either state but visible only on the active marker.
      SetValid(m_TxtCoinCount_CanvasGroup, active);
      m_TxtCoinCount_Text->SetText(std::string(RewardItemTexts::COIN_PREFIX) + arg);
      SetValid(m_CoinReward, true);
      break;
    case EnumRewardType::Motor: {
      const auto& motor = tables.FindTableMotoByName(arg);
      // The placeholder covers the wait and replaces the icon of an earlier level; the card above
      // hides its image instead.
      m_MotorIcon->SetSprite(UIHelper::GetIconPlaceholder());
      engine::Ref<engine::Image> icon(m_MotorIcon);
      motorIcon_ = Halden::ActionHandler<engine::SpriteRef>::Create([icon](engine::SpriteRef sprite) {
        if (engine::Image* image = icon.Get()) image->SetSprite(std::move(sprite));
      });
      MotoIcons::Instance()->LoadIconAsync(motor.Icon, motorIcon_);
      // A buff of 0.12 gives 12 between the two text parts. Without a buff the text is emptied and
      // its group hidden, and an inactive marker hides it too.
      const bool buff = motor.Buff > 0.f;
      m_TxtBuff_Text->SetText(buff ? RewardItemTexts::BUFF_BEFORE + std::to_string(BuffPercent(motor.Buff)) +
                                         RewardItemTexts::BUFF_AFTER
                                   : std::string());
      SetValid(m_TxtBuff_CanvasGroup, active && buff);
      SetValid(m_MotoReward, true);
      break;
    }
    case EnumRewardType::Pet:
      SetIcon(m_PetIcon, tables.FindTablePetByName(arg).Icon);
      SetValid(m_PetReward, true);
      break;
    case EnumRewardType::RoleSkin:
      SetIcon(m_SkinIcon, tables.FindTableRoleSkinByName(arg).Icon);
      SetValid(m_SkinReward, true);
      break;
    // Refresh lets only the four kinds above through, so nothing is left to show here.
    default:
      break;
  }
}

void LevelRewardItemMediator::OnBeforeRecycle() {
  // A marker waiting in the pool must not be changed by an icon requested for its last level.
  DropPendingIcon();
  LevelRewardItem::OnBeforeRecycle();
}

}  // namespace Korvane
