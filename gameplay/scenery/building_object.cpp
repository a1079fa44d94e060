/*
 * Decides which renderers of a pooled building draw, and keeps that answer current while the
 * building is placed. Appear wakes the abilities, tests the owner's hide ranges and subscribes to
 * their changes; each change runs RefreshVisibility again, which sets the show flag and lets
 * BuildingRenderer::Apply switch the renderers. A BuildingCloseRenderer feeds in a second
 * condition: it joins as an overlay and re-applies when the high state changes. OnPoolObjectInit
 * has to run before the first Appear, because it finds the abilities and the renderer component
 * that both paths use.
 */
#include "gameplay/scenery/building_object.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "gameplay/effects/high_state.h"

namespace Korvane {

using Halden::EventID;

// ---- BuildingRenderer ----

BuildingRenderer* BuildingRenderer::Create(engine::SceneObject& object) { return object.Add<BuildingRenderer>(); }

// The list is a snapshot: a renderer added below the building later is not switched until this
// runs again.
void BuildingRenderer::CollectRenderers() {
  Renderers.clear();
  for (engine::Renderer* r : Owner().GetAllInChildren<engine::Renderer>(true)) Renderers.emplace_back(r);
  states_.reserve(Renderers.size());
  Overlay.reserve(4);  // the close renderers that join when the building first appears
}

// An overlay joins again on each appearance but does not leave on disappearing, so a repeat must
// change nothing. The pointer is raw, so an overlay has to remove itself before it dies.
void BuildingRenderer::AddOverlay(IRendererOverlay* overlay) {
  if (overlay && std::find(Overlay.begin(), Overlay.end(), overlay) == Overlay.end()) Overlay.push_back(overlay);
}

void BuildingRenderer::RemoveOverlay(IRendererOverlay* overlay) { std::erase(Overlay, overlay); }

// Merges the overlays' answers per renderer first, then writes the enabled flags. With IsShow
// true, answers of true and false for one renderer give false, and a renderer no overlay names is
// enabled. With IsShow false the answers are not consulted.
void BuildingRenderer::Apply() {
  states_.clear();
  for (const IRendererOverlay* overlay : Overlay) {
    overlay->GetRendererStates([this](engine::Renderer* renderer, bool show) {
      for (auto& [r, s] : states_)
        if (r == renderer) {
          s = s && show;
          return;
        }
      states_.emplace_back(renderer, show);
    });
  }
  for (const auto& ref : Renderers) {
    engine::Renderer* renderer = ref.Get();
    if (!renderer) continue;
    bool enabled = IsShow;
    if (enabled)
      for (const auto& [r, s] : states_)
        if (r == renderer) {
          enabled = s;
          break;
        }
    renderer->SetEnabled(enabled);
  }
}

// ---- BuildingObjectV2 ----

void BuildingObjectV2::SetOwner(IBuildingVisibility* owner) {
  // Must come before owner_ changes, or the subscription would stay with the old owner.
  if (listening_) Disappear();
  owner_ = owner;
  auto* object = dynamic_cast<engine::Object*>(owner);
  ownerIsObject_ = object != nullptr;
  ownerLive_ = engine::Ref<engine::Object>(object);
}

// An owner that is an engine object reads as null once destroyed. Another kind of owner cannot be
// tracked and comes back as the raw pointer, so it must stay alive until SetOwner replaces it.
IBuildingVisibility* BuildingObjectV2::VisibilityOwner() const {
  if (ownerIsObject_ && !ownerLive_) return nullptr;
  return owner_;
}

void BuildingObjectV2::Appear() {
  // Abilities go first so that close renderers have joined as overlays and picked their state
  // before the visibility test applies the result.
  for (BuildingAbility* ability : Abilities) ability->OnAppear();
  RefreshVisibility();
  if (IBuildingVisibility* owner = VisibilityOwner()) {
    owner->AddHideRangeListener(this, [this] { RefreshVisibility(); });
    listening_ = true;
  }
}

// Leaves the renderers' enabled state as it was; it is the move to ParkPosition on recycling that
// takes the building out of sight.
void BuildingObjectV2::Disappear() {
  for (BuildingAbility* ability : Abilities) ability->OnDisappear();
  if (IBuildingVisibility* owner = VisibilityOwner(); owner && listening_) owner->RemoveHideRangeListener(this);
  listening_ = false;
}

void BuildingObjectV2::RefreshVisibility() {
  IBuildingVisibility* owner = VisibilityOwner();
  if (owner && owner->IsHidden(*this))
    Hide();
  else
    Show();
}

void BuildingObjectV2::Show() {
  IsShow = true;
  if (Korvane::BuildingRenderer* r = BuildingRenderer.Get()) {
    r->IsShow = true;
    r->Apply();
  }
}

void BuildingObjectV2::Hide() {
  IsShow = false;
  if (Korvane::BuildingRenderer* r = BuildingRenderer.Get()) {
    r->IsShow = false;
    r->Apply();
  }
}

void BuildingObjectV2::OnPoolObjectInit() {
  MonoPoolObject::OnPoolObjectInit();
  Korvane::BuildingRenderer* renderer = Owner().Get<Korvane::BuildingRenderer>();
  if (!renderer) renderer = Korvane::BuildingRenderer::Create(Owner());
  // The renderer component must exist before the abilities initialise, since BuildingCloseRenderer
  // looks it up among its parents and keeps the result as Host.
  renderer->CollectRenderers();
  BuildingRenderer = renderer;
  Abilities = Owner().GetAllInChildren<BuildingAbility>(true);
  for (BuildingAbility* ability : Abilities) ability->OnInitialize();
  GetTransform().SetPosition(ParkPosition);
}

void BuildingObjectV2::OnPoolObjectReset() {
  if (!Owner().ActiveSelf()) Owner().SetActive(true);
}

// Pooled buildings stay active, parked far away.
void BuildingObjectV2::OnBeforeRecycle() { GetTransform().SetPosition(ParkPosition); }

// The owner's callback captures a raw this, so it must not outlive the building.
void BuildingObjectV2::OnDestroyed() {
  if (IBuildingVisibility* owner = VisibilityOwner(); owner && listening_) owner->RemoveHideRangeListener(this);
  listening_ = false;
}

// ---- BuildingCloseRenderer ----

void BuildingCloseRenderer::OnRemapAfterClone(const engine::CloneMap& map) {
  for (auto& r : Renderers) r = map.Map(r);
}

void BuildingCloseRenderer::OnInitialize() {
  if (!listener_) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
    listener_->DisableAll();
  }
  Host = Owner().GetInParent<BuildingRenderer>();
}

void BuildingCloseRenderer::OnAppear() {
  if (listener_) listener_->EnableAll();
  // High-state changes go unheard while the listener is muted, so the current state is read here.
  // No apply is asked for, because the host is applied below once the overlay has joined.
  if (HighState::HasInstance()) SetHighState(HighState::Instance()->IsHigh(), false);
  if (BuildingRenderer* host = Host.Get()) {
    host->AddOverlay(this);
    host->Apply();
  }
}

// The overlay stays registered with the host, so its last IsShow still counts until the next
// appearance.
void BuildingCloseRenderer::OnDisappear() {
  if (listener_) listener_->DisableAll();
  if (BuildingRenderer* host = Host.Get()) host->Apply();
}

void BuildingCloseRenderer::SetHighState(bool high, bool apply) {
  switch (Mode) {
    case ShowMode::ShowInHigh:
      IsShow = high;
      break;
    case ShowMode::ShowInNormal:
      IsShow = !high;
      break;
    default:
      engine::Log::Warning("building \"", Owner().Name(), "\": close-renderer mode ", static_cast<int>(Mode),
                           " is neither ShowInNormal (1) nor ShowInHigh (2); its renderers keep their state");
      break;
  }
  if (apply)
    if (BuildingRenderer* host = Host.Get()) host->Apply();
}

void BuildingCloseRenderer::GetRendererStates(const std::function<void(engine::Renderer*, bool)>& state) const {
  for (const auto& r : Renderers)
    if (engine::Renderer* renderer = r.Get()) state(renderer, IsShow);
}

std::vector<EventID> BuildingCloseRenderer::EventList() { return {EventID::OnHighStateChanged}; }

void BuildingCloseRenderer::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::OnHighStateChanged) return;
  // The pointer form of any_cast yields null when the payload is not a bool, so such an event is
  // ignored instead of throwing.
  if (const bool* high = std::any_cast<bool>(&data)) SetHighState(*high, true);
}

void BuildingCloseRenderer::OnDestroyed() {
  if (BuildingRenderer* host = Host.Get()) host->RemoveOverlay(this);
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
