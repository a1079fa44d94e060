/*
 * Keeps temporary render textures in two lists, in use and free, and moves each between them.
 * GetTemporary takes a matching free texture or makes one, and ReleaseTemporary puts it back for a
 * later request. The pool holds a reference in both lists, so a texture its user drops without
 * releasing stays alive and counts as in use.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/io/log.h"

namespace engine {

const char* RenderTextureFormatName(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32: return "ARGB32";
    case RenderTextureFormat::ARGBFloat: return "ARGBFloat";
  }
  // Reached only by a value outside the enumerators; with no default case, compilers can warn when
  // a new format is not handled.
  return "unknown";
}

RenderTexturePool& RenderTexturePool::Of(Engine& engine) { return engine.Service<RenderTexturePool>(); }

RenderTexturePool& RenderTexturePool::Current() { return Of(Engine::Current()); }

RenderTextureRef RenderTexturePool::GetTemporary(int width, int height, int depthBits,
                                                 RenderTextureFormat format) {
  if (width < 1 || height < 1)
    throw EngineError("a render texture needs at least 1 by 1 pixels, not " + std::to_string(width) + " by " +
                      std::to_string(height));
  if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32)
    throw EngineError("a render texture's depth buffer has 0, 16, 24 or 32 bits, not " + std::to_string(depthBits));
  // The match is exact: a free 512 by 512 texture does not serve a request for 256 by 256.
  auto same = [&](const RenderTextureRef& t) {
    return t->width == width && t->height == height && t->depthBits == depthBits && t->format == format;
  };
  RenderTextureRef texture;
  if (auto it = std::find_if(free_.begin(), free_.end(), same); it != free_.end()) {
    texture = std::move(*it);
    free_.erase(it);
  } else {
    texture = std::make_shared<RenderTexture>();
    // The number is the count of textures made, so the first is "TempBuffer 1 256x256" at that
    // size; a reused texture keeps its name.
    texture->name = "TempBuffer " + std::to_string(++created_) + " " + std::to_string(width) + "x" +
                    std::to_string(height);
    texture->width = width;
    texture->height = height;
    texture->depthBits = depthBits;
    texture->format = format;
  }
  inUse_.push_back(texture);
  return texture;
}

bool RenderTexturePool::ReleaseTemporary(const RenderTextureRef& texture) {
  auto it = std::find(inUse_.begin(), inUse_.end(), texture);
  // A null texture is never in the list; testing it first also guards the message below.
  if (!texture || it == inUse_.end()) {
    Log::Warning("render textures: ", texture ? texture->name : std::string("a null texture"),
                 " is not a temporary texture in use; nothing is given back");
    return false;
  }
  // Moving leaves an empty slot, which the erase removes. The caller's own reference stays valid,
  // but the next matching request may receive the same texture.
  free_.push_back(std::move(*it));
  inUse_.erase(it);
  return true;
}

bool RenderTexturePool::IsInUse(const RenderTexture* texture) const {
  return std::any_of(inUse_.begin(), inUse_.end(), [&](const RenderTextureRef& t) { return t.get() == texture; });
}

}  // namespace engine
