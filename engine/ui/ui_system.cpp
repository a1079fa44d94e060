#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

UiSystem::UiSystem(Engine& engine)
    : engine_(engine), measurer_(std::make_shared<FixedAdvanceMeasurer>()), events_(*this) {
  inputSubscription_ = engine.InputPhase.Subscribe([this] { events_.Poll(); });
  updateSubscription_ = engine.UpdateEnd.Subscribe([this] { AdvanceFades(); });
  lateSubscription_ = engine.LateUpdateEnd.Subscribe([this] { LateFrame(); });
  hierarchySubscription_ =
      engine.HierarchyChanged.Subscribe([this](SceneObject& moved, Transform* oldParent) {
        if (oldParent)
          if (auto* r = oldParent->Owner().Get<RectTransform>()) layout_.Mark(*r);
        if (auto* r = moved.Get<RectTransform>()) {
          layout_.Mark(*r);
          if (RectTransform* p = r->ParentRect()) layout_.Mark(*p);
        }
      });
  focusSubscription_ = engine.ApplicationFocusChanged.Subscribe(
      [this](bool focused) { events_.OnApplicationFocus(focused); });
}

namespace {
// The last engine asked about and its UI: texts and canvases ask every frame, and the
// engine's service lookup compares type names.
thread_local const Engine* g_lastEngine = nullptr;
thread_local UiSystem* g_lastUi = nullptr;
}  // namespace

UiSystem::~UiSystem() {
  if (g_lastUi == this) {
    g_lastUi = nullptr;
    g_lastEngine = nullptr;
  }
}

UiSystem& UiSystem::Of(Engine& engine) {
  if (g_lastEngine == &engine && g_lastUi) return *g_lastUi;
  UiSystem& ui = engine.Service<UiSystem>();
  g_lastEngine = &engine;
  g_lastUi = &ui;
  return ui;
}

void UiSystem::SetSortingLayers(std::vector<std::string> names) {
  if (std::find(names.begin(), names.end(), "Default") == names.end())
    names.insert(names.begin(), "Default");
  sortingLayers_ = std::move(names);
  canvasesDirty_ = true;
}

int UiSystem::SortingLayerIndex(std::string_view name) const {
  for (size_t i = 0; i < sortingLayers_.size(); ++i)
    if (sortingLayers_[i] == name) return static_cast<int>(i);
  return -1;
}

void UiSystem::SetMeasurer(std::shared_ptr<const TextMeasurer> measurer) {
  measurer_ = measurer ? std::move(measurer) : std::make_shared<FixedAdvanceMeasurer>();
  ++measurerSerial_;
  // Every text on a canvas breaks its lines again, and the layouts that size to them follow.
  for (Canvas* canvas : canvases_)
    for (Text* text : canvas->Owner().GetAllInChildren<Text>(true)) {
      text->SetVerticesDirty();
      if (auto* rect = text->Owner().Get<RectTransform>()) layout_.Mark(*rect);
    }
}

void UiSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
    canvases_.push_back(canvas);
  canvasesDirty_ = true;
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  std::erase(canvases_, canvas);
  drawListStale_ = true;
}

void UiSystem::SortCanvases() {
  const auto before = [](const Canvas* a, const Canvas* b) {
    const bool oa = a->renderMode == CanvasRenderMode::Overlay;
    const bool ob = b->renderMode == CanvasRenderMode::Overlay;
    if (oa != ob) return ob;
    const int la = a->SortingLayerIndex(), lb = b->SortingLayerIndex();
    if (la != lb) return la < lb;
    if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
    return a->EnableSerial() < b->EnableSerial();
  };
  // Insertion sort: a handful of canvases, nearly always in order, and no allocation.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && before(canvases_[j], canvases_[j - 1]); --j)
      std::swap(canvases_[j], canvases_[j - 1]);
  canvasesDirty_ = false;
}

const std::vector<Canvas*>& UiSystem::Canvases() {
  // Layers and orders may change without a word: sorting a handful of canvases is cheap.
  SortCanvases();
  return canvases_;
}

void UiSystem::AddFade(Graphic* graphic) {
  for (const Ref<Graphic>& f : fades_)
    if (f.Get() == graphic) return;
  fades_.emplace_back(graphic);
}

void UiSystem::RemoveFade(Graphic* graphic) {
  for (Ref<Graphic>& f : fades_)
    if (f.Get() == graphic) f.Reset();
}

void UiSystem::AdvanceFades() {
  const auto scaled = static_cast<float>(engine_.Time().Delta());
  const auto unscaled = static_cast<float>(engine_.Time().UnscaledDelta());
  for (size_t i = 0; i < fades_.size(); ++i)
    if (Graphic* g = fades_[i].Get()) g->AdvanceFade(scaled, unscaled);
  std::erase_if(fades_, [](const Ref<Graphic>& f) {
    const Graphic* g = f.Get();
    return !g || !g->Fading();
  });
}

namespace {
// Parents first, so each node is placed in its parent's final rectangle. The children of an
// object without a rectangle are roots, as their rectangles say.
void SyncTree(SceneObject& o, const UiRect* parentRect) {
  if (!o.ActiveInHierarchy()) return;
  UiRect own;
  const UiRect* next = nullptr;
  if (auto* r = RectOf(o)) {
    own = r->SyncFromParent(parentRect);
    next = &own;
  }
  for (Transform* child : o.GetTransform().Children()) SyncTree(child->Owner(), next);
}
}  // namespace

void UiSystem::Refresh() {
  for (Canvas* c : Canvases()) c->UpdatePlacement();
  layout_.Rebuild();
  for (size_t i = 0; i < canvases_.size(); ++i) SyncTree(canvases_[i]->Owner(), nullptr);
}

void UiSystem::LateFrame() {
  Refresh();
  drawBuilder_.Build(*this, drawList_, engine_.Time().FrameCount());
  drawListStale_ = false;
}

}  // namespace engine
