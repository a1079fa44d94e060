#pragma once
// Helpers for the authoring tools. In the game most of them have empty bodies; the input
// tests read the immediate-mode interface's current event, set by whoever draws that
// interface (none is set outside such drawing, and then every test is false).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "framework/singleton/errors.h"

namespace Halden {

enum class EventModifiers : int32_t {
  None = 0,
  Shift = 1,
  Control = 2,
  Alt = 4,
  Command = 8,
};

enum class ImmediateEventType : int32_t {
  MouseDown = 0,
  MouseUp = 1,
  MouseMove = 2,
  MouseDrag = 3,
  KeyDown = 4,
  KeyUp = 5,
  ScrollWheel = 6,
  Repaint = 7,
  Layout = 8,
};

// One input event of the immediate-mode interface.
struct ImmediateEvent {
  ImmediateEventType type = ImmediateEventType::Repaint;
  int32_t keyCode = 0;  // for keyboard events
  int32_t button = 0;   // for mouse events
  EventModifiers modifiers = EventModifiers::None;
  engine::Vec2 delta{0.f, 0.f};
  bool IsKey() const { return type == ImmediateEventType::KeyDown || type == ImmediateEventType::KeyUp; }
  bool IsMouse() const {
    return type == ImmediateEventType::MouseDown || type == ImmediateEventType::MouseUp ||
           type == ImmediateEventType::MouseMove || type == ImmediateEventType::MouseDrag ||
           type == ImmediateEventType::ScrollWheel;
  }
};

class StaticEditorUtlis {
 public:
  // The event being handled now; nullptr outside event handling. Not owned.
  static void SetCurrentEvent(const ImmediateEvent* event);
  static const ImmediateEvent* CurrentEvent();

  static bool GetModifier(EventModifiers modifiers);
  static bool GetKeyDown(int32_t keyCode);
  static bool GetKey(int32_t keyCode);
  static bool GetMouseDown(int32_t button);
  static bool GetMouse(int32_t button);
  static bool GetMouseUp(int32_t button);
  static bool GetMouseScrollWheel(engine::Vec2& delta);
  // The event's modifiers, type and key code (keyboard) or button (mouse) all match.
  static bool CheckCombineKey(EventModifiers modifiers, ImmediateEventType type, int32_t keyOrButton);
  static bool GetInputEventType(ImmediateEventType type);

  // Every folder below the root at any depth (sorted), after the root itself when
  // `includeSelf`; empty when the root does not exist.
  static std::vector<std::filesystem::path> GetAllFolder(const std::filesystem::path& rootFolder,
                                                         bool includeSelf);
  // '\' becomes '/', then the packaged content folder becomes "Assets".
  static std::string FullPathToAssetDatabasePath(const std::string& path);
  // No script paths exist in the game: ArgumentError.
  template <typename T>
  static std::string GetScriptFolderPath() {
    return ScriptFolderOf(GetScriptPath<T>());
  }
  template <typename T>
  static std::string GetScriptPath() {
    return {};
  }
  template <typename T>
  static std::vector<T> LoadAssets(const std::string&) {
    return {};
  }

  // Authoring-only: nothing in the game.
  static void DrawLabel(const std::string&) {}
  static void DrawLabel(const std::string&, const std::string&) {}
  static void ShowProgressBar(const std::string&, const std::string&, float) {}
  static void ClearProgressBar() {}
  static void CheckAndCreateFolder(const std::string&) {}
  static void RevealInFinder(const std::string&) {}
  static void PingObject(const std::string&) {}
  static void PingObject(const void*) {}
  static void ShowMessageBox(const std::string&, const std::string&) {}
  static void SaveAsset(const void*) {}
  static bool IsMainAsset(const void*) { return false; }
  static bool CopyDirectory(const std::string&, const std::string&) { return false; }

 private:
  static std::string ScriptFolderOf(const std::string& scriptPath);
};

}  // namespace Halden
