/*
 * Keeps the process-wide tables of screens and item classes as two vectors, searched from the
 * front by type or by qualified class name. The composition fills UIServices::Current() first;
 * Bind then runs its table, whose rows arrive through AddPanel and AddComponent. Lookups hand out
 * references and pointers into the vectors, so these hold only until the next registration or
 * Reset.
 */
#include "ui/framework/ui_binder.h"

#include "ui/framework/ui_services.h"
#include "ui/framework/ui_texts.h"

namespace Korvane {

namespace {
struct Tables {
  std::vector<PanelInfo> panels;
  std::vector<ComponentInfo> components;
};
Tables& T() {
  static Tables tables;
  return tables;
}
}  // namespace

UIServices& UIServices::Current() {
  static UIServices services;
  return services;
}

void UIBinder::Bind() {
  const UIServices& services = UIServices::Current();
  if (!services.BindTable) throw UIError(UITexts::NO_BIND_TABLE);
  services.BindTable();
}

// The check comes before the push, so a duplicate throws with the table unchanged.
void UIBinder::AddPanel(PanelInfo info) {
  if (HasPanelInfo(info.PanelType))
    throw UIError(std::string(UITexts::DUPLICATE_PANEL) + PanelTypeName(info.PanelType));
  T().panels.push_back(std::move(info));
}

void UIBinder::AddComponent(ComponentInfo info) {
  // Only the qualified name must be unique: classes with the same short name in different
  // namespaces can both register.
  if (FindComponentInfo(info.ComponentType))
    throw UIError(std::string(UITexts::DUPLICATE_COMPONENT) + info.ComponentType);
  T().components.push_back(std::move(info));
}

bool UIBinder::HasPanelInfo(PanelType type) {
  for (const PanelInfo& info : T().panels)
    if (info.PanelType == type) return true;
  return false;
}

const PanelInfo& UIBinder::GetPanelInfo(PanelType type) {
  for (const PanelInfo& info : T().panels)
    if (info.PanelType == type) return info;
  throw UIError(std::string(UITexts::NO_PANEL_INFO) + PanelTypeName(type));
}

// For rows A, B, C where only B has PreLoad off, the result is A, C.
std::vector<const PanelInfo*> UIBinder::GetPreLoadPanelInfos() {
  std::vector<const PanelInfo*> out;
  for (const PanelInfo& info : T().panels)
    if (info.PreLoad) out.push_back(&info);
  return out;
}

const std::vector<PanelInfo>& UIBinder::PanelsInfos() { return T().panels; }
const std::vector<ComponentInfo>& UIBinder::ComponentInfos() { return T().components; }

const ComponentInfo* UIBinder::FindComponentInfo(const std::string& componentType) {
  for (const ComponentInfo& info : T().components)
    if (info.ComponentType == componentType) return &info;
  return nullptr;
}

void UIBinder::Reset() { T() = Tables{}; }

}  // namespace Korvane
