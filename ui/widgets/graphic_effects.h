#pragma once
// Small widgets that change how one label or image looks: two gradient mesh effects, a label
// and an image that keep their colour in a material of their own, two colour-flash drivers, a
// fill-amount glide, a width-based fill bar, and selectors that pick a sprite or a colour by
// index or name. The drivers are plain objects: they do nothing unless their owner calls their
// per-frame step with the frame time.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace Korvane {

// Tints every vertex of the graphic on its object with a two-colour gradient along one axis:
// t runs from 0 at the lowest vertex to 1 at the highest, the 8-bit blend of the low-end and
// high-end colours at t multiplies the vertex colour. A mesh whose vertices all share the
// coordinate takes the low-end colour. Colour changes show at the next mesh rebuild.
class GradientEffect : public engine::Component, public engine::MeshEffect {
 public:
  void ModifyMesh(engine::UiMesh& mesh) override;

 protected:
  GradientEffect(int axis, engine::Color32 low, engine::Color32 high) : _axis(axis), _low(low), _high(high) {}
  engine::Color32& Low() { return _low; }
  engine::Color32& High() { return _high; }
  const engine::Color32& Low() const { return _low; }
  const engine::Color32& High() const { return _high; }

 private:
  int _axis;
  engine::Color32 _low, _high;
};

// Along y: bottomColor at the bottom, topColor at the top.
class Gradient : public GradientEffect {
 public:
  Gradient() : GradientEffect(1, engine::Color32(0, 0, 0), engine::Color32(255, 255, 255)) {}
  engine::Color32& topColor() { return High(); }
  engine::Color32& bottomColor() { return Low(); }
  const engine::Color32& topColor() const { return High(); }
  const engine::Color32& bottomColor() const { return Low(); }
};

// Along x: leftColor at the left, rightColor at the right.
class HorizontalGradient : public GradientEffect {
 public:
  HorizontalGradient() : GradientEffect(0, engine::Color32(255, 255, 255), engine::Color32(0, 0, 0)) {}
  engine::Color32& leftColor() { return Low(); }
  engine::Color32& rightColor() { return High(); }
  const engine::Color32& leftColor() const { return Low(); }
  const engine::Color32& rightColor() const { return High(); }
  // Stores both as 8-bit colours; what is drawn changes at the next mesh rebuild.
  void SetColor(const engine::Color& left, const engine::Color& right);
};

// The blend of one gradient vertex: trunc(v · g / 255) per channel, g = low + t·(high − low)
// truncated per channel.
engine::Color32 GradientBlend(engine::Color32 vertex, engine::Color32 low, engine::Color32 high, float t);

// A label and an image whose colour moves into a private material once they are first enabled
// in play (the shader WidgetTexts::COLOR_MATERIAL_SHADER, its colour property
// WidgetTexts::COLOR_MATERIAL_PROPERTY). Before that, and when the shader is missing (a warning
// says so once), the colour is the graphic's ordinary one.
template <typename Base>
class MaterialColorGraphic : public Base {
 public:
  MaterialColorGraphic() = default;
  // A copy makes a material of its own when it is enabled.
  MaterialColorGraphic(const MaterialColorGraphic& other) : Base(other) {}
  [[nodiscard]] engine::Color color() const;
  void SetColor(const engine::Color& value) override;
  bool HadCreateMat() const { return _hadCreateMat; }

 protected:
  void OnEnabled() override;

 private:
  bool _hadCreateMat = false;
};

class UIColorText : public MaterialColorGraphic<engine::Text> {};
class UIColorImage : public MaterialColorGraphic<engine::Image> {};

// Flashes a graphic between two colours: each half cycle chases its target (the change colour,
// then the primitive one) from wherever the colour stands, by a factor that grows to 1 over
// _flashTime, and lands on it at the end. A graphic that is gone is skipped.
class GraphicFlash {
 public:
  void OpenFlash();
  void CloseFlash();
  // The per-frame step, with the frame's time in seconds.
  void Update(float frameTime);
  void ResetLerpTime() { _curFlashLerpTime = 0.f; }
  void ChangeDirFlag() { dirFlag = -dirFlag; }
  bool IsFlashing() const { return _isNeedFlash; }

  int dirFlag = 1;

 protected:
  GraphicFlash(engine::Graphic* target, const engine::Color& colorPrimitive, const engine::Color& colorChange,
               float flashTime)
      : _colorPrimitive(colorPrimitive), _colorChange(colorChange), _target(target), _flashTime(flashTime) {}

 private:
  engine::Color _colorPrimitive, _colorChange;
  engine::Ref<engine::Graphic> _target;
  bool _isNeedFlash = false;
  float _flashTime;
  float _curFlashLerpTime = 0.f;
};

class FlashTxt : public GraphicFlash {
 public:
  FlashTxt(engine::Text* txt, const engine::Color& colorPrimitive, const engine::Color& colorChange, float flashTime)
      : GraphicFlash(txt, colorPrimitive, colorChange, flashTime) {}
};

class FlashImg : public GraphicFlash {
 public:
  FlashImg(engine::Image* img, const engine::Color& colorPrimitive, const engine::Color& colorChange, float flashTime)
      : GraphicFlash(img, colorPrimitive, colorChange, flashTime) {}
};

// Glides a filled image's fill amount towards an aim over _lerpTime seconds, by a factor that
// grows to 1 (an ease-out); with the wait on, the glide starts only once more than
// WAIT_TO_LERP_TIME has passed. The glide holds the aim once there, until CloseLerp.
class FillAmountLerpImg {
 public:
  static constexpr float WAIT_TO_LERP_TIME = 0.5f;

  FillAmountLerpImg(engine::Image* img, float lerpTime, bool useWaitTime)
      : _img(img), _lerpTime(lerpTime), _useWaitTime(useWaitTime) {}
  // Starts a glide towards `aimFillAmount`, unless one runs towards that aim already.
  void OpenLerp(float aimFillAmount);
  void CloseLerp() { _isNeedLerp = false; }
  void ResetCurLerpTime() {
    _curLerpTime = 0.f;
    _waitLerpTime = 0.f;
  }
  void Update(float frameTime);
  bool IsLerping() const { return _isNeedLerp; }
  float AimFillAmount() const { return _aimFillAmount; }

 private:
  engine::Ref<engine::Image> _img;
  float _curLerpTime = 0.f;
  float _lerpTime;
  bool _isNeedLerp = false;
  float _aimFillAmount = 1.f;
  float _waitLerpTime = 0.f;
  bool _useWaitTime;
};

// A bar filled by its width: a fixed part of _lockWidth and a part of _validWidth that grows
// with the fill.
class FilledHorizontalImgBar {
 public:
  FilledHorizontalImgBar(engine::Image* image, float width, float lockWidth);
  // per clamped to 0..1 (a value that is not a number changes nothing).
  void SetFillAmount(float per);
  // The shown fill; 0 for a bar with no part that grows.
  [[nodiscard]] float FillAmount() const;
  engine::Image* Img() const { return _img.Get(); }
  engine::RectTransform* Rect() const { return _rect.Get(); }

 private:
  engine::Ref<engine::RectTransform> _rect;
  engine::Ref<engine::Image> _img;
  float _validWidth;
  float _lockWidth;
};

// Sprites picked by index or name.
class SpriteGroup : public engine::Component {
 public:
  std::vector<engine::SpriteRef> Sprites;
  // The first sprite of that name, in array order; null when none.
  [[nodiscard]] engine::SpriteRef GetSprite(std::string_view name) const;
  // The sprite at index; null past the end (or below 0).
  [[nodiscard]] engine::SpriteRef GetSprite(int index) const;
};

class ImageSelector : public SpriteGroup {
 public:
  engine::Ref<engine::Image> TargetImage;
  // The target's sprite becomes the pick (none clears it); nothing without a target.
  void SetSprite(int index);
  void SetSprite(std::string_view spriteName);
  // What adding it in an editor does: the image on its own object.
  void Reset() { TargetImage = Owner().Get<engine::Image>(); }

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override { TargetImage = map.Map(TargetImage); }
};

class ImageColorSelector : public engine::Component {
 public:
  engine::Ref<engine::Image> TargetImage;
  std::vector<engine::Color> Colors;
  // The target's colour becomes Colors[index]; an index outside the colours, or no target,
  // changes nothing.
  void SetColor(int index);
  void Reset() { TargetImage = Owner().Get<engine::Image>(); }

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override { TargetImage = map.Map(TargetImage); }
};

// The object-layout makers "Gradient", "HorizontalGradient", "UIColorText", "UIColorImage",
// "SpriteGroup", "ImageSelector" and "ImageColorSelector".
void RegisterGraphicEffectComponents();

}  // namespace Korvane
