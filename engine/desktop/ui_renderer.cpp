/*
 * Converts the UI's draw items into textured triangles in window pixels. Build sets up a Mapping
 * for the frame, refines it for each canvas and item, and sends the item to AddText or AddMesh by
 * its kind. Images first get their picture from PictureOf, which caches by sprite name and falls
 * back to a checker. Both paths call Use on the output list before adding triangles, so neighbours
 * with the same texture and clip join one run.
 */
#include "engine/desktop/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/desktop/scene_renderer.h"
#include "engine/desktop/sprite_pictures.h"
#include "engine/desktop/text_overlay.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_shapes.h"

namespace engine::desktop {

// From a graphic's rectangle to window pixels (top left, y down), for one item.
struct UiRenderer::Mapping {
  Mat4 toCanvas{1.f};  // the item's local space to its canvas's
  float scale = 1.f;   // canvas units to reference pixels
  float screenWidth = 1.f, screenHeight = 1.f;
  FrameRect frame;
  float drawableHeight = 1.f;

  // Canvas coordinates start at the screen's centre with y up, and the frame's y is counted from
  // the window's bottom, hence the final subtraction. With a 1080 x 1920 screen, scale 1 and a 540
  // x 960 frame filling the window, (0, 0) becomes (270, 480) and (0, 960) becomes (270, 0), the
  // top edge.
  Vec2 CanvasToWindow(float cx, float cy) const {
    const float sx = screenWidth * 0.5f + scale * cx;
    const float sy = screenHeight * 0.5f + scale * cy;
    return {static_cast<float>(frame.x) + sx * static_cast<float>(frame.width) / screenWidth,
            drawableHeight - (static_cast<float>(frame.y) + sy * static_cast<float>(frame.height) / screenHeight)};
  }
  Vec2 LocalToWindow(const Vec2& p) const {
    const Vec4 c = toCanvas * Vec4(p.x, p.y, 0.f, 1.f);
    return CanvasToWindow(c.x, c.y);
  }
  ClipRect2D Clip(const DrawItem& item) const {
    ClipRect2D clip;
    if (!item.clipped) return clip;
    clip.on = true;
    // Opposite corners are mapped and then sorted with min and max, because the y flip turns the
    // rectangle's lower edge into the larger window y.
    const Vec2 a = CanvasToWindow(item.clipRect.x, item.clipRect.y);
    const Vec2 b = CanvasToWindow(item.clipRect.x + item.clipRect.width, item.clipRect.y + item.clipRect.height);
    clip.x = static_cast<int>(std::lround(std::min(a.x, b.x)));
    clip.y = static_cast<int>(std::lround(std::min(a.y, b.y)));
    // The size is the difference of the rounded edges, not a rounded size: edges at 10.4 and 20.6
    // become 10 and 21, so the width is 11. Clips that share an edge therefore meet without a gap.
    clip.width = std::max(0, static_cast<int>(std::lround(std::max(a.x, b.x))) - clip.x);
    clip.height = std::max(0, static_cast<int>(std::lround(std::max(a.y, b.y))) - clip.y);
    return clip;
  }
};

namespace {

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Both references are kept, so the renderer and the text overlay must outlive this object.
UiRenderer::UiRenderer(SceneRenderer& renderer, TextOverlay& text) : renderer_(renderer), text_(text) {}

AtlasSlot UiRenderer::Keep(int width, int height, const uint8_t* rgba) {
  if (const std::optional<AtlasSlot> slot = text_.Atlas().Place(width, height, rgba, AtlasPages::Ring::Repeat))
    return *slot;
  AtlasSlot own;
  own.texture = renderer_.RegisterTexture(width, height, rgba);
  return own;
}

// The name is the whole key: sprites with the same name share the picture made for the first one,
// whatever their own size.
AtlasSlot UiRenderer::PictureOf(const Sprite& sprite) {
  if (auto it = pictures_.find(sprite.name); it != pictures_.end()) return it->second;
  std::optional<AtlasSlot> slot;
  // Sizes are cut to whole pixels, so a side below 1 becomes 0 and leads to the placeholder.
  const int w = static_cast<int>(sprite.size.x), h = static_cast<int>(sprite.size.y);
  if (w > 0 && h > 0 && w <= SpriteCatalog::kMaxSide && h <= SpriteCatalog::kMaxSide) {
    std::string warning;
    const std::vector<uint8_t> pixels = RenderSpritePicture(sprite, &warning);
    if (!warning.empty()) Log::Warning("the sprite ", sprite.name, " is drawn without its glyph: ", warning);
    // Keep is given only the width and height and takes the buffer's length on trust, so a buffer
    // of another size is not passed on. A warning alone does not reject the picture.
    if (pixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4) slot = Keep(w, h, pixels.data());
  }
  if (!slot) {
    // Said once per sprite (the picture is kept by name); the placeholder shows where it is.
    Log::Warning("the sprite ", sprite.name, " cannot be drawn; shown as the missing-sprite placeholder");
    slot = Placeholder();
  }
  pictures_.emplace(sprite.name, *slot);
  return *slot;
}

AtlasSlot UiRenderer::Placeholder() {
  if (placeholder_) return *placeholder_;
  // Magenta and black squares, 4 x 4 of them: no sprite of the game looks like it.
  constexpr int kSide = 16, kSquare = 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
      // The parity of the square's column plus its row picks the colour: pixel (5, 2) is in square
      // (1, 0), sum 1, black; pixel (5, 6) is in (1, 1), sum 2, magenta.
      const bool lit = ((x / kSquare) + (y / kSquare)) % 2 == 0;
      p[0] = lit ? 255 : 0;
      p[1] = 0;
      p[2] = lit ? 255 : 0;
      p[3] = 255;
    }
  placeholder_ = Keep(kSide, kSide, pixels.data());
  return *placeholder_;
}

void UiRenderer::Build(const DrawList& list, int drawableWidth, int drawableHeight, TriangleList2D& out) {
  out.Clear();
  Mapping map;
  map.screenWidth = static_cast<float>(Screen::Width());
  map.screenHeight = static_cast<float>(Screen::Height());
  // Recomputed on each call, so a resized window is followed from the next Build.
  map.frame = FitFrame(drawableWidth, drawableHeight, Screen::Width(), Screen::Height());
  map.drawableHeight = static_cast<float>(drawableHeight);
  for (const DrawCanvas& canvas : list.canvases) {
    if (!canvas.canvas) continue;
    // Inverted once per canvas, then combined with each item's matrix to go from item space
    // through the world to canvas space.
    const Mat4 canvasFromWorld = glm::inverse(canvas.canvas->GetTransform().LocalToWorld());
    map.scale = canvas.scaleFactor;
    // The second bound stops a canvas whose range runs past the end of the item list.
    for (size_t i = canvas.firstItem; i < canvas.firstItem + canvas.itemCount && i < list.items.size(); ++i) {
      const DrawItem& item = list.items[i];
      // AddMesh and AddText read item.mesh without checking it, so this test has to come first.
      if (!item.mesh || item.color.a <= 0.f) continue;
      map.toCanvas = canvasFromWorld * item.localToWorld;
      switch (static_cast<Graphic::Kind>(item.kind)) {
        case Graphic::Kind::Text:
          AddText(item, map, out);
          break;
        case Graphic::Kind::Image:
          AddMesh(item, map, item.sprite ? PictureOf(*item.sprite) : text_.Atlas().White(), out);
          break;
        // The cast to RenderTexture relies on renderTarget being set. The false passed to AddMesh
        // says the rows start at the bottom, as in a framebuffer.
        case Graphic::Kind::RawImage:
          // A render texture shows what its camera drew; any other texture has no pixels here.
          if (item.texture && item.texture->renderTarget)
            AddMesh(item, map, {renderer_.TargetTexture(static_cast<const RenderTexture&>(*item.texture))}, out,
                    false);
          else
            AddMesh(item, map, text_.Atlas().White(), out);
          break;
        default:
          AddMesh(item, map, text_.Atlas().White(), out);
          break;
      }
    }
  }
}

void UiRenderer::AddMesh(const DrawItem& item, const Mapping& map, const AtlasSlot& picture, TriangleList2D& out,
                         bool rowsFromTop) {
  const auto& vertices = item.mesh->vertices;
  const auto& indices = item.mesh->indices;
  out.Use(picture.texture, map.Clip(item));
  const float du = picture.u1 - picture.u0, dv = picture.v1 - picture.v0;
  auto vertex = [&](uint16_t index) {
    const UiVertex& v = vertices[index];
    const Vec2 p = map.LocalToWindow(v.position);
    // The mesh's v runs up; a sprite's picture has its rows from the top, a framebuffer's
    // from the bottom. The mesh's 0..1 lands on the picture's rectangle in its page.
    const float t = rowsFromTop ? 1.f - v.uv.y : v.uv.y;
    // For a picture spanning u 0.25 to 0.5, a mesh u of 0.5 samples 0.375. With rows from the top,
    // a mesh v of 1 gives t = 0, the picture's top edge.
    return Vertex2D{p.x, p.y, picture.u0 + v.uv.x * du, picture.v0 + t * dv, Times(v.color, item.tint)};
  };
  // Written as k + 2 < size so that an empty list is skipped and one or two leftover indices are
  // ignored: 7 indices give two triangles.
  for (size_t k = 0; k + 2 < indices.size(); k += 3) {
    // The vertex lambda indexes without a check, so a triangle with any index out of range is
    // dropped whole.
    if (indices[k] >= vertices.size() || indices[k + 1] >= vertices.size() || indices[k + 2] >= vertices.size())
      continue;
    out.Triangle(vertex(indices[k]), vertex(indices[k + 1]), vertex(indices[k + 2]));
  }
}

// Uses the mesh only for the boxes of the lines; the glyphs are laid out afresh by the text
// overlay and coloured with item.color.
void UiRenderer::AddText(const DrawItem& item, const Mapping& map, TriangleList2D& out) {
  if (!item.lines) return;
  const auto& vertices = item.mesh->vertices;
  // Column 0 is left, 1 centre and 2 right; an alignment of 4 gives 1.
  const int column = item.alignment % 3;
  const ClipRect2D clip = map.Clip(item);
  // The layout gave every non-empty line a box, four vertices each, in order.
  size_t box = 0;
  for (const TextLine& line : *item.lines) {
    // A line without width has no box, so it must be skipped without advancing box, or later lines
    // would take the wrong one.
    if (!(line.width > 0.f)) continue;
    if (box * 4 + 3 >= vertices.size()) break;
    const Vec2 a = map.LocalToWindow(vertices[box * 4].position);      // bottom left
    const Vec2 b = map.LocalToWindow(vertices[box * 4 + 2].position);  // top right
    // Advanced before the height test below, so a flat line still uses up its box.
    ++box;
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float top = std::min(a.y, b.y), height = std::fabs(a.y - b.y);
    if (height <= 0.f) continue;
    // A 60-pixel box with a 40-pixel line height gives 1.5. The floor of 1 avoids dividing by
    // zero.
    const float scale = height / std::max(1.f, text_.LineHeight());
    glyphs_.Clear();
    // Laid out at the origin first, because the alignment needs the finished width. In a box from
    // 100 to 300, a width of 120 starts at 140 when centred and at 180 when right-aligned.
    const float width = text_.Add(glyphs_, 0.f, 0.f, line.text, item.color, scale);
    float x = left;
    if (column == 1) x = left + (right - left - width) * 0.5f;
    if (column == 2) x = right - width;
    for (const DrawQuad& q : glyphs_.Quads()) {
      // Checked for each glyph because one line's glyphs can lie on different atlas pages; an
      // unchanged texture and clip return at once.
      out.Use(q.texture, clip);
      const float x0 = x + q.x, y0 = top + q.y, x1 = x0 + q.width, y1 = y0 + q.height;
      out.Quad({x0, y0, q.u0, q.v0, q.color}, {x1, y0, q.u1, q.v0, q.color}, {x1, y1, q.u1, q.v1, q.color},
               {x0, y1, q.u0, q.v1, q.color});
    }
  }
}

}  // namespace engine::desktop
