/*
 * Turns screen and canvas types into names, reads screen names back, and holds the fixed table of
 * canvas layers. One name table serves both directions for screen types, so a name written by one
 * lookup is understood by the other. The layer table and the sorting layer list are built on first
 * call and shared by const reference.
 */
#include "ui/framework/ui_types.h"

#include <utility>

namespace Korvane {

namespace {
struct PanelName {
  PanelType type;
  const char* name;
};
// Stringising the enumerator keeps name and value in step: Main becomes {PanelType::Main, "Main"}.
// A new enumerator needs its own row, or it prints as "?" and cannot be parsed.
#define TONERUN_PANEL(name) {PanelType::name, #name}
constexpr PanelName kPanelNames[] = {
    TONERUN_PANEL(Demo), TONERUN_PANEL(Demo2), TONERUN_PANEL(Demo3), TONERUN_PANEL(Main),
    TONERUN_PANEL(Game), TONERUN_PANEL(GetCoin), TONERUN_PANEL(GetMoto), TONERUN_PANEL(Message),
    TONERUN_PANEL(SwitchSplash), TONERUN_PANEL(Revival), TONERUN_PANEL(WinFaill),
    TONERUN_PANEL(PausePanel), TONERUN_PANEL(SettingPanel), TONERUN_PANEL(Loading),
    TONERUN_PANEL(NetError), TONERUN_PANEL(LoadingTips), TONERUN_PANEL(NoAd), TONERUN_PANEL(NPCTips),
    TONERUN_PANEL(UIEffect), TONERUN_PANEL(Download), TONERUN_PANEL(TryMotor),
    TONERUN_PANEL(NewMotorDelivery), TONERUN_PANEL(Test), TONERUN_PANEL(BossNotification),
    TONERUN_PANEL(ThreeOneReward), TONERUN_PANEL(GetPet), TONERUN_PANEL(GetSkin),
    TONERUN_PANEL(RateUs), TONERUN_PANEL(NetworkErrorPanel), TONERUN_PANEL(LoadErrorPanel),
};
#undef TONERUN_PANEL
}  // namespace

const char* PanelTypeName(PanelType type) {
  for (const PanelName& entry : kPanelNames)
    if (entry.type == type) return entry.name;
  // Reached by a value with no row, such as 22.
  return "?";
}

// The match is exact, case included; on false, type keeps the caller's value.
bool ParsePanelType(std::string_view name, PanelType& type) {
  for (const PanelName& entry : kPanelNames)
    if (name == entry.name) {
      type = entry.type;
      return true;
    }
  return false;
}

const char* CanvasTypeName(CanvasType type) {
  switch (type) {
    case CanvasType::Cache: return "Cache";
    case CanvasType::Low: return "Low";
    case CanvasType::Mid: return "Mid";
    case CanvasType::Height: return "Height";
    case CanvasType::Top: return "Top";
    case CanvasType::Notice: return "Notice";
    case CanvasType::NetWorkError: return "NetWorkError";
  }
  // Reached only by a number cast to CanvasType that matches no enumerator.
  return "?";
}

// Width, Height and MatchWidthOrHeight keep their defaults of 1280, 720 and 0 until SetOtherParam.
CanvasInfo::CanvasInfo(int planeDistance, std::string sortingLayer, Korvane::CanvasType canvasType,
                       std::string canvasName, bool onlyShowOne)
    : PlaneDistance(planeDistance),
      SortingLayer(std::move(sortingLayer)),
      CanvasName(std::move(canvasName)),
      CanvasType(canvasType),
      OnlyShowOne(onlyShowOne) {}

void CanvasInfo::SetOtherParam(int width, int height, float matchWidthOrHeight) {
  Width = width;
  Height = height;
  MatchWidthOrHeight = matchWidthOrHeight;
}

// The table is const, so SetOtherParam needs a copy of a row. Plane distances fall from 600 to 90
// as the layers come forward; the last two rows turn OnlyShowOne off.
const std::vector<CanvasInfo>& UIConfig::CanvasInfos() {
  // Each layer draws on a sorting layer of its own name, from a template of the basic set
  // named after it.
  static const std::vector<CanvasInfo> infos = {
      {600, "Cache", CanvasType::Cache, "CacheCanvas", true},
      {500, "Low", CanvasType::Low, "LowCanvas", true},
      {400, "Mid", CanvasType::Mid, "MidCanvas", true},
      {300, "Height", CanvasType::Height, "HeightCanvas", true},
      {200, "Top", CanvasType::Top, "TopCanvas", true},
      {100, "Notice", CanvasType::Notice, "NoticeCanvas", false},
      {90, "NetWorkError", CanvasType::NetWorkError, "NetWorkErrorCanvas", false},
  };
  return infos;
}

// Each SortingLayer name in CanvasInfos has to appear here, in the same order; "Default" has no
// canvas row.
const std::vector<std::string>& UIConfig::SortingLayers() {
  static const std::vector<std::string> layers = {"Default", "Cache", "Low",    "Mid",
                                                  "Height",  "Top",   "Notice", "NetWorkError"};
  return layers;
}

}  // namespace Korvane
