#pragma once
// Drawable UI nodes: the graphic base, images, raw images, texts, and masks.
//
// A graphic is drawn over its rectangle with its colour (times the colour of a cross-fade in
// progress, times the alphas of the canvas groups above it). Its mesh is a quad unless the
// class or a mesh effect on its object says otherwise; a graphic whose mesh is empty draws
// nothing but is still hit over its whole rectangle (an invisible touch area). Hits can be
// refused by the class (AcceptsHit) or by a hit filter on the object.
//
// Changing what a graphic looks like bumps its content serial; the draw list turns that into
// a version per drawn item. Setting a property to the value it has changes nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animated.h"
#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_measure.h"

namespace engine {

class Camera;
class Canvas;

struct UiVertex {
  Vec2 position{0.f};  // local to the graphic's rectangle
  Color color = Color::White();
  Vec2 uv{0.f};
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<uint16_t> indices;  // triangles
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  void AddQuad(const Vec2& min, const Vec2& max, const Color& c, const Vec2& uvMin = Vec2(0.f),
               const Vec2& uvMax = Vec2(1.f));
  bool Empty() const { return indices.empty(); }
};

// A component that reshapes or recolours the mesh of the graphic on its object.
class MeshEffect {
 public:
  virtual ~MeshEffect() = default;
  virtual void ModifyMesh(UiMesh& mesh) = 0;
};

// A component that may refuse hits on the graphic of its object.
class HitFilter {
 public:
  virtual ~HitFilter() = default;
  virtual bool AcceptsHit(const Vec2& screenPoint, const Camera* eventCamera) const = 0;
};

class Graphic : public Component, public AnimatedTarget {
 public:
  Graphic() = default;
  Graphic(const Graphic& other);

  const Color& GetColor() const { return color_; }
  // Virtual: a graphic that keeps its colour elsewhere (a material of its own) takes it.
  virtual void SetColor(const Color& color);
  bool raycastTarget = true;
  const MaterialRef& GetMaterial() const { return material_; }
  void SetMaterial(MaterialRef material);

  // Fades the cross-fade colour to `target` over `duration` seconds (at once for 0), on the
  // game's scaled time or, with ignoreTimeScale, on unscaled time. Without useAlpha the
  // fade keeps its alpha.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  const Color& FadeColor() const { return fadeColor_; }
  bool Fading() const { return fadeDuration_ > 0.f; }
  // Advances a fade (the UI system calls it each frame).
  void AdvanceFade(float scaledDelta, float unscaledDelta);

  RectTransform& Rect() const;
  Canvas* GetCanvas() const;

  // The mesh in local space, rebuilt when the graphic changed.
  const UiMesh& Mesh();
  // Marks the mesh for rebuild (a mesh effect whose settings changed calls it).
  void SetVerticesDirty();
  uint64_t ContentSerial() const { return serial_; }

  // The rectangle and class test plus every hit filter on the object.
  bool HitTest(const Vec2& screenPoint, const Camera* eventCamera) const;
  // The same once the screen point is in the graphic's local space (`local`).
  bool HitTestLocal(const Vec2& local, const Vec2& screenPoint, const Camera* eventCamera) const;
  virtual bool AcceptsHit(const Vec2& screenPoint, const Camera* eventCamera) const;

  bool ApplyAnimated(AnimatedProperty property, const Vec4& value) override;

  // Kinds the draw list reports.
  enum class Kind { Plain, Image, RawImage, Text };
  virtual Kind GetKind() const { return Kind::Plain; }

 protected:
  virtual void PopulateMesh(UiMesh& mesh, const UiRect& rect, const Color& color);
  // The mesh depends on something beyond the graphic's own changes (a text on the measurer).
  virtual bool MeshStale() const { return false; }
  void Touch();  // content changed
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  // A copy (a pooled item, a screen) builds its mesh once where it is made, so its first
  // drawing in the middle of a level does not grow the mesh's storage.
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  mutable Ref<RectTransform> rect_;
  Color color_ = Color::White();
  MaterialRef material_;
  Color fadeColor_ = Color::White();
  Color fadeFrom_ = Color::White();
  Color fadeTo_ = Color::White();
  float fadeDuration_ = 0.f;
  float fadeElapsed_ = 0.f;
  bool fadeUnscaled_ = false;
  friend class DrawListBuilder;
  uint64_t drawHash_ = 0;     // of the item last listed
  uint64_t drawVersion_ = 0;
  uint64_t serial_ = 1;
  uint64_t meshSerial_ = 0;
  UiRect meshRect_;
  UiMesh mesh_;
  // While a copy is being made, the graphic it is copied from; a template keeps the room its
  // copies' meshes took, so its later copies reserve it without building a mesh to learn it.
  const Graphic* copiedFrom_ = nullptr;
  struct MeshRoom {
    size_t vertices = 0;
    size_t indices = 0;
  };
  mutable MeshRoom copiesRoom_;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic, public LayoutSource {
 public:
  const SpriteRef& GetSprite() const { return sprite_; }
  void SetSprite(SpriteRef sprite);
  ImageType Type() const { return type_; }
  void SetType(ImageType type);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right,
  // 2 top, 3 left (clockwise from there).
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1
  bool preserveAspect = false;
  // Sizes the rectangle to the sprite's size.
  void SetNativeSize();

  Kind GetKind() const override { return Kind::Image; }
  bool ApplyAnimated(AnimatedProperty property, const Vec4& value) override;
  float PreferredWidth() const override;
  float PreferredHeight() const override;

 protected:
  void PopulateMesh(UiMesh& mesh, const UiRect& rect, const Color& color) override;

 private:
  SpriteRef sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.f;
};

class RawImage : public Graphic {
 public:
  const TextureRef& Texture() const { return texture_; }
  void SetTexture(TextureRef texture);
  const UiRect& UvRect() const { return uvRect_; }
  void SetUvRect(const UiRect& uv);
  Kind GetKind() const override { return Kind::RawImage; }

 protected:
  void PopulateMesh(UiMesh& mesh, const UiRect& rect, const Color& color) override;

 private:
  TextureRef texture_;
  UiRect uvRect_{0.f, 0.f, 1.f, 1.f};
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic, public LayoutSource {
 public:
  const std::string& GetText() const { return text_; }
  // A text equal to the current one changes nothing (no new version, no layout mark).
  void SetText(std::string text);
  const std::string& Font() const { return font_; }
  void SetFont(std::string font);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor anchor);
  // Wrap at the rectangle's width; otherwise lines overflow it.
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);

  // Lines as laid out in the current rectangle, with their measured widths.
  const std::vector<TextLine>& Lines();
  float LineHeight() const;
  // Number of times the text's content changed (a test of "one notice per change").
  uint64_t TextSerial() const { return textSerial_; }

  Kind GetKind() const override { return Kind::Text; }
  float PreferredWidth() const override;
  float PreferredHeight() const override;

 protected:
  void PopulateMesh(UiMesh& mesh, const UiRect& rect, const Color& color) override;
  bool MeshStale() const override;

 private:
  void TextChanged();
  const TextMeasurer& Measurer() const;

  std::string text_;
  std::string font_ = "Default";
  float fontSize_ = 32.f;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  float lineSpacing_ = 1.f;
  uint64_t textSerial_ = 0;
  // Line cache.
  std::vector<TextLine> lines_;
  uint64_t linesSerial_ = ~0ull;
  float linesWidth_ = -1.f;
  uint64_t linesMeasurer_ = ~0ull;
};

// Clips its subtree to the graphic of its object (which draws unless showGraphic is off).
class Mask : public Component {
 public:
  bool showGraphic = true;
};
// Clips its subtree to its rectangle without a graphic.
class RectMask : public Component {};

}  // namespace engine
