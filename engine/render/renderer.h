#pragma once
// Renderers: components that would draw their object with shared materials and a property
// block. Recorded only: tests and tools read back what would be drawn (Effective*), whether
// it is drawn (IsVisible: the component is enabled and its object active) and where
// (WorldBounds).
//
// A renderer holds its materials as shared references: copying an object from a template
// shares them too. GetMaterial() gives the renderer its own copy of a slot on first use and
// keeps using it, so changes to it touch no other renderer.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Renderer : public Component {
 public:
  Renderer() = default;
  Renderer(const Renderer& other);

  const std::vector<MaterialRef>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialRef> materials);
  // The first slot (nullptr when there is none).
  const MaterialRef& SharedMaterial() const;
  // Puts the material in the first slot (making one when there is none).
  void SetSharedMaterial(MaterialRef material);
  // The renderer's own copy of a slot, made on first use; nullptr for an empty slot.
  MaterialRef GetMaterial(size_t slot = 0);
  bool HasOwnMaterial(size_t slot = 0) const;

  // Overrides applied on top of the materials for this renderer only.
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& PropertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.IsEmpty(); }
  void ClearPropertyBlock() { block_.Clear(); }

  // What the renderer would draw with: the block's value, else the slot's material's.
  float EffectiveFloat(std::string_view name, float fallback = 0.f, size_t slot = 0) const;
  Color EffectiveColor(std::string_view name, const Color& fallback = Color::Black(),
                       size_t slot = 0) const;
  Vec4 EffectiveVector(std::string_view name, const Vec4& fallback = Vec4(0.f),
                       size_t slot = 0) const;
  TextureRef EffectiveTexture(std::string_view name, size_t slot = 0) const;

  bool IsVisible() const { return IsActiveAndEnabled(); }
  // The bounds of what it draws, in its object's space (empty by default).
  virtual Bounds LocalBounds() const { return {}; }
  // LocalBounds carried to world space (the box around the eight transformed corners).
  Bounds WorldBounds() const;

 private:
  std::vector<MaterialRef> materials_;
  std::vector<char> own_;  // per slot: the renderer made its own copy
  MaterialPropertyBlock block_;
};

// The mesh of an object, drawn by its MeshRenderer.
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) {}
  const MeshRef& SharedMesh() const { return mesh_; }
  void SetSharedMesh(MeshRef mesh) {
    mesh_ = std::move(mesh);
    own_ = false;
  }
  // The filter's own copy of the mesh, made on first use (an empty mesh when there is none).
  MeshRef GetMesh();
  bool HasOwnMesh() const { return own_; }

 private:
  MeshRef mesh_;
  bool own_ = false;
};

class MeshRenderer : public Renderer {
 public:
  Bounds LocalBounds() const override;
};

class SkinnedMeshRenderer : public Renderer {
 public:
  MeshRef sharedMesh;
  Bounds LocalBounds() const override { return sharedMesh ? sharedMesh->GetBounds() : Bounds{}; }
};

// A trail left behind a moving object: the points it passed within the last `time` seconds
// (scaled time), sampled after each frame's late update while emitting.
class TrailRenderer : public Renderer {
 public:
  static constexpr size_t kMaxPoints = 256;

  TrailRenderer();
  TrailRenderer(const TrailRenderer& other);

  float time = 5.f;               // seconds a point lives
  float minVertexDistance = 0.1f;  // distance moved before a new point
  float startWidth = 1.f;
  float endWidth = 0.f;
  bool emitting = true;

  // Forgets every point.
  void Clear();
  size_t PositionCount() const { return count_; }
  // Oldest first.
  Vec3 Position(size_t index) const;

 protected:
  void OnLateUpdate() override;
  void OnDisabled() override { Clear(); }

 private:
  struct Point {
    Vec3 position;
    double time;
  };
  std::vector<Point> points_;  // a ring of kMaxPoints, allocated once
  size_t head_ = 0;            // index of the oldest point
  size_t count_ = 0;
};

}  // namespace engine
