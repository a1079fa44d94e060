#include "ui/framework/ui_manager.h"

#include <utility>

#include "data/localisation/language_manager.h"
#include "engine/io/log.h"

namespace Korvane {

const char* PanelTypeName(PanelType type) {
  switch (type) {
#define TONERUN_PANEL(name) \
  case PanelType::name:     \
    return #name;
    TONERUN_PANEL(Demo) TONERUN_PANEL(Demo2) TONERUN_PANEL(Demo3) TONERUN_PANEL(Main)
    TONERUN_PANEL(Game) TONERUN_PANEL(GetCoin) TONERUN_PANEL(GetMoto) TONERUN_PANEL(Message)
    TONERUN_PANEL(SwitchSplash) TONERUN_PANEL(Revival) TONERUN_PANEL(WinFaill)
    TONERUN_PANEL(PausePanel) TONERUN_PANEL(SettingPanel) TONERUN_PANEL(Loading)
    TONERUN_PANEL(NetError) TONERUN_PANEL(LoadingTips) TONERUN_PANEL(NoAd) TONERUN_PANEL(NPCTips)
    TONERUN_PANEL(UIEffect) TONERUN_PANEL(Download) TONERUN_PANEL(TryMotor)
    TONERUN_PANEL(NewMotorDelivery) TONERUN_PANEL(Test) TONERUN_PANEL(BossNotification)
    TONERUN_PANEL(ThreeOneReward) TONERUN_PANEL(GetPet) TONERUN_PANEL(GetSkin)
    TONERUN_PANEL(RateUs) TONERUN_PANEL(NetworkErrorPanel) TONERUN_PANEL(LoadErrorPanel)
#undef TONERUN_PANEL
  }
  return "?";
}

namespace {
UIManager*& Stored() {
  static UIManager* manager = nullptr;
  return manager;
}
}  // namespace

UIManager& UIManager::Instance() {
  if (!Stored()) Stored() = new UIManager();  // lives for the process, like the UI it stands for
  return *Stored();
}

void UIManager::Reset() {
  delete Stored();
  Stored() = nullptr;
}

void UIManager::RegisterPanel(PanelType type, OpenHandler open) {
  if (open) panels_[type] = std::move(open);
}

void UIManager::OpenPanel(PanelType type, const std::any& data) {
  if (!initialized_)
    throw UIError(std::string("cannot open ") + PanelTypeName(type) + ": the UI is not initialised");
  auto found = panels_.find(type);
  if (found == panels_.end())
    throw UIError(std::string("cannot open ") + PanelTypeName(type) + ": no such screen is registered");
  // From a copy: the handler may register screens again.
  OpenHandler open = found->second;
  open(data);
}

bool UIManager::OpenPanelIfShown(PanelType type, const std::any& data) {
  if (!initialized_ || !IsRegistered(type)) {
    engine::Log::Info("ui: no screen ", PanelTypeName(type), " here");
    return false;
  }
  OpenPanel(type, data);
  return true;
}

void UIManager::ShowLoadingTips(std::string text) { loadingTips_ = std::move(text); }
void UIManager::HideLoadingTips() { loadingTips_.reset(); }

void UIHelper::OpenGetMotoPanel(int32_t motoId, MotorUnlockReason reason,
                                std::function<void()> onClose, int32_t levelRewardId) {
  UIManager::Instance().OpenPanel(PanelType::GetMoto,
                                  GetMotoOpenData{motoId, reason, std::move(onClose), levelRewardId});
}

void UIHelper::OpenGetPetPanel(int32_t petId, std::function<void()> onClose) {
  UIManager::Instance().OpenPanel(PanelType::GetPet, GetPetOpenData{petId, std::move(onClose)});
}

void UIHelper::OpenGetSkinPanel(int32_t skinId, std::function<void()> onClose) {
  UIManager::Instance().OpenPanel(PanelType::GetSkin, GetSkinOpenData{skinId, std::move(onClose)});
}

void UIHelper::ShowNpcTipsById(int32_t languageKey, float seconds) {
  UIManager::Instance().OpenPanelIfShown(PanelType::NPCTips, NpcTipOpenData{languageKey, seconds});
}

void UIHelper::ShowLoadingTipsById(int32_t languageKey) {
  UIManager::Instance().ShowLoadingTips(LanguageManager::HasInstance()
                                            ? LanguageManager::Instance().GetValue(languageKey)
                                            : "#" + std::to_string(languageKey));
}

void UIHelper::HideLoadingTips() { UIManager::Instance().HideLoadingTips(); }

}  // namespace Korvane
