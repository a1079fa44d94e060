#include "engine/desktop/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <chrono>
#include <cmath>
#include <functional>
#include <span>
#include <ctime>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/desktop/draw_list.h"
#include "engine/desktop/triangle_list.h"
#include "engine/math/value_digest.h"
#include "engine/desktop/gl_program.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_properties.h"
#include "engine/spline/spline_mesh.h"
#include "engine/ui/canvas.h"

namespace engine::desktop {

// ---- Shaders ----------------------------------------------------------------------------------

namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iParams;
layout(location = 10) in vec4 iBand;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
out vec2 vParams;
out vec4 vBand;
out vec3 vEmission;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(m) * aNormal;
  vColor = aColor * iTint;
  vParams = iParams.xy;
  vBand = iBand;
  vEmission = iEmission.rgb;
  gl_Position = uViewProj * w;
}
)";

// Lambert light plus a three-colour ambient (sky above, equator at the side, ground below),
// emission, then fog by distance from the camera. The band (start z, end z, lowest y, fading
// y) shades what lies outside its depths dark, drops what lies below the lowest height and
// fades what lies below the fading one.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
in vec2 vParams;
in vec4 vBand;
in vec3 vEmission;
uniform float uOutsideBand;
uniform float uFadeBelow;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 fragColor;
float FogFactor(float d) {
  if (uFogMode == 0) return clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
  if (uFogMode == 1) return exp(-uFogParams.x * d);
  if (uFogMode == 2) { float k = uFogParams.x * d; return exp(-k * k); }
  return 1.0;
}
void main() {
  float len = length(vNormal);
  vec3 n = len > 1e-6 ? vNormal / len : vec3(0.0, 1.0, 0.0);
  vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                            : mix(uAmbientEquator, uAmbientGround, -n.y);
  vec3 lit = vColor.rgb * (ambient + uLightColor * max(dot(n, uLightDir), 0.0));
  if (vWorld.y < vBand.z) discard;
  vec3 c = mix(lit, vColor.rgb, vParams.x) + vColor.rgb * vParams.y + vEmission;
  if (vWorld.z < vBand.x || vWorld.z > vBand.y) c *= uOutsideBand;
  float a = vColor.a * clamp((vWorld.y - vBand.w) / uFadeBelow + 1.0, 0.0, 1.0);
  float f = FogFactor(distance(vWorld, uCameraPos));
  fragColor = vec4(mix(uFogColor, c, f), a);
}
)";

// A full-screen triangle; the direction through each pixel picks the sky's colour: the
// horizon's light band, the zenith's deeper colour above, a haze below.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.999, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(d.y, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uGround, clamp(-d.y * 4.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// Unlit coloured geometry in world space (trails).
constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

constexpr const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Camera-facing soft discs (particles), one instance each.
constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = iColor;
  vec3 p = iCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iCenterSize.w;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

// The 2-D list: pixels from the top left.
constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

constexpr int kVertexFloats = 12;    // position 3, normal 3, colour 4, uv 2
constexpr int kInstanceFloats = 32;  // matrix 16, tint 4, params 4 (unlit, emission), band 4, emission colour 4
constexpr GLuint kInstanceAttributes = 8;
// No band: every depth shows, no height is dropped or faded.
constexpr float kOpen = 1e30f;
constexpr int kSpriteFloats = 8;     // centre 3, size 1, colour 4
constexpr int kFlatFloats = 7;       // position 3, colour 4
constexpr int kOverlayFloats = 8;    // position 2, uv 2, colour 4
// Frames between looks for GPU meshes whose data has gone.
constexpr uint64_t kCollectFrames = 120;
// Particles drawn for one system, spread over its lifetime.
constexpr int kSpritesPerSystem = 10;

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

Vec3 Mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

void SetVec3(GLint location, const Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }

template <typename T>
void Grow(std::vector<T>& v, size_t size) {
  if (v.size() < size) v.resize(std::max(size, v.size() * 2));
}

// Binds a dynamic buffer and gives it fresh storage of at least `bytes` (growing by doubling).
// Fresh storage each time ("orphaning") lets the driver keep drawing from the old contents
// while the new ones are written, instead of waiting for the frame before to finish.
void EnsureBuffer(GLuint buffer, size_t& capacity, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

// A vertex array of the 2-D lists' layout (position 2, uv 2, colour 4) on a fresh buffer.
void MakeFlat2DArray(uint32_t& vao, uint32_t& vbo, size_t& capacity) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  EnsureBuffer(vbo, capacity, 1024 * kOverlayFloats * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kOverlayFloats * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kOverlayFloats * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kOverlayFloats * sizeof(float),
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Makes a draw call and counts it, with this thread's CPU time inside it when `timed`.
template <typename Call>
void DrawCall(RenderStats& stats, bool timed, Call&& call) {
  ++stats.drawCalls;
  if (!timed) {
    call();
    return;
  }
  const double start = ThreadCpuMicros();
  call();
  stats.drawCallMicros += ThreadCpuMicros() - start;
}

// A new texture, bound, filtered linearly and clamped at its edges.
GLuint NewBoundTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// The six planes of a view-projection's frustum (left, right, bottom, top, near, far), each
// (normal, distance) with the inside where dot(normal, p) + distance >= 0.
std::array<Vec4, 6> FrustumPlanes(const Mat4& viewProj) {
  const Mat4 t = glm::transpose(viewProj);  // rows of viewProj as columns
  return {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
}

// False when the box (local bounds under `model`) lies wholly outside one of the planes. The
// world box is the local one's centre moved and its half extents turned by the matrix's
// absolute values, so it always holds the mesh: a piece is never dropped while in sight.
bool BoxInFrustum(const std::array<Vec4, 6>& planes, const Mat4& model, const Vec3& lo, const Vec3& hi) {
  const Vec3 centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1.f));
  const Vec3 half = (hi - lo) * 0.5f;
  const Vec3 extent = glm::abs(Vec3(model[0])) * half.x + glm::abs(Vec3(model[1])) * half.y +
                      glm::abs(Vec3(model[2])) * half.z;
  for (const Vec4& plane : planes) {
    const Vec3 n(plane);
    if (glm::dot(n, centre) + plane.w + glm::dot(glm::abs(n), extent) < 0.f) return false;
  }
  return true;
}

// Deterministic 0..1 hash of an integer (particle directions).
float Hash01(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return static_cast<float>(x & 0xffffffu) / static_cast<float>(0x1000000);
}

}  // namespace

FrameRect FitFrame(int windowWidth, int windowHeight, int referenceWidth, int referenceHeight) {
  FrameRect r;
  windowWidth = std::max(1, windowWidth);
  windowHeight = std::max(1, windowHeight);
  const double aspect = static_cast<double>(std::max(1, referenceWidth)) / std::max(1, referenceHeight);
  if (static_cast<double>(windowWidth) / windowHeight > aspect) {
    r.height = windowHeight;
    r.width = std::max(1, static_cast<int>(std::lround(windowHeight * aspect)));
  } else {
    r.width = windowWidth;
    r.height = std::max(1, static_cast<int>(std::lround(windowWidth / aspect)));
  }
  r.x = (windowWidth - r.width) / 2;
  r.y = (windowHeight - r.height) / 2;
  return r;
}

// ---- GPU meshes ---------------------------------------------------------------------------------

struct SceneRenderer::GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint64_t version = ~uint64_t{0};
  std::weak_ptr<Mesh> mesh;  // for a Mesh's data
  Ref<SplineMesh> spline;    // for a spline mesh's data
  bool transparentColors = false;
  Vec3 boundsMin{0.f}, boundsMax{0.f};  // of its vertices, in its own space

  ~GpuMesh() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
  }
};

struct SceneRenderer::Item {
  GpuMesh* mesh;
  const Renderer* renderer;
  Color tint;
  float unlit;
  float emission;
  Vec4 band;  // start z, end z, lowest y, fading y
  Vec3 emissionColor;
  bool transparent;
  float depth;    // along the camera's forward axis
  Mat4 model;     // its renderer's local-to-world, worked out once a frame
  bool mirrored;  // the matrix turns space inside out (an odd number of negative scales)
};

struct SceneRenderer::Batch {
  GpuMesh* mesh;
  size_t first;
  size_t count;
  bool transparent;
  bool mirrored;
};

// A render texture's framebuffer: its colour texture (a slot of textures_) and, when the
// texture asks for one, its depth buffer.
struct SceneRenderer::Target {
  const RenderTexture* key = nullptr;
  std::weak_ptr<const RenderTexture> texture;
  GLuint fbo = 0, depth = 0;
  uint32_t textureId = 0;
  int width = 0, height = 0, depthBits = 0;
  RenderTextureFormat format = RenderTextureFormat::ARGB32;
  // What its camera saw when it last drew into it (0: nothing kept, draw again).
  uint64_t drawnSignature = 0;
};

SceneRenderer::SceneRenderer() {
  meshProgram_ = std::make_unique<GlProgram>("mesh", kMeshVertex, kMeshFragment);
  skyProgram_ = std::make_unique<GlProgram>("sky", kSkyVertex, kSkyFragment);
  flatProgram_ = std::make_unique<GlProgram>("trail", kFlatVertex, kFlatFragment);
  spriteProgram_ = std::make_unique<GlProgram>("particle", kSpriteVertex, kSpriteFragment);
  overlayProgram_ = std::make_unique<GlProgram>("overlay", kOverlayVertex, kOverlayFragment);

  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &emptyVao_);

  // Particles: a unit quad of corners, instanced with centre, size and colour.
  static const float corners[] = {-1.f, -1.f, 1.f, -1.f, 1.f, 1.f, -1.f, -1.f, 1.f, 1.f, -1.f, 1.f};
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glGenBuffers(1, &spriteVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  EnsureBuffer(spriteVbo_, spriteCapacity_, 256 * kSpriteFloats * sizeof(float));
  for (GLuint a = 1; a <= 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kSpriteFloats * sizeof(float),
                          reinterpret_cast<void*>(static_cast<uintptr_t>((a - 1) * 4 * sizeof(float))));
    glVertexAttribDivisor(a, 1);
  }

  glGenVertexArrays(1, &trailVao_);
  glGenBuffers(1, &trailVbo_);
  glBindVertexArray(trailVao_);
  EnsureBuffer(trailVbo_, trailCapacity_, 1024 * kFlatFloats * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFlatFloats * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kFlatFloats * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));

  MakeFlat2DArray(overlayVao_, overlayVbo_, overlayCapacity_);
  MakeFlat2DArray(interfaceVao_, interfaceVbo_, interfaceCapacity_);

  const uint32_t white = 0xffffffffu;
  RegisterTexture(1, 1, &white);

  cameras_.reserve(16);
  renderers_.reserve(4096);
  drawn_.reserve(4096);
  particles_.reserve(256);
  trails_.reserve(64);
  items_.reserve(4096);
  batches_.reserve(512);
  meshes_.reserve(1024);
  spareMeshes_.reserve(1024);
  for (int i = 0; i < 64; ++i) spareMeshes_.push_back(std::make_unique<GpuMesh>());
  staging_.reserve(16384 * kVertexFloats);
  instanceData_.resize(4096 * kInstanceFloats);
  // Room for a hundred spark systems at once: a dense stretch of a level has more than
  // twenty-five going together.
  spriteData_.resize(kSpritesPerSystem * 100 * kSpriteFloats);
  trailData_.resize(1024 * kFlatFloats);
  overlayData_.resize(1024 * kOverlayFloats);
}

SceneRenderer::~SceneRenderer() {
  for (Target& target : targets_) FreeTarget(target);
  targets_.clear();
  meshes_.clear();
  spareMeshes_.clear();
  GLuint buffers[] = {instanceVbo_, quadVbo_, spriteVbo_, trailVbo_, overlayVbo_, interfaceVbo_};
  glDeleteBuffers(6, buffers);
  GLuint arrays[] = {emptyVao_, quadVao_, trailVao_, overlayVao_, interfaceVao_};
  glDeleteVertexArrays(5, arrays);
  // Freed slots hold 0, which GL passes over.
  if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

std::string SceneRenderer::DeviceName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

uint32_t SceneRenderer::RegisterTexture(int width, int height, const void* rgba) {
  const GLuint id = NewBoundTexture();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  textures_.push_back(id);
  return static_cast<uint32_t>(textures_.size() - 1);
}

void SceneRenderer::UpdateTexture(uint32_t id, int x, int y, int width, int height, const void* rgba) {
  if (id >= textures_.size()) return;
  glBindTexture(GL_TEXTURE_2D, textures_[id]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// ---- Render textures ----------------------------------------------------------------------------

uint32_t SceneRenderer::TargetTexture(const RenderTexture& texture) {
  const Target* target = TargetFor(texture);
  return target ? target->textureId : 0;
}

SceneRenderer::Target* SceneRenderer::TargetFor(const RenderTexture& texture) {
  Target* slot = nullptr;
  for (Target& t : targets_) {
    if (t.key != &texture) continue;
    slot = &t;
    break;
  }
  if (slot && !slot->texture.expired()) {
    // Known and alive; a texture whose size or format was changed gets new storage.
    if (slot->width == texture.width && slot->height == texture.height && slot->depthBits == texture.depthBits &&
        slot->format == texture.format)
      return slot->fbo ? slot : nullptr;
    FreeTarget(*slot);
    return MakeTarget(*slot, texture) ? slot : nullptr;
  }
  std::weak_ptr<const RenderTexture> alive = texture.weak_from_this();
  if (alive.expired()) return nullptr;  // not held by a shared pointer: its end could not be seen
  if (slot) {
    // A gone texture's address taken by a new one: the new one starts afresh.
    FreeTarget(*slot);
  } else {
    targets_.emplace_back();
    slot = &targets_.back();
  }
  slot->key = &texture;
  slot->texture = std::move(alive);
  return MakeTarget(*slot, texture) ? slot : nullptr;
}

bool SceneRenderer::MakeTarget(Target& target, const RenderTexture& texture) {
  target.drawnSignature = 0;
  target.width = texture.width;
  target.height = texture.height;
  target.depthBits = texture.depthBits;
  target.format = texture.format;
  if (texture.width < 1 || texture.height < 1) return false;

  const GLuint color = NewBoundTexture();
  const bool floats = texture.format == RenderTextureFormat::ARGBFloat;
  glTexImage2D(GL_TEXTURE_2D, 0, floats ? GL_RGBA32F : GL_RGBA8, texture.width, texture.height, 0, GL_RGBA,
               floats ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  // A slot freed by a gone texture is taken again, so the list does not grow with every texture.
  auto freeSlot = std::find(textures_.begin() + 1, textures_.end(), 0u);
  if (freeSlot != textures_.end()) {
    *freeSlot = color;
    target.textureId = static_cast<uint32_t>(freeSlot - textures_.begin());
  } else {
    textures_.push_back(color);
    target.textureId = static_cast<uint32_t>(textures_.size() - 1);
  }

  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &target.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (texture.depthBits > 0) {
    const GLenum format = texture.depthBits == 16   ? GL_DEPTH_COMPONENT16
                          : texture.depthBits == 24 ? GL_DEPTH_COMPONENT24
                                                    : GL_DEPTH_COMPONENT32F;
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, format, texture.width, texture.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // Until a camera draws into it, the texture shows nothing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, texture.width, texture.height);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    FreeTarget(target);
    return false;
  }
  return true;
}

void SceneRenderer::FreeTarget(Target& target) {
  if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
  if (target.depth) glDeleteRenderbuffers(1, &target.depth);
  if (target.textureId > 0 && target.textureId < textures_.size()) {
    glDeleteTextures(1, &textures_[target.textureId]);
    textures_[target.textureId] = 0;
  }
  target.fbo = target.depth = 0;
  target.textureId = 0;
}

void SceneRenderer::ReleaseGoneTargets() {
  for (size_t i = 0; i < targets_.size();) {
    if (targets_[i].texture.expired()) {
      FreeTarget(targets_[i]);
      targets_[i] = std::move(targets_.back());
      targets_.pop_back();
    } else {
      ++i;
    }
  }
}

// ---- The frame --------------------------------------------------------------------------------

void SceneRenderer::Walk(Engine& eng) {
  cameras_.clear();
  interfaceCameras_.clear();
  renderers_.clear();
  particles_.clear();
  trails_.clear();
  haveLight_ = false;
  // The components a frame draws with are picked out of all of them (most are the interface's
  // parts, a built interface holds thousands) only when components come or go.
  if (eng.ComponentsGeneration() != walkedGeneration_) {
    walkedGeneration_ = eng.ComponentsGeneration();
    drawn_.clear();
    eng.ForEachComponent([this](Component* c) {
      const std::type_info& type = typeid(*c);
      if (type == typeid(MeshRenderer) || type == typeid(SkinnedMeshRenderer) || type == typeid(Camera) ||
          type == typeid(Canvas) || type == typeid(ParticleSystem) || type == typeid(TrailRenderer) ||
          type == typeid(Light))
        drawn_.push_back(c);
    });
  }
  for (Component* c : drawn_) {
    if (!Engine::IsLive(*c)) continue;
    const std::type_info& type = typeid(*c);
    if (type == typeid(MeshRenderer) || type == typeid(SkinnedMeshRenderer)) {
      renderers_.push_back(static_cast<const Renderer*>(c));
    } else if (type == typeid(Camera)) {
      cameras_.push_back(static_cast<const Camera*>(c));
    } else if (type == typeid(Canvas)) {
      const auto* canvas = static_cast<const Canvas*>(c);
      const Camera* through = canvas->renderMode == CanvasRenderMode::Camera ? canvas->camera.Get() : nullptr;
      if (through && std::find(interfaceCameras_.begin(), interfaceCameras_.end(), through) == interfaceCameras_.end())
        interfaceCameras_.push_back(through);
    } else if (type == typeid(ParticleSystem)) {
      particles_.push_back(static_cast<const ParticleSystem*>(c));
    } else if (type == typeid(TrailRenderer)) {
      trails_.push_back(static_cast<const TrailRenderer*>(c));
    } else if (type == typeid(Light) && !haveLight_) {
      const auto* light = static_cast<const Light*>(c);
      if (light->type != LightType::Directional) continue;
      haveLight_ = true;
      lightDir_ = -glm::normalize(light->GetTransform().Forward());
      lightColor_ = light->color * light->intensity;
    }
  }
  if (!haveLight_) {
    // No light in the scene: a sun from above and behind the usual camera, slightly left.
    lightDir_ = glm::normalize(Vec3(-0.35f, 1.f, -0.45f));
    lightColor_ = Color(0.85f, 0.83f, 0.78f, 1.f);
  }
  // By depth, ties in creation order; an insertion sort, as the standard stable sort may
  // allocate and there are only a few cameras.
  for (size_t i = 1; i < cameras_.size(); ++i)
    for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
      std::swap(cameras_[j], cameras_[j - 1]);
}

void SceneRenderer::Draw(Engine& eng, int drawableWidth, int drawableHeight, const DrawList2D* overlay) {
  stats_ = RenderStats{};
  engine_ = &eng;
  ++frame_counter_;
  drawableWidth_ = std::max(1, drawableWidth);
  drawableHeight_ = std::max(1, drawableHeight);
  frame_ = FitFrame(drawableWidth_, drawableHeight_, Screen::Width(), Screen::Height());

  const auto begin = std::chrono::steady_clock::now();
  Walk(eng);
  stats_.prepareMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();

  glDisable(GL_CULL_FACE);
  ReleaseGoneTargets();
  // Cameras drawing into a texture first, so the interface drawn after shows this frame's.
  GLint screen = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
  for (const Camera* camera : cameras_) {
    if (camera->renderType != CameraRenderType::Base || !camera->targetTexture) continue;
    Target* target = TargetFor(*camera->targetTexture);
    if (!target) continue;
    // A still stage (the Room tab's rider between drags) keeps the picture it drew.
    const uint64_t signature = TargetSignature(*camera);
    if (signature != 0 && signature == target->drawnSignature) {
      ++stats_.targetsKept;
      continue;
    }
    target->drawnSignature = signature;
    glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
    DrawCameraWithStack(*camera, FrameRect{0, 0, target->width, target->height}, true);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
  stats_.targets = targets_.size();

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawableWidth_, drawableHeight_);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const Camera* camera : cameras_)
    if (camera->renderType == CameraRenderType::Base && !camera->targetTexture)
      DrawCameraWithStack(*camera, frame_, false);

  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawableWidth_, drawableHeight_);
  if (interface_ && !interface_->Empty()) DrawTriangles(*interface_, drawableWidth_, drawableHeight_);
  // An overlay camera on no base camera's stack, and the interface's camera wherever it is
  // stacked (its canvases are drawn as the interface above), draw what they see over the
  // interface: the effects on its layers, such as the bursts of a press.
  for (const Camera* camera : cameras_) {
    if (camera->renderType != CameraRenderType::Overlay || camera->targetTexture) continue;
    bool stacked = false;
    for (const Camera* base : cameras_)
      if (base != camera && base->renderType == CameraRenderType::Base)
        base->ForEachInStack([&](const Camera& c) { stacked = stacked || &c == camera; });
    if (!stacked || DrawsInterface(*camera)) DrawCamera(*camera, false, frame_, false);
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawableWidth_, drawableHeight_);
  if (overlay && !overlay->Empty()) DrawOverlay(*overlay, drawableWidth_, drawableHeight_);
  glBindVertexArray(0);
  stats_.gpuMeshes = meshes_.size();
  if (frame_counter_ % kCollectFrames == 0) CollectGarbage();
}

void SceneRenderer::WarmUp(int drawableWidth, int drawableHeight) {
  // A small scene of its own, one piece for each way a level draws: solid, see-through (its
  // depth pass and its colour pass), mirrored, a burst of sparks and a trail, under the sky.
  Engine eng;
  Camera* camera = eng.CreateObject("WarmUpCamera")->Add<Camera>();
  camera->clearFlags = CameraClearFlags::Skybox;
  RenderSettings::Of(eng).skybox = Material::Create("WarmUpSky");
  const auto piece = [&eng](const char* name, Vec3 position, float alpha) {
    SceneObject* o = eng.CreateObject(name);
    o->GetTransform().SetPosition(position);
    ShapeSpec shape;
    shape.color = Color(1.f, 1.f, 1.f, alpha);
    o->Add<MeshFilter>()->SetSharedMesh(MakeShapesMesh(name, std::span(&shape, 1)));
    o->Add<MeshRenderer>();
    return o;
  };
  piece("Solid", {-1.f, 0.f, 6.f}, 1.f);
  piece("SeeThrough", {0.f, 0.f, 6.f}, 0.5f);
  piece("Mirrored", {1.f, 0.f, 6.f}, 1.f)->GetTransform().SetLocalScale({-1.f, 1.f, 1.f});
  SceneObject* sparks = eng.CreateObject("Sparks");
  sparks->GetTransform().SetPosition({0.f, 1.f, 6.f});
  sparks->Add<ParticleSystem>()->Play();
  SceneObject* trail = eng.CreateObject("Trail");
  trail->Add<TrailRenderer>();
  for (float x : {-1.f, 0.f, 1.f}) {
    trail->GetTransform().SetPosition({x, -1.f, 6.f});
    eng.Step(1.0 / 60.0);
  }

  Draw(eng, drawableWidth, drawableHeight, nullptr);
  // The driver lays a vertex array's inputs out afresh each time its instance offsets move, and
  // after a few moves gives it a layout of one buffer per input, whose vertex program it compiles
  // then: a level's meshes move theirs every frame. Move the solid's until that program is made.
  const auto solid = std::find_if(batches_.begin(), batches_.end(), [](const Batch& b) {
    return !b.transparent && !b.mirrored;
  });
  if (solid != batches_.end() && items_.size() > 1) {
    meshProgram_->Use();
    glBindVertexArray(solid->mesh->vao);
    for (size_t move = 0; move < 8; ++move) {
      PointInstances(move % 2);
      DrawCall(stats_, timeDrawCalls_, [&] {
        glDrawElementsInstanced(GL_TRIANGLES, solid->mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
      });
    }
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The next frame's walk lists its own scene afresh (no two scenes share a components
  // generation); until then nothing may point into this one.
  engine_ = nullptr;
  drawn_.clear();
  cameras_.clear();
  interfaceCameras_.clear();
  renderers_.clear();
  particles_.clear();
  trails_.clear();
}

void SceneRenderer::DrawCameraWithStack(const Camera& camera, const FrameRect& area, bool toTexture) {
  DrawCamera(camera, true, area, toTexture);
  camera.ForEachInStack([&](const Camera& overlayCamera) {
    // On the window, the interface's camera waits for the interface (see Draw).
    if (!toTexture && DrawsInterface(overlayCamera)) return;
    if (overlayCamera.IsActiveAndEnabled()) DrawCamera(overlayCamera, false, area, toTexture);
  });
}

bool SceneRenderer::DrawsInterface(const Camera& camera) const {
  return std::find(interfaceCameras_.begin(), interfaceCameras_.end(), &camera) != interfaceCameras_.end();
}

void SceneRenderer::DrawCamera(const Camera& camera, bool base, const FrameRect& area, bool toTexture) {
  ++stats_.cameras;
  if (toTexture) ++stats_.targetCameras;
  const ViewportRect& r = camera.rect;
  const int x = area.x + static_cast<int>(std::lround(r.x * area.width));
  const int y = area.y + static_cast<int>(std::lround(r.y * area.height));
  const int w = std::max(1, static_cast<int>(std::lround(r.width * area.width)));
  const int h = std::max(1, static_cast<int>(std::lround(r.height * area.height)));
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  // An overlay camera clears only depth; a base camera as its flags say. The window's picture
  // stays opaque; a texture keeps the background's alpha, so what the camera does not cover
  // lets the interface under the texture show.
  const CameraClearFlags clear = base ? camera.clearFlags : CameraClearFlags::Depth;
  if (clear == CameraClearFlags::Skybox || clear == CameraClearFlags::SolidColor) {
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, toTexture ? bg.a : 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (clear == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  const float aspect = camera.Aspect();
  Mat4 projection;
  if (camera.projection == CameraProjection::Orthographic) {
    const float s = camera.orthographicSize;
    projection = glm::ortho(-s * aspect, s * aspect, -s, s, camera.nearClip, camera.farClip);
  } else {
    projection = glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip,
                                  camera.farClip);
  }
  // Camera space looks along +z; GL's looks along -z.
  const Mat4 flip = glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f));
  const Mat4 viewProj = projection * flip * camera.WorldToCameraMatrix();

  if (clear == CameraClearFlags::Skybox) DrawSky(camera, viewProj);
  DrawMeshes(camera, viewProj);
  DrawParticles(camera, viewProj);
  DrawTrails(camera, viewProj);
}

void SceneRenderer::DrawSky(const Camera&, const Mat4& viewProj) {
  const RenderSettings& settings = RenderSettings::Of(*engine_);
  const Material* sky = settings.skybox.get();
  if (!sky) return;  // the camera's background colour stays
  const Vec3 base = Rgb(sky->MainColor()) * std::max(sky->GetFloat(exposureId_, 1.f), 0.f);
  const Vec3 zenith = base * 0.55f;
  const Vec3 horizon = Mix(base, Vec3(1.f), 0.35f);
  const Vec3 ground = settings.fog ? Rgb(settings.fogColor) : horizon * 0.7f;
  skyProgram_->Use();
  glUniformMatrix4fv(skyProgram_->Uniform("uInvViewProj"), 1, GL_FALSE,
                     glm::value_ptr(glm::inverse(viewProj)));
  SetVec3(skyProgram_->Uniform("uZenith"), zenith);
  SetVec3(skyProgram_->Uniform("uHorizon"), horizon);
  SetVec3(skyProgram_->Uniform("uGround"), ground);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  DrawCall(stats_, timeDrawCalls_, [&] {
    glDrawArrays(GL_TRIANGLES, 0, 3);
  });
  glDepthMask(GL_TRUE);
}

void SceneRenderer::PointInstances(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  for (GLuint a = 0; a < kInstanceAttributes; ++a)
    glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(
                              (first * kInstanceFloats + a * 4) * sizeof(float))));
}

SceneRenderer::GpuMesh* SceneRenderer::MeshFor(const Component& component) {
  const auto& renderer = static_cast<const Renderer&>(component);
  const SceneObject& owner = renderer.Owner();
  const void* key = nullptr;
  const Mesh* mesh = nullptr;
  const SplineMesh* spline = nullptr;
  const MeshRef* shared = nullptr;
  if (typeid(renderer) == typeid(SkinnedMeshRenderer) && static_cast<const SkinnedMeshRenderer&>(renderer).sharedMesh) {
    shared = &static_cast<const SkinnedMeshRenderer&>(renderer).sharedMesh;
  } else if (const auto* filter = owner.Get<MeshFilter>(); filter && filter->SharedMesh()) {
    shared = &filter->SharedMesh();
  }
  if (shared && *shared) {
    mesh = shared->get();
    key = mesh;
  } else if ((spline = owner.Get<SplineMesh>()) != nullptr) {
    key = spline;
  }
  if (!key) return nullptr;

  auto it = std::lower_bound(meshes_.begin(), meshes_.end(), key, [](const auto& entry, const void* k) {
    return std::less<const void*>()(entry.first, k);
  });
  if (it == meshes_.end() || it->first != key) {
    std::unique_ptr<GpuMesh> record;
    if (spareMeshes_.empty()) {
      record = std::make_unique<GpuMesh>();
    } else {
      record = std::move(spareMeshes_.back());
      spareMeshes_.pop_back();
    }
    it = meshes_.emplace(it, key, std::move(record));
  }
  GpuMesh& gpu = *it->second;
  if (mesh) {
    const bool same = !gpu.mesh.expired() && gpu.mesh.lock().get() == mesh;
    if (!same || gpu.version != mesh->Version()) {
      gpu.mesh = *shared;
      gpu.spline = nullptr;
      gpu.version = mesh->Version();
      Upload(gpu, mesh, false);
    }
  } else {
    const bool same = gpu.spline.Get() == spline;
    if (!same || gpu.version != spline->MeshVersion()) {
      gpu.spline = const_cast<SplineMesh*>(spline);
      gpu.mesh.reset();
      gpu.version = spline->MeshVersion();
      Upload(gpu, spline, true);
    }
  }
  return gpu.indexCount > 0 ? &gpu : nullptr;
}

void SceneRenderer::Upload(GpuMesh& gpu, const void* source, bool spline) {
  const std::vector<Vec3>* vertices;
  const std::vector<Vec3>* normals;
  const std::vector<Color>* colors;
  const std::vector<Vec2>* uvs;
  const std::vector<uint32_t>* triangles;
  if (spline) {
    const SplineMeshData& d = static_cast<const SplineMesh*>(source)->Mesh();
    vertices = &d.vertices;
    normals = &d.normals;
    colors = &d.colors;
    uvs = &d.uvs;
    triangles = &d.triangles;
  } else {
    const auto* m = static_cast<const Mesh*>(source);
    vertices = &m->Vertices();
    normals = &m->Normals();
    colors = &m->Colors();
    uvs = &m->Uvs();
    triangles = &m->Triangles();
  }
  ++stats_.uploads;
  const size_t n = vertices->size();
  staging_.resize(n * kVertexFloats);
  gpu.transparentColors = false;
  gpu.boundsMin = n ? (*vertices)[0] : Vec3(0.f);
  gpu.boundsMax = gpu.boundsMin;
  for (size_t i = 0; i < n; ++i) {
    float* v = &staging_[i * kVertexFloats];
    const Vec3& p = (*vertices)[i];
    gpu.boundsMin = glm::min(gpu.boundsMin, p);
    gpu.boundsMax = glm::max(gpu.boundsMax, p);
    const Vec3 nrm = normals->size() == n ? (*normals)[i] : Vec3(0.f, 1.f, 0.f);
    const Color c = colors->size() == n ? (*colors)[i] : Color::White();
    const Vec2 uv = uvs->size() == n ? (*uvs)[i] : Vec2(0.f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = nrm.x, v[4] = nrm.y, v[5] = nrm.z;
    v[6] = c.r, v[7] = c.g, v[8] = c.b, v[9] = c.a;
    v[10] = uv.x, v[11] = uv.y;
    gpu.transparentColors = gpu.transparentColors || c.a < 0.999f;
  }
  // Indices past the vertices would read garbage: such a mesh draws nothing.
  bool valid = triangles->size() % 3 == 0;
  for (uint32_t index : *triangles) valid = valid && index < n;
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    const GLsizei stride = kVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    // The instance attributes come from the shared instance buffer.
    for (GLuint a = 0; a < kInstanceAttributes; ++a) {
      glEnableVertexAttribArray(4 + a);
      glVertexAttribDivisor(4 + a, 1);
    }
    PointInstances(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)),
               staging_.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(valid ? triangles->size() * sizeof(uint32_t) : 0),
               valid ? triangles->data() : nullptr, GL_STATIC_DRAW);
  gpu.indexCount = valid ? static_cast<GLsizei>(triangles->size()) : 0;
  glBindVertexArray(0);
}


uint64_t SceneRenderer::TargetSignature(const Camera& camera) {
  ValueDigest sig;
  bool moving = false;
  const auto addCamera = [&](const Camera& c) {
    sig.Add(c.GetTransform().LocalToWorld());
    sig.Add(c.projection);
    sig.Add(c.fieldOfView);
    sig.Add(c.orthographicSize);
    sig.Add(c.nearClip);
    sig.Add(c.farClip);
    sig.Add(c.clearFlags);
    sig.Add(c.backgroundColor);
    sig.Add(c.rect);
    sig.Add(c.cullingMask);
    sig.Add(c.Aspect());
    // Particles and trails change every frame they live: a camera that sees any draws again.
    for (const ParticleSystem* ps : particles_)
      if ((c.cullingMask >> (ps->Owner().Layer() & 31)) & 1) moving = true;
    for (const TrailRenderer* t : trails_)
      if ((c.cullingMask >> (t->Owner().Layer() & 31)) & 1) moving = true;
    const Vec3 pos = c.GetTransform().Position(), fwd = c.GetTransform().Forward();
    for (const Renderer* r : renderers_) {
      if (((c.cullingMask >> (r->Owner().Layer() & 31)) & 1) == 0) continue;
      Item item{};
      if (!MakeItem(*r, pos, fwd, item)) continue;
      sig.Add(static_cast<const void*>(r));
      sig.Add(static_cast<const void*>(item.mesh));
      sig.Add(item.mesh->version);
      sig.Add(r->GetTransform().LocalToWorld());
      sig.Add(item.tint);
      sig.Add(item.unlit);
      sig.Add(item.emission);
      sig.Add(item.band);
      sig.Add(item.emissionColor);
      sig.Add(item.transparent);
    }
  };
  addCamera(camera);
  camera.ForEachInStack([&](const Camera& overlay) {
    if (overlay.IsActiveAndEnabled()) addCamera(overlay);
  });
  if (moving) return 0;
  // The light and the scene's settings the meshes and the sky are shaded with.
  sig.Add(lightDir_);
  sig.Add(lightColor_);
  const RenderSettings& settings = RenderSettings::Of(*engine_);
  sig.Add(settings.ambientMode);
  sig.Add(settings.ambientIntensity);
  sig.Add(settings.ambientSkyColor);
  sig.Add(settings.ambientEquatorColor);
  sig.Add(settings.ambientGroundColor);
  sig.Add(settings.ambientLight);
  sig.Add(settings.fog);
  sig.Add(settings.fogMode);
  sig.Add(settings.fogColor);
  sig.Add(settings.fogDensity);
  sig.Add(settings.fogStartDistance);
  sig.Add(settings.fogEndDistance);
  if (const Material* sky = settings.skybox.get()) {
    sig.Add(sky->MainColor());
    sig.Add(sky->GetFloat(exposureId_, 1.f));
  }
  return sig.h == 0 ? 1 : sig.h;
}

bool SceneRenderer::MakeItem(const Renderer& renderer, const Vec3& camPos, const Vec3& camFwd, Item& item) {
  const Renderer* r = &renderer;
  const SceneObject& owner = r->Owner();
  GpuMesh* mesh = MeshFor(*r);
  if (!mesh) return false;
  {
    const Material* material = r->SharedMaterial().get();
    const MaterialPropertyBlock& block = r->PropertyBlock();
    // A property of the renderer's block wins over its material's.
    auto value = [&](PropertyId id) -> const PropertyValues::Value* {
      if (const auto* v = block.Find(id)) return v;
      return material ? material->Find(id) : nullptr;
    };
    auto number = [&](PropertyId id, float fallback) {
      const auto* v = value(id);
      const float* f = v ? std::get_if<float>(v) : nullptr;
      return f && std::isfinite(*f) ? *f : fallback;
    };
    Color tint = Color::White();
    if (const auto* v = value(colorId_))
      if (const auto* c = std::get_if<Color>(v)) tint = *c;
    tint.a *= std::clamp(number(alphaId_, 1.f), 0.f, 1.f);
    item.mesh = mesh;
    item.renderer = r;
    item.tint = tint;
    item.unlit = 0.f;
    item.emission = number(emissionId_, 0.f);
    item.emissionColor = Vec3(0.f);
    if (const auto* v = value(emissionColorId_))
      if (const auto* c = std::get_if<Color>(v)) item.emissionColor = Rgb(*c);
    const bool banded = value(showStartId_) || value(showEndId_);
    const float fadeY = number(bottomRoadYId_, -kOpen);
    item.band = Vec4(banded ? number(showStartId_, kOpen) : -kOpen, banded ? number(showEndId_, -kOpen) : kOpen,
                     number(appearYId_, -kOpen), fadeY);
    if (material) {
      const std::string& shader = material->Shader();
      item.unlit = shader.find("unlit") != std::string::npos ? 1.f : 0.f;
    }
    item.transparent = tint.a < 0.999f || mesh->transparentColors || fadeY > -kOpen ||
                       (material && material->renderQueue >= 3000);
    item.depth = glm::dot(owner.GetTransform().Position() - camPos, camFwd);
  }
  return true;
}

void SceneRenderer::DrawMeshes(const Camera& camera, const Mat4& viewProj) {
  const auto begin = std::chrono::steady_clock::now();
  items_.clear();
  const Vec3 camPos = camera.GetTransform().Position();
  const Vec3 camFwd = camera.GetTransform().Forward();
  // What lies wholly outside the view is not sent: under a software driver every vertex sent
  // costs this thread its shading, seen or not.
  const std::array<Vec4, 6> planes = FrustumPlanes(viewProj);
  for (const Renderer* r : renderers_) {
    if (((camera.cullingMask >> (r->Owner().Layer() & 31)) & 1) == 0) continue;
    Item item{};
    if (!MakeItem(*r, camPos, camFwd, item)) continue;
    item.model = r->GetTransform().LocalToWorld();
    if (!BoxInFrustum(planes, item.model, item.mesh->boundsMin, item.mesh->boundsMax)) {
      ++stats_.culled;
      continue;
    }
    item.mirrored = glm::determinant(glm::mat3(item.model)) < 0.f;
    items_.push_back(item);
  }
  if (items_.empty()) return;
  // Opaque first, grouped by mesh; transparent after, far to near, still grouped by mesh.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.mirrored != b.mirrored) return !a.mirrored;
    return a.transparent ? a.depth > b.depth : false;
  });
  Grow(instanceData_, items_.size() * kInstanceFloats);
  batches_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    float* d = &instanceData_[i * kInstanceFloats];
    const float* mp = glm::value_ptr(item.model);
    std::copy(mp, mp + 16, d);
    d[16] = item.tint.r, d[17] = item.tint.g, d[18] = item.tint.b, d[19] = item.tint.a;
    d[20] = item.unlit, d[21] = item.emission, d[22] = 0.f, d[23] = 0.f;
    d[24] = item.band.x, d[25] = item.band.y, d[26] = item.band.z, d[27] = item.band.w;
    d[28] = item.emissionColor.x, d[29] = item.emissionColor.y, d[30] = item.emissionColor.z, d[31] = 0.f;
    if (!batches_.empty() && batches_.back().mesh == item.mesh &&
        batches_.back().transparent == item.transparent && batches_.back().mirrored == item.mirrored) {
      ++batches_.back().count;
    } else {
      batches_.push_back({item.mesh, i, 1, item.transparent, item.mirrored});
    }
  }
  stats_.prepareMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
  EnsureBuffer(instanceVbo_, instanceCapacity_, items_.size() * kInstanceFloats * sizeof(float));
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(items_.size() * kInstanceFloats * sizeof(float)),
                  instanceData_.data());

  const RenderSettings& settings = RenderSettings::Of(*engine_);
  const float ai = settings.ambientIntensity;
  Vec3 sky, equator, ground;
  switch (settings.ambientMode) {
    case AmbientMode::Gradient:
      sky = Rgb(settings.ambientSkyColor);
      equator = Rgb(settings.ambientEquatorColor);
      ground = Rgb(settings.ambientGroundColor);
      break;
    case AmbientMode::Skybox: {
      const Vec3 base = settings.skybox ? Rgb(settings.skybox->MainColor()) : Rgb(settings.ambientSkyColor);
      sky = Mix(base, Vec3(1.f), 0.4f) * 0.55f;
      equator = sky * 0.8f;
      ground = sky * 0.45f;
      break;
    }
    case AmbientMode::Flat:
    case AmbientMode::Custom:
      sky = equator = ground = Rgb(settings.ambientLight);
      break;
  }
  meshProgram_->Use();
  glUniformMatrix4fv(meshProgram_->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  SetVec3(meshProgram_->Uniform("uLightDir"), lightDir_);
  SetVec3(meshProgram_->Uniform("uLightColor"), Rgb(lightColor_));
  SetVec3(meshProgram_->Uniform("uAmbientSky"), sky * ai);
  SetVec3(meshProgram_->Uniform("uAmbientEquator"), equator * ai);
  SetVec3(meshProgram_->Uniform("uAmbientGround"), ground * ai);
  SetVec3(meshProgram_->Uniform("uCameraPos"), camPos);
  glUniform1i(meshProgram_->Uniform("uFogMode"), settings.fog ? static_cast<int>(settings.fogMode) : -1);
  SetVec3(meshProgram_->Uniform("uFogColor"), Rgb(settings.fogColor));
  glUniform3f(meshProgram_->Uniform("uFogParams"), settings.fogDensity, settings.fogStartDistance,
              settings.fogEndDistance);
  glUniform1f(meshProgram_->Uniform("uOutsideBand"), ShaderProperties::kOutsideBandShade);
  glUniform1f(meshProgram_->Uniform("uFadeBelow"), ShaderProperties::kFadeBelowHeight);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Back faces are not drawn: a closed mesh never shows them, and under a software driver each
  // one costs this thread its setup. The meshes' front faces wind clockwise on the screen; a
  // mirrored object's wind the other way.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (const Batch& b : batches_) {
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    if (b.transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glBindVertexArray(b.mesh->vao);
    PointInstances(b.first);
    if (b.transparent) {
      // Depth first, so a see-through piece shows its nearest faces only (not its back faces
      // blended over its front ones), then its colour over what lies behind it.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glDepthMask(GL_TRUE);
      DrawCall(stats_, timeDrawCalls_, [&] {
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
      });
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthMask(GL_FALSE);
    }
    DrawCall(stats_, timeDrawCalls_, [&] {
      glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(b.count));
    });
    stats_.instances += static_cast<int>(b.count);
    stats_.meshTriangles += static_cast<long long>(b.mesh->indexCount / 3) * static_cast<long long>(b.count);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void SceneRenderer::DrawParticles(const Camera& camera, const Mat4& viewProj) {
  size_t count = 0;
  for (const ParticleSystem* ps : particles_) {
    if (!ps->IsEmitting() && !ps->HasParticles()) continue;
    if (((camera.cullingMask >> (ps->Owner().Layer() & 31)) & 1) == 0) continue;
    Grow(spriteData_, (count + kSpritesPerSystem) * kSpriteFloats);
    const Vec3 origin = ps->GetTransform().Position();
    const Vec3 scale = ps->GetTransform().LossyScale();
    const float size = std::max(0.05f, (std::fabs(scale.x) + std::fabs(scale.y)) * 0.12f);
    Color color(1.f, 0.85f, 0.55f, 0.85f);
    if (const auto* r = ps->Owner().Get<MeshRenderer>())
      if (const Material* m = r->SharedMaterial().get()) color = m->MainColor();
    const float life = std::max(0.05f, ps->startLifetime);
    // The system's slot and generation, not its address: the same run scatters the same way.
    const LiveId id = ps->GetLiveId();
    const uint32_t seed = id.index * 0x9e3779b9u + id.generation * 64u;
    for (int i = 0; i < kSpritesPerSystem; ++i) {
      const float age = static_cast<float>(std::fmod(ps->Time() + life * i / kSpritesPerSystem, life)) / life;
      const float a = Hash01(seed + static_cast<uint32_t>(i) * 2u) * 6.2831853f;
      const float up = 0.3f + Hash01(seed + static_cast<uint32_t>(i) * 2u + 1u);
      const Vec3 dir(std::cos(a), up, std::sin(a));
      const Vec3 p = origin + dir * (age * size * 8.f);
      float* d = &spriteData_[count * kSpriteFloats];
      d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = size * (1.f - 0.6f * age);
      d[4] = color.r, d[5] = color.g, d[6] = color.b, d[7] = color.a * (1.f - age);
      ++count;
    }
  }
  if (count == 0) return;
  EnsureBuffer(spriteVbo_, spriteCapacity_, count * kSpriteFloats * sizeof(float));
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * kSpriteFloats * sizeof(float)),
                  spriteData_.data());
  spriteProgram_->Use();
  glUniformMatrix4fv(spriteProgram_->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  SetVec3(spriteProgram_->Uniform("uRight"), camera.GetTransform().Right());
  SetVec3(spriteProgram_->Uniform("uUp"), camera.GetTransform().Up());
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  for (GLuint a = 1; a <= 2; ++a)
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kSpriteFloats * sizeof(float),
                          reinterpret_cast<void*>(static_cast<uintptr_t>((a - 1) * 4 * sizeof(float))));
  DrawCall(stats_, timeDrawCalls_, [&] {
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
  });
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawTrails(const Camera& camera, const Mat4& viewProj) {
  size_t vertices = 0;
  const Vec3 camPos = camera.GetTransform().Position();
  for (const TrailRenderer* t : trails_) {
    const size_t n = t->PositionCount();
    if (n < 2) continue;
    if (((camera.cullingMask >> (t->Owner().Layer() & 31)) & 1) == 0) continue;
    Grow(trailData_, (vertices + (n - 1) * 6) * kFlatFloats);
    Color color = Color::White();
    if (const Material* m = t->SharedMaterial().get()) color = m->MainColor();
    for (size_t i = 0; i + 1 < n; ++i) {
      const Vec3 a = t->Position(i), b = t->Position(i + 1);
      const Vec3 along = b - a;
      Vec3 side = glm::cross(along, camPos - a);
      const float len = glm::length(side);
      if (len < 1e-6f) continue;
      side /= len;
      // Oldest (i = 0) is thinnest and clearest; the newest point carries the start width.
      const float ta = static_cast<float>(i) / (n - 1), tb = static_cast<float>(i + 1) / (n - 1);
      const float wa = (t->endWidth + (t->startWidth - t->endWidth) * ta) * 0.5f;
      const float wb = (t->endWidth + (t->startWidth - t->endWidth) * tb) * 0.5f;
      const Vec3 quad[6] = {a - side * wa, a + side * wa, b + side * wb,
                            a - side * wa, b + side * wb, b - side * wb};
      const float alpha[6] = {ta, ta, tb, ta, tb, tb};
      for (int k = 0; k < 6; ++k) {
        float* d = &trailData_[vertices * kFlatFloats];
        d[0] = quad[k].x, d[1] = quad[k].y, d[2] = quad[k].z;
        d[3] = color.r, d[4] = color.g, d[5] = color.b, d[6] = color.a * alpha[k];
        ++vertices;
      }
    }
  }
  if (vertices == 0) return;
  EnsureBuffer(trailVbo_, trailCapacity_, vertices * kFlatFloats * sizeof(float));
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices * kFlatFloats * sizeof(float)),
                  trailData_.data());
  flatProgram_->Use();
  glUniformMatrix4fv(flatProgram_->Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(trailVao_);
  DrawCall(stats_, timeDrawCalls_, [&] {
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices));
  });
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawOverlay(const DrawList2D& list, int width, int height) {
  const auto& quads = list.Quads();
  Grow(overlayData_, quads.size() * 6 * kOverlayFloats);
  for (size_t i = 0; i < quads.size(); ++i) {
    const DrawQuad& q = quads[i];
    const float xs[6] = {q.x, q.x + q.width, q.x + q.width, q.x, q.x + q.width, q.x};
    const float ys[6] = {q.y, q.y, q.y + q.height, q.y, q.y + q.height, q.y + q.height};
    const float us[6] = {q.u0, q.u1, q.u1, q.u0, q.u1, q.u0};
    const float vs[6] = {q.v0, q.v0, q.v1, q.v0, q.v1, q.v1};
    for (int k = 0; k < 6; ++k) {
      float* d = &overlayData_[(i * 6 + static_cast<size_t>(k)) * kOverlayFloats];
      d[0] = xs[k], d[1] = ys[k], d[2] = us[k], d[3] = vs[k];
      d[4] = q.color.r, d[5] = q.color.g, d[6] = q.color.b, d[7] = q.color.a;
    }
  }
  EnsureBuffer(overlayVbo_, overlayCapacity_, quads.size() * 6 * kOverlayFloats * sizeof(float));
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  static_cast<GLsizeiptr>(quads.size() * 6 * kOverlayFloats * sizeof(float)),
                  overlayData_.data());
  overlayProgram_->Use();
  glUniform2f(overlayProgram_->Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(overlayProgram_->Uniform("uTexture"), 0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(overlayVao_);
  // One draw per run of quads on the same texture.
  size_t start = 0;
  while (start < quads.size()) {
    size_t end = start + 1;
    while (end < quads.size() && quads[end].texture == quads[start].texture) ++end;
    const uint32_t tex = quads[start].texture < textures_.size() ? quads[start].texture : 0;
    glBindTexture(GL_TEXTURE_2D, textures_[tex]);
    DrawCall(stats_, timeDrawCalls_, [&] {
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
    });
    start = end;
  }
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawTriangles(const TriangleList2D& list, int width, int height) {
  const auto& vertices = list.Vertices();
  const size_t bytes = vertices.size() * sizeof(Vertex2D);
  EnsureBuffer(interfaceVbo_, interfaceCapacity_, bytes);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  overlayProgram_->Use();
  glUniform2f(overlayProgram_->Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(overlayProgram_->Uniform("uTexture"), 0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(interfaceVao_);
  for (const TriangleRun& run : list.Runs()) {
    if (run.count == 0) continue;
    if (run.clip.on) {
      if (run.clip.width <= 0 || run.clip.height <= 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(run.clip.x, height - (run.clip.y + run.clip.height), run.clip.width, run.clip.height);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    const uint32_t tex = run.texture < textures_.size() ? run.texture : 0;
    glBindTexture(GL_TEXTURE_2D, textures_[tex]);
    DrawCall(stats_, timeDrawCalls_, [&] {
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    });
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

void SceneRenderer::CollectGarbage() {
  auto kept = meshes_.begin();
  for (auto it = meshes_.begin(); it != meshes_.end(); ++it) {
    GpuMesh& g = *it->second;
    // Only meshes whose data is gone go: one merely out of sight (a pooled tone's) comes back.
    if (!g.mesh.expired() || g.spline.IsAlive()) {
      if (kept != it) *kept = std::move(*it);
      ++kept;
      continue;
    }
    // Its record (and its buffers, which the next upload fills afresh) serves the next new mesh.
    g.mesh.reset();
    g.spline = nullptr;
    g.indexCount = 0;
    if (spareMeshes_.size() < spareMeshes_.capacity()) spareMeshes_.push_back(std::move(it->second));
  }
  meshes_.erase(kept, meshes_.end());
}

}  // namespace engine::desktop
