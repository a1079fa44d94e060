#pragma once
// Render textures: what a camera draws into instead of the screen, and the engine's pool of
// temporary ones. A render texture is a texture record (name and size) with its colour format
// and depth buffer; a window back end keeps an off-screen framebuffer per live texture, draws
// the cameras that target it there, and shows it where a raw image shows the texture.
//
// Temporary textures come from a per-engine pool. GetTemporary hands out a free texture of
// the same size, depth and format when the pool holds one and makes a new one otherwise;
// ReleaseTemporary gives it back for the next request. Free textures stay until
// ReleaseUnused or the engine's end.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"

namespace engine {

class Engine;

enum class RenderTextureFormat {
  ARGB32,     // four 8-bit channels
  ARGBFloat,  // four 32-bit float channels
};

const char* RenderTextureFormatName(RenderTextureFormat format);

// Made through std::make_shared (the pool does): a back end that meets one behind a plain
// texture pointer watches its life through weak_from_this.
struct RenderTexture : Texture, std::enable_shared_from_this<RenderTexture> {
  RenderTexture() { renderTarget = true; }
  int depthBits = 0;  // 0, 16, 24 or 32
  RenderTextureFormat format = RenderTextureFormat::ARGB32;
};
using RenderTextureRef = std::shared_ptr<RenderTexture>;

class RenderTexturePool {
 public:
  explicit RenderTexturePool(Engine&) {}
  static RenderTexturePool& Of(Engine& engine);
  // Of the current engine.
  static RenderTexturePool& Current();

  // A texture of the size, depth and format: a free one of the pool, else a new one. A size
  // below 1 pixel or a depth other than 0, 16, 24 or 32 bits is refused (EngineError).
  RenderTextureRef GetTemporary(int width, int height, int depthBits, RenderTextureFormat format);
  // Gives a texture handed out by GetTemporary back to the pool. A texture the pool did not
  // hand out, one given back already, or null changes nothing and answers false (logged).
  bool ReleaseTemporary(const RenderTextureRef& texture);
  // Forgets the free textures.
  void ReleaseUnused() { free_.clear(); }

  size_t InUseCount() const { return inUse_.size(); }
  size_t FreeCount() const { return free_.size(); }
  // Textures made so far (a reused one counts once).
  size_t CreatedCount() const { return created_; }
  bool IsInUse(const RenderTexture* texture) const;

 private:
  std::vector<RenderTextureRef> inUse_;
  std::vector<RenderTextureRef> free_;
  size_t created_ = 0;
};

}  // namespace engine
