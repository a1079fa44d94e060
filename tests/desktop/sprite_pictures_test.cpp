// The sprites' glyphs: every icon a catalogue may name is a picture of the icon font, drawn
// over the sprite's shape; a name the font table does not know is refused at load.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/desktop/sprite_pictures.h"
#include "engine/io/json.h"
#include "engine/ui/sprite.h"

namespace {

engine::SpriteRef Load(engine::SpriteCatalog& catalog, const std::string& sprite) {
  catalog.Load(engine::json::Parse(R"({"sprites": [)" + sprite + "]}", "test"), "test.json");
  return catalog.All().front();
}

// The share of the picture's pixels that are ink (alpha over half).
double Ink(const std::vector<uint8_t>& rgba) {
  size_t ink = 0;
  for (size_t i = 3; i < rgba.size(); i += 4) ink += rgba[i] > 128;
  return static_cast<double>(ink) / static_cast<double>(rgba.size() / 4);
}

TEST(SpritePictures, EveryIconIsAGlyphOfTheFontAndTheyDiffer) {
  std::vector<std::vector<uint8_t>> pictures;
  for (const engine::SpriteIcon& icon : engine::SpriteIconNames()) {
    SCOPED_TRACE(std::string(icon.name));
    engine::SpriteCatalog catalog;
    const engine::SpriteRef s = Load(catalog, R"({"name": "i", "size": [48, 48], "shape": "none", "icon": ")" +
                                                  std::string(icon.name) + R"("})");
    std::string warning;
    const std::vector<uint8_t> picture = engine::desktop::RenderSpritePicture(*s, &warning);
    EXPECT_EQ(warning, "");
    // A glyph, not nothing and not a filled square (a missing glyph draws one or the other).
    const double ink = Ink(picture);
    EXPECT_GT(ink, 0.05);
    EXPECT_LT(ink, 0.8);
    for (const auto& other : pictures) EXPECT_NE(other, picture) << "two icons draw the same picture";
    pictures.push_back(picture);
  }
}

TEST(SpritePictures, ALetterIsDrawnOverItsShapeInItsColour) {
  engine::SpriteCatalog catalog;
  const engine::SpriteRef s = Load(
      catalog, R"({"name": "s", "size": [64, 64], "shape": "circle", "fill": "#FFFFFF", "letter": "S", "glyphColor": "#000000"})");
  const std::vector<uint8_t> picture = engine::desktop::RenderSpritePicture(*s);
  size_t dark = 0;
  for (size_t i = 0; i < picture.size(); i += 4) dark += picture[i + 3] > 200 && picture[i] < 60;
  EXPECT_GT(dark, 64u * 64u / 20) << "the letter's dark ink on the white disc";
  // The disc's rim stays white: the letter sits inside it.
  const size_t rim = (32u * 64u + 2u) * 4u;
  EXPECT_GT(picture[rim], 200);
}

TEST(SpritePictures, TheCatalogueRefusesUnknownGlyphs) {
  const char* const bad[] = {
      R"({"name": "a", "size": [8, 8], "shape": "none", "icon": "unicorn"})",
      R"({"name": "a", "size": [8, 8], "icon": "close", "letter": "X"})",
      R"({"name": "a", "size": [8, 8], "letter": "AB"})",
      R"({"name": "a", "size": [8, 8], "shape": "none"})",
      R"({"name": "a", "size": [8, 8], "glyphColor": "#FFFFFF"})",
      R"({"name": "a", "size": [8, 8], "icon": "close", "glyphScale": 0})",
  };
  for (const char* sprite : bad) {
    SCOPED_TRACE(sprite);
    engine::SpriteCatalog catalog;
    EXPECT_THROW(Load(catalog, sprite), engine::FormatError);
  }
}

}  // namespace
