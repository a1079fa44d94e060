#pragma once
// Tweens of UI nodes, beside the placement tweens of anim/tween.h. Each is linked to its
// node's object (a destroyed node ends its tween silently) and targets the component, so
// Tween::KillTarget(&group) stops the group's fades.

#include "engine/anim/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

namespace tweens {
Tween Alpha(CanvasGroup& group, float end, float duration);
Tween Alpha(Graphic& graphic, float end, float duration);
Tween Color(Graphic& graphic, const engine::Color& end, float duration);
Tween AnchorPos(RectTransform& rect, const Vec2& end, float duration);
Tween Size(RectTransform& rect, const Vec2& end, float duration);
Tween Fill(Image& image, float end, float duration);
}  // namespace tweens

}  // namespace engine
