/*
 * Gives game code one-call shortcuts to screens, coin flights and icons. A shortcut either finds
 * the registered controller and calls it through an interface (ScreenAs), or asks UIManager to
 * open the screen with a data record it fills. The ById forms look up the text for a key and pass
 * it on. Coin flights leave as an event whose points are in the effect screen's own coordinates.
 * Icons come from IconDatabase, which picks the database by the player's progress.
 */
#include "ui/framework/ui_helper.h"

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "engine/device/device.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "framework/events/event_center.h"
#include "ui/framework/ui_database.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/framework/ui_texts.h"

namespace Korvane {

namespace {

// With no language manager, key 1005010 shows as "#1005010", so a message can still be shown.
std::string Localised(int32_t key) {
  return LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(key) : "#" + std::to_string(key);
}

// The controller of a registered screen as the interface the shortcut needs.
template <typename I>
I& ScreenAs(PanelType type, const char* what) {
  UIManager& ui = UIManager::Instance();
  UIPanel* panel = ui.Panel(type);
  if (!panel) throw UIError(std::string(UITexts::NOT_REGISTERED) + PanelTypeName(type));
  // A cast across from UIPanel to an interface that the controller class also implements; the last
  // parameter only names the wanted method in the error.
  I* screen = dynamic_cast<I*>(panel);
  if (!screen) throw UIError(std::string(PanelTypeName(type)) + UITexts::NO_INTERFACE + what);
  return *screen;
}

// Alpha alone would leave an invisible group catching touches, so both settings change together.
void Apply(engine::CanvasGroup* group, bool valid) {
  if (!group) return;
  group->SetAlpha(valid ? 1.f : 0.f);
  group->SetBlocksRaycasts(valid);
}

}  // namespace

void UIHelper::ShowMessage(const std::string& text) { ScreenAs<IMessageScreen>(PanelType::Message, "ShowMessage").ShowMessage(text); }
void UIHelper::ShowMessageById(int32_t key) { ShowMessage(Localised(key)); }

void UIHelper::ShowLoadingTips(const std::string& text) {
  ScreenAs<ILoadingTipsScreen>(PanelType::LoadingTips, "ShowTips").ShowTips(text);
}
void UIHelper::ShowLoadingTipsById(int32_t key) { ShowLoadingTips(Localised(key)); }
void UIHelper::HideLoadingTips() { UIManager::Instance().ClosePanel(PanelType::LoadingTips); }

void UIHelper::ShowNpcTips(const std::string& text, float duration, const std::vector<TutorialNoticeType>& interrupt) {
  ScreenAs<INpcTipsScreen>(PanelType::NPCTips, "ShowTips").ShowTips(text, duration, interrupt);
}
void UIHelper::ShowNpcTipsById(int32_t key, float duration, const std::vector<TutorialNoticeType>& interrupt) {
  ShowNpcTips(Localised(key), duration, interrupt);
}

void UIHelper::OpenGetCoinPanel(GetCoinSource from, engine::RectTransform* flyTarget) {
  UIManager::Instance().OpenPanel(PanelType::GetCoin, GetCoinOpenData{from, flyTarget});
}
void UIHelper::OpenGetCoinPanelFor(GetCoinSource from, ICoinFlyTarget& target) {
  OpenGetCoinPanel(from, target.GetCoinFlyPoint());
}

void UIHelper::OpenGetMotoPanel(int32_t motoId, MotorUnlockReason reason, std::function<void()> onClose,
                                int32_t levelRewardId) {
  // The record takes levelRewardId before the callback, the reverse of the parameter order.
  UIManager::Instance().OpenPanel(PanelType::GetMoto, GetMotoOpenData{motoId, reason, levelRewardId, std::move(onClose)});
}

void UIHelper::OpenGetPetPanel(int32_t petId, std::function<void()> onClose) {
  UIManager::Instance().OpenPanel(PanelType::GetPet, GetPetOpenData{petId, std::move(onClose)});
}

void UIHelper::OpenGetSkinPanel(int32_t skinId, std::function<void()> onClose) {
  UIManager::Instance().OpenPanel(PanelType::GetSkin, GetSkinOpenData{skinId, std::move(onClose), SkinUnlockReason::shop});
}

void UIHelper::OpenNetworkErrorPanel(std::function<void()> onClickClose, std::function<void()> onCloseDone) {
  UIManager::Instance().OpenPanel(PanelType::NetworkErrorPanel,
                                  NetworkErrorOpenData{std::move(onClickClose), std::move(onCloseDone)});
}

void UIHelper::OpenNoAdPanel(RewardedVideoScene scene, std::function<void()> first, std::function<void()> second,
                             std::function<void()> third) {
  // With a network the NoAd screen takes all three callbacks. Without one the player gets a
  // message instead, the second callback runs at once if it is set, and the first and third are
  // dropped uncalled.
  if (engine::Device::Facts().reachability != engine::NetworkReachability::NotReachable) {
    ScreenAs<INoAdScreen>(PanelType::NoAd, "Show").Show(scene, std::move(first), std::move(second), std::move(third));
    return;
  }
  ShowMessageById(1005010);
  if (second) second();
}

void UIHelper::PlayFlyCoin(engine::RectTransform* from, engine::RectTransform* to, int32_t count) {
  // A null end or a count below 1 is quietly ignored, while an unregistered effect screen is an
  // error.
  if (count < 1 || !from || !to) return;
  UIManager& ui = UIManager::Instance();
  UIPanel* effect = ui.Panel(PanelType::UIEffect);
  if (!effect) throw UIError(std::string(UITexts::NOT_REGISTERED) + PanelTypeName(PanelType::UIEffect));
  engine::Transform* view = effect->ViewTransform();
  engine::RectTransform* layer = view ? view->Owner().Get<engine::RectTransform>() : nullptr;
  UICamera* camera = ui.GetUICamera();
  const engine::Camera* cam = camera ? camera->Camera() : nullptr;
  if (!layer) return;
  engine::Vec2 local[2];
  engine::RectTransform* points[2] = {from, to};
  for (int i = 0; i < 2; ++i) {
    // Each end goes from world to screen to the layer's local space, with the same camera both
    // times. If either end cannot be converted, no event is sent.
    const engine::Vec2 screen = engine::ui::WorldToScreenPoint(cam, points[i]->GetTransform().Position());
    if (!engine::ui::ScreenPointToLocalPoint(*layer, screen, cam, local[i])) return;
  }
  NoticePlayFlyCoin(local[0], local[1], count);
}

void UIHelper::PlayFlyCoinToMain(engine::RectTransform* from, int32_t count) {
  // The target is looked up before PlayFlyCoin checks its arguments, so an unregistered Main
  // screen throws even for a count of 0.
  PlayFlyCoin(from, ScreenAs<ICoinFlyTarget>(PanelType::Main, "GetCoinFlyPoint").GetCoinFlyPoint(), count);
}

void UIHelper::NoticePlayFlyCoin(engine::Vec2 from, engine::Vec2 to, int32_t count) {
  Halden::EventCenter::Instance()->Notice(Halden::EventID::PlayFlyCoin, PlayFlyCoinMsg{from, to, count});
}

namespace {
const UIDatabase* IconDatabase() {
  const UIDatabase* own = UIManager::HasInstance() ? UIManager::Instance().Database() : nullptr;
  // At 0 finishes the manager's own database is used; from 1 on, the first-level one is tried
  // before it.
  if (SaveData::GetTotalFinishLevelTimes() < 1) return own;
  const UIServices& services = UIServices::Current();
  static std::shared_ptr<const UIDatabase> level;
  // Held in a static so that the raw pointer returned stays valid until the next call, which asks
  // the service again.
  level = services.FirstLevelUIDatabase ? services.FirstLevelUIDatabase() : nullptr;
  if (level) return level.get();
  static bool told = false;
  if (!told) {
    told = true;
    engine::Log::Warning("ui: the first-level core resources are not loaded; icons come from the UI database in use");
  }
  return own;
}
}  // namespace

engine::SpriteRef UIHelper::GetIcon(const std::string& name) {
  // Null when neither source gave a database. A name that is not found also gives a null sprite,
  // after Icons.Get has logged it.
  const UIDatabase* db = IconDatabase();
  if (!db) return nullptr;
  const engine::SpriteRef* icon = db->Icons.Get(name);
  return icon ? *icon : nullptr;
}
engine::SpriteRef UIHelper::GetCoverPlaceholder() {
  // Only the name is kept; the sprite is looked up on each call, so it follows a change of
  // database.
  static const std::string name(UITexts::COVER_PLACEHOLDER);
  return GetIcon(name);
}
engine::SpriteRef UIHelper::GetIconPlaceholder() {
  static const std::string name(UITexts::ICON_PLACEHOLDER);
  return GetIcon(name);
}

void CanvasGroupSet::SetValid(bool valid) {
  for (auto& group : Groups) Apply(group.Get(), valid);
}

void CanvasGroupSwitch::Show() {
  // Changes the alpha only, unlike CanvasGroupSet: whether the group blocks raycasts stays as it
  // was.
  if (engine::CanvasGroup* g = Group.Get()) g->SetAlpha(1.f);
}
void CanvasGroupSwitch::Hide() {
  if (engine::CanvasGroup* g = Group.Get()) g->SetAlpha(0.f);
}

}  // namespace Korvane
