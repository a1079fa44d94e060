/*
 * Packs pictures into shelves on shared square textures and reports where each one landed. Place
 * adds the ring to the size, gets a spot from RoomFor, builds the ringed block in block_ and
 * uploads it. RoomFor moves the page's pen as it answers, so a returned spot is already taken. The
 * constructor places the white block first, which opens the first page.
 */
#include "engine/desktop/atlas_pages.h"

#include <algorithm>
#include <cstring>

#include "engine/desktop/scene_renderer.h"

namespace engine::desktop {

// The white slot is collapsed to its centre: on a 64-texel page the block covers texels 1 to 3, so
// u and v are both 2/64, with white all round.
AtlasPages::AtlasPages(SceneRenderer& renderer, int pageSide) : renderer_(renderer), side_(std::max(16, pageSide)) {
  constexpr int kWhite = 2;
  const std::vector<uint8_t> white(static_cast<size_t>(kWhite) * kWhite * 4, 255);
  if (const std::optional<AtlasSlot> slot = Place(kWhite, kWhite, white.data(), Ring::Repeat)) {
    white_ = *slot;
    const float u = (slot->u0 + slot->u1) * 0.5f, v = (slot->v0 + slot->v1) * 0.5f;
    white_.u0 = white_.u1 = u;
    white_.v0 = white_.v1 = v;
  }
}

// With a side of 64, three blocks 20 wide reach 60; a fourth would reach 80, so it starts a shelf
// below the tallest block of this one. The returned pointer goes into pages_ and holds until
// another page is added.
AtlasPages::Page* AtlasPages::RoomFor(int w, int h, int& x, int& y) {
  if (w > side_ || h > side_) return nullptr;
  for (Page& page : pages_) {
    if (page.penX + w > side_) {
      // The next shelf.
      page.penX = 0;
      page.penY += page.rowHeight;
      page.rowHeight = 0;
    }
    if (page.penY + h <= side_) {
      x = page.penX;
      y = page.penY;
      page.penX += w;
      page.rowHeight = std::max(page.rowHeight, h);
      return &page;
    }
  }
  // Every page is full: a new one. Its texels are left unset; only the blocks laid in, rings
  // included, are ever sampled.
  Page page;
  page.texture = renderer_.RegisterTexture(side_, side_, nullptr);
  page.penX = w;
  page.rowHeight = h;
  pages_.push_back(page);
  x = 0;
  y = 0;
  return &pages_.back();
}

std::optional<AtlasSlot> AtlasPages::Place(int width, int height, const uint8_t* rgba, Ring ring) {
  if (width <= 0 || height <= 0 || !rgba) return std::nullopt;
  const int w = width + 2, h = height + 2;
  int x = 0, y = 0;
  Page* page = RoomFor(w, h, x, y);
  if (!page) return std::nullopt;
  // Zeroed for each picture, as block_ still holds the last one; under Ring::Clear these zeros are
  // the ring.
  block_.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  const size_t row = static_cast<size_t>(width) * 4;
  for (int r = 0; r < height; ++r)
    std::memcpy(&block_[(static_cast<size_t>(r + 1) * w + 1) * 4], rgba + static_cast<size_t>(r) * row, row);
  if (ring == Ring::Repeat) {
    // The edge texels repeated outwards: first the left and right columns, then the top and
    // bottom rows (corners included).
    for (int r = 1; r <= height; ++r) {
      uint8_t* line = &block_[static_cast<size_t>(r) * w * 4];
      std::memcpy(line, line + 4, 4);
      std::memcpy(line + static_cast<size_t>(w - 1) * 4, line + static_cast<size_t>(w - 2) * 4, 4);
    }
    const size_t stride = static_cast<size_t>(w) * 4;
    std::memcpy(&block_[0], &block_[stride], stride);
    std::memcpy(&block_[static_cast<size_t>(h - 1) * stride], &block_[static_cast<size_t>(h - 2) * stride], stride);
  }
  renderer_.UpdateTexture(page->texture, x, y, w, h, block_.data());
  const float s = static_cast<float>(side_);
  AtlasSlot slot;
  slot.texture = page->texture;
  // The ring stays outside the slot: a picture 30 wide at x = 0 on a 64-texel page gets u from
  // 1/64 to 31/64.
  slot.u0 = static_cast<float>(x + 1) / s;
  slot.v0 = static_cast<float>(y + 1) / s;
  slot.u1 = static_cast<float>(x + 1 + width) / s;
  slot.v1 = static_cast<float>(y + 1 + height) / s;
  return slot;
}

}  // namespace engine::desktop
