#pragma once
// A UI of stub screens for tests that reach the screens (the level flow, the reward popups,
// the records of a level, the UI framework's own tests). StubUI::Build makes the basic set and
// one bare template per screen in code, binds the game's 21 rows (types, templates and
// canvases in the game's order) with stub controllers and 14 stub item classes with the game's
// counts, and initialises the manager on the current engine. Each stub screen records its
// opens and runs the handler a test set for its type; a screen with a handler closes itself
// first, as the game's popups do before their callbacks, so a screen opened again runs again.
// The loading tips, the guide's tips and the toast stay open and keep their text.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/ui_binder.h"
#include "ui/framework/ui_component.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"

namespace ui_stub {

using Korvane::CanvasType;
using Korvane::PanelType;

struct Row {
  PanelType type;
  const char* path;
  CanvasType canvas;
};

// The game's screen rows, in registry order.
inline const std::vector<Row>& GameRows() {
  static const std::vector<Row> rows = {
      {PanelType::Main, "MainPanel", CanvasType::Low},
      {PanelType::Game, "GamePanel", CanvasType::Low},
      {PanelType::SettingPanel, "SettingPanel", CanvasType::Mid},
      {PanelType::NewMotorDelivery, "NewMotorDeliveryPanel", CanvasType::Mid},
      {PanelType::Revival, "RevivalPanel_v2", CanvasType::Mid},
      {PanelType::WinFaill, "WinFailPanel", CanvasType::Mid},
      {PanelType::PausePanel, "PausePanel", CanvasType::Mid},
      {PanelType::GetMoto, "GetMotoPanel", CanvasType::Height},
      {PanelType::GetPet, "GetPetPanel", CanvasType::Height},
      {PanelType::GetSkin, "GetSkinPanel", CanvasType::Height},
      {PanelType::BossNotification, "BossNotificationPanel", CanvasType::Height},
      {PanelType::ThreeOneReward, "ThreeChooseOnePanel", CanvasType::Height},
      {PanelType::GetCoin, "GetCoinPanel", CanvasType::Height},
      {PanelType::RateUs, "RateUsPanel", CanvasType::Height},
      {PanelType::NoAd, "NoAdPanel", CanvasType::Top},
      {PanelType::NPCTips, "NpcTipsPanel", CanvasType::Top},
      {PanelType::NetworkErrorPanel, "NetWorkErrorPanel", CanvasType::NetWorkError},
      {PanelType::Message, "MessagePanel", CanvasType::Notice},
      {PanelType::UIEffect, "UIEffectPanel", CanvasType::Notice},
      {PanelType::LoadingTips, "LoadingTipsPanel", CanvasType::Notice},
      {PanelType::LoadErrorPanel, "LoadErrorPanel", CanvasType::Notice},
  };
  return rows;
}

// Distinct pooled item classes standing in for the game's 14.
template <int N>
class StubItem : public Korvane::UIComponent {
 public:
  int binds = 0;
  void Bind() override { ++binds; }
};

struct Shared {
  using Handler = std::function<void(const std::any& data)>;
  std::map<PanelType, Handler> handlers;
  std::vector<std::string> log;  // "open X", "close X", "late X", "init X", "texts X"
  std::string loadingTips, npcTips, message;
  std::vector<Korvane::TutorialNoticeType> npcInterrupt;
};
inline Shared& S() {
  static Shared shared;
  return shared;
}

class StubPanel : public Korvane::UIPanel,
                  public Korvane::ILoadingTipsScreen,
                  public Korvane::INpcTipsScreen,
                  public Korvane::IMessageScreen {
 public:
  void Init() override { S().log.push_back(std::string("init ") + Korvane::PanelTypeName(PanelType())); }
  void LateInit() override { S().log.push_back(std::string("late ") + Korvane::PanelTypeName(PanelType())); }
  void ShowTips(const std::string& text) override {
    S().loadingTips = text;
    Open();
  }
  void ShowTips(const std::string& text, float, const std::vector<Korvane::TutorialNoticeType>& interrupt) override {
    S().npcTips = text;
    S().npcInterrupt = interrupt;
    Open();
  }
  void ShowMessage(const std::string& text) override {
    S().message = text;
    Open();
  }
  const std::any& OpenData() const { return _dataOpen; }
  const std::any& CloseData() const { return _dataClose; }

 protected:
  void LoadStaticTxt() override { S().log.push_back(std::string("texts ") + Korvane::PanelTypeName(PanelType())); }
  void AfterShow() override {
    S().log.push_back(std::string("open ") + Korvane::PanelTypeName(PanelType()));
    auto it = S().handlers.find(PanelType());
    if (it == S().handlers.end()) return;
    Shared::Handler handler = it->second;
    const std::any data = _dataOpen;
    Close({});
    handler(data);
  }
  void AfterHide() override { S().log.push_back(std::string("close ") + Korvane::PanelTypeName(PanelType())); }
};

// A bare template: a full-screen rectangle with a canvas group.
inline engine::SceneObject* BareScreen(engine::Engine& eng, const std::string& name) {
  engine::SceneObject* t = eng.CreateTemplate(name);
  auto* rect = t->Add<engine::RectTransform>();
  rect->SetAnchors(engine::Vec2(0.f), engine::Vec2(1.f));
  rect->SetSizeDelta(engine::Vec2(0.f));
  t->Add<engine::CanvasGroup>();
  return t;
}

// The basic set, a template per screen row and per item, made in code.
inline std::shared_ptr<Korvane::UIDatabase> MakeDatabase(engine::Engine& eng) {
  auto db = std::make_shared<Korvane::UIDatabase>();
  engine::SceneObject* camera = eng.CreateTemplate("UICamera");
  camera->Add<engine::Camera>();
  db->Basic.Add("UICamera", camera);
  db->Basic.Add("EventSystem", eng.CreateTemplate("EventSystem"));
  engine::SceneObject* spinner = BareScreen(eng, "UILoadingTips");
  eng.CreateObject("LoadingImg", &spinner->GetTransform())->Add<engine::RectTransform>();
  db->Basic.Add("UILoadingTips", spinner);
  for (const Korvane::CanvasInfo& info : Korvane::UIConfig::CanvasInfos()) {
    engine::SceneObject* canvas = eng.CreateTemplate(info.CanvasName);
    canvas->Add<engine::Canvas>();
    db->Basic.Add(info.CanvasName, canvas);
  }
  for (const Row& row : GameRows()) db->Panels.Add(row.path, BareScreen(eng, row.path));
  for (int i = 0; i < 14; ++i) {
    const std::string name = "Item" + std::to_string(i);
    engine::SceneObject* item = eng.CreateTemplate(name);
    item->Add<engine::RectTransform>();
    db->Components.Add(name, item);
  }
  return db;
}

// The game's item counts, in registry order.
inline const std::vector<int>& ItemCounts() {
  static const std::vector<int> counts = {20, 4, 50, 20, 3, 10, 10, 5, 20, 3, 3, 5, 5, 5};
  return counts;
}

template <int... N>
void BindItems(std::integer_sequence<int, N...>) {
  (Korvane::UIBinder::BindComponent<StubItem<N>>("Item" + std::to_string(N), true, ItemCounts()[N]), ...);
}

inline void BindRows() {
  for (const Row& row : GameRows())
    Korvane::UIBinder::BindPanel<StubPanel, Korvane::UIPanelObject>(row.type, row.path, row.canvas, true, true);
  BindItems(std::make_integer_sequence<int, 14>{});
}

class StubUI {
 public:
  // A fresh UI on the current engine (any earlier one forgotten).
  static void Build(std::shared_ptr<Korvane::UIDatabase> database = nullptr) {
    Korvane::UIManager::Reset();
    S() = Shared{};
    Korvane::UIServices::Current().BindTable = BindRows;
    Korvane::UIManager::Instance().Initialize(database ? database : MakeDatabase(engine::Engine::Current()));
  }
  static void Handle(PanelType type, Shared::Handler handler) { S().handlers[type] = std::move(handler); }
  static StubPanel* Panel(PanelType type) {
    return dynamic_cast<StubPanel*>(Korvane::UIManager::Instance().Panel(type));
  }
  static bool IsOpen(PanelType type) {
    Korvane::UIPanel* panel = Korvane::UIManager::Instance().Panel(type);
    return panel && panel->IsVisible();
  }
  static void Reset() {
    Korvane::UIManager::Reset();
    Korvane::UIServices::Current() = {};
    S() = Shared{};
  }
};

}  // namespace ui_stub
