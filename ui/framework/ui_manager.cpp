/*
 * Builds the UI out of database templates, then opens, closes and disposes of screens and hands
 * out pooled items. Both initialisers share two passes, one that makes item pools and one that
 * makes screens, and both passes skip what already exists, so a second database can add to the
 * first. Screens and pooled items are cloned under the Cache canvas, so the canvases must exist
 * before either pass. The isInitialize_ flag divides the life of the manager: until it is set,
 * opening a screen or taking an item throws, closing does nothing, and LateInit calls wait in a
 * queue.
 */
#include "ui/framework/ui_manager.h"

#include <cmath>
#include <mutex>

#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "ui/framework/ui_binder.h"
#include "ui/framework/ui_component.h"
#include "ui/framework/ui_services.h"

namespace Korvane {

namespace {

engine::Ref<UIManager>& Stored() {
  static engine::Ref<UIManager> manager;
  return manager;
}
std::mutex& InstanceLock() {
  static std::mutex lock;
  return lock;
}

engine::SceneObject* Copy(const engine::SceneObject& templ, engine::Transform* parent = nullptr) {
  return templ.GetEngine().Clone(templ, parent);
}

// Throws instead of returning null, so initialisation stops at the first missing template and the
// error names it.
const engine::SceneObject& RequireBasic(const UIDatabase& db, const char* name) {
  const engine::SceneObject* t = UIDatabase::Find(db.Basic, name);
  if (!t) throw UIError(std::string("the UI database's basic set has no template ") + name);
  return *t;
}

// A null list contains nothing, so callers can pass null for "no exceptions" without testing it
// first.
bool Contains(const std::vector<PanelType>* list, PanelType type) {
  if (!list) return false;
  for (PanelType t : *list)
    if (t == type) return true;
  return false;
}
bool Contains(const std::vector<CanvasType>* list, CanvasType type) {
  if (!list) return false;
  for (CanvasType t : *list)
    if (t == type) return true;
  return false;
}

}  // namespace

// ---- UICamera, UICanvas, UILoadingTips ----

UICamera* UICamera::CreateInstance(const engine::SceneObject& templ) {
  engine::SceneObject* copy = Copy(templ);
  auto* camera = copy->Add<UICamera>();
  camera->camera_ = copy->Get<engine::Camera>();
  if (!camera->camera_) throw UIError("the UI camera template " + templ.Name() + " has no camera");
  // The interface camera is an overlay on the scene's camera and sees only the interface
  // layer: drawn as a base camera of its own it painted the whole world again from where it
  // stands, over the scene camera's picture.
  camera->camera_->renderType = engine::CameraRenderType::Overlay;
  // The mask has one bit per layer: layer 5 gives 1 << 5 = 32, so objects on other layers are left
  // out of this camera's picture.
  camera->camera_->cullingMask = 1 << UICamera::kInterfaceLayer;
  return camera;
}

UICanvas* UICanvas::CreateInstance(const engine::SceneObject& templ, const CanvasInfo& info, engine::Camera* camera) {
  engine::SceneObject* copy = Copy(templ);
  auto* ui = copy->Add<UICanvas>();
  engine::Canvas* canvas = copy->Get<engine::Canvas>();
  if (!canvas) throw UIError("the canvas template " + info.CanvasName + " has no canvas");
  ui->canvas_ = canvas;
  // Without a camera the copy keeps the render mode its template was saved with.
  if (camera) {
    canvas->renderMode = engine::CanvasRenderMode::Camera;
    canvas->camera = camera;
  }
  canvas->SetSortingLayer(info.SortingLayer);
  canvas->planeDistance = static_cast<float>(info.PlaneDistance);
  canvas->scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = engine::Vec2(static_cast<float>(info.Width), static_cast<float>(info.Height));
  canvas->matchWidthOrHeight = info.MatchWidthOrHeight;
  ui->type_ = info.CanvasType;
  ui->onlyShowOne_ = info.OnlyShowOne;
  return ui;
}

UILoadingTips* UILoadingTips::CreateInstance(const engine::SceneObject& templ) {
  engine::SceneObject* copy = Copy(templ);
  auto* tips = copy->Add<UILoadingTips>();
  tips->group_ = copy->Get<engine::CanvasGroup>();
  engine::Transform* image = copy->GetTransform().Find(UITexts::SPINNER_IMAGE_PATH);
  tips->image_ = image ? image->Owner().Get<engine::RectTransform>() : nullptr;
  if (!tips->group_ || !tips->image_)
    throw UIError("the spinner template " + templ.Name() + " needs a canvas group and a rectangle at " +
                  UITexts::SPINNER_IMAGE_PATH);
  return tips;
}

// Each start needs its own LoadingDone: after two starts and one done the counter is 1, and the
// spinner stays up and goes on blocking touches.
void UILoadingTips::LoadingStart() {
  ++counter_;
  Refresh();
}

void UILoadingTips::LoadingDone() {
  --counter_;
  Refresh();
}

void UILoadingTips::Refresh() {
  engine::CanvasGroup* group = group_.Get();
  if (counter_ > 0) {
    isLoading_ = true;
    if (group) {
      group->SetAlpha(1.f);
      group->SetBlocksRaycasts(true);
    }
  } else {
    // A surplus LoadingDone would leave the counter at -1, and the next LoadingStart would then
    // only reach 0 and show nothing. Resetting to 0 makes that next start count as 1.
    counter_ = 0;
    isLoading_ = false;
    if (group) {
      group->SetAlpha(0.f);
      group->SetBlocksRaycasts(false);
    }
  }
}

void UILoadingTips::OnUpdate() {
  engine::RectTransform* image = image_.Get();
  if (!isLoading_ || !image) return;
  engine::Transform& t = image->GetTransform();
  float z = t.LocalEulerAngles().z;
  // Subtracting turns the image by 60 degrees per second: a step of 0.02 s takes 0 to -1.2. The
  // wrap at 3600000 is exactly 10000 full turns, so it keeps the number bounded without a visible
  // jump.
  z = std::fmod(z - ROTA_SPEED * static_cast<float>(GetEngine().Time().Delta()), RESET_ANGLE);
  t.SetLocalEulerAngles(engine::Vec3(0.f, 0.f, z));
}

// ---- The manager ----

UIManager& UIManager::Instance() {
  if (UIManager* manager = Stored().Get()) return *manager;
  std::lock_guard<std::mutex> guard(InstanceLock());
  if (UIManager* manager = Stored().Get()) return *manager;
  engine::SceneObject* object = engine::Engine::Current().CreateObject(UITexts::MANAGER_OBJECT);
  Stored() = object->Add<UIManager>();
  return *Stored().Get();
}

bool UIManager::HasInstance() { return Stored().Get() != nullptr; }

// HasInstance comes first because Instance() would create a manager just to answer the question.
bool UIManager::IsLoaded() { return HasInstance() && Instance().database_ != nullptr; }

// The event lives outside the manager, so handlers can be added before a manager exists. Reset
// replaces it with an empty one, which drops the handlers.
UIManager::CloseAllHandler& UIManager::OnCloseAllEvent() {
  static CloseAllHandler event;
  return event;
}

void UIManager::Reset() {
  if (UIManager* manager = Stored().Get()) {
    engine::Engine& eng = manager->GetEngine();
    // The list is moved out first because destroying the manager's object takes its members with
    // it, and the roots made must still be found afterwards.
    std::vector<engine::Ref<engine::SceneObject>> made = std::move(manager->made_);
    // The manager goes before the canvases, so OnDestroyed frees the controllers while their views
    // have not yet been destroyed by the loop below.
    eng.DestroyImmediate(&manager->Owner());
    for (auto& object : made)
      if (engine::SceneObject* o = object.Get()) eng.DestroyImmediate(o);
  }
  Stored().Reset();
  UIBinder::Reset();
  OnCloseAllEvent() = CloseAllHandler();
}

void UIManager::OnDestroyed() {
  // The controllers go with the manager; their views go with their canvases.
  panels_.clear();
  unregistered_.clear();
}

void UIManager::Initialize(std::shared_ptr<const UIDatabase> database) {
  if (!database) throw UIError("UIManager::Initialize needs a UI database");
  database_ = std::move(database);
  UIBinder::Bind();
  Owner().KeepAcrossScenes();
  engine::UiSystem& ui = engine::UiSystem::Of(GetEngine());
  // One missing layer is enough to install the whole list, hence the break. This has to precede
  // the canvases, since each of them is assigned its sorting layer by name when it is made.
  for (const std::string& layer : UIConfig::SortingLayers())
    if (ui.SortingLayerIndex(layer) < 0) {
      ui.SetSortingLayers(UIConfig::SortingLayers());
      break;
    }

  // The camera is made before the canvases because CreateCanvas passes it to each of them; a
  // canvas made earlier would get none.
  camera_ = UICamera::CreateInstance(RequireBasic(*database_, UIConfig::UI_CAMERA_NAME));
  camera_->Owner().KeepAcrossScenes();
  made_.push_back(&camera_->Owner());
  engine::SceneObject* events = Copy(RequireBasic(*database_, UIConfig::EVENT_SYSTEM_NAME));
  events->KeepAcrossScenes();
  eventSystem_ = events;
  made_.push_back(events);
  spinner_ = UILoadingTips::CreateInstance(RequireBasic(*database_, UIConfig::LOADING_UI_TIPS_NAME));
  spinner_->Owner().KeepAcrossScenes();
  made_.push_back(&spinner_->Owner());

  for (const CanvasInfo& info : UIConfig::CanvasInfos())
    CreateCanvas(info, RequireBasic(*database_, info.CanvasName.c_str()));
  InitializeComponentsPart();
  InitializePanelsPart();
  // Set before the queued calls run, so that a LateInit may already open screens and take pooled
  // items, both of which throw while the flag is false.
  isInitialize_ = true;
  RunLateInits();
}

// Needs the Cache canvas to exist already, since both passes below ask for it and GetCanvas throws
// when it is absent.
void UIManager::InitializeLevelLoad(std::shared_ptr<const UIDatabase> database) {
  if (!database) throw UIError("UIManager::InitializeLevelLoad needs a UI database");
  // The level's database only adds pools and screens: afterwards the manager goes back to the
  // app's database, or to the one it had, so icons and templates stay found.
  std::shared_ptr<const UIDatabase> previous = std::move(database_);
  database_ = std::move(database);
  InitializeComponentsPart();
  InitializePanelsPart();
  isInitialize_ = true;
  std::shared_ptr<const UIDatabase> app;
  // The order of choice is the app's database from the services, then the one in use before. With
  // neither, the level's database stays in use.
  if (const UIServices& services = UIServices::Current(); services.AppUIDatabase) app = services.AppUIDatabase();
  if (app)
    database_ = std::move(app);
  else if (previous)
    database_ = std::move(previous);
  RunLateInits();
}

// Declares initialisation finished and runs the queue without building anything itself.
void UIManager::InvokeInitCompleteHandle() {
  isInitialize_ = true;
  RunLateInits();
}

void UIManager::RunLateInits() {
  // A LateInit may queue more: they run in this pass too.
  for (size_t i = 0; i < lateInitEvent_.size(); ++i) {
    // The call is moved out of the list before it runs, so a list that grows meanwhile cannot
    // relocate the function being executed.
    std::function<void()> call = std::move(lateInitEvent_[i]);
    if (call) call();
  }
  lateInitEvent_.clear();
}

void UIManager::AddLateInit(std::function<void()> call) {
  if (isInitialize_) call();
  else lateInitEvent_.push_back(std::move(call));
}

// An entry whose canvas has been destroyed is passed over, so it ends in the same error as a type
// that was not created.
UICanvas* UIManager::GetCanvas(CanvasType type) const {
  for (const auto& [t, canvas] : canvases_)
    if (t == type && canvas) return canvas.Get();
  throw UIError(std::string(UITexts::NO_CANVAS) + CanvasTypeName(type));
}

// The info is taken by value: filling in the shared size and match settings changes this copy and
// leaves the caller's entry as it was.
void UIManager::CreateCanvas(CanvasInfo info, const engine::SceneObject& templ) {
  info.SetOtherParam(UIConfig::CANVAS_WIDTH, UIConfig::CANVAS_HEIGHT, UIConfig::MATCH_WIDTH_OR_HEIGHT);
  // Checked before anything is cloned, so a duplicate leaves no stray canvas behind. An entry
  // whose canvas is gone does not count, and its type can be created again.
  for (const auto& [t, canvas] : canvases_)
    if (t == info.CanvasType && canvas)
      throw UIError(std::string(UITexts::DUPLICATE_CANVAS) + CanvasTypeName(info.CanvasType) + " (" +
                    info.CanvasName + ")");
  UICanvas* canvas = UICanvas::CreateInstance(templ, info, camera_ ? camera_->Camera() : nullptr);
  canvas->Owner().KeepAcrossScenes();
  made_.push_back(&canvas->Owner());
  canvases_.emplace_back(info.CanvasType, canvas);
}

// The pointer is borrowed: the manager owns the controller, and disposing of a registered screen
// after initialisation makes the pointer invalid.
UIPanel* UIManager::Panel(PanelType type) const {
  for (const auto& [t, panel] : panels_)
    if (t == type) return panel.get();
  return nullptr;
}

// The shared body behind the CreatePanel template: make and attach carry the two concrete types,
// so the steps here are written once for all screens.
UIPanel* UIManager::CreatePanelWith(PanelType type, const std::string& path, CanvasType canvas, bool neverDestroy,
                                    const std::function<std::unique_ptr<UIPanel>()>& make,
                                    const std::function<void(UIPanel&, engine::SceneObject*)>& attach) {
  std::unique_ptr<UIPanel> panel = make();
  panel->SetInfo(type, neverDestroy);
  // Both canvases are looked up before the view is cloned, so a missing one throws while there is
  // no view to clean up.
  UICanvas* target = GetCanvas(canvas);
  UICanvas* parking = GetCanvas(CanvasType::Cache);
  const engine::SceneObject* templ = database_ ? UIDatabase::Find(database_->Panels, path) : nullptr;
  if (!templ) return nullptr;
  engine::SceneObject* copy = Copy(*templ, &parking->GetTransform());
  try {
    attach(*panel, copy);
  } catch (...) {
    // The failed view is destroyed at once rather than left under the parking canvas. The
    // controller is freed by its unique_ptr as the exception passes on to the caller.
    GetEngine().DestroyImmediate(copy);
    throw;
  }
  panel->BindToCanvas(*target);
  UIPanel* raw = panel.get();
  // When the type is taken, the first controller stays the one that Panel and OpenPanel find. The
  // new one is only kept alive here, and its creator reaches it through the returned pointer.
  if (Panel(type)) unregistered_.push_back(std::move(panel));
  else panels_.emplace_back(type, std::move(panel));
  raw->Init();
  if (isInitialize_) raw->LateInit();
  else lateInitEvent_.push_back([raw] { raw->LateInit(); });
  return raw;
}

void UIManager::InitializePanelsPart() {
  // A type whose template was missing is still unregistered, so a later pass with another database
  // tries it again, while screens already made are left alone.
  for (const PanelInfo* info : UIBinder::GetPreLoadPanelInfos())
    if (!Panel(info->PanelType) && info->CreateHandle) info->CreateHandle();
}

void UIManager::InitializeComponentsPart() {
  UICanvas* parking = GetCanvas(CanvasType::Cache);
  for (const ComponentInfo& info : UIBinder::ComponentInfos()) {
    engine::SceneObject* templ = database_ ? UIDatabase::Find(database_->Components, info.Path) : nullptr;
    if (!templ || componentPools_.HasPool(info.ComponentType)) continue;
    // The pool's maker captures handles to the template and the parking canvas and a copy of the
    // build call. It can run long after this pass, when database_ may already be a different
    // database, so it must not look there.
    engine::Ref<engine::SceneObject> source(templ);
    engine::Ref<UICanvas> under(parking);
    BuildComponentDelegate build = info.BuildHandle;
    auto create = [source, under, build]() -> Halden::IMonoPoolObject* {
      engine::SceneObject* copy = Copy(*source, under ? &under->GetTransform() : nullptr);
      try {
        return build(copy);
      } catch (...) {
        copy->GetEngine().DestroyImmediate(copy);
        throw;
      }
    };
    Halden::MonoPool* pool = Halden::MonoPool::BuildPool(create, true, info.PoolName + UITexts::POOL_SUFFIX);
    pool->GetTransform().SetParent(&GetTransform(), false);
    componentPools_.AddPool(info.ComponentType, pool);
    // Preloading follows AddPool because PreLoadComponent finds the pool by type name and throws
    // when there is none.
    if (info.PreLoad) PreLoadComponent(info.ComponentType, info.PreLoadCount);
  }
}

void UIManager::RequireInitialized(const std::string& what) const {
  if (!isInitialize_) throw UIError(std::string(UITexts::NOT_INITIALIZED) + " (" + what + ")");
}

void UIManager::OpenPanel(PanelType type, const std::any& data) {
  RequireInitialized(std::string("opening ") + PanelTypeName(type));
  UIPanel* panel = Panel(type);
  if (!panel) throw UIError(std::string(UITexts::NOT_REGISTERED) + PanelTypeName(type));
  // A visible screen returns before its canvas is cleared, so the other screens stay as they are
  // and the new open data is not delivered.
  if (panel->IsVisible()) return;
  if (GetCanvas(panel->CanvasType())->OnlyShowOne()) ClosePanel(panel->CanvasType(), {});
  panel->Open(data);
}

// The work is done before this returns: the task handed back is either already completed or
// already carries the exception, including the ones OpenPanel throws.
engine::Task<void> UIManager::OpenPanelAsync(PanelType type, const std::any& data) {
  try {
    RequireInitialized(std::string("opening ") + PanelTypeName(type));
    if (!Panel(type)) {
      UILoadingTips* spinner = spinner_.Get();
      if (spinner) spinner->LoadingStart();
      try {
        const PanelInfo& info = UIBinder::GetPanelInfo(type);
        // Creation may register nothing when the template is absent. OpenPanel below then throws
        // its not-registered error, which reaches the caller through the task.
        if (info.CreateHandle) info.CreateHandle();
      } catch (...) {
        // The spinner must not stay up blocking every touch after a failed creation.
        if (spinner) spinner->LoadingDone();
        throw;
      }
      if (spinner) spinner->LoadingDone();
    }
    OpenPanel(type, data);
    return engine::Task<void>::Completed();
  } catch (...) {
    return engine::Task<void>::FromError(std::current_exception());
  }
}

void UIManager::ClosePanel(PanelType type, const std::any& data) {
  if (!isInitialize_) return;
  UIPanel* panel = Panel(type);
  if (panel && panel->IsVisible()) panel->Close(data);
}

void UIManager::ClosePanel(CanvasType canvas, const std::vector<PanelType>& ignore) {
  if (!isInitialize_) return;
  // Over a snapshot: a closing screen may open or close others.
  std::vector<UIPanel*> list;
  for (const auto& [type, panel] : panels_)
    if (panel->CanvasType() == canvas && !Contains(&ignore, type)) list.push_back(panel.get());
  for (UIPanel* panel : list) panel->Close({});
}

// Either list is enough to keep a screen open: one on an ignored canvas stays even if its type is
// not in ignorePanels.
void UIManager::CloseAllPanelExcept(const std::vector<CanvasType>* ignoreCanvas,
                                    const std::vector<PanelType>* ignorePanels) {
  if (!isInitialize_) return;
  // Types are collected rather than pointers, so each is looked up afresh when its turn comes. A
  // screen that an earlier close has already hidden or disposed of is then simply skipped.
  std::vector<PanelType> list;
  for (const auto& [type, panel] : panels_)
    if (!Contains(ignoreCanvas, panel->CanvasType()) && !Contains(ignorePanels, type)) list.push_back(type);
  for (PanelType type : list) ClosePanel(type, {});
  // Handlers receive the caller's own lists, which may be locals as in CloseAllExceptNotice, so
  // the pointers must not be kept after the call.
  if (OnCloseAllEvent().Count() > 0) OnCloseAllEvent().Raise(ignoreCanvas, ignorePanels);
}

void UIManager::CloseAll() {
  // An empty list closes the same screens as null would, but handlers of the event receive an
  // empty panel list instead of a null one.
  const std::vector<PanelType> none;
  CloseAllPanelExcept(nullptr, &none);
}
void UIManager::CloseAllPanelExceptPanel(const std::vector<PanelType>& panels) { CloseAllPanelExcept(nullptr, &panels); }
void UIManager::CloseAllPanelExceptCanvas(const std::vector<CanvasType>& canvases) {
  CloseAllPanelExcept(&canvases, nullptr);
}
void UIManager::CloseAllExceptNotice() {
  const std::vector<CanvasType> notice{CanvasType::Notice};
  CloseAllPanelExcept(&notice, nullptr);
}

void UIManager::Dispose(UIPanel* panel) {
  if (!panel) return;
  panel->Dispose();
  // Before initialisation the controller stays registered, because queued LateInit calls hold raw
  // pointers to controllers.
  if (!isInitialize_) return;
  for (auto it = panels_.begin(); it != panels_.end(); ++it)
    if (it->second.get() == panel) {
      // Erasing destroys the controller, so the caller's pointer is dead from here on. A
      // controller kept in unregistered_ matches no entry and lives on until the manager goes.
      panels_.erase(it);
      return;
    }
}

void UIManager::Dispose(PanelType type) {
  if (!isInitialize_) return;
  if (UIPanel* panel = Panel(type)) Dispose(panel);
}

void UIManager::DisposeAllPanel() {
  // Works from a snapshot because Dispose erases from panels_ during the loop. Going backwards
  // disposes of later registrations first: A, B, C go as C, B, A, leaving out those marked never
  // to be destroyed.
  std::vector<UIPanel*> list;
  for (const auto& [type, panel] : panels_) list.push_back(panel.get());
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (!(*it)->NeverDestroy()) Dispose(*it);
}

Halden::MonoPool* UIManager::PoolFor(const std::string& type, const std::string& shortName) const {
  // The message is made only for the error: taking an item allocates nothing.
  if (!isInitialize_) RequireInitialized("an item of " + shortName);
  if (!componentPools_.HasPool(type)) throw UIError(std::string(UITexts::NO_POOL) + shortName + UITexts::NO_POOL_END);
  return dynamic_cast<Halden::MonoPool*>(componentPools_.GetPool(type));
}

Halden::IPoolObject* UIManager::TakeFrom(const std::string& type, const std::string& shortName) {
  return PoolFor(type, shortName)->GetObjectFromPool();
}

// Unlike PoolFor, this works before initialisation and answers an unknown type with null instead
// of an error.
Halden::MonoPool* UIManager::ComponentPool(const std::string& componentType) const {
  if (!componentPools_.HasPool(componentType)) return nullptr;
  return dynamic_cast<Halden::MonoPool*>(componentPools_.GetPool(componentType));
}

// Has no initialisation check, since the component pass calls it while the manager is still being
// built.
void UIManager::PreLoadComponent(const std::string& typeName, int num) {
  if (!componentPools_.HasPool(typeName)) throw UIError(std::string(UITexts::NO_POOL) + typeName + UITexts::NO_POOL_END);
  componentPools_.PreLoad(typeName, num);
}

void UIManager::ReleaseAllComponentPoolFreeObject() { componentPools_.ReleaseAllPoolFreeObjects(); }

}  // namespace Korvane
