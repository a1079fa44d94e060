/*
 * Turns recorded GUI commands into quads in three steps: Paint sets the mapping from GUI pixels to
 * drawable pixels, then walks the commands in draw order, and Quad, Picture and Text append to the
 * list. Commands, rectangles and clips stay in GUI pixels until a quad is written, so map_ must be
 * set before the other methods run. Texture ids persist between passes, while the order and the
 * colour stack are scratch storage refilled as needed.
 */
#include "engine/desktop/gui_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/desktop/draw_list.h"
#include "engine/desktop/text_overlay.h"
#include "engine/gui/gui_image.h"
#include "engine/ui/text_measure.h"

namespace engine::desktop {
namespace {

// The length of a rich-text tag at the start of `text` (0 for none) and what it does.
enum class Tag { None, Color, EndColor, Other };

// Text that is no known tag gives None and length 0, so the caller draws it as it stands. For
// "<color=red>Hi" the '>' is at 10, so length is 11 and the text goes on at "Hi". Bold, italic and
// size tags are swallowed without changing the glyphs.
Tag ReadTag(std::string_view text, size_t& length, Color& color) {
  length = 0;
  if (text.empty() || text[0] != '<') return Tag::None;
  const size_t close = text.find('>');
  if (close == std::string_view::npos) return Tag::None;
  const std::string_view inner = text.substr(1, close - 1);
  if (inner == "/color") {
    length = close + 1;
    return Tag::EndColor;
  }
  for (std::string_view plain : {"b", "i", "/b", "/i", "/size"})
    if (inner == plain) {
      length = close + 1;
      return Tag::Other;
    }
  if (inner.substr(0, 5) == "size=" && inner.size() > 5) {
    length = close + 1;
    return Tag::Other;
  }
  // A '<' inside means the '>' closes a later tag: in "<color=a<b>" the first eight characters
  // stay text and "<b>" is read next.
  if (inner.substr(0, 6) == "color=" && inner.size() > 6 && inner.find('<') == std::string_view::npos) {
    length = close + 1;
    thread_local std::string value;
    value.assign(inner.substr(6));
    // A colour that does not parse still counts as a tag and gives white, so its closing tag has
    // an entry to pop.
    if (!ParseHtmlColor(value, color)) color = Color::White();
    return Tag::Color;
  }
  return Tag::None;
}

}  // namespace

// Id 0 is the renderer's white texel, registered first. A texture without pixels is remembered
// with 0 as well, so its pixels are looked for once.
uint32_t GuiPainter::TextureId(const TextureRef& texture) {
  if (!texture) return 0;
  auto it = textures_.find(texture.get());
  if (it != textures_.end()) return it->second.second;
  uint32_t id = 0;
  if (const PngImage* pixels = TexturePixels(texture.get()))
    id = renderer_.RegisterTexture(pixels->width, pixels->height, pixels->rgba.data());
  // Kept alive with its id, so its address is never another texture's.
  textures_.emplace(texture.get(), std::make_pair(texture, id));
  return id;
}

void GuiPainter::Quad(DrawList2D& list, const GuiCommand& c, const GuiRect& rect, const Color& color,
                      uint32_t texture, float u0, float v0, float u1, float v1) {
  if (color.a <= 0.f || rect.width <= 0.f || rect.height <= 0.f) return;
  DrawQuad q;
  q.x = map_.X(rect.x);
  q.y = map_.Y(rect.y);
  q.width = rect.width * map_.k;
  q.height = rect.height * map_.k;
  q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
  q.color = color;
  q.texture = texture;
  // Clipping starts at this index, so quads already in the list keep their shape. ClipFrom takes
  // the four edges, not a width and height.
  const size_t first = list.Size();
  list.Add(q);
  if (c.clipped)
    list.ClipFrom(first, map_.X(c.clip.x), map_.Y(c.clip.y), map_.X(c.clip.x + c.clip.width),
                  map_.Y(c.clip.y + c.clip.height));
}

// The texture must not be null, as its size is read here. Take a 50x50 texture in a 200x100
// rectangle: ScaleToFit uses the smaller ratio, 2, and draws 100x100 moved 50 right; ScaleAndCrop
// uses the larger, 4, fills the rectangle and shows v from 0.25 to 0.75. Other modes stretch the
// whole texture.
void GuiPainter::Picture(DrawList2D& list, const GuiCommand& c, const GuiRect& rect, const TextureRef& texture,
                         GuiScaleMode mode, const Color& color) {
  const uint32_t id = TextureId(texture);
  const float tw = static_cast<float>(std::max(1, texture->width)), th = static_cast<float>(std::max(1, texture->height));
  GuiRect r = rect;
  float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
  if (mode == GuiScaleMode::ScaleToFit) {
    const float s = std::min(rect.width / tw, rect.height / th);
    r = {rect.x + (rect.width - tw * s) * 0.5f, rect.y + (rect.height - th * s) * 0.5f, tw * s, th * s};
  } else if (mode == GuiScaleMode::ScaleAndCrop) {
    const float s = std::max(rect.width / tw, rect.height / th);
    const float cu = rect.width / (tw * s), cv = rect.height / (th * s);
    u0 = (1.f - cu) * 0.5f, u1 = u0 + cu, v0 = (1.f - cv) * 0.5f, v1 = v0 + cv;
  }
  Quad(list, c, r, color, id, u0, v0, u1, v1);
}

void GuiPainter::Text(DrawList2D& list, const GuiCommand& c, const TextMeasurer& measurer) {
  if (!text_ || c.shownText.empty()) return;
  // The glyphs at the size the transform and the frame give the font.
  const float pixels = static_cast<float>(c.fontSize) * c.scale * map_.k;
  const float glyphScale = pixels / static_cast<float>(std::max(1, text_->PixelSize()));
  const float pitch = measurer.LineHeight(c.font, static_cast<float>(c.fontSize)) * c.scale;  // GUI pixels
  // Rich text is walked with its tags, yet lines and cursor offsets are counted in shownText, so
  // the two must agree once the tags are taken out.
  const std::string_view source = c.richText ? std::string_view(c.text) : std::string_view(c.shownText);
  const float s = c.scale;
  const GuiRect inner{c.rect.x + c.padding.left * s, c.rect.y + c.padding.top * s,
                      c.rect.width - c.padding.Horizontal() * s, c.rect.height - c.padding.Vertical() * s};
  size_t lines = 1;
  for (char ch : c.shownText) lines += ch == '\n' ? 1 : 0;
  // Alignment counts a 3x3 grid by rows: 5 gives column 2 and row 1, which is right and middle.
  const int column = static_cast<int>(c.alignment) % 3, row = static_cast<int>(c.alignment) / 3;
  const float block = pitch * static_cast<float>(lines);
  float y = row == 0 ? inner.y : row == 1 ? inner.y + (inner.height - block) * 0.5f : inner.y + inner.height - block;
  // Lines above or below the clip are skipped whole: a long message view draws only what shows.
  const float top = c.clipped ? c.clip.y : -1e30f, bottom = c.clipped ? c.clip.y + c.clip.height : 1e30f;
  const Color base = c.textColor * c.color;
  // Cleared once per label, not per line, so a colour left open runs on over line breaks.
  colors_.clear();
  size_t shownAt = 0;  // where the line starts in shownText (for the cursor)
  // The <= lets a trailing newline yield a last empty line, where the cursor can stand.
  for (size_t start = 0; start <= source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    const std::string_view line = source.substr(start, end - start);
    const bool visible = y + pitch > top && y < bottom;
    float x = inner.x;
    if (visible && column != 0) {
      thread_local std::string plain;
      plain.clear();
      for (size_t i = 0; i < line.size();) {
        size_t length = 0;
        Color ignored;
        if (c.richText && ReadTag(line.substr(i), length, ignored) != Tag::None) {
          i += length;
          continue;
        }
        plain.push_back(line[i++]);
      }
      // Measured without tags in drawable pixels, then divided by k, because x is still in GUI
      // pixels.
      const float width = text_->Measure(plain, glyphScale) / map_.k;
      x = column == 1 ? inner.x + (inner.width - width) * 0.5f : inner.x + inner.width - width;
    }
    const size_t first = list.Size();
    size_t shownLength = 0;
    float penX = map_.X(x);
    const float glyphY = map_.Y(y) + (pitch * map_.k - text_->LineHeight() * glyphScale) * 0.5f;
    for (size_t i = 0; i < line.size();) {
      size_t length = 0;
      Color tagColor;
      const Tag tag = c.richText ? ReadTag(line.substr(i), length, tagColor) : Tag::None;
      // Tags are followed on hidden lines too; a colour opened above the clip must still tint the
      // lines in sight.
      if (tag == Tag::Color) colors_.push_back(tagColor);
      if (tag == Tag::EndColor && !colors_.empty()) colors_.pop_back();
      if (tag != Tag::None) {
        i += length;
        continue;
      }
      // One run of plain text up to the next tag.
      size_t runEnd = i + 1;
      while (runEnd < line.size() && line[runEnd] != '<') ++runEnd;
      // The search for the run's end began one past i, so a '<' that opens no tag is drawn and the
      // loop still advances.
      const std::string_view run = line.substr(i, runEnd - i);
      if (visible) {
        // A tag's colour replaces textColor, but the command's own tint still applies.
        const Color tint = colors_.empty() ? base : Color(colors_.back().r, colors_.back().g, colors_.back().b,
                                                          colors_.back().a) * c.color;
        penX += text_->Add(list, penX, glyphY, run, tint, glyphScale);
      }
      shownLength += run.size();
      i = runEnd;
    }
    // The text cursor: a thin bar after the characters before it.
    if (visible && c.caret >= 0 && static_cast<size_t>(c.caret) >= shownAt &&
        static_cast<size_t>(c.caret) <= shownAt + shownLength) {
      // With "ab\ncd" and caret 4, the second line starts at 3, so only "c" is measured. Caret 2
      // falls at the end of the first line and 3 at the start of the second.
      const float before =
          text_->Measure(std::string_view(c.shownText).substr(shownAt, static_cast<size_t>(c.caret) - shownAt), glyphScale);
      DrawQuad bar;
      bar.x = map_.X(x) + before;
      bar.y = map_.Y(y) + pitch * map_.k * 0.15f;
      bar.width = std::max(1.f, 2.f * c.scale * map_.k);
      bar.height = pitch * map_.k * 0.7f;
      bar.color = base;
      list.Add(bar);
    }
    if (c.clipped)
      list.ClipFrom(first, map_.X(c.clip.x), map_.Y(c.clip.y), map_.X(c.clip.x + c.clip.width),
                    map_.Y(c.clip.y + c.clip.height));
    // The extra one is the newline, which no run includes.
    shownAt += shownLength + 1;
    y += pitch;
    if (y >= bottom && c.clipped) break;
    start = end + 1;
  }
}

void GuiPainter::Paint(DrawList2D& list, const GuiRecorder& recorder, const FrameRect& frame, int drawableHeight,
                       Vec2 guiScreen, const TextMeasurer& measurer) {
  // The GUI's screen onto the frame (whose rectangle counts from the bottom left).
  map_.k = static_cast<float>(frame.width) / std::max(1.f, guiScreen.x);
  map_.x0 = static_cast<float>(frame.x);
  // Flips the frame's bottom-left origin to the list's top-left one: a drawable 1000 high with a
  // frame 700 high at y 100 starts 200 from the top.
  map_.y0 = static_cast<float>(drawableHeight - frame.y - frame.height);
  recorder.DrawOrder(order_);
  for (const GuiCommand* c : order_) {
    switch (c->kind) {
      case GuiCommandKind::Texture:
        if (c->texture) Picture(list, *c, c->rect, c->texture, c->scaleMode, c->color);
        break;
      case GuiCommandKind::Rect:
        Quad(list, *c, c->rect, c->color, 0, 0.f, 0.f, 1.f, 1.f);
        break;
      case GuiCommandKind::Label:
        // Background, picture and text are added in this order, so each lies over the one before.
        if (c->texture) Picture(list, *c, c->rect, c->texture, GuiScaleMode::StretchToFill, c->backgroundTint);
        if (c->image) {
          const float s = c->scale;
          const GuiRect inner{c->rect.x + c->padding.left * s, c->rect.y + c->padding.top * s,
                              c->rect.width - c->padding.Horizontal() * s, c->rect.height - c->padding.Vertical() * s};
          Picture(list, *c, inner, c->image, GuiScaleMode::ScaleToFit, c->color);
        }
        Text(list, *c, measurer);
        break;
    }
  }
}

}  // namespace engine::desktop
