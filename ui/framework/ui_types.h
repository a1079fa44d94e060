#pragma once
// The vocabulary of the UI framework: screen types, the seven canvas layers and their table,
// the enumerations that travel through the shortcuts, and the framework's errors.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Korvane {

// The screen types (named WinFaill with two l). Gaps are values the game never used.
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
// The type of a name as PanelTypeName writes it; false for any other text.
bool ParsePanelType(std::string_view name, PanelType& type);

// The layers, back to front (named Height, not High).
enum class CanvasType : int32_t {
  Cache = 0,
  Low = 1,
  Mid = 2,
  Height = 3,
  Top = 4,
  Notice = 5,
  NetWorkError = 6,
};

const char* CanvasTypeName(CanvasType type);

// Data of TutorialNotice: what the guide's tips wait for.
enum class TutorialNoticeType : int32_t { OnGameStart = 0, OnResumeByRevival = 1 };

// Who opened the get-coins screen.
enum class GetCoinSource : int32_t { Home = 0, SongList = 1, BuyMoto = 2, GetCoinBtn = 3, BuySkin = 4, BuyPet = 5 };

// Where a rewarded video is watched (the analytics placement).
enum class RewardedVideoScene : int32_t {
  Home = 0,
  MusicList = 1,
  Win = 2,
  Lose = 3,
  Revive = 4,
  GetCoins = 5,
  UnlockMotor = 6,
  UnlockMotorInGame = 7,
  TryMotor = 8,
  RecommendMotor = 9,
  NewMotorDelivery = 10,
  three_choose_one = 11,
  ad_pet = 12,
};

// Misuse of the framework: before initialisation, an unregistered screen, a missing canvas or
// pool, a shortcut to a screen that does not offer what it is asked for.
class UIError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A view could not bind its template: the text names the view and the element's path.
class BindError : public UIError {
 public:
  using UIError::UIError;
};

// One canvas layer: where it stands before the UI camera and how its scaler works.
struct CanvasInfo {
  int PlaneDistance = 0;
  std::string SortingLayer;
  std::string CanvasName;  // the canvas template in the basic set
  Korvane::CanvasType CanvasType = Korvane::CanvasType::Cache;
  int Width = 1280;
  int Height = 720;
  float MatchWidthOrHeight = 0.f;
  bool OnlyShowOne = true;  // at most one screen of the canvas open through the manager

  CanvasInfo(int planeDistance, std::string sortingLayer, Korvane::CanvasType canvasType,
             std::string canvasName, bool onlyShowOne = true);
  void SetOtherParam(int width, int height, float matchWidthOrHeight);
};

struct UIConfig {
  static constexpr int CANVAS_WIDTH = 1080;
  static constexpr int CANVAS_HEIGHT = 1920;
  static constexpr float MATCH_WIDTH_OR_HEIGHT = 0.f;
  static constexpr const char* UI_CAMERA_NAME = "UICamera";
  static constexpr const char* EVENT_SYSTEM_NAME = "EventSystem";
  static constexpr const char* LOADING_UI_TIPS_NAME = "UILoadingTips";
  // The seven layers in stacking order, Cache (the parking canvas) at the back.
  static const std::vector<CanvasInfo>& CanvasInfos();
  // Sorting layers the engine's UI must know, back to front ("Default" first).
  static const std::vector<std::string>& SortingLayers();
};

}  // namespace Korvane
