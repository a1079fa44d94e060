#pragma once
// A grid layout group that glides its children into their new cells instead of letting them
// jump. It lays out exactly as the engine's grid does; around each of the grid's placing passes
// it notes every direct child's world position, runs the grid, notes the new positions as the
// glide's targets and puts the children back. Each frame after that the children move towards
// their targets by a factor that grows with the glide clock (LERP_SPEED units a second), so the
// glide eases out and ends after 0.5 s: on its 30th frame at 60 frames a second. A pass during a
// glide notes the half-way positions as the old ones and starts the clock again, so the glide
// goes on from where the children stand. A child added after the last pass has no target and
// stays put until the next pass (which adding it causes) gives it one.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "engine/ui/layout.h"

namespace Korvane {

class LerpGridLayoutGroup : public engine::GridLayoutGroup {
 public:
  static constexpr float LERP_SPEED = 2.f;

  LerpGridLayoutGroup() = default;
  // A copy keeps the grid's settings; the noted positions and the glide are the original's.
  LerpGridLayoutGroup(const LerpGridLayoutGroup& other) : engine::GridLayoutGroup(other) {}

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  float LerpTime = 0.f;
  bool Gliding() const { return _haveChangePos; }
  // The target noted for a direct child, or false when it has none.
  bool TargetOf(const engine::Transform& child, engine::Vec3& target) const;

 protected:
  void OnUpdate() override;

 private:
  struct Noted {
    engine::Ref<engine::SceneObject> child;
    engine::Vec3 position{0.f};
  };
  void Note(std::vector<Noted>& into) const;
  // The noted position of a child: the entry at its place in the child order when it is the one,
  // else a search.
  static const Noted* Find(const std::vector<Noted>& in, const engine::Transform* child, size_t hint);
  void Pass(bool vertical);

  std::vector<Noted> _dicV3Old;
  std::vector<Noted> _dicV3New;
  bool _haveChangePos = false;
};

// The object-layout maker "LerpGridLayout" (the members of "GridLayout").
void RegisterLerpGridLayoutComponent();

}  // namespace Korvane
