#pragma once
// Sprites and the sprite catalogue.
//
// A sprite is a named picture with a size in pixels (also its native size in canvas units),
// slice borders (left, bottom, right, top) for sliced images, and the generated image it is
// drawn from. Every picture of ours is a generated shape (sprite_shapes.h), never someone
// else's art: the catalogue file names each sprite's shape and colours, and the build renders
// them to PNG files (tools/ui_sprites).
//
//   { "sprites": [ { "name": "button", "size": [192, 96], "border": [32, 32, 32, 32],
//                    "shape": "roundedRect", "radius": 32, "fill": "#3A7BD5",
//                    "gradient": "#1F4E9A", "outline": "#FFFFFF", "outlineWidth": 4 } ] }
//
// A sprite may also carry a glyph drawn over its shape (or alone, with "shape": "none"):
// "icon": "close" names one of the icon font's pictures (SpriteIconNames), "letter": "S" a
// letter of the text font; "glyphColor" (default white) and "glyphScale" (the glyph's height
// over the sprite's smaller side, default 0.8) place it. The window back end draws glyphs
// (engine/desktop/sprite_pictures.h); without the fonts only the shape shows.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"
#include "engine/math/color.h"
#include "engine/math/types.h"

namespace engine {

enum class SpriteShapeKind { Rectangle, RoundedRect, Circle, Ring, Star, Triangle, Diamond, None };
enum class SpriteGlyphFont { None, Icons, Text };

struct SpriteShape {
  SpriteShapeKind kind = SpriteShapeKind::Rectangle;
  float radius = 0.f;        // rounded rectangle: corner radius in pixels
  float thickness = 0.f;     // ring: width of the ring in pixels
  int points = 5;            // star
  float innerRatio = 0.5f;   // star: inner radius over outer radius
  Color fill = Color::White();
  bool hasGradient = false;
  Color gradient = Color::White();  // bottom colour; the fill is the top colour
  Color outline = Color::Clear();
  float outlineWidth = 0.f;
  SpriteGlyphFont glyphFont = SpriteGlyphFont::None;
  char32_t glyph = 0;               // the code point in that font
  Color glyphColor = Color::White();
  float glyphScale = 0.8f;
};

// The icon font's pictures a catalogue may name, with their code points.
struct SpriteIcon {
  std::string_view name;
  char32_t codePoint;
};
const std::vector<SpriteIcon>& SpriteIconNames();

struct Sprite {
  std::string name;
  Vec2 size{0.f};
  Vec4 border{0.f};  // left, bottom, right, top
  std::string image;  // file name of the rendered picture, "<name>.png"
  SpriteShape shape;
};
using SpriteRef = std::shared_ptr<const Sprite>;

class SpriteCatalog {
 public:
  static constexpr size_t kMaxBytes = 1u << 20;
  static constexpr size_t kMaxSprites = 4096;
  static constexpr int kMaxSide = 2048;

  // Parses a catalogue document; FormatError naming `source` and the sprite otherwise.
  void Load(const Json& document, std::string_view source);
  void LoadFile(const std::string& path);
  // The document of a catalogue file, read and parsed (any thread may read one); IoError or
  // FormatError naming the file otherwise.
  static Json ReadDocument(const std::string& path);
  void Add(Sprite sprite);
  void Clear() { sprites_.clear(); }

  SpriteRef Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  size_t Count() const { return sprites_.size(); }
  std::vector<SpriteRef> All() const;
  // Where the rendered pictures are (set by the composition; for the window back end).
  std::string imageFolder;

 private:
  std::map<std::string, SpriteRef, std::less<>> sprites_;
};

}  // namespace engine
