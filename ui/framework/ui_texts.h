#pragma once
// The fixed texts and names of the UI framework, in one place for the code, its tests and the
// stand-ins.

namespace Korvane {

struct UITexts {
  // Errors (a name follows the ones that end in ": ").
  static constexpr const char* NOT_INITIALIZED = "the UI manager is not initialised";
  static constexpr const char* NOT_REGISTERED = "no screen is registered for ";
  static constexpr const char* NO_CANVAS = "no canvas ";
  static constexpr const char* DUPLICATE_CANVAS = "a second canvas of type ";
  static constexpr const char* NO_POOL = "no item pool for ";
  static constexpr const char* NO_POOL_END = " (no registration, or no template in the UI databases)";
  static constexpr const char* DUPLICATE_PANEL = "a second registration of the screen type ";
  static constexpr const char* DUPLICATE_COMPONENT = "a second registration of the item class ";
  static constexpr const char* NO_PANEL_INFO = "no registration for the screen type ";
  static constexpr const char* NO_BIND_TABLE = "the UI registry has no registration table";
  static constexpr const char* NO_INTERFACE = " does not offer ";

  // Names of the basic set and of the made objects.
  static constexpr const char* MANAGER_OBJECT = "UIManager";
  static constexpr const char* POOL_SUFFIX = "_Pool";
  static constexpr const char* SPINNER_IMAGE_PATH = "LoadingImg";
  // The icons shown while a song cover or an item icon loads.
  static constexpr const char* COVER_PLACEHOLDER = "icon_cover_default";
  static constexpr const char* ICON_PLACEHOLDER = "icon_item_placeholder";
};

// The interface sounds the framework's users play.
struct UISoundNames {
  static constexpr const char* WINDOW_SHOW = "UI_Window_Show";
  static constexpr const char* WINDOW_HIDE = "UI_Window_Hide";
};

}  // namespace Korvane
