#pragma once
// The UI of one engine (Engine::Service<UiSystem>()): the canvases, the sorting-layer table,
// the text measurer, the sprite catalogue, the event system, the layout rebuild and the draw
// list.
//
// A frame of the UI:
//   input phase      the event system reads its pointer sources and dispatches (events.h)
//   update end       colour cross-fades advance (scaled or unscaled time, per fade)
//   late update end  layouts marked since the last rebuild are rebuilt (widths, then heights),
//                    every rectangle is synced to its parent (size-changed hooks fire), and
//                    the draw list is rebuilt
// Marks that arrive during a rebuild (a size-changed hook, say) wait for the next frame, so
// a frame has exactly one rebuild.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/events.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_measure.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;

class UiSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem& Of(Engine& engine);
  Engine& GetEngine() const { return engine_; }

  // Sorting layers, back to front. "Default" is first unless the table names it elsewhere.
  void SetSortingLayers(std::vector<std::string> names);
  const std::vector<std::string>& SortingLayers() const { return sortingLayers_; }
  int SortingLayerIndex(std::string_view name) const;

  void SetMeasurer(std::shared_ptr<const TextMeasurer> measurer);
  const TextMeasurer& Measurer() const { return *measurer_; }
  // Raised when the measurer changes: texts re-measure.
  uint64_t MeasurerSerial() const { return measurerSerial_; }

  SpriteCatalog& Sprites() { return sprites_; }
  const SpriteCatalog& Sprites() const { return sprites_; }

  EventSystem& Events() { return events_; }
  LayoutRebuilder& Layout() { return layout_; }

  // Enabled canvases, back to front.
  const std::vector<Canvas*>& Canvases();
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  uint64_t NextCanvasSerial() { return ++canvasSerial_; }

  // Cross-fades in progress.
  void AddFade(Graphic* graphic);
  void RemoveFade(Graphic* graphic);

  // Rebuilds the marked layouts and syncs every rectangle now (the late-update step, which
  // tools and tests may also call between frames).
  void Refresh();
  // Refresh, then the draw list.
  void LateFrame();
  const DrawList& Draw() const { return drawList_; }
  // A canvas or graphic went away after the draw list was built (the frame's destroy queue and
  // scene switch run after the late update): its items may point at them, so whoever reads the
  // list between frames builds it again first (LateFrame).
  bool DrawListStale() const { return drawListStale_; }
  void MarkDrawListStale() { drawListStale_ = true; }

 private:
  void AdvanceFades();
  void SortCanvases();

  Engine& engine_;
  std::vector<std::string> sortingLayers_{"Default"};
  std::shared_ptr<const TextMeasurer> measurer_;
  uint64_t measurerSerial_ = 0;
  SpriteCatalog sprites_;
  bool drawListStale_ = false;
  EventSystem events_;
  LayoutRebuilder layout_;
  DrawListBuilder drawBuilder_;
  DrawList drawList_;
  std::vector<Canvas*> canvases_;
  bool canvasesDirty_ = false;
  uint64_t canvasSerial_ = 0;
  std::vector<Ref<Graphic>> fades_;
  std::vector<Ref<Graphic>> fadeScratch_;
  Subscription inputSubscription_;
  Subscription updateSubscription_;
  Subscription lateSubscription_;
  Subscription hierarchySubscription_;
  Subscription focusSubscription_;
};

}  // namespace engine
