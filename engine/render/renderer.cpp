/*
 * Materials stay shared until a caller asks for a private one, and drawing values are read from
 * the property block first and the slot's material second. materials_ and own_ run in parallel, so
 * code that changes the number of slots resizes both. MeshFilter uses the same copy-on-first-use
 * scheme with a single flag. WorldBounds builds on the virtual LocalBounds, and the trail samples
 * its object's position into a fixed ring.
 */
#include "engine/render/renderer.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
const MaterialRef kNoMaterial;
}

// The flags start at 0 whatever the source had, so GetMaterial on the new renderer copies before
// it hands a material out.
Renderer::Renderer(const Renderer& other)
    : Component(other), materials_(other.materials_), own_(other.materials_.size(), 0),
      block_(other.block_) {}

void Renderer::SetSharedMaterials(std::vector<MaterialRef> materials) {
  materials_ = std::move(materials);
  // GetMaterial checks only the length of materials_ before it indexes own_, so the two must
  // match.
  own_.assign(materials_.size(), 0);
}

const MaterialRef& Renderer::SharedMaterial() const {
  return materials_.empty() ? kNoMaterial : materials_.front();
}

void Renderer::SetSharedMaterial(MaterialRef material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    own_.push_back(0);
    return;
  }
  materials_.front() = std::move(material);
  // The slot holds a shared material again, so the next GetMaterial copies afresh.
  own_.front() = 0;
}

MaterialRef Renderer::GetMaterial(size_t slot) {
  if (slot >= materials_.size() || !materials_[slot]) return nullptr;
  if (!own_[slot]) {
    MaterialRef copy = materials_[slot]->Copy();
    copy->SetName(materials_[slot]->Name() + " (copy)");
    materials_[slot] = std::move(copy);
    own_[slot] = 1;
  }
  return materials_[slot];
}

bool Renderer::HasOwnMaterial(size_t slot) const { return slot < own_.size() && own_[slot]; }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }

float Renderer::EffectiveFloat(std::string_view name, float fallback, size_t slot) const {
  const PropertyId id(name);
  // Presence in the block decides, so the material is not consulted for a property the block has.
  // A slot that is out of range or empty gives the fallback.
  if (block_.Has(id)) return block_.GetFloat(id, fallback);
  return slot < materials_.size() && materials_[slot] ? materials_[slot]->GetFloat(id, fallback)
                                                      : fallback;
}

Color Renderer::EffectiveColor(std::string_view name, const Color& fallback, size_t slot) const {
  const PropertyId id(name);
  if (block_.Has(id)) return block_.GetColor(id, fallback);
  return slot < materials_.size() && materials_[slot] ? materials_[slot]->GetColor(id, fallback)
                                                      : fallback;
}

Vec4 Renderer::EffectiveVector(std::string_view name, const Vec4& fallback, size_t slot) const {
  const PropertyId id(name);
  if (block_.Has(id)) return block_.GetVector(id, fallback);
  return slot < materials_.size() && materials_[slot] ? materials_[slot]->GetVector(id, fallback)
                                                      : fallback;
}

TextureRef Renderer::EffectiveTexture(std::string_view name, size_t slot) const {
  const PropertyId id(name);
  if (block_.Has(id)) return block_.GetTexture(id);
  return slot < materials_.size() && materials_[slot] ? materials_[slot]->GetTexture(id) : nullptr;
}

Bounds Renderer::WorldBounds() const {
  const Bounds local = LocalBounds();
  const Mat4 m = GetTransform().LocalToWorld();
  const Vec3 lo = local.Min(), hi = local.Max();
  Bounds out{Vec3(m * Vec4(lo, 1.f)), Vec3(0.f)};
  // Bits 0, 1 and 2 of i pick hi or lo on x, y and z: i = 5 takes hi.x, lo.y, hi.z. Corner 0
  // already seeds the box.
  for (int i = 1; i < 8; ++i) {
    const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    out.Encapsulate(Vec3(m * Vec4(corner, 1.f)));
  }
  return out;
}

MeshRef MeshFilter::GetMesh() {
  if (!own_) {
    mesh_ = mesh_ ? mesh_->Copy() : Mesh::Create(Owner().Name());
    own_ = true;
  }
  return mesh_;
}

Bounds MeshRenderer::LocalBounds() const {
  const MeshFilter* filter = Get<MeshFilter>();
  return filter && filter->SharedMesh() ? filter->SharedMesh()->GetBounds() : Bounds{};
}

TrailRenderer::TrailRenderer() { points_.resize(kMaxPoints); }

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other), time(other.time), minVertexDistance(other.minVertexDistance),
      startWidth(other.startWidth), endWidth(other.endWidth), emitting(other.emitting) {
  // The points are not copied: head_ and count_ keep their default 0, so the new trail starts
  // empty.
  points_.resize(kMaxPoints);
}

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
}

Vec3 TrailRenderer::Position(size_t index) const {
  // With head_ at 250 and count_ at 10, index 8 wraps to element 258 % 256 = 2.
  return index < count_ ? points_[(head_ + index) % kMaxPoints].position : Vec3(0.f);
}

void TrailRenderer::OnLateUpdate() {
  const double now = GetEngine().Time().Now();
  // Expiry comes before the emitting check, so a trail that has stopped emitting still fades out.
  // Points are stored in time order, so the loop can stop at the first one young enough.
  while (count_ > 0 && now - points_[head_].time > static_cast<double>(time)) {
    head_ = (head_ + 1) % kMaxPoints;
    --count_;
  }
  if (!emitting) return;
  const Vec3 p = GetTransform().Position();
  if (count_ > 0) {
    const Point& last = points_[(head_ + count_ - 1) % kMaxPoints];
    if (glm::distance(last.position, p) < minVertexDistance) return;
  }
  if (count_ == kMaxPoints) {  // full: the oldest point makes room
    head_ = (head_ + 1) % kMaxPoints;
    --count_;
  }
  points_[(head_ + count_) % kMaxPoints] = {p, now};
  ++count_;
}

}  // namespace engine
