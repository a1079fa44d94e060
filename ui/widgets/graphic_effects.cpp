/*
 * Changes how single labels and images look, by several independent means. The gradients rewrite
 * vertex colours while a mesh is built; the material-colour graphics send their colour to a
 * private material once they have one. The flash and the fill glide are stepped by their owner's
 * Update calls and hold a reference that may become empty, which they test before each use. The
 * selectors write a picked sprite or colour into a target image. The registration at the end lets
 * object layouts create the components, while the flash, glide and width bar are built in code
 * only.
 */
#include "ui/widgets/graphic_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/render/shader.h"
#include "engine/ui/ui_system.h"
#include "ui/widgets/widget_fields.h"
#include "ui/widgets/widget_texts.h"

namespace Korvane {

// --- Gradients ---

engine::Color32 GradientBlend(engine::Color32 v, engine::Color32 low, engine::Color32 high, float t) {
  // Cuts towards zero instead of rounding: from 0 to 255 at t = 0.5 gives 127.5 and so 127. The
  // result stays an int because a t outside 0..1 can carry it below 0 or past 255; the clamp in
  // the multiplication below handles that.
  const auto blend = [t](uint8_t a, uint8_t b) {
    return static_cast<int>(std::trunc(static_cast<float>(a) + t * static_cast<float>(static_cast<int>(b) - a)));
  };
  // trunc(255 · (v / 255) · (g / 255)) in whole numbers, so no rounding of the quotients can
  // take a channel one below (a white vertex under a blend of 127 keeps 127).
  const auto times = [](uint8_t vertex, int g) { return static_cast<uint8_t>(vertex * std::clamp(g, 0, 255) / 255); };
  // Alpha is blended and multiplied like the other channels, so a transparent end colour fades the
  // graphic out. A vertex channel of 200 under a blend of 127 becomes 200 * 127 / 255 = 99.
  return {times(v.r, blend(low.r, high.r)), times(v.g, blend(low.g, high.g)), times(v.b, blend(low.b, high.b)),
          times(v.a, blend(low.a, high.a))};
}

void GradientEffect::ModifyMesh(engine::UiMesh& mesh) {
  if (mesh.vertices.empty()) return;
  // The highest and the lowest are found independently: one vertex can be both.
  float top = -std::numeric_limits<float>::max();
  // The start values are the reversed extremes, so the first vertex replaces both.
  float bottom = std::numeric_limits<float>::max();
  for (const engine::UiVertex& v : mesh.vertices) {
    const float c = v.position[_axis];
    top = std::max(top, c);
    bottom = std::min(bottom, c);
  }
  // With vertices from -50 to 50 the span is 100, and a vertex at 0 gets t = 0.5.
  const float span = top - bottom;
  for (engine::UiVertex& v : mesh.vertices) {
    // All on one line: the low-end colour everywhere.
    const float t = span > 0.f ? std::clamp((v.position[_axis] - bottom) / span, 0.f, 1.f) : 0.f;
    v.color = GradientBlend(engine::Color32::From(v.color), _low, _high, t).ToColor();
  }
}

void HorizontalGradient::SetColor(const engine::Color& left, const engine::Color& right) {
  leftColor() = engine::Color32::From(left);
  rightColor() = engine::Color32::From(right);
}

// --- Material-colour graphics ---

namespace {

// Gives the graphic a private material of the colour shader; false when the shader is missing.
bool CreateColorMaterial(engine::Graphic& graphic) {
  const engine::Shader* shader = engine::ShaderLibrary::Find(WidgetTexts::COLOR_MATERIAL_SHADER);
  if (!shader) {
    // The warning is shared by all graphics of both kinds, so a missing shader is logged once and
    // not for each label; the false result is still returned to each caller.
    static std::once_flag warned;
    std::call_once(warned, [] {
      engine::Log::Warning(std::string("no shader \"") + WidgetTexts::COLOR_MATERIAL_SHADER +
                           "\": colour-material graphics keep their colour on the graphic");
    });
    return false;
  }
  graphic.SetMaterial(engine::ShaderLibrary::CreateMaterial(*shader));
  return true;
}

// Needs a graphic that already has its material, so callers test _hadCreateMat first. White stands
// in while the property has not been written.
engine::Color MaterialColor(const engine::Graphic& graphic) {
  return graphic.GetMaterial()->GetColor(WidgetTexts::COLOR_MATERIAL_PROPERTY, engine::Color::White());
}

void SetMaterialColor(engine::Graphic& graphic, const engine::Color& value) {
  const engine::MaterialRef& m = graphic.GetMaterial();
  // Both tests are needed: an unwritten property also reads as white, so comparing alone would
  // take a first write of white for a repeat and leave the property unset.
  if (m->GetColor(WidgetTexts::COLOR_MATERIAL_PROPERTY, engine::Color::White()) == value &&
      m->Has(WidgetTexts::COLOR_MATERIAL_PROPERTY))
    return;
  m->SetColor(WidgetTexts::COLOR_MATERIAL_PROPERTY, value);
  graphic.SetVerticesDirty();  // what is drawn changed
}

}  // namespace

template <typename Base>
void MaterialColorGraphic<Base>::OnEnabled() {
  Base::OnEnabled();
  // A template gets no material, so each live copy makes its own on enabling. When the shader is
  // missing the flag stays false, and the next enabling tries again.
  if (!_hadCreateMat && !this->Owner().IsTemplate()) _hadCreateMat = CreateColorMaterial(*this);
}

template <typename Base>
engine::Color MaterialColorGraphic<Base>::color() const {
  // Reads from the same place SetColor writes to. Once the material exists, GetColor no longer
  // follows the colours set through this class.
  return _hadCreateMat ? MaterialColor(*this) : this->GetColor();
}

template <typename Base>
void MaterialColorGraphic<Base>::SetColor(const engine::Color& value) {
  if (_hadCreateMat)
    SetMaterialColor(*this, value);
  else
    Base::SetColor(value);
}

// The member bodies are in this source file, so other files can link only against the bases
// instantiated here; a new base needs its own line.
template class MaterialColorGraphic<engine::Text>;
template class MaterialColorGraphic<engine::Image>;

// --- Colour flash ---

void GraphicFlash::OpenFlash() {
  // A repeated call leaves a running flash alone instead of throwing it back to the primitive
  // colour.
  if (_isNeedFlash) return;
  _isNeedFlash = true;
  if (engine::Graphic* g = _target.Get()) g->SetColor(_colorPrimitive);
  _curFlashLerpTime = 0.f;
}

void GraphicFlash::CloseFlash() {
  // The guard keeps a second close from overwriting a colour that someone else has set since.
  if (!_isNeedFlash) return;
  _isNeedFlash = false;
  if (engine::Graphic* g = _target.Get()) g->SetColor(_colorPrimitive);
}

void GraphicFlash::Update(float frameTime) {
  if (!_isNeedFlash) return;
  engine::Graphic* g = _target.Get();
  if (!g) return;
  // The clock advances only after the target was found, so it stands still while there is no
  // graphic.
  _curFlashLerpTime += frameTime;
  // A flash time of 0 or less lands at once (instead of 0 / 0).
  const float k = _flashTime > 0.f ? std::clamp(_curFlashLerpTime / _flashTime, 0.f, 1.f) : 1.f;
  const engine::Color& target = dirFlag == 1 ? _colorChange : _colorPrimitive;
  // Each step starts from the colour now shown, not from the start of the half cycle, so the steps
  // compound. With a flash time of 1 s and frames of 0.25 s, k is 0.25, 0.5, 0.75 and 1, and the
  // distance covered is 0.25, 0.625, 0.906 and 1.
  const engine::Color current = g->GetColor();
  g->SetColor(k >= 1.f ? target : current + (target - current) * k);
  // The half cycle is over: the next one runs the other way. Time beyond the flash time is
  // dropped, not carried over.
  if (k >= 1.f) {
    _curFlashLerpTime = 0.f;
    dirFlag = -dirFlag;
  }
}

// --- Fill glide ---

void FillAmountLerpImg::OpenLerp(float aimFillAmount) {
  // Lets an owner call this every frame with the same aim without restarting the clocks. A new
  // aim, or a call after CloseLerp, starts both the wait and the glide from 0.
  if (_isNeedLerp && aimFillAmount == _aimFillAmount) return;
  _aimFillAmount = aimFillAmount;
  _curLerpTime = 0.f;
  _waitLerpTime = 0.f;
  _isNeedLerp = true;
}

void FillAmountLerpImg::Update(float frameTime) {
  if (!_isNeedLerp) return;
  if (_useWaitTime) {
    _waitLerpTime += frameTime;
    // Exactly 0.5 s still waits: with frames of 0.25 s the glide takes its first step on the third
    // frame. The wait is not counted as glide time.
    if (!(_waitLerpTime > WAIT_TO_LERP_TIME)) return;
  }
  engine::Image* img = _img.Get();
  if (!img) return;
  _curLerpTime += frameTime;
  const float k = _lerpTime > 0.f ? std::clamp(_curLerpTime / _lerpTime, 0.f, 1.f) : 1.f;
  const float current = img->FillAmount();
  // As in the flash, the step starts from the present fill: from 0.2 towards 0.6 at k = 0.5 it
  // sets 0.4. After the end the aim is written again on each call, so other writes to the fill do
  // not last until CloseLerp.
  img->SetFillAmount(k >= 1.f ? _aimFillAmount : current + (_aimFillAmount - current) * k);
}

// --- Width bar ---

FilledHorizontalImgBar::FilledHorizontalImgBar(engine::Image* image, float width, float lockWidth)
    : _rect(image ? &image->Rect() : nullptr), _img(image), _validWidth(width - lockWidth), _lockWidth(lockWidth) {}

void FilledHorizontalImgBar::SetFillAmount(float per) {
  engine::RectTransform* rect = _rect.Get();
  // The test for not-a-number must come before the clamp, which would let such a value through
  // into the size.
  if (!rect || std::isnan(per)) return;
  per = std::clamp(per, 0.f, 1.f);
  const engine::Vec2 size = rect->SizeDelta();
  // A bar of width 100 with a locked part of 20 has 80 left to grow, so a fill of 0.5 makes it 20
  // + 40 = 60 wide. The height is kept.
  rect->SetSizeDelta(engine::Vec2(_lockWidth + per * _validWidth, size.y));
}

float FilledHorizontalImgBar::FillAmount() const {
  const engine::RectTransform* rect = _rect.Get();
  if (!rect || _validWidth == 0.f) return 0.f;
  // The inverse of SetFillAmount: a width of 60 gives (60 - 20) / 80 = 0.5. It is not clamped, so
  // a width set by other code can give a value outside 0..1.
  return (rect->SizeDelta().x - _lockWidth) / _validWidth;
}

// --- Selectors ---

engine::SpriteRef SpriteGroup::GetSprite(std::string_view name) const {
  // Empty entries are passed over, so a gap in the list does not break the search.
  for (const engine::SpriteRef& s : Sprites)
    if (s && s->name == name) return s;
  return nullptr;
}

engine::SpriteRef SpriteGroup::GetSprite(int index) const {
  if (index < 0 || index >= static_cast<int>(Sprites.size())) return nullptr;
  return Sprites[static_cast<size_t>(index)];
}

void ImageSelector::SetSprite(int index) {
  if (engine::Image* image = TargetImage.Get()) image->SetSprite(GetSprite(index));
}

void ImageSelector::SetSprite(std::string_view spriteName) {
  if (engine::Image* image = TargetImage.Get()) image->SetSprite(GetSprite(spriteName));
}

void ImageColorSelector::SetColor(int index) {
  engine::Image* image = TargetImage.Get();
  if (!image || index < 0 || index >= static_cast<int>(Colors.size())) return;
  image->SetColor(Colors[static_cast<size_t>(index)]);
}

// --- Layouts ---

namespace {

engine::Color32 Colour32(const engine::Json& f, std::string_view key, engine::Color32 fallback) {
  // Returning early spares the fallback a round trip through float colours.
  if (!f.contains(key)) return fallback;
  return engine::Color32::From(widget_fields::Colour(f, key, fallback.ToColor()));
}

std::vector<engine::SpriteRef> SpritesOf(engine::SceneObject& object, const engine::Json& f) {
  std::vector<engine::SpriteRef> out;
  auto it = f.find("sprites");
  if (it == f.end()) return out;
  if (!it->is_array() || it->size() > 256) throw engine::FormatError("\"sprites\" must be up to 256 sprite names");
  const engine::SpriteCatalog& catalog = engine::UiSystem::Of(object.GetEngine()).Sprites();
  for (const engine::Json& name : *it) {
    if (!name.is_string()) throw engine::FormatError("\"sprites\" must be up to 256 sprite names");
    engine::SpriteRef sprite = catalog.Find(name.get<std::string>());
    // An unknown name stops the layout instead of being skipped, because skipping it would shift
    // the index of each sprite after it.
    if (!sprite) throw engine::FormatError("unknown sprite \"" + name.get<std::string>() + "\"");
    out.push_back(std::move(sprite));
  }
  return out;
}

// The image named by "targetImage", else the one on the object itself (as an editor would).
void TargetImage(engine::SceneObject& object, const engine::Json& f, engine::Ref<engine::Image>& target) {
  if (f.contains("targetImage")) {
    widget_fields::Link(object, f, "targetImage", target, "Image");
  } else {
    engine::Ref<engine::SceneObject> self(&object);
    // Waits until the makers have run, so an Image listed after the selector on the same object is
    // still found. The slot is a member of the component just added; it is left as it was if the
    // object is gone by then.
    engine::ObjectLayout::AfterMakers([self, slot = &target] {
      if (engine::SceneObject* o = self.Get()) *slot = o->Get<engine::Image>();
    });
  }
}

}  // namespace

void RegisterGraphicEffectComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    namespace wf = widget_fields;
    using engine::Json;
    using engine::LayoutContext;
    using engine::ObjectLayout;
    using engine::SceneObject;
    ObjectLayout::RegisterComponent("Gradient", [](SceneObject& object, const Json& f, const LayoutContext&) {
      wf::Only(f, {"topColor", "bottomColor"}, "Gradient");
      auto* g = object.Add<Gradient>();
      g->topColor() = Colour32(f, "topColor", g->topColor());
      g->bottomColor() = Colour32(f, "bottomColor", g->bottomColor());
    });
    ObjectLayout::RegisterComponent("HorizontalGradient", [](SceneObject& object, const Json& f, const LayoutContext&) {
      wf::Only(f, {"leftColor", "rightColor"}, "HorizontalGradient");
      auto* g = object.Add<HorizontalGradient>();
      g->leftColor() = Colour32(f, "leftColor", g->leftColor());
      g->rightColor() = Colour32(f, "rightColor", g->rightColor());
    });
    ObjectLayout::RegisterComponent("UIColorText", [](SceneObject& object, const Json& f, const LayoutContext&) {
      ObjectLayout::FillText(object, *object.Add<UIColorText>(), f, {}, "a UIColorText");
    });
    ObjectLayout::RegisterComponent("UIColorImage", [](SceneObject& object, const Json& f, const LayoutContext&) {
      ObjectLayout::FillImage(object, *object.Add<UIColorImage>(), f, {}, "a UIColorImage");
    });
    ObjectLayout::RegisterComponent("SpriteGroup", [](SceneObject& object, const Json& f, const LayoutContext&) {
      wf::Only(f, {"sprites"}, "SpriteGroup");
      // The right side of an assignment is evaluated first, so a bad sprite list throws before the
      // component is added.
      object.Add<SpriteGroup>()->Sprites = SpritesOf(object, f);
    });
    ObjectLayout::RegisterComponent("ImageSelector", [](SceneObject& object, const Json& f, const LayoutContext&) {
      wf::Only(f, {"sprites", "targetImage"}, "ImageSelector");
      auto* s = object.Add<ImageSelector>();
      s->Sprites = SpritesOf(object, f);
      TargetImage(object, f, s->TargetImage);
    });
    ObjectLayout::RegisterComponent("ImageColorSelector", [](SceneObject& object, const Json& f, const LayoutContext&) {
      wf::Only(f, {"colors", "targetImage"}, "ImageColorSelector");
      auto* s = object.Add<ImageColorSelector>();
      if (auto it = f.find("colors"); it != f.end()) {
        if (!it->is_array() || it->size() > 256) throw engine::FormatError("\"colors\" must be up to 256 colours");
        for (const Json& c : *it) {
          engine::Color colour;
          if (!c.is_string() || !engine::ParseHtmlColor(c.get<std::string>(), colour))
            throw engine::FormatError("\"colors\" must hold colours such as \"#RRGGBB\"");
          // List order is kept, since SetColor picks by position. Without a "colors" field the
          // list is empty and SetColor ignores any index.
          s->Colors.push_back(colour);
        }
      }
      TargetImage(object, f, s->TargetImage);
    });
  });
}

}  // namespace Korvane
