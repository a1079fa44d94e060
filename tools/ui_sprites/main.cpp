// ui_sprites: renders every sprite of a sprite catalogue to a PNG file. The build runs it on
// assets/ui/sprites.json, writing ${generated}/ui/sprites/<name>.png: each sprite's shape
// with its glyph (an icon of the icon font, or a letter) drawn over it.
//
//   ui_sprites CATALOGUE OUTPUT_FOLDER [--quiet]
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/desktop/sprite_pictures.h"
#include "engine/io/files.h"
#include "engine/io/png.h"
#include "engine/ui/sprite.h"

int main(int argc, char** argv) {
  std::string catalogue, folder;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--quiet") quiet = true;
    else if (a == "--help") {
      std::printf("Usage: ui_sprites CATALOGUE OUTPUT_FOLDER [--quiet]\n");
      return 0;
    } else if (catalogue.empty()) catalogue = a;
    else if (folder.empty()) folder = a;
    else {
      std::fprintf(stderr, "ui_sprites: unexpected argument %s\n", a.c_str());
      return 2;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "Usage: ui_sprites CATALOGUE OUTPUT_FOLDER [--quiet]\n");
    return 2;
  }
  try {
    engine::SpriteCatalog sprites;
    sprites.LoadFile(catalogue);
    std::filesystem::create_directories(folder);
    for (const engine::SpriteRef& s : sprites.All()) {
      std::string warning;
      const auto pixels = engine::desktop::RenderSpritePicture(*s, &warning);
      // A glyph left out would ship a blank icon: the build stops here instead.
      if (!warning.empty()) throw std::runtime_error("sprite " + s->name + ": " + warning);
      const std::string png = engine::EncodePng(static_cast<int>(s->size.x),
                                                static_cast<int>(s->size.y), pixels);
      engine::WriteFileAtomic((std::filesystem::path(folder) / s->image).string(), png);
      if (!quiet) std::printf("%s  %dx%d\n", s->image.c_str(), static_cast<int>(s->size.x),
                              static_cast<int>(s->size.y));
    }
    if (!quiet) std::printf("%zu sprites in %s\n", sprites.Count(), folder.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ui_sprites: %s\n", e.what());
    return 1;
  }
  return 0;
}
