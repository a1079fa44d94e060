#pragma once
// Attaches a component to a scene object once, with a bind callback.

#include <type_traits>
#include <utility>

#include "engine/core/scene_object.h"
#include "framework/singleton/errors.h"
#include "framework/singleton/interfaces.h"
#include "framework/singleton/texts.h"

namespace Halden {

class ComponentBuilder {
 public:
  // The T already on `target` (parameters ignored, no callback), or a new T whose
  // OnBuildBindSuccess(params...) runs before it is returned.
  //
  // Parameters are taken by value, as OnBuildBindSuccess takes them, so the explicit form
  // BuildBind<T, P>(target, value) accepts lvalues and converting arguments alike.
  template <typename T, typename... Params>
  static T* BuildBind(engine::SceneObject* target, Params... params) {
    using Bind = IBuildBind<Params...>;
    static_assert(std::is_base_of_v<engine::Component, T>, "BuildBind<T>: T must be a component");
    static_assert(std::is_base_of_v<Bind, T>,
                  "BuildBind<T, P...>: T must implement IBuildBind<P...> (name P explicitly when "
                  "the argument's type differs from the interface's)");
    if (!target) throw ArgumentError(Texts::BUILD_BIND_NO_TARGET);
    if (T* existing = target->Get<T>()) return existing;
    T* component = target->Add<T>();
    static_cast<Bind*>(component)->OnBuildBindSuccess(std::move(params)...);
    return component;
  }
};

}  // namespace Halden
