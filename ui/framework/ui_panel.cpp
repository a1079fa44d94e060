/*
 * Drives a screen through attach, show, hide and dispose, holding its view by a reference that may
 * be empty, so steps that use the view test it first. Open and Close flip one visibility flag and
 * run three hooks each; the base hooks reach the view's canvas group, so showing and hiding change
 * alpha and raycast blocking together. A language change merely marks the fixed texts stale, and
 * the next showing loads them again. Keyed texts below a root are filled from the language
 * manager, and their layout component is registered here too.
 */
#include "ui/framework/ui_panel.h"

#include <mutex>

#include "data/localisation/language_manager.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/io/log.h"
#include "engine/ui/graphic.h"
#include "ui/framework/pointer_handle_event.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

void UIPanelObject::OnBuildBindSuccess() {
  // The group is taken before Bind, so a derived Bind can already use Group(); a root without one
  // fails here instead of at the first showing.
  group_ = Owner().Get<engine::CanvasGroup>();
  if (!group_) throw BindError(std::string(ViewName()) + ": the root " + Owner().Name() + " has no canvas group");
  Bind();
}

void UIPanelObject::Alpha1EnableTouchable() {
  if (engine::CanvasGroup* g = group_.Get()) {
    g->SetAlpha(1.f);
    g->SetBlocksRaycasts(true);
  }
}

void UIPanelObject::Alpha0DisableTouchable() {
  if (engine::CanvasGroup* g = group_.Get()) {
    g->SetAlpha(0.f);
    g->SetBlocksRaycasts(false);
  }
}

BasePanel::BasePanel()
    : language_(LanguageManager::OnLanguageChanged().Subscribe([this] { OnLanguageChanged(); })) {}

BasePanel::~BasePanel() = default;

engine::Transform* BasePanel::ViewTransform() const {
  UIPanelObject* view = View();
  return view ? &view->GetTransform() : nullptr;
}

engine::SceneObject* BasePanel::ViewObject() const {
  UIPanelObject* view = View();
  return view ? &view->Owner() : nullptr;
}

void BasePanel::Open(const std::any& data) {
  if (isVisible_) return;
  _dataOpen = data;
  // Data and flag are set before the hooks run: a hook can read _dataOpen, and an Open called from
  // inside one returns at once.
  isVisible_ = true;
  BeforeShow();
  DoShowLogic();
  AfterShow();
}

void BasePanel::Close(const std::any& data) {
  if (!isVisible_) return;
  isVisible_ = false;
  _dataClose = data;
  BeforeHide();
  DoHideLogic();
  AfterHide();
}

void BasePanel::Attach(UIPanelObject* view) {
  view_ = view;
  AfterAttached();
}

void BasePanel::Dispose() {
  // Unsubscribing comes first, so no language change reaches a screen being taken down.
  // BeforeDispose runs ahead of ReleaseView and can still use the view.
  language_.Reset();
  BeforeDispose();
  ReleaseView();
}

void BasePanel::AfterAttached() {
  if (UIPanelObject* view = View()) view->Alpha0DisableTouchable();
}

void BasePanel::BeforeShow() {
  if (!_isSetStaticTxtInfo) {
    LoadStaticTxt();
    _isSetStaticTxtInfo = true;
  }
}

void BasePanel::DoShowLogic() {
  if (UIPanelObject* view = View()) view->Alpha1EnableTouchable();
}

void BasePanel::DoHideLogic() {
  if (UIPanelObject* view = View()) view->Alpha0DisableTouchable();
}

void BasePanel::OnLanguageChanged() { _isSetStaticTxtInfo = false; }

void UIPanel::SetInfo(Korvane::PanelType type, bool neverDestroy) {
  panelType_ = type;
  neverDestroy_ = neverDestroy;
}

void UIPanel::BindToCanvas(UICanvas& canvas) {
  canvasType_ = canvas.GetCanvasType();
  engine::Transform* view = ViewTransform();
  if (!view) return;
  view->SetParent(&canvas.GetTransform(), false);
  view->SetLocalPositionAndRotation(engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f));
  view->SetLocalScale(engine::Vec3(1.f));
}

void UIPanel::ReleaseView() {
  // The object is read before ForgetView, since ViewObject goes through the reference that
  // ForgetView empties.
  engine::SceneObject* object = ViewObject();
  ForgetView();
  if (object) object->GetEngine().Destroy(object);
}

void LoadKeyedTexts(engine::SceneObject& root, bool quiet) {
  // The texts load on first use, as for the screens' own lookups; only when they cannot be
  // read does the key show.
  const LanguageManager* lang = nullptr;
  try {
    lang = &LanguageManager::Instance();
  } catch (const std::exception& e) {
    if (!quiet) engine::Log::Warning("ui: no language texts (", e.what(), "); keyed texts show their keys");
  }
  for (TextKey* key : root.GetAllInChildren<TextKey>(true)) {
    engine::Text* text = key->Owner().Get<engine::Text>();
    if (!text) continue;
    // Without a language manager, key 1008001 shows as "#1008001".
    text->SetText(lang ? lang->GetValue(key->key) : "#" + std::to_string(key->key));
  }
}

void RegisterUIFrameworkComponents() {
  RegisterPointerRelayComponents();
  static std::once_flag once;
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "TextKey", [](engine::SceneObject& object, const engine::Json& fields, const engine::LayoutContext&) {
          for (const auto& [member, value] : fields.items())
            if (member != "type" && member != "key")
              throw engine::FormatError("unknown member \"" + member + "\" of a TextKey");
          auto it = fields.find("key");
          // Read as long long so the range is checked before the narrowing to int32_t: 3000000000
          // is refused instead of wrapping, and 5.0 is refused for not being an integer.
          if (it == fields.end() || !it->is_number_integer() || it->get<long long>() < 1 ||
              it->get<long long>() > 999999999)
            throw engine::FormatError("a TextKey needs its \"key\", a language key from 1 to 999999999");
          // The Text must already be on the object when this component is built.
          if (!object.Get<engine::Text>()) throw engine::FormatError("a TextKey stands on a Text");
          object.Add<TextKey>()->key = it->get<int32_t>();
        });
  });
}

}  // namespace Korvane
