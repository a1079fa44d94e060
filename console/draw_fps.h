#pragma once
// A tester's frame-rate label: the frames of each window of at least 1.5 s of game time over
// the window's length, shown in yellow at the top right of the screen (0 until the first
// window ends; kept while the game's time scale is 0, as game time then stands still). Nothing
// in the game makes one: a scene shows it by creating it (DrawFps::Instance()).

#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"

namespace Korvane {

// A drawer, so its singleton is its own (the contract of the framework's MonoSingleton: made
// on first use on an object named "DrawFps", stored before Init runs).
class DrawFps final : public engine::GuiBehaviour {
 public:
  static DrawFps* Instance();
  static bool HasInstance();
  static void SetInstanceNull();

  float fpsByDeltatime = 1.5f;
  float passedTime = 0.f;
  int frameCount = 0;
  float realtimeFPS = 0.f;

  // Counts one frame of `deltaTime` seconds of game time.
  void GetFPS(float deltaTime);
  // The label's text, as shown.
  const char* Text() const { return text_; }

 protected:
  void Init();
  void OnUpdate() override;
  void OnGui() override;

 private:
  engine::GuiStyle _guiStyle;
  char text_[32] = "0.0";
};

}  // namespace Korvane
