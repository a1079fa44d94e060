#pragma once
// Anchor and pivot presets of UI rectangles, and the show/hide switch of UI groups.
//
// The operations work on the engine's UI rectangles and canvas groups, and on any plain
// rectangle type with public Vec2 fields anchorMin, anchorMax, pivot and anchoredPosition or
// group type with a float alpha and a bool blocksRaycasts; RectTransformData and
// CanvasGroupData are such plain records, for code and tests that have no UI tree at hand.

#include <cstdint>

#include "engine/math/types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Halden {

enum class AnchorPresets : int32_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
  BottomStretch = 9,
  VertStretchLeft = 10,
  VertStretchRight = 11,
  VertStretchCenter = 12,
  HorStretchTop = 13,
  HorStretchMiddle = 14,
  HorStretchBottom = 15,
  StretchAll = 16,
};

enum class PivotPresets : int32_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

struct RectTransformData {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 anchoredPosition{0.f, 0.f};
};

struct CanvasGroupData {
  float alpha = 1.f;
  bool blocksRaycasts = true;
};

template <typename Rect>
concept RectLike = requires(Rect r) {
  r.anchorMin = engine::Vec2();
  r.anchorMax = engine::Vec2();
  r.pivot = engine::Vec2();
  r.anchoredPosition = engine::Vec2();
};

template <typename Group>
concept GroupLike = requires(Group g) {
  g.alpha = 1.f;
  g.blocksRaycasts = true;
};

class RectTransformExtensions {
 public:
  // Reference points of the unit square (x right, y up).
  static constexpr engine::Vec2 vTopLeft{0.f, 1.f};
  static constexpr engine::Vec2 vTopCenter{0.5f, 1.f};
  static constexpr engine::Vec2 vTopRight{1.f, 1.f};
  static constexpr engine::Vec2 vMidLeft{0.f, 0.5f};
  static constexpr engine::Vec2 vMidCenter{0.5f, 0.5f};
  static constexpr engine::Vec2 vMidRight{1.f, 0.5f};
  static constexpr engine::Vec2 vBottomLeft{0.f, 0.f};
  static constexpr engine::Vec2 vBottomCenter{0.5f, 0.f};
  static constexpr engine::Vec2 vBottomRight{1.f, 0.f};

  // The preset's (anchor minimum, anchor maximum); false for BottomStretch and values outside
  // the enumeration.
  static bool AnchorPair(AnchorPresets preset, engine::Vec2& min, engine::Vec2& max);
  static bool PivotPoint(PivotPresets preset, engine::Vec2& point);
  // Two points are equal when their squared distance is below 1e-10.
  static bool SamePoint(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y < 1e-10f;
  }

  // Anchored position (offsetX, offsetY), then the preset's anchors when it has a pair.
  template <RectLike Rect>
  static void SetAnchor(Rect& rect, AnchorPresets allign, int offsetX = 0, int offsetY = 0) {
    rect.anchoredPosition = engine::Vec2(static_cast<float>(offsetX), static_cast<float>(offsetY));
    engine::Vec2 min, max;
    if (AnchorPair(allign, min, max)) {
      rect.anchorMin = min;
      rect.anchorMax = max;
    }
  }
  template <RectLike Rect>
  static void SetPivot(Rect& rect, PivotPresets preset) {
    engine::Vec2 point;
    if (PivotPoint(preset, point)) rect.pivot = point;
  }
  // The first of the nine points equal to the pivot; MiddleCenter when none is.
  template <RectLike Rect>
  static PivotPresets GetPivotPresets(const Rect& rect) {
    return PivotPresetOf(rect.pivot);
  }
  // The first preset whose pair equals the anchors; MiddleCenter when none does.
  template <RectLike Rect>
  static AnchorPresets GetAnchorPresets(const Rect& rect) {
    return AnchorPresetOf(rect.anchorMin, rect.anchorMax);
  }

  static PivotPresets PivotPresetOf(const engine::Vec2& pivot);
  static AnchorPresets AnchorPresetOf(const engine::Vec2& min, const engine::Vec2& max);

  // The same on the engine's rectangles.
  static void SetAnchor(engine::RectTransform& rect, AnchorPresets allign, int offsetX = 0,
                        int offsetY = 0) {
    rect.SetAnchoredPosition(engine::Vec2(static_cast<float>(offsetX), static_cast<float>(offsetY)));
    engine::Vec2 min, max;
    if (AnchorPair(allign, min, max)) rect.SetAnchors(min, max);
  }
  static void SetPivot(engine::RectTransform& rect, PivotPresets preset) {
    engine::Vec2 point;
    if (PivotPoint(preset, point)) rect.SetPivot(point);
  }
  static PivotPresets GetPivotPresets(const engine::RectTransform& rect) {
    return PivotPresetOf(rect.Pivot());
  }
  static AnchorPresets GetAnchorPresets(const engine::RectTransform& rect) {
    return AnchorPresetOf(rect.AnchorMin(), rect.AnchorMax());
  }
};

class RectTransformExtension {
 public:
  template <RectLike Rect>
  static void SetAnchoredPositionX(Rect& rect, float x) {
    rect.anchoredPosition.x = x;
  }
  template <RectLike Rect>
  static void SetAnchoredPositionY(Rect& rect, float y) {
    rect.anchoredPosition.y = y;
  }
  static void SetAnchoredPositionX(engine::RectTransform& rect, float x) {
    rect.SetAnchoredPosition(engine::Vec2(x, rect.AnchoredPosition().y));
  }
  static void SetAnchoredPositionY(engine::RectTransform& rect, float y) {
    rect.SetAnchoredPosition(engine::Vec2(rect.AnchoredPosition().x, y));
  }
};

class CanvasGroupExtension {
 public:
  // Shown and hit-testable.
  template <GroupLike Group>
  static void Valid(Group& group) {
    group.alpha = 1.f;
    group.blocksRaycasts = true;
  }
  // Hidden and transparent to pointers.
  template <GroupLike Group>
  static void Invalid(Group& group) {
    group.alpha = 0.f;
    group.blocksRaycasts = false;
  }
  template <GroupLike Group>
  static void SetValid(Group& group, bool isValid) {
    if (isValid)
      Valid(group);
    else
      Invalid(group);
  }
  static void Valid(engine::CanvasGroup& group) {
    group.SetAlpha(1.f);
    group.SetBlocksRaycasts(true);
  }
  static void Invalid(engine::CanvasGroup& group) {
    group.SetAlpha(0.f);
    group.SetBlocksRaycasts(false);
  }
  static void SetValid(engine::CanvasGroup& group, bool isValid) {
    if (isValid)
      Valid(group);
    else
      Invalid(group);
  }
};

}  // namespace Halden
