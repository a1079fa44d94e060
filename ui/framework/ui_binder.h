#pragma once
// The registry: which screens and which pooled item views exist. For every screen type the
// controller class, the view class, the template name, the canvas and two flags; for every item
// class its template name and how many instances to make in advance. Bind() makes the
// registrations once, as the second step of UIManager::Initialize, from the table the
// composition hands in (UIServices::BindTable); the tables keep registration order, which is
// the order the manager builds screens and pools in.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/type_name.h"
#include "ui/framework/ui_types.h"

namespace engine {
class SceneObject;
}

namespace Korvane {

class UIPanel;
class UIComponent;
class UIPanelObject;

struct PanelInfo {
  Korvane::PanelType PanelType = Korvane::PanelType::Demo;
  std::string Path;  // the view template in the panel set
  std::function<UIPanel*()> CreateHandle;
  CanvasType BindCanvas = CanvasType::Low;
  bool PreLoad = true;
  bool NeverDestroy = true;

  template <typename TPanel, typename TView>
  static PanelInfo CreatePanelInfo(Korvane::PanelType panelType, std::string path, CanvasType bindCanvas,
                                   bool preLoad, bool neverDestroy);
};

// Binds a fresh copy of an item template as its item class.
using BuildComponentDelegate = std::function<UIComponent*(engine::SceneObject* copy)>;

struct ComponentInfo {
  std::string PoolName;       // the item class's short name
  std::string ComponentType;  // its qualified name: the key of the registration and the pool
  std::string Path;           // the item template in the component set
  bool PreLoad = true;
  int PreLoadCount = 0;
  BuildComponentDelegate BuildHandle;
};

class UIBinder {
 public:
  // Runs the composition's table; a second run fails at its first row.
  static void Bind();

  template <typename TPanel, typename TView>
  static void BindPanel(PanelType type, std::string path, CanvasType canvas, bool preLoad, bool neverDestroy) {
    AddPanel(PanelInfo::CreatePanelInfo<TPanel, TView>(type, std::move(path), canvas, preLoad, neverDestroy));
  }
  // With the plain view base as view class.
  template <typename TPanel>
  static void BindPanel(PanelType type, std::string path, CanvasType canvas, bool preLoad, bool neverDestroy) {
    BindPanel<TPanel, UIPanelObject>(type, std::move(path), canvas, preLoad, neverDestroy);
  }
  template <typename T>
  static void BindComponent(std::string path, bool preLoad, int preLoadCount) {
    AddComponent(ComponentInfo{engine::SimpleTypeName<T>(), engine::TypeName<T>(), std::move(path), preLoad,
                               preLoadCount, BuildHandleOf<T>()});
  }

  // UIError naming the type when it has no registration.
  static const PanelInfo& GetPanelInfo(PanelType type);
  static bool HasPanelInfo(PanelType type);
  static std::vector<const PanelInfo*> GetPreLoadPanelInfos();
  static const std::vector<PanelInfo>& PanelsInfos();
  static const std::vector<ComponentInfo>& ComponentInfos();
  static const ComponentInfo* FindComponentInfo(const std::string& componentType);

  // Binds the copy as T (an existing T is returned unchanged).
  template <typename T>
  static UIComponent* CreateBuildHandle(engine::SceneObject* copy);

  // Forgets every registration (tests, and a process that builds its UI anew).
  static void Reset();

 private:
  static void AddPanel(PanelInfo info);
  static void AddComponent(ComponentInfo info);
  // One shared build function per item class.
  template <typename T>
  static const BuildComponentDelegate& BuildHandleOf() {
    static const BuildComponentDelegate handle = [](engine::SceneObject* copy) { return CreateBuildHandle<T>(copy); };
    return handle;
  }
};

}  // namespace Korvane

#include "framework/singleton/component_builder.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

template <typename TPanel, typename TView>
PanelInfo PanelInfo::CreatePanelInfo(Korvane::PanelType panelType, std::string path, CanvasType bindCanvas,
                                     bool preLoad, bool neverDestroy) {
  PanelInfo info;
  info.PanelType = panelType;
  info.Path = path;
  info.BindCanvas = bindCanvas;
  info.PreLoad = preLoad;
  info.NeverDestroy = neverDestroy;
  info.CreateHandle = [panelType, path, bindCanvas, neverDestroy]() -> UIPanel* {
    return UIManager::Instance().CreatePanel<TPanel, TView>(panelType, path, bindCanvas, neverDestroy);
  };
  return info;
}

template <typename T>
UIComponent* UIBinder::CreateBuildHandle(engine::SceneObject* copy) {
  return Halden::ComponentBuilder::BuildBind<T>(copy);
}

}  // namespace Korvane
