#pragma once
// Draws an engine's scene with OpenGL 3.3 core: what every camera sees, as the engine's
// records describe it. Only reads the scene.
//
// One frame (Draw):
//   1. walk: one pass over the active components collects cameras, the first directional
//      light, mesh renderers (with a MeshFilter mesh, a spline mesh or a skinned mesh),
//      particle systems and trails
//   2. cameras that draw into a render texture, each into its texture's off-screen
//      framebuffer (made on first sight, kept while the texture lives), then per base camera
//      of the window, by depth, then its overlay stack: viewport from the camera's rect,
//      cleared as its clear flags say (sky from the render settings' sky material over the
//      background colour, the background colour alone, depth alone or nothing), then the mesh
//      batches: one instanced draw per distinct mesh, opaque before transparent, lit by the
//      light plus the settings' ambient, fogged as the settings say; particles as billboards
//      and trails as ribbons, one draw each
//   3. the interface's triangles (SetInterface), then what the interface's cameras (those the
//      canvases draw through, stacked or not) see, then the 2-D draw list over everything
// Meshes are uploaded on first sight and again only when their version changes; the GL
// objects of meshes whose data is gone are freed a little later. Nothing allocates
// per frame once the scene's lists have grown to size.
//
// The picture keeps the game's reference aspect (the engine's Screen size, portrait): in a
// window of another shape the frame is centred with bars beside or above it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/shader_properties.h"

namespace engine {
class Engine;
class Camera;
class Component;
class Mesh;
class Renderer;
struct RenderTexture;
class ParticleSystem;
class TrailRenderer;
class SplineMesh;
}  // namespace engine

namespace engine::desktop {

class DrawList2D;
class TriangleList2D;
class GlProgram;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int culled = 0;      // renderers left out: wholly outside their camera's view
  long long meshTriangles = 0;  // of the meshes sent, each instance counted
  int uploads = 0;     // meshes sent to the GPU this frame
  int cameras = 0;
  int targetCameras = 0;  // of `cameras`, those that drew into a render texture
  int targetsKept = 0;    // render textures not drawn again: what their camera sees is unchanged
  size_t gpuMeshes = 0;
  size_t targets = 0;     // render textures with a framebuffer
  // Microseconds of the renderer's own work this frame: the scene walk and, per camera, the
  // batches and their instance data (not the GL calls).
  double prepareMicros = 0.0;
  // This thread's CPU microseconds inside the draw calls this frame, when timed
  // (SceneRenderer::TimeDrawCalls): under a software driver the vertex shading and the
  // triangles' setup and binning happen there, work a GPU takes over.
  double drawCallMicros = 0.0;
};

// Where the frame sits in the window, in pixels from the bottom left.
struct FrameRect {
  int x = 0, y = 0, width = 1, height = 1;
};

// The frame of the reference aspect, centred in a window of this size.
FrameRect FitFrame(int windowWidth, int windowHeight, int referenceWidth, int referenceHeight);

class SceneRenderer {
 public:
  // Needs a current OpenGL 3.3 core context; throws std::runtime_error when a shader fails.
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws the engine's scene into the default framebuffer of `drawableWidth` × `drawableHeight`
  // pixels, then `overlay` (may be null) in window pixels.
  void Draw(Engine& eng, int drawableWidth, int drawableHeight, const DrawList2D* overlay);

  // Has the GL driver make the programs for each way a level draws (solid, see-through and
  // mirrored meshes, a mesh whose instance offsets move from frame to frame, sparks, trails,
  // the sky) by drawing a few pieces of its own into the default framebuffer, which it clears
  // after. A software driver compiles a program the first
  // time a state is drawn, 10 ms or more: without this the ride's first burst drops a frame.
  void WarmUp(int drawableWidth, int drawableHeight);

  // A texture for the 2-D list from RGBA8 pixels (rows from the top); returns its id (> 0).
  uint32_t RegisterTexture(int width, int height, const void* rgba);
  void UpdateTexture(uint32_t id, int x, int y, int width, int height, const void* rgba);
  // The interface's triangles, drawn over the scene and under the 2-D list from the next
  // Draw on (null: none). The list must live while it is set.
  void SetInterface(const TriangleList2D* list) { interface_ = list; }
  // The texture id (for the 2-D lists) that shows a render texture: the colour buffer of its
  // off-screen framebuffer, made on first sight (cleared to transparent until a camera draws
  // into it) and freed once the texture is gone. The texture must be held by a shared pointer
  // (the pool's are); 0 (plain white) for one that is not, or a framebuffer that cannot be made.
  // Its rows run from the bottom.
  uint32_t TargetTexture(const RenderTexture& texture);

  const RenderStats& Stats() const { return stats_; }
  // Whether to time the draw calls (RenderStats::drawCallMicros); off, they cost nothing more.
  void TimeDrawCalls(bool on) { timeDrawCalls_ = on; }
  const FrameRect& Frame() const { return frame_; }
  // The GL renderer's own name ("llvmpipe (LLVM 15.0.6, 256 bits)" under Mesa's software GL).
  std::string DeviceName() const;

 private:
  struct GpuMesh;
  struct Item;
  struct Batch;
  struct Target;

  void Walk(Engine& eng);
  GpuMesh* MeshFor(const Component& renderer);
  // Points the bound vertex array's instance inputs at instance `first` of the instance buffer.
  void PointInstances(size_t first);
  void Upload(GpuMesh& gpu, const void* source, bool spline);
  Target* TargetFor(const RenderTexture& texture);
  bool MakeTarget(Target& target, const RenderTexture& texture);
  void FreeTarget(Target& target);
  void ReleaseGoneTargets();
  void DrawCameraWithStack(const Camera& camera, const FrameRect& area, bool toTexture);
  // True for a camera some canvas draws through.
  bool DrawsInterface(const Camera& camera) const;
  void DrawCamera(const Camera& camera, bool base, const FrameRect& area, bool toTexture);
  void DrawSky(const Camera& camera, const Mat4& viewProj);
  void DrawMeshes(const Camera& camera, const Mat4& viewProj);
  // A renderer's draw as a camera at camPos looking along camFwd sees it; false when it has
  // no mesh to draw.
  bool MakeItem(const Renderer& renderer, const Vec3& camPos, const Vec3& camFwd, Item& item);
  // A digest of everything a camera drawing into a texture (and its stack) would draw with;
  // 0 when that cannot be said (particles or trails in view): the texture is drawn again.
  uint64_t TargetSignature(const Camera& camera);
  void DrawParticles(const Camera& camera, const Mat4& viewProj);
  void DrawTrails(const Camera& camera, const Mat4& viewProj);
  void DrawOverlay(const DrawList2D& list, int width, int height);
  void DrawTriangles(const TriangleList2D& list, int width, int height);
  void CollectGarbage();

  std::unique_ptr<GlProgram> meshProgram_, skyProgram_, flatProgram_, spriteProgram_, overlayProgram_;
  uint32_t instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  uint32_t emptyVao_ = 0;
  uint32_t quadVao_ = 0, quadVbo_ = 0, spriteVbo_ = 0;
  uint32_t trailVao_ = 0, trailVbo_ = 0;
  uint32_t overlayVao_ = 0, overlayVbo_ = 0;
  uint32_t interfaceVao_ = 0, interfaceVbo_ = 0;
  size_t spriteCapacity_ = 0, trailCapacity_ = 0, overlayCapacity_ = 0, interfaceCapacity_ = 0;
  const TriangleList2D* interface_ = nullptr;
  std::vector<uint32_t> textures_;  // [0] is plain white

  // Off-screen framebuffers of the render textures met, few.
  std::vector<Target> targets_;

  // Meshes by the object that owns their data (a Mesh, or a SplineMesh component), sorted by
  // it. The records of meshes gone wait in spareMeshes_ for the next new one (a few are made
  // ahead), so a mesh first met in the middle of a ride allocates nothing.
  std::vector<std::pair<const void*, std::unique_ptr<GpuMesh>>> meshes_;
  std::vector<std::unique_ptr<GpuMesh>> spareMeshes_;
  std::vector<float> staging_;  // the vertices of the mesh being uploaded
  uint64_t frame_counter_ = 0;

  // Per-frame lists, kept between frames.
  std::vector<const Camera*> cameras_;
  // The cameras the canvases draw through: what they see goes over the interface.
  std::vector<const Camera*> interfaceCameras_;
  // The components of the kinds drawn, active or not, as of the engine's component generation.
  std::vector<Component*> drawn_;
  uint64_t walkedGeneration_ = 0;
  std::vector<const Renderer*> renderers_;
  std::vector<const ParticleSystem*> particles_;
  std::vector<const TrailRenderer*> trails_;
  std::vector<Item> items_;
  std::vector<Batch> batches_;
  std::vector<float> instanceData_;
  std::vector<float> spriteData_;
  std::vector<float> trailData_;
  std::vector<float> overlayData_;
  Vec3 lightDir_{0.f};
  Color lightColor_ = Color::White();
  bool haveLight_ = false;
  bool timeDrawCalls_ = false;

  PropertyId colorId_{Material::kColor};
  PropertyId alphaId_{ShaderProperties::kAlpha};
  PropertyId emissionId_{ShaderProperties::kEmission};
  PropertyId emissionColorId_{ShaderProperties::kEmissionColor};
  PropertyId exposureId_{ShaderProperties::kExposure};
  PropertyId appearYId_{ShaderProperties::kAppearY};
  PropertyId bottomRoadYId_{ShaderProperties::kBottomRoadY};
  PropertyId showStartId_{ShaderProperties::kShowStartZ};
  PropertyId showEndId_{ShaderProperties::kShowEndZ};
  RenderStats stats_;
  FrameRect frame_;
  int drawableWidth_ = 1, drawableHeight_ = 1;
  Engine* engine_ = nullptr;
};

}  // namespace engine::desktop
