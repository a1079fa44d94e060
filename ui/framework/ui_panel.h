#pragma once
// Screens: a controller (a plain object holding the logic) over a view (a component on the
// screen's object holding references to its elements).
//
// Life of a controller (who calls in brackets):
//   constructed     subscribed to language changes, hidden, no view
//   Attach          the view is bound and hidden at once: alpha 0, touches pass (the manager)
//   Init            once (the manager; a sub-screen's host)
//   LateInit        once, when the manager has finished initialising (a sub-screen: its host)
//   Open / Close    any number of times; each runs BeforeShow, DoShowLogic, AfterShow or
//                   BeforeHide, DoHideLogic, AfterHide (the manager, or the screen itself)
//   Dispose         unsubscribes, BeforeDispose, ReleaseView (never for this game's screens)
// Hiding never deactivates: a hidden view stays in place, transparent and letting touches
// through. The fixed texts of a view load at its first showing and after a language change.

#include <any>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "framework/singleton/component_builder.h"
#include "framework/singleton/interfaces.h"
#include "ui/framework/ui_types.h"

namespace engine {
class Button;
}

namespace Korvane {

class UICanvas;

// One field of a generated view, for walks, dumps and the layout check.
struct ViewField {
  const char* name;    // m_BtnRetry
  const char* kind;    // the component's kind, as the view schemas name it
  const char* path;    // below the view's root; "" for the root itself
  const char* nested;  // the nested view's class, or null
};

// A scene component that binds itself when the framework attaches it.
class UIObject : public engine::Component, public Halden::IBuildBind<> {
 public:
  void OnBuildBindSuccess() override { Bind(); }
  virtual void Bind() {}
};

// The base of every screen view: the canvas group of the view's root.
class UIPanelObject : public UIObject {
 public:
  void OnBuildBindSuccess() override;
  // Shown: alpha 1, the view takes touches. Hidden: alpha 0, touches pass.
  void Alpha1EnableTouchable();
  void Alpha0DisableTouchable();
  engine::CanvasGroup* Group() const { return group_.Get(); }
  // The view's class name and its fields (none for the plain base).
  virtual const char* ViewName() const { return "UIPanelObject"; }
  virtual std::span<const ViewField> Fields() const { return {}; }

 private:
  engine::Ref<engine::CanvasGroup> group_;
};

// Routes the clicks of a view that is not a screen (items, the search bar).
class IOnBtnClick {
 public:
  virtual ~IOnBtnClick() = default;
  virtual void OnBtnClick(engine::Button* btn) = 0;
};

class BasePanel {
 public:
  BasePanel();
  virtual ~BasePanel();
  BasePanel(const BasePanel&) = delete;
  BasePanel& operator=(const BasePanel&) = delete;

  UIPanelObject* View() const { return view_.Get(); }
  bool IsVisible() const { return isVisible_; }
  void SetIsVisible(bool visible) { isVisible_ = visible; }
  engine::Transform* ViewTransform() const;
  engine::SceneObject* ViewObject() const;

  // Nothing when visible (the data is dropped); otherwise keeps the data and shows.
  void Open(const std::any& data = {});
  // Nothing when hidden (the data is dropped); otherwise keeps the data and hides.
  void Close(const std::any& data = {});

  void Attach(UIPanelObject* view);
  // The object's TView (attached and bound when the object has none), then attached.
  template <typename TView>
  TView* Attach(engine::SceneObject* object) {
    TView* view = Halden::ComponentBuilder::BuildBind<TView>(object);
    Attach(view);
    return view;
  }
  void Dispose();

  virtual void Init() {}
  virtual void LateInit() {}
  virtual void OnBtnClick(engine::Button* /*btn*/) {}

 protected:
  virtual void AfterAttached();
  virtual void BeforeShow();
  virtual void DoShowLogic();
  virtual void OnLanguageChanged();
  virtual void AfterShow() {}
  virtual void LoadStaticTxt() {}
  virtual void BeforeHide() {}
  virtual void ReleaseView() = 0;
  virtual void AfterHide() {}
  virtual void DoHideLogic();
  virtual void BeforeDispose() {}

  void ForgetView() { view_.Reset(); }

  std::any _dataOpen;
  std::any _dataClose;
  bool _isSetStaticTxtInfo = false;

 private:
  engine::Ref<UIPanelObject> view_;
  bool isVisible_ = false;
  engine::Subscription language_;
};

// A registered top-level screen.
class UIPanel : public BasePanel {
 public:
  Korvane::PanelType PanelType() const { return panelType_; }
  Korvane::CanvasType CanvasType() const { return canvasType_; }
  bool NeverDestroy() const { return neverDestroy_; }
  void SetInfo(Korvane::PanelType type, bool neverDestroy);
  // Moves the view under the canvas at its origin, unrotated, at scale one.
  void BindToCanvas(UICanvas& canvas);

 protected:
  // Destroys the view's object.
  void ReleaseView() override;

 private:
  Korvane::PanelType panelType_ = Korvane::PanelType::Demo;
  Korvane::CanvasType canvasType_ = Korvane::CanvasType::Cache;
  bool neverDestroy_ = false;
};

// A screen embedded in another screen's view; its host creates, opens and closes it.
class UISubPanel : public BasePanel {
 public:
  template <typename TPanel, typename TView>
  static TPanel* CreateInstance(engine::SceneObject* root) {
    auto* panel = new TPanel();
    panel->template Attach<TView>(root);
    panel->Init();
    return panel;
  }

 protected:
  void ReleaseView() override {}
};

// The language key of a fixed text, on the text's object in a template. The plain view base
// sets every keyed text below a screen's root when the screen loads its fixed texts.
class TextKey : public engine::Component {
 public:
  int32_t key = 0;
};
// Sets every keyed text below the object to its text in the current language.
// `quiet`: no warning when the texts cannot be read (a pooled item: its screen said so).
void LoadKeyedTexts(engine::SceneObject& root, bool quiet = false);

// The object layouts' "TextKey" component ({"type": "TextKey", "key": 1008001}).
void RegisterUIFrameworkComponents();

}  // namespace Korvane
