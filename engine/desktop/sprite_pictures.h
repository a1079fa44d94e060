#pragma once
// A sprite's whole picture for the window and for the build's PNG set: its generated shape
// (sprite_shapes.h) with its glyph drawn over it, the glyph rasterised from the icon font or
// the text font (SDL_ttf), centred on its ink and tinted by its colour.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/sprite.h"

namespace engine::desktop {

// Straight RGBA rows, top row first, size.x by size.y pixels. A glyph whose font cannot be
// opened is left out and `warning` (when given) says why; the shape still shows.
std::vector<uint8_t> RenderSpritePicture(const Sprite& sprite, std::string* warning = nullptr);

// The font files the glyphs come from (set by the build; a missing file is a warning at draw time).
const char* IconFontPath();
const char* LetterFontPath();

}  // namespace engine::desktop
