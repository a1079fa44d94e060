#include "gameplay/scenery/building_object.h"

#include "engine/core/scene_object.h"

namespace Korvane {

void BuildingObjectV2::SetOwner(IBuildingVisibility* owner) {
  if (listening_) Disappear();
  owner_ = owner;
  auto* object = dynamic_cast<engine::Object*>(owner);
  ownerIsObject_ = object != nullptr;
  ownerLive_ = engine::Ref<engine::Object>(object);
}

IBuildingVisibility* BuildingObjectV2::VisibilityOwner() const {
  if (ownerIsObject_ && !ownerLive_) return nullptr;
  return owner_;
}

void BuildingObjectV2::Appear() {
  for (BuildingAbility* ability : Abilities) ability->OnAppear();
  RefreshVisibility();
  if (IBuildingVisibility* owner = VisibilityOwner()) {
    owner->AddHideRangeListener(this, [this] { RefreshVisibility(); });
    listening_ = true;
  }
}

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
  ApplyRenderers();
}

void BuildingObjectV2::Hide() {
  IsShow = false;
  ApplyRenderers();
}

void BuildingObjectV2::ApplyRenderers() {
  for (const auto& renderer : Renderers)
    if (engine::Renderer* r = renderer.Get()) r->SetEnabled(IsShow);
}

void BuildingObjectV2::OnPoolObjectInit() {
  MonoPoolObject::OnPoolObjectInit();
  Renderers.clear();
  for (engine::Renderer* r : Owner().GetAllInChildren<engine::Renderer>(true))
    Renderers.emplace_back(r);
  Abilities = Owner().GetAllInChildren<BuildingAbility>(true);
  for (BuildingAbility* ability : Abilities) ability->OnInitialize();
}

void BuildingObjectV2::OnDestroyed() {
  if (IBuildingVisibility* owner = VisibilityOwner(); owner && listening_) owner->RemoveHideRangeListener(this);
  listening_ = false;
}

}  // namespace Korvane
