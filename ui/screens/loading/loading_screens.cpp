/*
 * Builds the start-up screen and the loading overlay from layout files and copies the state of
 * Splash and LoadingView into their widgets. Create lays out the canvas, looks up the widgets by
 * path, subscribes the buttons and presents once. After that Present pushes the whole state again:
 * in each late update for the start-up screen, at each LoadingView change for the overlay.
 * PrepareEarlyCanvases belongs before either Create, since it registers the interface components
 * and loads the sprites.
 */
#include "ui/screens/loading/loading_screens.h"

#include "data/localisation/language_manager.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "startup/loading_task.h"
#include "startup/splash.h"
#include "ui/framework/ui_types.h"

namespace Korvane {

namespace {

const engine::Color kMessage = engine::Color::White();
const engine::Color kError(1.f, 0.35f, 0.35f, 1.f);

// The component of type T on the object at `path` below `root`, or none.
template <typename T>
engine::Ref<T> At(engine::SceneObject& root, std::string_view path) {
  // A missing object and a missing component both give an empty Ref. The code here checks for that
  // before each use, so a layout may lack a part without breaking the screen.
  engine::Transform* t = root.GetTransform().Find(path);
  return engine::Ref<T>(t ? t->Owner().Get<T>() : nullptr);
}

engine::SceneObject* Laid(engine::Engine& eng, const std::filesystem::path& content, const char* file) {
  const std::string source = file;
  // The file is read before the object is made, so a failed read leaves nothing in the scene.
  const engine::Json document = engine::ObjectLayout::ReadFile((content / file).string(), source);
  engine::SceneObject* root = eng.CreateObject(source);
  try {
    engine::ObjectLayout::Fill(*root, document, {source, nullptr});
  } catch (...) {
    // A layout that fails half way would leave a partial canvas in the scene, so the root is
    // destroyed before the error goes on to the caller.
    eng.Destroy(root);
    throw;
  }
  return root;
}

void Show(engine::SceneObject* object, bool shown) {
  // Compares the object's own flag, not its state in the hierarchy, so a part below a hidden
  // parent is still set correctly for when the parent returns.
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

template <typename T>
void Show(const engine::Ref<T>& part, bool shown) {
  if (T* p = part.Get()) Show(&p->Owner(), shown);
}

void SetText(const engine::Ref<engine::Text>& part, const std::string& text) {
  if (engine::Text* t = part.Get(); t && t->GetText() != text) t->SetText(text);
}

// Without a language manager the key itself is shown: 1008001 gives "#1008001".
std::string LangText(int32_t key) {
  if (LanguageManager::HasInstance()) return LanguageManager::Instance().GetValue(key);
  return "#" + std::to_string(key);
}

// Remembers the one overlay for LoadingScreen::Create. The Ref reads as null once the overlay is
// destroyed, and the next Create then builds a new one.
engine::Ref<LoadingScreen>& Made() {
  static engine::Ref<LoadingScreen> made;
  return made;
}

}  // namespace

void PrepareEarlyCanvases(engine::Engine& eng, const std::filesystem::path& content) {
  engine::ObjectLayout::RegisterUiComponents();
  engine::UiSystem& ui = engine::UiSystem::Of(eng);
  ui.SetSortingLayers(UIConfig::SortingLayers());
  // Finding "panel" is taken to mean that the catalogue is loaded, so a second call does not read
  // the file again.
  if (!ui.Sprites().Has("panel")) ui.Sprites().LoadFile((content / "ui" / "sprites.json").string());
}

// ---- StartupScreen ----

StartupScreen* StartupScreen::Create(engine::Engine& eng, const std::filesystem::path& content, Splash& splash) {
  engine::SceneObject* root = Laid(eng, content, LoadingScreenFiles::Startup);
  auto* screen = root->Add<StartupScreen>();
  screen->splash_ = &splash;
  screen->bar_ = At<engine::CanvasGroup>(*root, "ProcessBar");
  screen->fill_ = At<engine::Image>(*root, "ProcessBar/Bar");
  screen->motor_ = At<engine::RectTransform>(*root, "ProcessBar/Motor");
  screen->line_ = At<engine::Text>(*root, "TxtContent");
  screen->network_ = At<engine::CanvasGroup>(*root, "NetworkErrorPanel");
  screen->networkStatus_ = At<engine::Text>(*root, "NetworkErrorPanel/Box/TxtStatus");
  SetText(At<engine::Text>(*root, "NetworkErrorPanel/Box/TxtTitle"), LangText(kNetworkTitleKey));
  SetText(At<engine::Text>(*root, "NetworkErrorPanel/Box/TxtDesc"), LangText(kNetworkDescKey));
  SetText(At<engine::Text>(*root, "NetworkErrorPanel/Box/BtnRetry/TxtBtnRetry"), LangText(kNetworkRetryKey));
  if (auto retry = At<engine::Button>(*root, "NetworkErrorPanel/Box/BtnRetry"); retry)
    screen->retry_ = retry->onClick.Subscribe([screen] {
      // While the check runs the overlay is still up but NetworkErrorShown is false, so further
      // presses do nothing.
      if (!screen->splash_ || !screen->splash_->NetworkErrorShown) return;
      screen->retried_ = true;
      screen->splash_->RetryNetwork();
      screen->Present();
    });
  screen->Present();
  return screen;
}

void StartupScreen::Present() {
  if (!splash_) return;
  const SplashProcessBar& bar = splash_->ProcessBar;
  Show(bar_, bar.Visible);
  if (engine::Image* fill = fill_.Get()) fill->SetFillAmount(bar.Fill);
  if (engine::RectTransform* motor = motor_.Get()) {
    // Only x follows the progress; y stays as the layout placed it.
    const engine::Vec2 at(bar.MotorX, motor->AnchoredPosition().y);
    if (motor->AnchoredPosition() != at) motor->SetAnchoredPosition(at);
  }
  SetText(line_, splash_->TxtContent);
  // The network gate: the overlay takes the whole screen while it waits for a retry; between
  // a press and the check a second later it stays up, saying the check runs.
  if (splash_->Ready || !splash_->Failure.empty()) retried_ = false;
  // There are three cases. With the error shown, the overlay is up and its status is empty. With
  // the error cleared after a press, it stays up with the checking text. With neither, it is
  // hidden. If the check fails, NetworkErrorShown returns and the status empties again, although
  // retried_ is still set.
  const bool checking = retried_ && !splash_->NetworkErrorShown;
  Show(network_, splash_->NetworkErrorShown || checking);
  SetText(networkStatus_, checking ? LangText(kNetworkCheckingKey) : std::string());
}

// ---- LoadingScreen ----

LoadingScreen* LoadingScreen::Create(engine::Engine& eng, const std::filesystem::path& content) {
  if (LoadingScreen* made = Made().Get()) return made;
  engine::SceneObject* root = Laid(eng, content, LoadingScreenFiles::Loading);
  root->KeepAcrossScenes();
  auto* screen = root->Add<LoadingScreen>();
  Made() = engine::Ref<LoadingScreen>(screen);
  screen->view_ = engine::Ref<engine::CanvasGroup>(root->Get<engine::CanvasGroup>());
  screen->background_ = At<engine::Image>(*root, "Bg");
  screen->ring_ = At<engine::Image>(*root, "LoadingRing");
  screen->message_ = At<engine::Text>(*root, "TxtContent");
  screen->barView_ = At<engine::CanvasGroup>(*root, "ProcessBarView");
  screen->bar_ = At<engine::Image>(*root, "ProcessBarView/Bar");
  screen->percent_ = At<engine::Text>(*root, "ProcessBarView/TxtProcess");
  screen->cancelView_ = At<engine::RectTransform>(*root, "CancelView");
  screen->retryView_ = At<engine::RectTransform>(*root, "RetryView");
  screen->cancelText_ = At<engine::Text>(*root, "CancelView/BtnCancel/TxtCancel");
  screen->retryText_ = At<engine::Text>(*root, "RetryView/BtnRetry/TxtRetry");
  // The laid-out x positions are saved because Present moves a lone button to x 0 and could not
  // find its side place again afterwards.
  if (auto* v = screen->cancelView_.Get()) screen->cancelX_ = v->AnchoredPosition().x;
  if (auto* v = screen->retryView_.Get()) screen->retryX_ = v->AnchoredPosition().x;
  if (auto cancel = At<engine::Button>(*root, "CancelView/BtnCancel"); cancel)
    screen->cancel_ = cancel->onClick.Subscribe([] { LoadingView::OnCancelClicked(); });
  if (auto retry = At<engine::Button>(*root, "RetryView/BtnRetry"); retry)
    screen->retry_ = retry->onClick.Subscribe([] { LoadingView::Retry(); });
  screen->changed_ = LoadingView::Changed().Subscribe([screen] { screen->Present(); });
  // Changed reports only later changes, so the first state is shown here; this also hides the
  // fresh canvas when LoadingView is not showing.
  screen->Present();
  return screen;
}

void LoadingScreen::Present() {
  const LoadingOverlay& o = LoadingView::Overlay();
  // Present is called through the Changed subscription and not by a frame callback, so it can
  // switch the canvas back on while its object is inactive.
  Show(&Owner(), o.ViewVisible);
  if (!o.ViewVisible) return;
  if (engine::CanvasGroup* view = view_.Get()) {
    view->SetAlpha(o.Alpha);
    view->SetBlocksRaycasts(o.BlocksInput);
  }
  if (engine::Image* bg = background_.Get(); bg && o.Background != shownBackground_) {
    // A background the catalogue lacks keeps the one shown.
    if (engine::SpriteRef sprite = engine::UiSystem::Of(Owner().GetEngine()).Sprites().Find(o.Background))
      bg->SetSprite(std::move(sprite));
    // Recorded even when the catalogue has no such sprite, so the failed lookup is not repeated at
    // each change.
    shownBackground_ = o.Background;
  }
  Show(ring_, o.LoadingRing);
  SetText(message_, LoadingView::Message());
  if (engine::Text* message = message_.Get()) message->SetColor(LoadingView::MessageIsError() ? kError : kMessage);
  Show(barView_, LoadingView::ProcessBarVisible());
  if (engine::Image* bar = bar_.Get()) bar->SetFillAmount(LoadingView::Progress());
  SetText(percent_, LoadingView::ProgressText());
  // One button stands in the middle; two stand side by side.
  const bool cancel = LoadingView::CancelVisible(), retry = LoadingView::RetryVisible();
  Show(cancelView_, cancel);
  Show(retryView_, retry);
  // For example, with cancelX_ at -200 and retryX_ at 200, two visible buttons stand at -200 and
  // 200, while retry alone moves to 0.
  const bool both = cancel && retry;
  if (engine::RectTransform* v = cancelView_.Get())
    v->SetAnchoredPosition({both ? cancelX_ : 0.f, v->AnchoredPosition().y});
  if (engine::RectTransform* v = retryView_.Get())
    v->SetAnchoredPosition({both ? retryX_ : 0.f, v->AnchoredPosition().y});
  SetText(cancelText_, o.TxtCancel);
  SetText(retryText_, o.TxtRetry);
}

}  // namespace Korvane
