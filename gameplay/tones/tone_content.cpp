/*
 * Registers the builder that turns a catalogue entry into a tone template: one root object with a
 * renderer, and a child object with its own renderer for each part.
 */
#include "gameplay/tones/tone_content.h"

#include <string>

#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "gameplay/effects/content_params.h"

namespace Korvane::ToneContent {

namespace P = ContentParams;

void RegisterBuilders(engine::AssetCatalog& catalog) {
  catalog.RegisterBuilder(kToneBuilder, [](const engine::LoadContext& c) {
    const engine::Json& params = c.Params();
    engine::SceneObject* tone = c.GetEngine().CreateTemplate(c.Name());
    tone->GetTransform().SetLocalScale(P::Vec3Or(c, params, "scale", engine::vec3::One()));
    P::AddColoredRenderer(*tone, P::ColorOr(c, params, "color", engine::Color::White()), c.Name());
    // Parts become direct children in array order, the level at which an obstacle tone records and
    // restores poses. Their positions are scaled by the root: x -0.5 under a scale of 1.4 lies 0.7
    // from the centre.
    for (const engine::Json& part : P::ArrayOr(c, params, "parts", 16)) {
      const std::string name = P::TextOr(c, part, "name", "Part");
      engine::SceneObject* child = c.GetEngine().CreateObject(name, &tone->GetTransform());
      child->GetTransform().SetLocalPosition(P::Vec3Or(c, part, "position", engine::vec3::Zero()));
      child->GetTransform().SetLocalEulerAngles(P::Vec3Or(c, part, "euler", engine::vec3::Zero()));
      P::AddColoredRenderer(*child, P::ColorOr(c, part, "color", engine::Color::White()),
                            c.Name() + "/" + name);
    }
    return tone;
  });
}

}  // namespace Korvane::ToneContent
