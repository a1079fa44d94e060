#pragma once
// The fixed texts of the widgets, in one place for the code and its tests.

namespace Korvane {

struct WidgetTexts {
  // Loop list errors: LOOP_LIST, the list's object name, then the reason.
  static constexpr const char* LOOP_LIST = "UILoopList ";
  static constexpr const char* LOOP_LIST_UNBOUND = ": BindList needs BindElements first";
  static constexpr const char* LOOP_LIST_PITCH_X = ": CellSize.x + Spacing.x must be above 0 along the scroll axis";
  static constexpr const char* LOOP_LIST_PITCH_Y = ": CellSize.y + Spacing.y must be above 0 along the scroll axis";
  static constexpr const char* LOOP_LIST_AXIS = ": StartAxis is neither Horizontal nor Vertical";
  // Followed by the element index.
  static constexpr const char* LOOP_LIST_NO_ELEMENT = "no loop list element shows the element index ";

  // The shader and colour property of the graphics that keep their colour in a material of
  // their own.
  static constexpr const char* COLOR_MATERIAL_SHADER = "UI/ColorMaterial";
  static constexpr const char* COLOR_MATERIAL_PROPERTY = "Color";
};

}  // namespace Korvane
