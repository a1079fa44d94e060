/*
 * Converts between Image's tightly packed RGBA rows and SDL surfaces to save and load files. Both
 * functions free their surfaces on every return and report failure through `error`.
 */
#include "engine/desktop/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine::desktop {

bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error) {
  // The surface borrows the image's pixels without copying them, so rgba must hold width * height
  // * 4 bytes and outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    error = std::string("cannot hold the image: ") + SDL_GetError();
    return false;
  }
  std::filesystem::path partial = file;
  partial += ".partial";
  const bool ok = IMG_SavePNG(surface, partial.c_str()) == 0;
  SDL_FreeSurface(surface);
  std::error_code ec;
  if (!ok) {
    error = "cannot write " + file.string() + ": " + IMG_GetError();
    std::filesystem::remove(partial, ec);
    return false;
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    // The message is built before the cleanup, which overwrites ec.
    error = "cannot write " + file.string() + ": " + ec.message();
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

bool ReadPng(const std::filesystem::path& file, Image& image, std::string& error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    error = "cannot read " + file.string() + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    error = "cannot convert " + file.string() + ": " + SDL_GetError();
    return false;
  }
  // The caller's image is touched only from here on, so a failed load or conversion leaves it as
  // it was.
  image.width = s->w;
  image.height = s->h;
  image.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  // Rows are copied one by one because a surface's pitch may exceed width * 4.
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * s->w * 4,
                static_cast<const unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace engine::desktop
