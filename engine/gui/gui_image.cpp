#include "engine/gui/gui_image.h"

#include <mutex>
#include <unordered_map>

#include "engine/io/digest.h"

namespace engine {
namespace {

// A texture and its pixels in one allocation; the record is what everyone holds. Each living
// picture is listed, so a back end can tell a picture from a texture known by name only.
struct PictureTexture;

std::mutex& PicturesLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_map<const Texture*, const PngImage*>& Pictures() {
  static std::unordered_map<const Texture*, const PngImage*> pictures;
  return pictures;
}

struct PictureTexture {
  Texture texture;
  PngImage image;
  ~PictureTexture() {
    std::lock_guard lock(PicturesLock());
    Pictures().erase(&texture);
  }
};

}  // namespace

TextureRef LoadPngTexture(std::string name, std::string_view bytes) {
  std::optional<PngImage> image = DecodePng(bytes);
  if (!image) return nullptr;
  auto picture = std::make_shared<PictureTexture>();
  // Made at 256 × 256; loading the picture gives it the picture's own size.
  picture->texture = Texture{std::move(name), 256, 256};
  picture->texture.width = image->width;
  picture->texture.height = image->height;
  picture->image = std::move(*image);
  {
    std::lock_guard lock(PicturesLock());
    Pictures()[&picture->texture] = &picture->image;
  }
  return TextureRef(picture, &picture->texture);
}

TextureRef LoadBase64PngTexture(std::string name, std::string_view base64) {
  const std::optional<std::string> bytes = digest::Base64Decode(base64);
  if (!bytes) return nullptr;
  return LoadPngTexture(std::move(name), *bytes);
}

const PngImage* TexturePixels(const Texture* texture) {
  if (!texture) return nullptr;
  std::lock_guard lock(PicturesLock());
  auto it = Pictures().find(texture);
  return it == Pictures().end() ? nullptr : it->second;
}

}  // namespace engine
