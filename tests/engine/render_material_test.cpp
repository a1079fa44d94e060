// Materials, property blocks and renderers' material slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Material;
using engine::MaterialPropertyBlock;
using engine::MaterialRef;
using engine::MeshRenderer;
using engine::Vec4;

// Checks that material values can be read back by type, and that changes to a material, a copy or
// a property block reach just the places meant to see them. Direct tests cover a material and a
// block on their own, including insertion order and replacement. Renderer tests then build objects
// in an engine, assign one shared material and compare the effective values, which come from the
// property block first and the material second. Asking a renderer for its material gives it a
// private copy, so the order of assigning, asking and editing decides who sees a change. The last
// test reads materials from JSON and matches error text.
TEST(RenderMaterial, PropertiesReadBackByTypeWithFallbacks) {
  auto m = Material::Create("Road", "road");
  m->SetFloat("Exposure", 1.2f);
  m->SetColor("Rim", Color(1.f, 0.5f, 0.f, 0.5f));
  m->SetVector("Band", Vec4(1.f, 2.f, 3.f, 4.f));
  m->SetMainTexture(engine::MakeTexture("road_blue", 256, 64));
  EXPECT_FLOAT_EQ(m->GetFloat("Exposure"), 1.2f);
  EXPECT_EQ(m->GetColor("Rim"), Color(1.f, 0.5f, 0.f, 0.5f));
  EXPECT_EQ(m->GetVector("Band"), Vec4(1.f, 2.f, 3.f, 4.f));
  EXPECT_EQ(m->MainTexture()->name, "road_blue");
  EXPECT_FLOAT_EQ(m->GetFloat("Missing", 7.f), 7.f);
  EXPECT_FLOAT_EQ(m->GetFloat("Rim", 3.f), 3.f) << "a colour is not read as a float";
  // No main colour was set, and reading the default does not store one: the count further down has
  // no entry for it.
  EXPECT_EQ(m->MainColor(), Color::White()) << "the main colour defaults to white";
  // Changing the type keeps one entry under the name. The float 1.2 is gone, so the float read
  // falls back to -1, while "Exposure" stays first in the name order.
  m->SetColor("Exposure", Color::Red());
  EXPECT_FLOAT_EQ(m->GetFloat("Exposure", -1.f), -1.f) << "setting another type replaces the value";
  EXPECT_EQ(m->Count(), 4u);
  EXPECT_EQ(m->Names(), (std::vector<std::string>{"Exposure", "Rim", "Band", "MainTexture"}));

  m->EnableKeyword("RIM_ON");
  // Enabling a keyword twice stores it once, so a single disable is enough to turn it off.
  m->EnableKeyword("RIM_ON");
  EXPECT_TRUE(m->IsKeywordEnabled("RIM_ON"));
  EXPECT_EQ(m->Keywords().size(), 1u);
  m->DisableKeyword("RIM_ON");
  EXPECT_FALSE(m->IsKeywordEnabled("RIM_ON"));
  EXPECT_EQ(engine::PropertyId("Exposure"), engine::PropertyId("Exposure"));
  EXPECT_EQ(engine::PropertyId("Exposure").Name(), "Exposure");
}

// Past the few properties a block holds in place, the rest keep their order, their values and
// their updates, through copies, merges and clearing.
TEST(RenderMaterial, ManyPropertiesKeepOrderThroughCopyMergeAndClear) {
  MaterialPropertyBlock block;
  const std::vector<std::string> names{"P0", "P1", "P2", "P3", "P4", "P5"};
  for (size_t i = 0; i < names.size(); ++i) block.SetFloat(names[i], static_cast<float>(i));
  // One early and one late property are updated, so both the values held in place and those past
  // them are covered, and "P3" also changes from float to texture. None of these may move a name
  // or add a second entry.
  block.SetFloat("P1", 10.f);
  block.SetFloat("P5", 50.f);
  block.SetTexture("P3", engine::MakeTexture("grid"));
  EXPECT_EQ(block.Names(), names);
  EXPECT_FLOAT_EQ(block.GetFloat("P1"), 10.f);
  EXPECT_FLOAT_EQ(block.GetFloat("P5"), 50.f);
  EXPECT_EQ(block.GetTexture("P3")->name, "grid");

  MaterialPropertyBlock copy = block;
  copy.SetFloat("P4", -4.f);
  EXPECT_FLOAT_EQ(block.GetFloat("P4"), 4.f) << "a copy is independent";

  MaterialPropertyBlock merged;
  merged.SetFloat("Q", 1.f);
  merged.SetFloat("P5", 0.f);
  // Merge overwrites names already there and appends the others in the source's order. "P5" keeps
  // second place but goes from 0 to 50, "P0" to "P4" follow it, and "Q" is untouched.
  merged.Merge(copy);
  EXPECT_EQ(merged.Names(), (std::vector<std::string>{"Q", "P5", "P0", "P1", "P2", "P3", "P4"}));
  EXPECT_FLOAT_EQ(merged.GetFloat("P5"), 50.f);
  EXPECT_FLOAT_EQ(merged.GetFloat("P4"), -4.f);

  // This reference makes four holders with the block, the copy and the merged block. Clearing the
  // block must bring the count to three, which fails if emptied slots keep their old texture
  // alive.
  engine::TextureRef texture = block.GetTexture("P3");
  block.Clear();
  EXPECT_TRUE(block.IsEmpty());
  EXPECT_FALSE(block.Has("P0"));
  EXPECT_EQ(texture.use_count(), 3) << "cleared slots let go of the texture (left: this, the copy, the merge)";
  // Setting a property after the clear shows that the block is usable again and that no earlier
  // name comes back.
  block.SetFloat("P9", 9.f);
  EXPECT_EQ(block.Names(), (std::vector<std::string>{"P9"}));
}

TEST(RenderMaterial, ACopyIsIndependentOfItsSource) {
  auto a = Material::Create("Sky");
  a->SetFloat("Exposure", 1.f);
  a->EnableKeyword("STARS");
  // A direct copy takes values, keywords and the unchanged name. The copy a renderer makes for
  // itself gets " (copy)" added instead.
  auto b = a->Copy();
  b->SetFloat("Exposure", 2.f);
  EXPECT_FLOAT_EQ(a->GetFloat("Exposure"), 1.f);
  EXPECT_FLOAT_EQ(b->GetFloat("Exposure"), 2.f);
  EXPECT_TRUE(b->IsKeywordEnabled("STARS"));
  EXPECT_EQ(b->Name(), "Sky");
}

TEST(RenderMaterial, SharedMaterialsShowEverywhereAndOwnCopiesStayPrivate) {
  Engine eng;
  auto shared = Material::Create("Tone");
  shared->SetColor("Rim", Color::Blue());
  auto* r1 = eng.CreateObject("a")->Add<MeshRenderer>();
  auto* r2 = eng.CreateObject("b")->Add<MeshRenderer>();
  r1->SetSharedMaterial(shared);
  r2->SetSharedMaterial(shared);

  // The edit comes after both assignments, so it can reach the second renderer only if the
  // renderers hold the material itself and not a snapshot.
  shared->SetColor("Rim", Color::Green());
  EXPECT_EQ(r2->EffectiveColor("Rim"), Color::Green()) << "a shared material changes everywhere";

  // Asking for the material is what detaches this renderer. Its copy starts from the shared
  // values, and from here edits to the two no longer meet.
  MaterialRef own = r1->GetMaterial();
  EXPECT_NE(own, shared);
  EXPECT_EQ(r1->GetMaterial(), own) << "the copy is made once";
  EXPECT_TRUE(r1->HasOwnMaterial());
  EXPECT_EQ(own->Name(), "Tone (copy)");
  own->SetColor("Rim", Color::Red());
  EXPECT_EQ(r1->EffectiveColor("Rim"), Color::Red());
  EXPECT_EQ(r2->EffectiveColor("Rim"), Color::Green());
  EXPECT_EQ(shared->GetColor("Rim"), Color::Green());

  // The very material the copy was made from is assigned again, and even that ends the private
  // copy.
  r1->SetSharedMaterial(shared);
  EXPECT_FALSE(r1->HasOwnMaterial()) << "assigning a material drops the own copy";
  EXPECT_EQ(r1->GetMaterial(1), nullptr) << "no second slot";
}

TEST(RenderMaterial, APropertyBlockOverridesWithoutTouchingTheMaterial) {
  Engine eng;
  auto mat = Material::Create("Building");
  mat->SetFloat("Alpha", 0.6f);
  mat->SetColor(Material::kColor, Color(1.f, 1.f, 1.f, 0.6f));
  auto* r = eng.CreateObject("b")->Add<MeshRenderer>();
  r->SetSharedMaterial(mat);
  MaterialPropertyBlock block;
  block.SetFloat("Alpha", 0.1f);
  // The block is handed over by value. Code that changes its block later must set it again for the
  // renderer to see the new values.
  r->SetPropertyBlock(block);
  block.SetFloat("Alpha", 0.9f);  // the renderer keeps the values it was given
  EXPECT_FLOAT_EQ(r->EffectiveFloat("Alpha"), 0.1f);
  EXPECT_FLOAT_EQ(mat->GetFloat("Alpha"), 0.6f);
  // The override works per property: the block holds "Alpha" alone, so the colour still comes from
  // the material with its alpha of 0.6.
  EXPECT_EQ(r->EffectiveColor(Material::kColor).a, 0.6f) << "what the block does not hold comes from the material";
  MaterialPropertyBlock read;
  r->GetPropertyBlock(read);
  EXPECT_FLOAT_EQ(read.GetFloat("Alpha"), 0.1f);
  // With the block gone the lookup reaches the material again, whose 0.6 was never overwritten.
  r->ClearPropertyBlock();
  EXPECT_FLOAT_EQ(r->EffectiveFloat("Alpha"), 0.6f);
}

TEST(RenderMaterial, ACopiedObjectSharesItsTemplatesMaterials) {
  Engine eng;
  auto mat = Material::Create("Tone");
  auto* t = eng.CreateTemplate("tone");
  auto* tr = t->Add<MeshRenderer>();
  tr->SetSharedMaterial(mat);
  tr->GetMaterial();  // the template's own copy
  engine::SceneObject* copy = eng.Clone(*t);
  auto* cr = copy->Get<MeshRenderer>();
  // The clone refers to the same material as the template but is not marked as owning it. Its
  // first request therefore makes a new copy, and edits through the clone cannot change the
  // template's material.
  EXPECT_EQ(cr->SharedMaterial(), tr->SharedMaterial());
  EXPECT_FALSE(cr->HasOwnMaterial()) << "the copy makes its own material only when it asks";
  EXPECT_NE(cr->GetMaterial(), tr->SharedMaterial());
  EXPECT_TRUE(cr->IsVisible());
  cr->SetEnabled(false);
  EXPECT_FALSE(cr->IsVisible());
}

TEST(RenderMaterial, MaterialsReadFromJsonAndBadOnesAreNamed) {
  const auto doc = engine::Json::parse(R"({
    "name": "SkyA", "shader": "sky", "renderQueue": 1000,
    "floats": {"Exposure": 1.3},
    "colors": {"Tint": [1, 0, 0, 0.5], "Rim": "#00F5F880"},
    "vectors": {"Band": [1, 2]},
    "textures": {"MainTexture": "clouds"},
    "keywords": ["STARS"]})");
  auto m = Material::FromJson(doc, "sky.json");
  EXPECT_EQ(m->Name(), "SkyA");
  EXPECT_EQ(m->Shader(), "sky");
  EXPECT_EQ(m->renderQueue, 1000);
  EXPECT_FLOAT_EQ(m->GetFloat("Exposure"), 1.3f);
  EXPECT_EQ(m->GetColor("Tint"), Color(1.f, 0.f, 0.f, 0.5f));
  // The hex colour reads as pairs in the order red, green, blue, alpha, so green is F5, which is
  // 245 of 255.
  EXPECT_NEAR(m->GetColor("Rim").g, 245.f / 255.f, 1e-6);
  // A vector listed with two numbers is filled up with zeros, whereas the table below shows that
  // five numbers are refused.
  EXPECT_EQ(m->GetVector("Band"), Vec4(1.f, 2.f, 0.f, 0.f));
  EXPECT_EQ(m->MainTexture()->name, "clouds");
  EXPECT_TRUE(m->IsKeywordEnabled("STARS"));

  // Pairs a faulty document with a fragment its message must contain, so the wording around the
  // fragment may change without breaking the test.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"([])", "must be a JSON object"},
      {R"({"floats": {"a": "x"}})", "float \"a\" must be a number"},
      {R"({"colors": {"c": "blue"}})", "colour \"c\""},
      {R"({"colors": {"c": [1, 2]}})", "colour \"c\""},
      {R"({"vectors": {"v": [1, 2, 3, 4, 5]}})", "vector \"v\""},
      {R"({"textures": {"t": 3}})", "texture \"t\""},
      {R"({"renderQueue": -1})", "renderQueue"},
      {R"({"colour": {}})", "unknown material member \"colour\""},
  };
  for (const auto& [text, expected] : bad) {
    try {
      Material::FromJson(engine::Json::parse(text), "m.json");
      // Reached only when the reader did not throw. The failure is not fatal, so the remaining
      // documents are still tried.
      ADD_FAILURE() << text << " was accepted";
    } catch (const engine::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      // Searching backwards from position 0 can match only at the very start, so this demands that
      // the message begins with the source name.
      EXPECT_EQ(std::string(e.what()).rfind("m.json: ", 0), 0u);
    }
  }
}

}  // namespace
