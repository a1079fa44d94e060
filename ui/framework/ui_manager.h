#pragma once
// The least of the UI framework that the level flow and the reward popups use: the screen
// types, a manager that opens a registered screen with its open data, the shortcuts of
// UIHelper, and the open-data records of the popups. Screens register an open handler; the
// headless build registers handlers that act as a player would (see ui/screens/
// headless_screens.h). Every popup calls its close callback exactly once.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/save/save_records.h"

namespace Korvane {

// The screen types (named WinFaill with two l).
enum class PanelType : int32_t {
  Demo = 0,
  Demo2 = 1,
  Demo3 = 2,
  Main = 3,
  Game = 4,
  GetCoin = 5,
  GetMoto = 6,
  Message = 7,
  SwitchSplash = 8,
  Revival = 9,
  WinFaill = 10,
  PausePanel = 11,
  SettingPanel = 12,
  Loading = 13,
  NetError = 14,
  LoadingTips = 15,
  NoAd = 16,
  NPCTips = 17,
  UIEffect = 18,
  Download = 19,
  TryMotor = 20,
  NewMotorDelivery = 21,
  Test = 23,
  BossNotification = 24,
  ThreeOneReward = 25,
  GetPet = 26,
  GetSkin = 27,
  RateUs = 28,
  NetworkErrorPanel = 29,
  LoadErrorPanel = 30,
};

const char* PanelTypeName(PanelType type);

// Opening a screen the manager cannot open.
class UIError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Open data of the popups ----
struct GetMotoOpenData {
  int32_t MotoId = 0;
  MotorUnlockReason Reason = MotorUnlockReason::unknown;
  std::function<void()> OnClose;
  int32_t LevelRewardId = -1;
};
// The guide's tip: a language key, shown for Seconds (-1: until something closes it).
struct NpcTipOpenData {
  int32_t LanguageKey = 0;
  float Seconds = -1.f;
};
struct GetPetOpenData {
  int32_t PetId = 0;
  std::function<void()> OnClose;
};
struct GetSkinOpenData {
  int32_t SkinId = 0;
  std::function<void()> OnClose;
};
struct ThreeOneRewardOpenData {
  std::vector<ThreeOneRewardModel> Rewards;
  std::function<void()> OnCloseHandler;
};
struct BossNotificationOpenData {
  std::function<void()> OnNext;
};
struct RateUsOpenData {
  std::function<void()> OnClose;
};

class UIManager {
 public:
  using OpenHandler = std::function<void(const std::any& data)>;

  static UIManager& Instance();

  // Ready to open screens (the UI has been built).
  void Initialize() { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }
  // The screen's open handler; a later registration replaces it.
  void RegisterPanel(PanelType type, OpenHandler open);
  bool IsRegistered(PanelType type) const { return panels_.count(type) > 0; }
  // Opens the screen when the interface has it (initialised, registered); false, and a log
  // line, otherwise. For screens a run may lack, such as a headless one's.
  bool OpenPanelIfShown(PanelType type, const std::any& data = {});
  // UIError when the manager is not initialised or the screen is not registered.
  void OpenPanel(PanelType type, const std::any& data = {});

  // The loading tips overlay (shown over scene changes).
  void ShowLoadingTips(std::string text);
  void HideLoadingTips();
  bool IsLoadingTipsShown() const { return loadingTips_.has_value(); }
  const std::optional<std::string>& LoadingTipsText() const { return loadingTips_; }

  // Forgets every registration and state (tests).
  static void Reset();

 private:
  bool initialized_ = false;
  std::map<PanelType, OpenHandler> panels_;
  std::optional<std::string> loadingTips_;
};

// One-line entry points to the screens.
class UIHelper {
 public:
  static void OpenGetMotoPanel(int32_t motoId, MotorUnlockReason reason,
                               std::function<void()> onClose, int32_t levelRewardId);
  static void OpenGetPetPanel(int32_t petId, std::function<void()> onClose);
  static void OpenGetSkinPanel(int32_t skinId, std::function<void()> onClose);
  // The localised text of the key (the key itself when no language is loaded).
  static void ShowLoadingTipsById(int32_t languageKey);
  static void HideLoadingTips();
  // Opens the guide's tip screen when the interface has one; else only logs it.
  static void ShowNpcTipsById(int32_t languageKey, float seconds);
};

}  // namespace Korvane
