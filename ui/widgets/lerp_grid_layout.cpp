/*
 * Turns the result of each placing pass of the engine's grid into a target, leaving the children
 * where they stood until OnUpdate moves them. Pass fills two lists of noted world positions and
 * starts the clock; OnUpdate reads the second list while the glide flag is set. Entries are
 * matched to children by object, so a changed child order does not mix up the targets.
 */
#include "ui/widgets/lerp_grid_layout.h"

#include <algorithm>
#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace Korvane {
namespace {

engine::Vec3 PositionOf(engine::Transform& t) {
  if (engine::RectTransform* r = engine::RectOf(t.Owner())) return r->WorldPosition();
  return t.Position();
}

void PlaceAt(engine::Transform& t, const engine::Vec3& world) {
  if (engine::RectTransform* r = engine::RectOf(t.Owner()))
    r->SetWorldPosition(world);
  else
    t.SetPosition(world);
}

}  // namespace

void LerpGridLayoutGroup::Note(std::vector<Noted>& into) const {
  into.clear();
  for (engine::Transform* child : GetTransform().Children()) into.push_back({&child->Owner(), PositionOf(*child)});
}

const LerpGridLayoutGroup::Noted* LerpGridLayoutGroup::Find(const std::vector<Noted>& in,
                                                            const engine::Transform* child, size_t hint) {
  const engine::SceneObject* object = &child->Owner();
  // Note walks the children in the same order, so the hint hits unless children were added,
  // removed or moved since; then the whole list is searched.
  if (hint < in.size() && in[hint].child.Get() == object) return &in[hint];
  for (const Noted& n : in)
    if (n.child.Get() == object) return &n;
  return nullptr;
}

void LerpGridLayoutGroup::Pass(bool vertical) {
  Note(_dicV3Old);
  if (vertical)
    engine::GridLayoutGroup::SetLayoutVertical();
  else
    engine::GridLayoutGroup::SetLayoutHorizontal();
  // Replaces the targets of the pass before, so after several passes in a row those of the last
  // one count.
  Note(_dicV3New);
  size_t i = 0;
  for (engine::Transform* child : GetTransform().Children())
    if (const Noted* old = Find(_dicV3Old, child, i++)) PlaceAt(*child, old->position);
  _haveChangePos = true;
  LerpTime = 0.f;
}

void LerpGridLayoutGroup::SetLayoutHorizontal() { Pass(false); }
void LerpGridLayoutGroup::SetLayoutVertical() { Pass(true); }

bool LerpGridLayoutGroup::TargetOf(const engine::Transform& child, engine::Vec3& target) const {
  const Noted* n = Find(_dicV3New, &child, _dicV3New.size());
  if (n) target = n->position;
  return n != nullptr;
}

void LerpGridLayoutGroup::OnUpdate() {
  if (!_haveChangePos) return;
  LerpTime += static_cast<float>(GetEngine().Time().Delta()) * LERP_SPEED;
  const float k = std::clamp(LerpTime, 0.f, 1.f);
  size_t i = 0;
  for (engine::Transform* child : GetTransform().Children()) {
    const Noted* target = Find(_dicV3New, child, i++);
    if (!target) continue;
    // The last frame puts each child exactly on its cell.
    const engine::Vec3 now = PositionOf(*child);
    // k is a share of the distance still left, not of the whole: with frames of 0.1 s the clock
    // reads 0.2, then 0.4, and the child has covered 20 %, then 20 + 0.4 * 80 = 52 %.
    PlaceAt(*child, k >= 1.f ? target->position : now + (target->position - now) * k);
  }
  if (LerpTime >= 1.f) _haveChangePos = false;
}

void RegisterLerpGridLayoutComponent() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "LerpGridLayout", [](engine::SceneObject& object, const engine::Json& f, const engine::LayoutContext&) {
          engine::ObjectLayout::FillGrid(object, *object.Add<LerpGridLayoutGroup>(), f, {}, "a LerpGridLayout");
        });
  });
}

}  // namespace Korvane
