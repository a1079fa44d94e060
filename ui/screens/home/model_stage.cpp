/*
 * Builds the home scene's model stage from a layout file and moves its parts between stored poses.
 * BuildHomeStage registers two makers, reads the file and fills the stage object; MakeSelector and
 * MakeStage turn the JSON into components and throw FormatError on bad input. Later,
 * ModelStage::SetLayout hands one index to all its selectors, and each applies its own pose of
 * that number.
 */
#include "ui/screens/home/model_stage.h"

#include <cmath>
#include <mutex>
#include <stdexcept>

#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "gameplay/effects/scene_animators.h"

namespace Korvane {

namespace {

using engine::FormatError;
using engine::Json;

// Only a missing key takes the fallback; a key that is present but wrong throws. So [1, 2] fails
// on its size, and [1, 2, "3"] fails in the loop.
engine::Vec3 Vec3Member(const Json& fields, const char* key, const engine::Vec3& fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (!it->is_array() || it->size() != 3)
    throw FormatError(std::string("\"") + key + "\" must be an array of three numbers");
  engine::Vec3 v;
  for (int i = 0; i < 3; ++i) {
    const Json& n = (*it)[static_cast<size_t>(i)];
    if (!n.is_number() || !std::isfinite(n.get<double>()))
      throw FormatError(std::string("\"") + key + "\" must be an array of three finite numbers");
    v[i] = n.get<float>();
  }
  return v;
}

// Catches misspelt members: "postion" throws here instead of silently leaving the position at its
// fallback.
void CheckOnly(const Json& fields, std::initializer_list<std::string_view> allowed, std::string_view what) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    bool known = false;
    for (std::string_view a : allowed) known = known || it.key() == a;
    if (!known) throw FormatError(std::string(what) + " has no member \"" + it.key() + "\"");
  }
}

// "layouts": [{ "position", "rotation" (Euler degrees), "scale" }, ...]
void MakeSelector(engine::SceneObject& object, const Json& f, const engine::LayoutContext&) {
  CheckOnly(f, {"type", "layouts"}, "a TransformLayoutSelector");
  auto* selector = object.Add<TransformLayoutSelector>();
  auto it = f.find("layouts");
  // A selector without layouts is allowed; SetLayout then leaves its object where it is.
  if (it == f.end()) return;
  if (!it->is_array() || it->size() > 16) throw FormatError("\"layouts\" must be an array of up to 16 layouts");
  for (const Json& layout : *it) {
    if (!layout.is_object()) throw FormatError("every layout must be an object");
    CheckOnly(layout, {"position", "rotation", "scale"}, "a layout");
    selector->Layouts.emplace_back(Vec3Member(layout, "position", engine::Vec3(0.f)),
                                   Vec3Member(layout, "rotation", engine::Vec3(0.f)),
                                   Vec3Member(layout, "scale", engine::Vec3(1.f)));
  }
}

// "selectors": paths from the stage's object, each to an object carrying a selector.
void MakeStage(engine::SceneObject& object, const Json& f, const engine::LayoutContext&) {
  CheckOnly(f, {"type", "selectors"}, "a ModelStage");
  auto* stage = object.Add<ModelStage>();
  auto it = f.find("selectors");
  if (it == f.end()) return;
  if (!it->is_array()) throw FormatError("\"selectors\" must be an array of paths");
  std::vector<std::string> paths;
  for (const Json& p : *it) {
    if (!p.is_string()) throw FormatError("every selector must be a path");
    paths.push_back(p.get<std::string>());
  }
  // The deferred function runs after this one's locals may be gone, so it captures the two refs
  // and the path list by value and does not touch the JSON.
  engine::Ref<ModelStage> ref(stage);
  engine::Ref<engine::SceneObject> owner(&object);
  // The selectors may be made after the stage: they are looked up once every maker has run.
  engine::ObjectLayout::AfterMakers([ref, owner, paths] {
    for (const std::string& path : paths) {
      engine::Transform* part = owner->GetTransform().Find(path);
      if (!part) throw FormatError("the selector \"" + path + "\" is not below the stage");
      auto* selector = part->Owner().Get<TransformLayoutSelector>();
      if (!selector) throw FormatError("\"" + path + "\" carries no TransformLayoutSelector");
      // Selectors are added in the order of the paths in the file.
      ref->LayoutSelectors.emplace_back(selector);
    }
  });
}

}  // namespace

TransformLayoutSelector::LayoutData::LayoutData(const engine::Vec3& localPosition, const engine::Vec3& localEulerAngles,
                       const engine::Vec3& localScale)
    : LocalPosition(localPosition), LocalEulerAngles(localEulerAngles), LocalScale(localScale) {}

TransformLayoutSelector::LayoutData::LayoutData(const engine::Transform& transform)
    : LocalPosition(transform.LocalPosition()),
      LocalEulerAngles(transform.LocalEulerAngles()),
      LocalScale(transform.LocalScale()) {}

// A negative index throws, but one past the end leaves the object as it is, so selectors with
// different numbers of layouts can share a stage: with two layouts, 0 and 1 apply and 2 changes
// nothing.
void TransformLayoutSelector::SetLayout(int index) {
  if (index < 0) throw std::out_of_range("a layout index is never negative, not " + std::to_string(index));
  if (static_cast<size_t>(index) >= Layouts.size()) return;
  ApplyLayout(Layouts[static_cast<size_t>(index)]);
}

void TransformLayoutSelector::ApplyLayout(const LayoutData& data) {
  engine::Transform& t = GetTransform();
  t.SetLocalPosition(data.LocalPosition);
  t.SetLocalEulerAngles(data.LocalEulerAngles);
  t.SetLocalScale(data.LocalScale);
}

void ModelStage::SetLayout(int index) {
  // A selector that no longer exists gives null from its ref and is passed over.
  for (const engine::Ref<TransformLayoutSelector>& selector : LayoutSelectors)
    if (TransformLayoutSelector* s = selector.Get()) s->SetLayout(index);
}

// The spinner is added switched off and waits for StartSpin. Its type is written with the
// namespace because the member of the same name hides it.
void ModelStageMotor::OnBuildBindSuccess() {
  auto* spinner = Owner().Add<Korvane::RotaAroundUp>();
  spinner->IsOn = false;
  RotaAroundUp = spinner;
}

// Without a spinner, as before OnBuildBindSuccess has run, the call does nothing; on one already
// spinning it only changes the speed.
void ModelStageMotor::StartSpin(float speed) {
  if (Korvane::RotaAroundUp* spinner = RotaAroundUp.Get()) {
    spinner->RotaSpeed = speed;
    spinner->IsOn = true;
  }
}

void RegisterModelStageComponents() {
  static std::once_flag once;
  // Callers may ask for the registration as often as they like, from any thread; it is made once.
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent("ModelStage", MakeStage);
    engine::ObjectLayout::RegisterComponent("TransformLayoutSelector", MakeSelector);
  });
}

engine::SceneObject* BuildHomeStage(const std::filesystem::path& contentRoot) {
  // Both registrations come before Fill, which needs the makers to build the components the file
  // names.
  engine::ObjectLayout::RegisterEngineComponents();
  RegisterModelStageComponents();
  engine::SceneObject* stage = engine::CreateObject("ModelStage");
  try {
    const engine::Json doc = engine::ObjectLayout::ReadFile((contentRoot / kHomeStageFile).string(), kHomeStageFile);
    engine::ObjectLayout::Fill(*stage, doc, {kHomeStageFile, nullptr});
  } catch (const std::exception& e) {
    engine::Log::Error("model stage: ", e.what(), "; the home scene's stage stays empty");
    // The engine is fetched while the stage still exists, as it is needed after the stage is
    // destroyed. A failed fill may have left some components behind, so a fresh object takes its
    // place and the caller gets an empty stage, not null.
    engine::Engine& eng = stage->GetEngine();
    eng.DestroyImmediate(stage);
    stage = eng.CreateObject("ModelStage");
  }
  return stage;
}

}  // namespace Korvane
