#pragma once
// Item views: pooled scene components that bind themselves when their pool first makes them.
//
// Life of an item: made once by its pool (a copy of its template under the parking canvas,
// the item class attached, Bind run), then free (inactive, under its pool's object) or in use
// (active, under its user's container) for the rest of the run. Users take items by class
// (UIComponent::CreateInstance<RoleItemMediator>()) and give them back with RecycleToPool().

#include <vector>

#include "framework/pools/mono_pool.h"
#include "framework/singleton/interfaces.h"
#include "ui/framework/ui_panel.h"

namespace Korvane {

class UIComponent : public Halden::MonoPoolObject, public Halden::IBuildBind<> {
 public:
  // Loads the item's keyed texts (and again at each language change), then binds.
  void OnBuildBindSuccess() override;
  // Looks up the view's elements (a generated item view overrides it).
  virtual void Bind() {}
  // Activates or deactivates the item's object (the list control hides kept items so).
  virtual void SetVisible(bool visible);
  // Local position zero and scale one, once the user has moved the item under its container.
  void ResetTransformPram();
  virtual const char* ViewName() const { return "UIComponent"; }
  virtual std::span<const ViewField> Fields() const { return {}; }

  // One instance, or `num`, from the pool of T (through the UI manager).
  template <typename T>
  static T* CreateInstance();
  template <typename T>
  static std::vector<T*> CreateInstances(int num);

 private:
  // The language subscription of this item; a copy of an item subscribes for itself.
  struct LanguageWatch {
    engine::Subscription subscription;
    LanguageWatch() = default;
    LanguageWatch(const LanguageWatch&) {}
    LanguageWatch& operator=(const LanguageWatch&) { return *this; }
  };
  LanguageWatch language_;
};

}  // namespace Korvane

#include "ui/framework/ui_manager.h"

namespace Korvane {
template <typename T>
T* UIComponent::CreateInstance() {
  return UIManager::Instance().CreateInstance<T>();
}
template <typename T>
std::vector<T*> UIComponent::CreateInstances(int num) {
  return UIManager::Instance().CreateInstances<T>(num);
}
}  // namespace Korvane
