/*
 * Answers input queries against one current event, and lists folders and converts paths for editor
 * tools. SetCurrentEvent publishes a pointer that the queries read; while it is null they all
 * report false. Path conversion is plain text replacement.
 */
#include "framework/utils/static_editor_utlis.h"

#include <algorithm>
#include <atomic>

#include "engine/io/files.h"
#include "framework/singleton/errors.h"
#include "framework/utils/framework_texts.h"

namespace Halden {

namespace fs = std::filesystem;

namespace {
// Only the pointer is atomic and the event is not copied, so the event must outlive its time as
// the current one. The function-local static is ready on first use, even during static
// initialisation.
std::atomic<const ImmediateEvent*>& Current() {
  static std::atomic<const ImmediateEvent*> event{nullptr};
  return event;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty search text matches at every position, so the loop would not end. Resuming after the
  // inserted text likewise keeps a replacement that contains the search text from being matched
  // again.
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}
}  // namespace

void StaticEditorUtlis::SetCurrentEvent(const ImmediateEvent* event) { Current() = event; }
const ImmediateEvent* StaticEditorUtlis::CurrentEvent() { return Current().load(); }

bool StaticEditorUtlis::GetModifier(EventModifiers modifiers) {
  const ImmediateEvent* e = CurrentEvent();
  // Equality, not a bit test: an event with further modifiers held does not match.
  return e && e->modifiers == modifiers;
}

bool StaticEditorUtlis::GetKeyDown(int32_t keyCode) {
  const ImmediateEvent* e = CurrentEvent();
  // Modifiers are ignored here, whereas GetKey demands that none is held.
  return e && e->type == ImmediateEventType::KeyDown && e->keyCode == keyCode;
}

bool StaticEditorUtlis::GetKey(int32_t keyCode) {
  const ImmediateEvent* e = CurrentEvent();
  return e && e->IsKey() && e->type != ImmediateEventType::KeyUp && e->keyCode == keyCode &&
         e->modifiers == EventModifiers::None;
}

bool StaticEditorUtlis::GetMouseDown(int32_t button) {
  const ImmediateEvent* e = CurrentEvent();
  return e && e->IsMouse() && e->button == button && e->modifiers == EventModifiers::None &&
         e->type == ImmediateEventType::MouseDown;
}

bool StaticEditorUtlis::GetMouse(int32_t button) {
  const ImmediateEvent* e = CurrentEvent();
  // Accepts mouse events other than release and plain movement, so a press counts here as well as
  // in GetMouseDown.
  return e && e->IsMouse() && e->button == button && e->modifiers == EventModifiers::None &&
         e->type != ImmediateEventType::MouseUp && e->type != ImmediateEventType::MouseMove;
}

bool StaticEditorUtlis::GetMouseUp(int32_t button) {
  const ImmediateEvent* e = CurrentEvent();
  return e && e->IsMouse() && e->button == button && e->modifiers == EventModifiers::None &&
         e->type == ImmediateEventType::MouseUp;
}

bool StaticEditorUtlis::GetMouseScrollWheel(engine::Vec2& delta) {
  // Cleared first, so the caller gets zero rather than an old value when the result is false.
  delta = engine::Vec2(0.f, 0.f);
  const ImmediateEvent* e = CurrentEvent();
  if (!e || e->type != ImmediateEventType::ScrollWheel) return false;
  delta = e->delta;
  return true;
}

bool StaticEditorUtlis::CheckCombineKey(EventModifiers modifiers, ImmediateEventType type,
                                        int32_t keyOrButton) {
  const ImmediateEvent* e = CurrentEvent();
  if (!e || e->modifiers != modifiers || e->type != type) return false;
  // The last argument is a key code for key events and a button number for anything else.
  return e->IsKey() ? e->keyCode == keyOrButton : e->button == keyOrButton;
}

bool StaticEditorUtlis::GetInputEventType(ImmediateEventType type) {
  const ImmediateEvent* e = CurrentEvent();
  return e && e->type == type;
}

std::vector<fs::path> StaticEditorUtlis::GetAllFolder(const fs::path& rootFolder, bool includeSelf) {
  std::vector<fs::path> folders;
  std::error_code ec;
  // A missing root gives an empty list even with includeSelf.
  if (!fs::is_directory(rootFolder, ec)) return folders;
  std::vector<fs::path> below;
  // The error-code overloads keep the walk from throwing on file system errors; if a step fails,
  // the loop ends and the folders found so far are returned.
  for (auto it = fs::recursive_directory_iterator(rootFolder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) below.push_back(it->path());
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable. The root is
  // added separately and stays first.
  std::sort(below.begin(), below.end());
  if (includeSelf) folders.push_back(rootFolder);
  folders.insert(folders.end(), below.begin(), below.end());
  return folders;
}

std::string StaticEditorUtlis::FullPathToAssetDatabasePath(const std::string& path) {
  std::string out = path;
  // Separators are unified before the packaged folder is searched for; a path outside that folder
  // only has its separators changed.
  ReplaceAll(out, FrameworkTexts::kWindowsSeparator, FrameworkTexts::kHierarchySeparator);
  ReplaceAll(out, engine::Paths::PackagedFolder().string(), FrameworkTexts::kAssetsPrefix);
  return out;
}

std::string StaticEditorUtlis::ScriptFolderOf(const std::string& scriptPath) {
  if (scriptPath.empty()) throw ArgumentError("the script path is empty");
  // A bare file name has no parent path and gives an empty string.
  return FullPathToAssetDatabasePath(fs::path(scriptPath).parent_path().string());
}

}  // namespace Halden
