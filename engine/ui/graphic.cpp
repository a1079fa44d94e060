/*
 * Turns UI properties into triangle meshes and answers whether a screen point hits a graphic.
 * Setters compare the new value with the stored one and, on a real change, bump a content serial;
 * changes that can alter a preferred size also mark the layout. Nothing is built at that point:
 * Mesh compares serial and rectangle with those of its last build, and on a difference calls the
 * virtual PopulateMesh, then lets the enabled mesh effects on the object edit the result.
 * Cross-fades keep a separate colour, which the UI system advances after CrossFadeColor registers
 * the graphic. Texts add a second cache, of broken lines, beneath the mesh.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

void UiMesh::AddQuad(const Vec2& min, const Vec2& max, const Color& c, const Vec2& uvMin,
                     const Vec2& uvMax) {
  // Taken before the pushes, as the new indices count from the vertices already there.
  const auto base = static_cast<uint16_t>(vertices.size());
  // Room for the quad in one step each, doubling: a first quad pushed one element at a time
  // grows the lists seven times.
  if (vertices.capacity() < vertices.size() + 4)
    vertices.reserve(std::max<size_t>(vertices.size() + 4, 2 * vertices.capacity()));
  // With 12 indices in a list of capacity 12, 18 are needed and 24 are reserved, so the next quad
  // fits without growing.
  if (indices.capacity() < indices.size() + 6)
    indices.reserve(std::max<size_t>(indices.size() + 6, 2 * indices.capacity()));
  // Corners run bottom left, top left, top right, bottom right, with y upwards. Together with the
  // index order below, both triangles wind clockwise; AddRadial keeps the same winding.
  vertices.push_back({{min.x, min.y}, c, {uvMin.x, uvMin.y}});
  vertices.push_back({{min.x, max.y}, c, {uvMin.x, uvMax.y}});
  vertices.push_back({{max.x, max.y}, c, {uvMax.x, uvMax.y}});
  vertices.push_back({{max.x, min.y}, c, {uvMax.x, uvMin.y}});
  // For a second quad base is 4, giving 4, 5, 6 and 6, 7, 4: two triangles sharing the diagonal.
  for (uint16_t i : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<uint16_t>(base + i));
}

// --- Graphic ---

Graphic::Graphic(const Graphic& other)
    : Component(other),
      raycastTarget(other.raycastTarget),
      color_(other.color_),
      material_(other.material_),
      copiedFrom_(&other) {}

void Graphic::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  Touch();
}

void Graphic::SetMaterial(MaterialRef material) {
  if (material == material_) return;
  material_ = std::move(material);
  Touch();
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha) {
  Color to = target;
  // The alpha kept is the present one, which may lie midway through an earlier fade.
  if (!useAlpha) to.a = fadeColor_.a;
  // Written as a negation so that NaN lands here too; zero, negative and infinite durations also
  // apply the target at once.
  if (!(duration > 0.f) || !std::isfinite(duration)) {
    fadeDuration_ = 0.f;
    if (fadeColor_ != to) {
      fadeColor_ = to;
      Touch();
    }
    // Needed even when the colour already matches, as an earlier fade may still be registered.
    UiSystem::Of(GetEngine()).RemoveFade(this);
    return;
  }
  // Matching the target is not enough while a fade runs, since that fade would carry the colour
  // away again.
  if (fadeColor_ == to && fadeDuration_ == 0.f) return;
  // A fade that interrupts another starts from the colour reached so far, so nothing jumps.
  fadeFrom_ = fadeColor_;
  fadeTo_ = to;
  fadeDuration_ = duration;
  fadeElapsed_ = 0.f;
  fadeUnscaled_ = ignoreTimeScale;
  UiSystem::Of(GetEngine()).AddFade(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color to = fadeColor_;
  to.a = alpha;
  CrossFadeColor(to, duration, ignoreTimeScale, true);
}

void Graphic::AdvanceFade(float scaledDelta, float unscaledDelta) {
  // A zero duration means no fade is running; returning here also keeps the division below from
  // dividing by zero.
  if (!(fadeDuration_ > 0.f)) return;
  fadeElapsed_ += fadeUnscaled_ ? unscaledDelta : scaledDelta;
  // The clamp makes a long frame end exactly on the target: 0.7 s elapsed of a 0.5 s fade gives 1,
  // not 1.4.
  const float t = std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f);
  const Color next = Lerp(fadeFrom_, fadeTo_, t);
  if (next != fadeColor_) {
    fadeColor_ = next;
    Touch();
  }
  if (t >= 1.f) fadeDuration_ = 0.f;
}

RectTransform& Graphic::Rect() const {
  // The reference is looked up once and then reused. On a miss the object is given a rectangle if
  // it has none, so this const method can add a component.
  if (RectTransform* r = rect_.Get()) return *r;
  RectTransform* r = Owner().GetOrAdd<RectTransform>();
  rect_ = r;
  return *r;
}

Canvas* Graphic::GetCanvas() const { return Rect().RootCanvas(); }

// Several changes between two draws cost one rebuild, because only the serial moves here.
void Graphic::Touch() { ++serial_; }

void Graphic::SetVerticesDirty() { Touch(); }

const UiMesh& Graphic::Mesh() {
  const UiRect rect = Rect().Rect();
  // The rectangle is compared by value because a resize does not bump the serial.
  if (meshSerial_ == serial_ && rect == meshRect_ && !MeshStale()) return mesh_;
  mesh_.Clear();
  PopulateMesh(mesh_, rect, color_);
  SceneObject& o = Owner();
  // Effects run in component order, each on the output of the one before, so reordering components
  // can change the result.
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    Component* c = o.ComponentAt(i);
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* effect = ComponentCast<MeshEffect>(c)) effect->ModifyMesh(mesh_);
  }
  meshSerial_ = serial_;
  meshRect_ = rect;
  return mesh_;
}

void Graphic::OnRemapAfterClone(const CloneMap&) {
  // The source pointer is cleared at once, as it is meant to be used only while the copy is being
  // made.
  const Graphic* source = std::exchange(copiedFrom_, nullptr);
  // A template's later copies take the room its first copy's mesh took. A text builds its
  // mesh every time: the storage of its lines is built with it.
  const bool fromTemplate = source && GetKind() != Kind::Text && source->Owner().IsTemplate();
  if (fromTemplate && source->copiesRoom_.vertices > 0) {
    mesh_.vertices.reserve(source->copiesRoom_.vertices);
    mesh_.indices.reserve(source->copiesRoom_.indices);
    // One behind the content serial, so the next Mesh call builds into the reserved storage
    // instead of returning the empty mesh.
    meshSerial_ = serial_ - 1;
    return;
  }
  // The storage of the mesh it will draw (and of a text's lines): built as Mesh builds it,
  // then marked stale, as the copy's rectangle and texts are not laid out yet.
  Mesh();
  // At least one quad: a text that is empty now (a combo count, a score) gets its line later.
  mesh_.vertices.reserve(std::max<size_t>(mesh_.vertices.capacity(), 4));
  mesh_.indices.reserve(std::max<size_t>(mesh_.indices.capacity(), 6));
  meshSerial_ = serial_ - 1;
  // Recorded after the one-quad minimum, so the vertex count is above zero and later copies take
  // the short path above.
  if (fromTemplate) source->copiesRoom_ = {mesh_.vertices.capacity(), mesh_.indices.capacity()};
}

void Graphic::PopulateMesh(UiMesh& mesh, const UiRect& rect, const Color& color) {
  mesh.AddQuad(rect.Min(), rect.Max(), color);
}

bool Graphic::HitTest(const Vec2& screen, const Camera* camera) const {
  Vec2 local;
  return ui::ScreenPointToLocalPoint(Rect(), screen, camera, local) &&
         HitTestLocal(local, screen, camera);
}

bool Graphic::HitTestLocal(const Vec2& local, const Vec2& screen, const Camera* camera) const {
  // The rectangle is tested first, then the class, then the filters; a single refusal is final,
  // and disabled filters have no say.
  if (!Rect().Rect().Contains(local)) return false;
  if (!AcceptsHit(screen, camera)) return false;
  const SceneObject& o = Owner();
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    Component* c = o.ComponentAt(i);
    if (!c->IsActiveAndEnabled()) continue;
    if (const auto* filter = ComponentCast<const HitFilter>(c))
      if (!filter->AcceptsHit(screen, camera)) return false;
  }
  return true;
}

bool Graphic::AcceptsHit(const Vec2&, const Camera*) const { return true; }

bool Graphic::ApplyAnimated(AnimatedProperty property, const Vec4& v) {
  switch (property) {
    case AnimatedProperty::Color:
      // Goes through the virtual setter, so a class that keeps its colour elsewhere receives the
      // animated value too.
      SetColor(Color(v.x, v.y, v.z, v.w));
      return true;
    case AnimatedProperty::Alpha:
      // A canvas group on the object takes the alpha instead.
      if (Owner().Get<CanvasGroup>()) return false;
      SetColor(color_.WithAlpha(v.x));
      return true;
    default:
      return false;
  }
}

void Graphic::OnEnabled() {
  Touch();
  layout::MarkForRebuild(*this);
}

void Graphic::OnDisabled() {
  layout::MarkForRebuild(*this);
  // A fade cut short leaves its colour where it stood; enabling the graphic again does not resume
  // it.
  if (fadeDuration_ > 0.f) UiSystem::Of(GetEngine()).RemoveFade(this);
  fadeDuration_ = 0.f;
}

void Graphic::OnDestroyed() {
  // Looked up rather than required: when no UI system is found there is nothing to unregister
  // from.
  if (auto* ui = GetEngine().FindService<UiSystem>()) {
    ui->RemoveFade(this);
    ui->MarkDrawListStale();
  }
}

// --- Image ---

void Image::SetSprite(SpriteRef sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  Touch();
  // The preferred size comes from the sprite, so the layout has to run again; type and fill
  // changes leave that size alone and skip this.
  layout::MarkForRebuild(*this);
}

void Image::SetType(ImageType type) {
  if (type == type_) return;
  type_ = type;
  Touch();
}

void Image::SetFillMethod(FillMethod method) {
  if (method == fillMethod_) return;
  fillMethod_ = method;
  Touch();
}

void Image::SetFillOrigin(int origin) {
  if (origin == fillOrigin_) return;
  fillOrigin_ = origin;
  Touch();
}

void Image::SetFillAmount(float amount) {
  // NaN would pass through the clamp and never equal the stored amount, bumping the serial on
  // every call.
  if (!std::isfinite(amount)) return;
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  Touch();
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  RectTransform& r = Rect();
  r.SetSizeWithCurrentAnchors(Axis::Horizontal, sprite_->size.x);
  r.SetSizeWithCurrentAnchors(Axis::Vertical, sprite_->size.y);
}

bool Image::ApplyAnimated(AnimatedProperty property, const Vec4& value) {
  if (property == AnimatedProperty::Fill) {
    SetFillAmount(value.x);
    return true;
  }
  return Graphic::ApplyAnimated(property, value);
}

float Image::PreferredWidth() const { return sprite_ ? sprite_->size.x : 0.f; }
float Image::PreferredHeight() const { return sprite_ ? sprite_->size.y : 0.f; }

namespace {

void AddSliced(UiMesh& mesh, const UiRect& r, const Color& c, const Sprite& s) {
  // Border widths in canvas units, shrunk together when the rectangle is too small.
  Vec4 b = s.border;
  // Borders of 40 and 40 in a width of 40 give a scale of 0.5: each becomes 20, and the middle
  // column vanishes. Each axis shrinks separately.
  const float sx = b.x + b.z > r.width && b.x + b.z > 0.f ? r.width / (b.x + b.z) : 1.f;
  const float sy = b.y + b.w > r.height && b.y + b.w > 0.f ? r.height / (b.y + b.w) : 1.f;
  b.x *= sx;
  b.z *= sx;
  b.y *= sy;
  b.w *= sy;
  const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  // Texture cuts use the unshrunk borders, so a shrunk corner still shows its whole part of the
  // sprite.
  const float us[4] = {0.f, s.border.x / s.size.x, 1.f - s.border.z / s.size.x, 1.f};
  const float vs[4] = {0.f, s.border.y / s.size.y, 1.f - s.border.w / s.size.y, 1.f};
  // Room for all nine pieces at once.
  mesh.vertices.reserve(mesh.vertices.size() + 9 * 4);
  mesh.indices.reserve(mesh.indices.size() + 9 * 6);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Drops pieces without area, such as the left column when the left border is 0.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, c, {us[i], vs[j]},
                   {us[i + 1], vs[j + 1]});
    }
}

// The point of the rectangle's edge in direction `angle` (radians) from its centre.
Vec2 EdgePoint(const UiRect& r, float angle) {
  // Scales the direction until it meets the nearer pair of sides. In a 200 by 100 rectangle at 45
  // degrees, the vertical sides are about 141 away and the horizontal ones about 70.7, so the
  // point is 50 right and 50 up, on the top edge. The huge value rules out sides parallel to the
  // direction.
  const Vec2 d(std::cos(angle), std::sin(angle));
  const float hx = r.width * 0.5f, hy = r.height * 0.5f;
  const float tx = std::fabs(d.x) > 1e-6f ? hx / std::fabs(d.x) : 1e30f;
  const float ty = std::fabs(d.y) > 1e-6f ? hy / std::fabs(d.y) : 1e30f;
  const float t = std::min(tx, ty);
  return r.Center() + d * t;
}

void AddRadial(UiMesh& mesh, const UiRect& r, const Color& c, float fill, int origin) {
  constexpr int kSegments = 32;
  const float start = (-90.f + 90.f * static_cast<float>(origin % 4)) * kDeg2Rad;  // 0 bottom
  const float sweep = -fill * 2.f * kPi;                                            // clockwise
  // A quarter fill takes 8 segments over 90 degrees: a fan of 10 vertices (centre plus 9 edge
  // points) and 24 indices.
  const int segments = std::max(1, static_cast<int>(std::ceil(fill * kSegments)));
  const auto uvOf = [&](const Vec2& p) {
    return Vec2(r.width > 0 ? (p.x - r.x) / r.width : 0.f, r.height > 0 ? (p.y - r.y) / r.height : 0.f);
  };
  const auto centre = static_cast<uint16_t>(mesh.vertices.size());
  mesh.vertices.push_back({r.Center(), c, uvOf(r.Center())});
  for (int i = 0; i <= segments; ++i) {
    const Vec2 p = EdgePoint(r, start + sweep * static_cast<float>(i) / static_cast<float>(segments));
    mesh.vertices.push_back({p, c, uvOf(p)});
  }
  for (int i = 0; i < segments; ++i) {
    mesh.indices.push_back(centre);
    mesh.indices.push_back(static_cast<uint16_t>(centre + 1 + i));
    mesh.indices.push_back(static_cast<uint16_t>(centre + 2 + i));
  }
}

}  // namespace

void Image::PopulateMesh(UiMesh& mesh, const UiRect& r, const Color& c) {
  UiRect rect = r;
  if (preserveAspect && sprite_ && sprite_->size.y > 0.f && r.height > 0.f) {
    const float aspect = sprite_->size.x / sprite_->size.y;
    // With a 200 by 100 sprite (aspect 2), a 300 by 100 rectangle narrows to 200 with 50 free on
    // each side, and a 100 by 100 one flattens to 50 with 25 free above and below.
    if (r.width / r.height > aspect) {
      rect.width = r.height * aspect;
      rect.x = r.x + (r.width - rect.width) * 0.5f;
    } else {
      rect.height = r.width / aspect;
      rect.y = r.y + (r.height - rect.height) * 0.5f;
    }
  }
  // A sliced image without a sprite or border falls through to the plain quad.
  if (type_ == ImageType::Sliced && sprite_ && sprite_->border != Vec4(0.f)) {
    AddSliced(mesh, rect, c, *sprite_);
    return;
  }
  if (type_ != ImageType::Filled) {
    mesh.AddQuad(rect.Min(), rect.Max(), c);
    return;
  }
  if (fillAmount_ <= 0.f) return;
  switch (fillMethod_) {
    case FillMethod::Horizontal: {
      // The quad and its texture range are cut alike, so the sprite is revealed rather than
      // squeezed. At 0.25 of a width of 200 from the right, the quad covers the last 50 units with
      // u from 0.75 to 1.
      const float w = rect.width * fillAmount_;
      if (fillOrigin_ == 1)
        mesh.AddQuad({rect.x + rect.width - w, rect.y}, rect.Max(), c, {1.f - fillAmount_, 0.f},
                     {1.f, 1.f});
      else
        mesh.AddQuad(rect.Min(), {rect.x + w, rect.y + rect.height}, c, {0.f, 0.f},
                     {fillAmount_, 1.f});
      break;
    }
    case FillMethod::Vertical: {
      const float h = rect.height * fillAmount_;
      if (fillOrigin_ == 1)
        mesh.AddQuad({rect.x, rect.y + rect.height - h}, rect.Max(), c, {0.f, 1.f - fillAmount_},
                     {1.f, 1.f});
      else
        mesh.AddQuad(rect.Min(), {rect.x + rect.width, rect.y + h}, c, {0.f, 0.f},
                     {1.f, fillAmount_});
      break;
    }
    case FillMethod::Radial360:
      if (fillAmount_ >= 1.f)
        mesh.AddQuad(rect.Min(), rect.Max(), c);
      else
        AddRadial(mesh, rect, c, fillAmount_, fillOrigin_);
      break;
  }
}

// --- RawImage ---

void RawImage::SetTexture(TextureRef texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  Touch();
}

void RawImage::SetUvRect(const UiRect& uv) {
  if (uv == uvRect_) return;
  uvRect_ = uv;
  // The texture coordinates are baked into the vertices, so the mesh must be rebuilt.
  Touch();
}

void RawImage::PopulateMesh(UiMesh& mesh, const UiRect& r, const Color& c) {
  mesh.AddQuad(r.Min(), r.Max(), c, uvRect_.Min(), uvRect_.Max());
}

// --- Text ---

const TextMeasurer& Text::Measurer() const { return UiSystem::Of(GetEngine()).Measurer(); }

void Text::TextChanged() {
  // Makes the line cache stale. Changes that leave line breaks and widths alone, such as
  // alignment, call Touch by itself.
  ++textSerial_;
  Touch();
  layout::MarkForRebuild(*this);
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  TextChanged();
}

void Text::SetFont(std::string font) {
  if (font == font_) return;
  font_ = std::move(font);
  TextChanged();
}

void Text::SetFontSize(float size) {
  if (!std::isfinite(size) || size < 0.f || size == fontSize_) return;
  fontSize_ = size;
  TextChanged();
}

void Text::SetAlignment(TextAnchor anchor) {
  if (anchor == alignment_) return;
  alignment_ = anchor;
  Touch();
}

void Text::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  TextChanged();
}

void Text::SetLineSpacing(float spacing) {
  if (!std::isfinite(spacing) || spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  TextChanged();
}

float Text::LineHeight() const { return Measurer().LineHeight(font_, fontSize_) * lineSpacing_; }

const std::vector<TextLine>& Text::Lines() {
  // Without wrapping the width is held at 0, so resizing the rectangle does not break the lines
  // again.
  const float width = wrap_ ? Rect().Rect().width : 0.f;
  const uint64_t measurer = UiSystem::Of(GetEngine()).MeasurerSerial();
  if (linesSerial_ != textSerial_ || linesWidth_ != width || linesMeasurer_ != measurer) {
    // Width 0 is passed for no wrapping, so a wrapped text in a rectangle of no width passes 0.001
    // to stay distinct.
    BreakLines(Measurer(), text_, font_, fontSize_, wrap_ ? std::max(width, 1e-3f) : 0.f, lines_);
    linesSerial_ = textSerial_;
    linesWidth_ = width;
    linesMeasurer_ = measurer;
  }
  return lines_;
}

bool Text::MeshStale() const { return linesMeasurer_ != UiSystem::Of(GetEngine()).MeasurerSerial(); }

float Text::PreferredWidth() const {
  // Ignores wrapping and measures the lines between explicit newlines, so the result does not
  // depend on the current rectangle.
  float widest = 0.f;
  size_t start = 0;
  const std::string_view all(text_);
  while (true) {
    const size_t nl = all.find('\n', start);
    const std::string_view line = all.substr(start, nl == std::string_view::npos ? nl : nl - start);
    widest = std::max(widest, MeasureLine(Measurer(), line, font_, fontSize_));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return widest;
}

float Text::PreferredHeight() const {
  // Fills the line cache, hence the cast. A wrapped text's height follows from its current width,
  // so the width must be settled before this is asked.
  const size_t lines = const_cast<Text*>(this)->Lines().size();
  return static_cast<float>(lines) * LineHeight();
}

void Text::PopulateMesh(UiMesh& mesh, const UiRect& r, const Color& c) {
  const std::vector<TextLine>& lines = Lines();
  const float lh = LineHeight();
  const float total = lh * static_cast<float>(lines.size());
  // The anchors are declared in rows of three: MiddleRight is 5, giving column 2 and row 1.
  const int col = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
  float top = r.y + r.height;
  // Lines totalling 60 in a height of 100 start 80 above the bottom edge, leaving 20 above and 20
  // below.
  if (row == 1) top = r.y + (r.height + total) * 0.5f;
  if (row == 2) top = r.y + total;
  for (const TextLine& line : lines) {
    float x = r.x;
    // A line wider than the rectangle gets a negative offset and sticks out equally on both sides.
    if (col == 1) x = r.x + (r.width - line.width) * 0.5f;
    if (col == 2) x = r.x + r.width - line.width;
    // A blank line adds no quad but still moves the next one down.
    if (line.width > 0.f) mesh.AddQuad({x, top - lh}, {x + line.width, top}, c);
    top -= lh;
  }
}

}  // namespace engine
