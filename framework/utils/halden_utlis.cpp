/*
 * Resets nodes and builds slash-style paths by climbing parent links, so names are met from the
 * bottom up and are either prepended or reversed through a stack.
 */
#include "framework/utils/halden_utlis.h"

#include "framework/utils/framework_texts.h"

namespace Halden {

namespace {
const std::string kSeparator(FrameworkTexts::kHierarchySeparator);
}

void HaldenUtlis::ResetTransform(engine::Transform& target) {
  target.SetLocalEulerAngles(engine::vec3::Zero());
  target.SetLocalPosition(engine::vec3::Zero());
  target.SetLocalScale(engine::vec3::One());
}

std::string HaldenUtlis::GetHierarchyPath(const engine::Transform& target, const std::string& path,
                                          bool firstIn) {
  if (!target.Parent()) return path;
  std::string result = firstIn ? target.Owner().Name() : path;
  for (const engine::Transform* p = target.Parent(); p; p = p->Parent())
    result = p->Owner().Name() + kSeparator + result;
  return result;
}

std::string HaldenUtlis::GetHierarchyPath(const engine::Transform& target,
                                          std::shared_ptr<NodeStack>& nodes) {
  // A stack passed in must already hold the target, since only a new one gets it pushed here.
  if (!nodes) {
    nodes = std::make_shared<NodeStack>();
    nodes->push(&target);
  }
  for (const engine::Transform* p = target.Parent(); p; p = p->Parent()) nodes->push(p);
  if (nodes->size() < 2) return {};
  std::string path;
  bool first = true;
  // The topmost ancestor was pushed last and so pops first; the caller's stack ends up empty.
  while (!nodes->empty()) {
    if (!first) path += '/';
    first = false;
    path += nodes->top()->Owner().Name();
    nodes->pop();
  }
  return path;
}

std::string HaldenUtlis::GetSearchHierarchyPath(const engine::Transform& from,
                                                const engine::Transform& to) {
  std::string path = to.Owner().Name();
  // The climb starts at the parent, so passing the same node twice runs past the root and throws.
  for (const engine::Transform* p = to.Parent(); p != &from; p = p->Parent()) {
    if (!p) throw HierarchyPathError(std::string(FrameworkTexts::kNotAnAncestor));
    path = p->Owner().Name() + kSeparator + path;
  }
  return path;
}

}  // namespace Halden
