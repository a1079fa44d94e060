#pragma once
// The built-in toast overlay: a short message in white text, centred on the screen over a
// background picture sized to the text, drawn with the engine's immediate-mode drawing. One
// toast at a time: a new one replaces the current one at once. The channel SDK base's toast
// and the facade's toast without a channel SDK both end here.
//
// Life of a toast:
//   ShowToast      lays it out (largest font size whose text is narrower than 0.8 x the
//                  background; the background W x 0.8 clamped to 600..1920 wide, text height
//                  + 44 high, centred), shows it and answers its id (1, 2, …)
//   each update    the frame's unscaled time counts once, so the toast stays for its
//                  duration whatever the game's time scale; past it, it goes
//   each pass      the background, then the text, at depth 30000
// ToastShown is raised for every toast shown (a headless run prints them).

#include <mutex>
#include <string>

#include "engine/core/atomic_event.h"
#include "engine/gui/gui.h"

namespace Orvex {

class ToastGUI : public engine::GuiBehaviour {
 public:
  static constexpr int FontSizeOptions[] = {118, 102, 96, 80, 64, 48, 32, 24};

  // The single overlay, made on first use on a persistent engine object of its own.
  static ToastGUI* Instance();
  static bool HasInstance();
  // Forgets the overlay (tests); the next Instance makes a new one.
  static void SetInstanceNull();
  void Build() {}

  // Shows `content` for `duration` seconds of real time; answers the toast's id.
  int ShowToast(const std::string& content, float duration);
  int PopUpID() const { return popUpId_; }
  void SetPopUpID(int id) { popUpId_ = id; }

  const engine::GuiStyle& LabelStyle();
  // Picks the font size and the two rectangles for a text.
  void InitDrawRange(const engine::GuiContent& content);

  // (toast id, text, duration in seconds)
  static engine::AtomicEvent<int, const std::string&, float> ToastShown;

  engine::GuiRect RectBg;
  engine::GuiRect RectLabel;
  engine::TextureRef TextureBg;
  bool IsPlaying = false;
  float PlayingTime = 0.f;
  float Duration = 0.f;
  engine::GuiContent TxtContent;

 protected:
  void OnUpdate() override;
  void OnGui() override;

 private:
  void Init();

  int popUpId_ = 0;
  bool styleBuilt_ = false;
  engine::GuiStyle labelStyle_;
};

}  // namespace Orvex
