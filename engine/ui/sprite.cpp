/*
 * Turns a JSON sprite catalogue into sprites kept by name, refusing a malformed entry with an
 * error that says where it is. LoadFile reads and parses the text through ReadDocument, then hands
 * the document to Load, which checks one entry at a time and stores it through Add. The small
 * helpers at the top convert single values and take the error prefix along, so that they can throw
 * a complete message themselves. Find and All read the same map that Add fills, and Load looks in
 * it too, to refuse a name already taken.
 */
#include "engine/ui/sprite.h"

#include <cctype>
#include <cmath>

#include "engine/core/errors.h"
#include "engine/io/files.h"

namespace engine {
namespace {

// Ends in a colon and a space so that callers append their message directly: source "ui.json" and
// name "coin" give `ui.json: sprite "coin": `.
std::string At(std::string_view source, const std::string& name) {
  return std::string(source) + ": sprite \"" + name + "\": ";
}

float Number(const Json& v, const std::string& where, const char* what) {
  if (!v.is_number()) throw FormatError(where + "\"" + what + "\" must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw FormatError(where + "\"" + what + "\" must be finite");
  return static_cast<float>(d);
}

Color ColorOf(const Json& v, const std::string& where, const char* what) {
  Color c;
  // The type test comes first, so the string is taken out only when there is one; ParseHtmlColor
  // then fills `c`.
  if (!v.is_string() || !ParseHtmlColor(v.get<std::string>(), c))
    throw FormatError(where + "\"" + what + "\" must be a colour such as \"#RRGGBB\"");
  return c;
}

SpriteShapeKind ShapeOf(const std::string& s, const std::string& where) {
  if (s == "rectangle") return SpriteShapeKind::Rectangle;
  if (s == "roundedRect") return SpriteShapeKind::RoundedRect;
  if (s == "circle") return SpriteShapeKind::Circle;
  if (s == "ring") return SpriteShapeKind::Ring;
  if (s == "star") return SpriteShapeKind::Star;
  if (s == "triangle") return SpriteShapeKind::Triangle;
  if (s == "diamond") return SpriteShapeKind::Diamond;
  if (s == "none") return SpriteShapeKind::None;
  throw FormatError(where + "unknown shape \"" + s +
                    "\" (rectangle, roundedRect, circle, ring, star, triangle, diamond, none)");
}

// The first code point of UTF-8 text holding exactly one; 0 otherwise.
char32_t OneCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  // The lead byte alone tells the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
  // is 4. A continuation byte in first place gives 0 and is refused below, as is text longer or
  // shorter than that length.
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (n == 0 || s.size() != n) return 0;
  // Strips the length bits from the lead byte; each later byte adds six bits. For the bytes C3 A9,
  // n is 2, C3 & 1F leaves 3, and (3 << 6) | 29 gives E9 (all in hex).
  char32_t code = n == 1 ? c : c & (0x7f >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[k]);
    if ((b & 0xc0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3f);
  }
  return code;
}

// Needs `shape.kind` set beforehand, since the last check depends on it, and `shape.glyph` still
// 0, since 0 stands for "no icon matched".
void ReadGlyph(const Json& s, SpriteShape& shape, const std::string& where) {
  if (s.contains("icon") && s.contains("letter"))
    throw FormatError(where + "a sprite holds an \"icon\" or a \"letter\", not both");
  if (s.contains("icon")) {
    const std::string name = s["icon"].is_string() ? s["icon"].get<std::string>() : std::string();
    for (const SpriteIcon& icon : SpriteIconNames())
      if (icon.name == name) shape.glyph = icon.codePoint;
    if (shape.glyph == 0) {
      std::string known;
      for (const SpriteIcon& icon : SpriteIconNames()) known += (known.empty() ? "" : ", ") + std::string(icon.name);
      throw FormatError(where + "unknown icon \"" + name + "\" (" + known + ")");
    }
    shape.glyphFont = SpriteGlyphFont::Icons;
  } else if (s.contains("letter")) {
    shape.glyph = s["letter"].is_string() ? OneCodePoint(s["letter"].get<std::string>()) : 0;
    // One test covers both failures: the 0 that stands for anything but a single code point, and
    // the space and control codes below 0x21.
    if (shape.glyph < 0x21) throw FormatError(where + "\"letter\" must be one printable character");
    shape.glyphFont = SpriteGlyphFont::Text;
  } else if (s.contains("glyphColor") || s.contains("glyphScale")) {
    throw FormatError(where + "\"glyphColor\" and \"glyphScale\" need an \"icon\" or a \"letter\"");
  }
  if (s.contains("glyphColor")) shape.glyphColor = ColorOf(s["glyphColor"], where, "glyphColor");
  if (s.contains("glyphScale")) shape.glyphScale = Number(s["glyphScale"], where, "glyphScale");
  // Tested whether or not the member was given, so the default has to lie in the same range.
  if (shape.glyphScale <= 0.f || shape.glyphScale > 1.f)
    throw FormatError(where + "\"glyphScale\" must be above 0 and at most 1");
  // `glyphFont` leaves None only in the icon and letter branches, so here it tells whether a glyph
  // was read.
  if (shape.kind == SpriteShapeKind::None && shape.glyphFont == SpriteGlyphFont::None)
    throw FormatError(where + "a sprite of shape \"none\" needs an \"icon\" or a \"letter\"");
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the reference stays valid. A
// new entry here is accepted by ReadGlyph and listed in its error message with no other change.
const std::vector<SpriteIcon>& SpriteIconNames() {
  // Code points of the icon font (MaterialIcons-Regular.ttf).
  static const std::vector<SpriteIcon> icons = {
      {"close", 0xe5cd},    {"settings", 0xe8b8}, {"search", 0xe8b6}, {"home", 0xe88a},
      {"pause", 0xe034},    {"play", 0xe037},     {"heart", 0xe87d},  {"lock", 0xe897},
      {"video", 0xe04b},    {"coin", 0xe263},     {"shop", 0xe8cc},   {"back", 0xe5c4},
      {"share", 0xe80d},    {"apps", 0xe5c3},     {"star", 0xe838},   {"replay", 0xe042},
      {"add", 0xe145},
  };
  return icons;
}

// Adds to what the catalogue already holds, so several documents can be loaded in turn. Entries
// are stored as they pass: when a later one throws, those before it stay.
void SpriteCatalog::Load(const Json& document, std::string_view source) {
  if (!document.is_object() || !document.contains("sprites") || !document["sprites"].is_array())
    throw FormatError(std::string(source) + ": a sprite catalogue is an object with \"sprites\"");
  const Json& list = document["sprites"];
  if (list.size() > kMaxSprites)
    throw FormatError(std::string(source) + ": more than " + std::to_string(kMaxSprites) +
                      " sprites");
  for (const Json& s : list) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
        s["name"].get<std::string>().empty())
      throw FormatError(std::string(source) + ": every sprite needs a \"name\"");
    Sprite sprite;
    sprite.name = s["name"].get<std::string>();
    const std::string where = At(source, sprite.name);
    // The name becomes the image's file name below, so dots and path separators are kept out of
    // it. The cast matters because std::isalnum is undefined for negative values, which a plain
    // char can hold.
    for (char c : sprite.name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
        throw FormatError(where + "a name holds letters, digits, '_' and '-' only");
    // Looks at the whole catalogue, so a name clashes with earlier documents as well as with
    // earlier entries of this list.
    if (sprites_.count(sprite.name)) throw FormatError(where + "named twice");
    // Refusing unknown members makes a misspelt one an error instead of a silently kept default. A
    // member newly read below must be listed here too.
    for (const auto& [key, value] : s.items()) {
      static const char* kKnown[] = {"name", "size", "border", "shape", "radius", "thickness",
                                     "points", "innerRatio", "fill", "gradient", "outline",
                                     "outlineWidth", "icon", "letter", "glyphColor", "glyphScale"};
      bool known = false;
      for (const char* k : kKnown) known = known || key == k;
      if (!known) throw FormatError(where + "unknown member \"" + key + "\"");
    }
    if (!s.contains("size") || !s["size"].is_array() || s["size"].size() != 2)
      throw FormatError(where + "\"size\" must be [width, height]");
    sprite.size = {Number(s["size"][0], where, "size"), Number(s["size"][1], where, "size")};
    // Comparing with the floor refuses fractions: 64.5 differs from 64.
    if (sprite.size.x < 1.f || sprite.size.y < 1.f || sprite.size.x > kMaxSide ||
        sprite.size.y > kMaxSide || sprite.size.x != std::floor(sprite.size.x) ||
        sprite.size.y != std::floor(sprite.size.y))
      throw FormatError(where + "\"size\" must be whole pixels from 1 to " +
                        std::to_string(kMaxSide));
    if (s.contains("border")) {
      const Json& b = s["border"];
      if (!b.is_array() || b.size() != 4)
        throw FormatError(where + "\"border\" must be [left, bottom, right, top]");
      for (int i = 0; i < 4; ++i) sprite.border[i] = Number(b[i], where, "border");
      // Opposite borders may meet but not overlap: on a width of 64, left 32 and right 32 pass,
      // while 33 and 32 make 65 and are refused.
      if (sprite.border.x < 0 || sprite.border.y < 0 || sprite.border.z < 0 ||
          sprite.border.w < 0 || sprite.border.x + sprite.border.z > sprite.size.x ||
          sprite.border.y + sprite.border.w > sprite.size.y)
        throw FormatError(where + "the borders do not fit the sprite");
    }
    SpriteShape& shape = sprite.shape;
    // An entry without "shape" is a rectangle.
    shape.kind = ShapeOf(s.value("shape", std::string("rectangle")), where);
    if (s.contains("radius")) shape.radius = Number(s["radius"], where, "radius");
    if (s.contains("thickness")) shape.thickness = Number(s["thickness"], where, "thickness");
    if (s.contains("innerRatio")) shape.innerRatio = Number(s["innerRatio"], where, "innerRatio");
    if (s.contains("points")) {
      if (!s["points"].is_number_integer() || s["points"].get<int>() < 3 ||
          s["points"].get<int>() > 32)
        throw FormatError(where + "\"points\" must be a whole number from 3 to 32");
      shape.points = s["points"].get<int>();
    }
    if (shape.radius < 0 || shape.thickness < 0 || shape.innerRatio <= 0 || shape.innerRatio >= 1)
      throw FormatError(where + "radius and thickness must not be negative, innerRatio inside 0..1");
    if (s.contains("fill")) shape.fill = ColorOf(s["fill"], where, "fill");
    if (s.contains("gradient")) {
      // The flag records that a gradient was given, which the colour alone could not tell.
      shape.hasGradient = true;
      shape.gradient = ColorOf(s["gradient"], where, "gradient");
    }
    if (s.contains("outline")) shape.outline = ColorOf(s["outline"], where, "outline");
    if (s.contains("outlineWidth"))
      shape.outlineWidth = Number(s["outlineWidth"], where, "outlineWidth");
    if (shape.outlineWidth < 0) throw FormatError(where + "\"outlineWidth\" must not be negative");
    ReadGlyph(s, shape, where);
    sprite.image = sprite.name + ".png";
    Add(std::move(sprite));
  }
}

// Only the reading is inside the try, so a parse error leaves as ParseBounded threw it, while a
// failed read becomes an IoError naming the path.
Json SpriteCatalog::ReadDocument(const std::string& path) {
  std::string text;
  try {
    text = ReadFile(path);
  } catch (const std::exception& e) {
    throw IoError(path + ": cannot read the sprite catalogue: " + e.what());
  }
  return json::ParseBounded(text, path, kMaxBytes);
}

void SpriteCatalog::LoadFile(const std::string& path) { Load(ReadDocument(path), path); }

void SpriteCatalog::Add(Sprite sprite) {
  // Copied before the call because the sprite is moved from in the other argument, and the order
  // in which arguments are evaluated is not fixed.
  std::string name = sprite.name;
  // Replaces a sprite of the same name; the refusal of duplicates is in Load, not here. The sprite
  // is stored const, so changing one means adding a new one.
  sprites_.insert_or_assign(std::move(name), std::make_shared<const Sprite>(std::move(sprite)));
}

// Gives null for a name the catalogue does not hold.
SpriteRef SpriteCatalog::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::vector<SpriteRef> SpriteCatalog::All() const {
  std::vector<SpriteRef> out;
  for (const auto& [name, s] : sprites_) out.push_back(s);
  return out;
}

}  // namespace engine
