#pragma once
// The UI manager: owns every screen of the game. Once, at start-up, it is given the UI asset
// database and builds the whole UI from it; screens are then opened and closed by PanelType,
// created once and never destroyed (a hidden screen is transparent and lets touches through).
//
// Initialize, in this order (later steps lean on earlier ones):
//   the database is kept; the registry binds every screen and item (UIBinder::Bind); the
//   manager's object, the UI camera, the event system and the loading spinner are made from the
//   basic set and kept across scenes; the seven canvases in table order, Cache (the parking
//   canvas every view is first made under) at the back; one pool per item registration, filled
//   to its count; one controller with its view per screen registration, in registry order,
//   each hidden from its attachment; then the manager counts as initialised and the LateInit
//   calls queued meanwhile run in order.
// On an only-one canvas (all but Notice and NetWorkError) opening a screen through the manager
// first closes the other open screens of that canvas, with no close data.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/type_name.h"
#include "engine/routine/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/pools/mono_pool.h"
#include "framework/pools/pool_group.h"
#include "ui/framework/ui_database.h"
#include "ui/framework/ui_panel.h"
#include "ui/framework/ui_texts.h"
#include "ui/framework/ui_types.h"

namespace engine {
class Camera;
}

namespace Korvane {

// The UI camera's component; scene set-ups stack its camera onto theirs.
class UICamera : public engine::Component {
 public:
  // The layer of the interface's objects, the only one the UI camera draws.
  static constexpr int kInterfaceLayer = 5;
  engine::Camera* Camera() const { return camera_.Get(); }
  // A copy of the template, bound to the camera the template carries (UIError without one).
  static UICamera* CreateInstance(const engine::SceneObject& templ);

 private:
  engine::Ref<engine::Camera> camera_;
};

// One layer: the canvas it drives, bound to the UI camera.
class UICanvas : public engine::Component {
 public:
  engine::Canvas* Canvas() const { return canvas_.Get(); }
  Korvane::CanvasType GetCanvasType() const { return type_; }
  bool OnlyShowOne() const { return onlyShowOne_; }
  static UICanvas* CreateInstance(const engine::SceneObject& templ, const CanvasInfo& info, engine::Camera* camera);

 private:
  engine::Ref<engine::Canvas> canvas_;
  Korvane::CanvasType type_ = Korvane::CanvasType::Cache;
  bool onlyShowOne_ = true;
};

// The global loading spinner: shown while any load it was told of runs, blocking touches; its
// image turns at 60°/s of game time (it stands still while the game is paused).
class UILoadingTips : public engine::Component {
 public:
  static constexpr float ROTA_SPEED = 60.f;
  static constexpr float RESET_ANGLE = 3600000.f;

  static UILoadingTips* CreateInstance(const engine::SceneObject& templ);
  void LoadingStart();
  void LoadingDone();
  int LoadingCounter() const { return counter_; }
  bool IsLoading() const { return isLoading_; }
  engine::RectTransform* LoadingImg() const { return image_.Get(); }

 protected:
  void OnUpdate() override;

 private:
  void Refresh();
  engine::Ref<engine::CanvasGroup> group_;
  engine::Ref<engine::RectTransform> image_;
  int counter_ = 0;
  bool isLoading_ = false;
};

class UIManager final : public engine::Component {
 public:
  using CloseAllHandler = engine::Event<const std::vector<CanvasType>*, const std::vector<PanelType>*>;

  UIManager() = default;
  UIManager(const UIManager&) = delete;

  // The manager, made on first use on the current engine (an object named "UIManager").
  static UIManager& Instance();
  static bool HasInstance();
  // A database is in use.
  static bool IsLoaded();
  // Destroys the manager and what it made now and forgets the registry (tests).
  static void Reset();
  // Raised after CloseAllPanelExcept with what it left open (null: none given).
  static CloseAllHandler& OnCloseAllEvent();

  void Initialize(std::shared_ptr<const UIDatabase> database);
  // Adds the pools and screens only the level's database holds.
  void InitializeLevelLoad(std::shared_ptr<const UIDatabase> database);
  void InvokeInitCompleteHandle();
  bool IsInitialized() const { return isInitialize_; }
  const UIDatabase* Database() const { return database_.get(); }

  // UIError naming the canvas type when absent.
  UICanvas* GetCanvas(CanvasType type) const;
  void CreateCanvas(CanvasInfo info, const engine::SceneObject& templ);
  const std::vector<std::pair<CanvasType, engine::Ref<UICanvas>>>& Canvases() const { return canvases_; }
  UICamera* GetUICamera() const { return camera_.Get(); }
  UILoadingTips* LoadingTips() const { return spinner_.Get(); }
  engine::SceneObject* EventSystem() const { return eventSystem_.Get(); }

  // A controller with its view from the panel set; null (no view made) when the set lacks the
  // template. The controller is registered under its type when none is.
  template <typename TPanel, typename TView>
  UIPanel* CreatePanel(PanelType type, const std::string& path, CanvasType canvas, bool neverDestroy) {
    return CreatePanelWith(
        type, path, canvas, neverDestroy, [] { return std::unique_ptr<UIPanel>(new TPanel()); },
        [](UIPanel& panel, engine::SceneObject* copy) { panel.template Attach<TView>(copy); });
  }

  // The registered screens, in registration order.
  const std::vector<std::pair<PanelType, std::unique_ptr<UIPanel>>>& Panels() const { return panels_; }
  UIPanel* Panel(PanelType type) const;

  // UIError before initialisation or for an unregistered type; nothing for a visible screen.
  void OpenPanel(PanelType type, const std::any& data = {});
  // Creates the screen first when it has none; failures come through the task.
  engine::Task<void> OpenPanelAsync(PanelType type, const std::any& data = {});
  // Nothing before initialisation, for an unregistered or a hidden screen.
  void ClosePanel(PanelType type, const std::any& data = {});
  void ClosePanel(CanvasType canvas, const std::vector<PanelType>& ignore);
  void CloseAllPanelExcept(const std::vector<CanvasType>* ignoreCanvas, const std::vector<PanelType>* ignorePanels);
  void CloseAll();
  void CloseAllPanelExceptPanel(const std::vector<PanelType>& panels);
  void CloseAllPanelExceptCanvas(const std::vector<CanvasType>& canvases);
  void CloseAllExceptNotice();

  void Dispose(UIPanel* panel);
  void Dispose(PanelType type);
  void DisposeAllPanel();

  // Item pools, keyed by the item class's qualified name.
  template <typename T>
  T* CreateInstance() {
    const ItemNames& names = NamesOf<T>();
    return dynamic_cast<T*>(TakeFrom(names.type, names.simple));
  }
  // Makes the item class's names now (a screen's build), so that even its first item taken
  // during a level allocates nothing.
  template <typename T>
  static void PrepareItemNames() {
    (void)NamesOf<T>();
  }
  template <typename T>
  std::vector<T*> CreateInstances(int num) {
    const std::string type = engine::TypeName<T>();
    PoolFor(type, engine::SimpleTypeName<T>());  // the checks before the first
    std::vector<T*> out;
    out.reserve(static_cast<size_t>(std::max(num, 0)));
    for (int i = 0; i < num; ++i) out.push_back(dynamic_cast<T*>(TakeFrom(type, engine::SimpleTypeName<T>())));
    return out;
  }
  void PreLoadComponent(const std::string& typeName, int num);
  template <typename T>
  void ReleaseComponentPoolFreeObject() {
    PoolFor(engine::TypeName<T>(), engine::SimpleTypeName<T>())->ReleaseFreeObjects();
  }
  void ReleaseAllComponentPoolFreeObject();
  // The pool of an item class (null when none).
  Halden::MonoPool* ComponentPool(const std::string& componentType) const;

  // Runs after initialisation (at once when it is done).
  void AddLateInit(std::function<void()> call);

 protected:
  void OnDestroyed() override;

 private:
  struct ItemNames {
    std::string type, simple;
  };
  // Made once per type.
  template <typename T>
  static const ItemNames& NamesOf() {
    static const ItemNames names{engine::TypeName<T>(), engine::SimpleTypeName<T>()};
    return names;
  }

  UIPanel* CreatePanelWith(PanelType type, const std::string& path, CanvasType canvas, bool neverDestroy,
                           const std::function<std::unique_ptr<UIPanel>()>& make,
                           const std::function<void(UIPanel&, engine::SceneObject*)>& attach);
  void InitializeComponentsPart();
  void InitializePanelsPart();
  void RunLateInits();
  void RequireInitialized(const std::string& what) const;
  Halden::MonoPool* PoolFor(const std::string& type, const std::string& shortName) const;
  Halden::IPoolObject* TakeFrom(const std::string& type, const std::string& shortName);

  std::shared_ptr<const UIDatabase> database_;
  std::vector<std::pair<CanvasType, engine::Ref<UICanvas>>> canvases_;
  std::vector<std::pair<PanelType, std::unique_ptr<UIPanel>>> panels_;
  std::vector<std::unique_ptr<UIPanel>> unregistered_;  // made by a direct CreatePanel of a taken type
  std::vector<std::function<void()>> lateInitEvent_;
  Halden::PoolGroup<std::string> componentPools_;
  engine::Ref<UICamera> camera_;
  engine::Ref<engine::SceneObject> eventSystem_;
  engine::Ref<UILoadingTips> spinner_;
  std::vector<engine::Ref<engine::SceneObject>> made_;  // the roots made, destroyed by Reset
  bool isInitialize_ = false;
};

}  // namespace Korvane
