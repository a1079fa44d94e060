/*
 * Translates between presets and points of the unit square, in both directions. Forward, a switch
 * writes the point or pair into output parameters and reports whether the preset has one.
 * Backward, the forward lookup runs over the candidates until one matches within SamePoint's
 * tolerance. The switches are thus the single table for both directions, and a point changed there
 * changes both.
 */
#include "framework/extensions/rect_extension.h"

namespace Halden {


bool RectTransformExtensions::AnchorPair(AnchorPresets preset, engine::Vec2& min, engine::Vec2& max) {
  auto pair = [&](engine::Vec2 a, engine::Vec2 b) {
    min = a;
    max = b;
    return true;
  };
  switch (preset) {
    case AnchorPresets::TopLeft: return pair(vTopLeft, vTopLeft);
    case AnchorPresets::TopCenter: return pair(vTopCenter, vTopCenter);
    case AnchorPresets::TopRight: return pair(vTopRight, vTopRight);
    case AnchorPresets::MiddleLeft: return pair(vMidLeft, vMidLeft);
    case AnchorPresets::MiddleCenter: return pair(vMidCenter, vMidCenter);
    case AnchorPresets::MiddleRight: return pair(vMidRight, vMidRight);
    case AnchorPresets::BottomLeft: return pair(vBottomLeft, vBottomLeft);
    case AnchorPresets::BottomCenter: return pair(vBottomCenter, vBottomCenter);
    case AnchorPresets::BottomRight: return pair(vBottomRight, vBottomRight);
    // Stretch pairs put the lower or left point first as the minimum: VertStretchLeft gives (0, 0)
    // and (0, 1), the full height at the left edge.
    case AnchorPresets::VertStretchLeft: return pair(vBottomLeft, vTopLeft);
    case AnchorPresets::VertStretchRight: return pair(vBottomRight, vTopRight);
    case AnchorPresets::VertStretchCenter: return pair(vBottomCenter, vTopCenter);
    case AnchorPresets::HorStretchTop: return pair(vTopLeft, vTopRight);
    case AnchorPresets::HorStretchMiddle: return pair(vMidLeft, vMidRight);
    case AnchorPresets::HorStretchBottom: return pair(vBottomLeft, vBottomRight);
    case AnchorPresets::StretchAll: return pair(vBottomLeft, vTopRight);
    // min and max stay unwritten here, so a caller must test the result before using them.
    default: return false;  // BottomStretch has no pair
  }
}

bool RectTransformExtensions::PivotPoint(PivotPresets preset, engine::Vec2& point) {
  switch (preset) {
    case PivotPresets::TopLeft: point = vTopLeft; return true;
    case PivotPresets::TopCenter: point = vTopCenter; return true;
    case PivotPresets::TopRight: point = vTopRight; return true;
    case PivotPresets::MiddleLeft: point = vMidLeft; return true;
    case PivotPresets::MiddleCenter: point = vMidCenter; return true;
    case PivotPresets::MiddleRight: point = vMidRight; return true;
    case PivotPresets::BottomLeft: point = vBottomLeft; return true;
    case PivotPresets::BottomCenter: point = vBottomCenter; return true;
    case PivotPresets::BottomRight: point = vBottomRight; return true;
  }
  return false;
}

PivotPresets RectTransformExtensions::PivotPresetOf(const engine::Vec2& pivot) {
  // The limits are the numeric values of TopLeft and BottomRight; a preset numbered above 8 would
  // not be found until the limit is raised.
  for (int i = 0; i <= 8; ++i) {
    engine::Vec2 point;
    const auto preset = static_cast<PivotPresets>(i);
    if (PivotPoint(preset, point) && SamePoint(point, pivot)) return preset;
  }
  return PivotPresets::MiddleCenter;
}

AnchorPresets RectTransformExtensions::AnchorPresetOf(const engine::Vec2& min, const engine::Vec2& max) {
  // Each preset that has a pair is listed once and no two pairs are equal, so the order affects
  // only how soon a match is found, not which one.
  static constexpr AnchorPresets kOrder[] = {
      AnchorPresets::TopLeft,          AnchorPresets::TopCenter,        AnchorPresets::TopRight,
      AnchorPresets::MiddleLeft,       AnchorPresets::MiddleCenter,     AnchorPresets::MiddleRight,
      AnchorPresets::BottomLeft,       AnchorPresets::BottomCenter,     AnchorPresets::BottomRight,
      AnchorPresets::HorStretchTop,    AnchorPresets::HorStretchMiddle, AnchorPresets::HorStretchBottom,
      AnchorPresets::VertStretchLeft,  AnchorPresets::VertStretchCenter, AnchorPresets::VertStretchRight,
      AnchorPresets::StretchAll};
  for (AnchorPresets preset : kOrder) {
    engine::Vec2 a, b;
    if (AnchorPair(preset, a, b) && SamePoint(a, min) && SamePoint(b, max)) return preset;
  }
  // Custom anchors such as (0.2, 0.2) for both corners end here too, so this result does not prove
  // that the anchors are centred.
  return AnchorPresets::MiddleCenter;
}

}  // namespace Halden
