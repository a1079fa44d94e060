#pragma once
// Attaches a component to a scene object once, with a bind callback.

#include <type_traits>

#include "engine/core/scene_object.h"
#include "framework/singleton/interfaces.h"

namespace Halden {

class ComponentBuilder {
 public:
  // The T already on `target` (parameters ignored, no callback), or a new T whose
  // OnBuildBindSuccess(params...) runs before it is returned.
  template <typename T, typename... Params>
  static T* BuildBind(engine::SceneObject* target, Params&&... params) {
    using Bind = IBuildBind<std::decay_t<Params>...>;
    static_assert(std::is_base_of_v<Bind, T>,
                  "BuildBind<T, P...>: T must implement IBuildBind<P...>");
    if (T* existing = target->Get<T>()) return existing;
    T* component = target->Add<T>();
    static_cast<Bind*>(component)->OnBuildBindSuccess(std::forward<Params>(params)...);
    return component;
  }
};

}  // namespace Halden
