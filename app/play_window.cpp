#include "app/play_window.h"

#include "app/level_drive.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/primary_pointer.h"
#include "engine/desktop/audio_device.h"
#include "engine/io/log.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/draw_list.h"
#include "engine/desktop/gui_painter.h"
#include "engine/desktop/font_measurer.h"
#include "engine/desktop/text_overlay.h"
#include "engine/desktop/triangle_list.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "console/cheat_engine.h"
#include "flow/game_logic.h"
#include "gameplay/play/level_player.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/world_lookup.h"
#include "gameplay/level/world_cache.h"

namespace tonerun_app {
namespace {

using namespace Korvane;
namespace desktop = engine::desktop;

constexpr double kShotFrame = 1.0 / 60.0;
// A held steering key drags this many screen widths per second.
constexpr double kKeySteerWidthsPerSecond = 0.9;

// The stand-in overlay's texts (the game panel replaces them).
constexpr const char* kStartPrompt = "Click, tap or press Space to start";
constexpr const char* kPausedText = "Paused - Esc or P resumes";

const engine::AudioSource* SongSource() {
  const WorldCache* cache = CurrentWorldCache();
  const MusicRoad* road = cache ? cache->MusicRoad.Get() : nullptr;
  return road ? road->AudioSource.Get() : nullptr;
}

// The window's own lines over the interface: the score (the game panel shows the judgements
// and the combo, not the score), the desktop's start prompt and the paused line.
class StandInPanel {
 public:
  explicit StandInPanel(LevelPlayer& player) : player_(player) {}

  void Fill(desktop::DrawList2D& list, desktop::TextOverlay& text, int width, int height) {
    list.Clear();
    const float s = static_cast<float>(height) / 960.f;  // laid out for a 960-pixel-high window
    if (player_.IsPlaying() || player_.IsFinished()) {
      const int score = GameLogic::CalculateScore(player_.Result().Board());
      std::snprintf(line_, sizeof line_, "SCORE %d", score);
      text.Add(list, 16.f * s, 12.f * s, line_, engine::Color::White(), s);
    }
    if (player_.IsInEntry()) Centered(list, text, kStartPrompt, height * 0.78f, engine::Color::White(), s, width);
    if (player_.IsPaused()) {
      list.Rect(0.f, 0.f, static_cast<float>(width), static_cast<float>(height), engine::Color(0.f, 0.f, 0.f, 0.45f));
      Centered(list, text, kPausedText, height * 0.48f, engine::Color::White(), 1.2f * s, width);
    }
  }

 private:
  static void Centered(desktop::DrawList2D& list, desktop::TextOverlay& text, const char* line, float y,
                       const engine::Color& color, float scale, int width) {
    // Measured by laying it out once off screen.
    desktop::DrawList2D& probe = Probe();
    probe.Clear();
    const float w = text.Add(probe, 0.f, 0.f, line, color, scale);
    text.Add(list, (width - w) * 0.5f, y, line, color, scale);
  }
  static desktop::DrawList2D& Probe() {
    static desktop::DrawList2D probe;
    return probe;
  }

  LevelPlayer& player_;
  char line_[64] = {};
};

}  // namespace

std::unique_ptr<WindowPlay> WindowPlay::Open(const WindowPlayOptions& options, std::string& error) {
  std::unique_ptr<WindowPlay> play(new WindowPlay());
  play->options_ = options;
  desktop::WindowOptions w;
  w.title = "tonerun";
  w.vsync = !options.screenshotAt;
  play->window_ = desktop::DesktopWindow::Open(w, error);
  if (!play->window_) return nullptr;
  std::string textError;
  play->text_ = desktop::TextOverlay::Open(play->window_->Renderer(), 28, textError);
  if (!play->text_) std::cerr << "tonerun play: warning: " << textError << "; no score shown\n";
  if (!options.screenshotAt) {
    std::string soundError;
    play->audio_ = desktop::AudioDevice::Open(soundError);
    if (!play->audio_) std::cerr << "tonerun play: warning: " << soundError << "; the level plays silent\n";
  }
  return play;
}

WindowPlay::~WindowPlay() {
  text_.reset();
  audio_.reset();
  window_.reset();
}

WindowPlay::End WindowPlay::Play(engine::Engine& eng, LevelPlayer& player, double secondsLimit, std::string& error) {
  desktop::DesktopWindow& window = *window_;
  desktop::FrameClock clock(audio_ ? &audio_->Output() : nullptr);
  desktop::DrawList2D overlay;
  // The interface the level has built, drawn over the scene and under the stand-in panel.
  std::unique_ptr<desktop::UiRenderer> ui;
  if (text_) {
    ui = std::make_unique<desktop::UiRenderer>(window.Renderer(), *text_);
    // Its lines are broken by the widths they are drawn with.
    std::string measureError;
    if (auto measurer = desktop::FontMeasurer::Open(text_->PixelSize(), measureError))
      engine::UiSystem::Of(eng).SetMeasurer(measurer);
  }
  desktop::TriangleList2D uiList;
  window.Renderer().SetInterface(&uiList);
  struct Unset {
    desktop::DesktopWindow& window;
    ~Unset() { window.Renderer().SetInterface(nullptr); }
  } unset{window};
  struct SoundNote {
    desktop::AudioDevice* audio;
    ~SoundNote() {
      if (audio)
        engine::Log::Info("sound: ", audio->Output().Underruns(), " underruns in all (",
                          audio->Output().UnderrunFrames(), " frames missing)");
    }
  } soundNote{audio_.get()};
  StandInPanel panel(player);
  // The debug console over the level, as the game's start-up makes it: nine taps in a top
  // corner open it; while open it takes the keys and the game does not.
  CheatEngine& console = *CheatEngine::Instance();
  desktop::GuiPainter painter(window.Renderer(), text_.get());
  const bool shooting = options_.screenshotAt.has_value();
  int syncSecond = -1;
  // Game time, not frames: a window without vsync (a virtual display) draws far more than 60 a second.
  double played = 0.0;
  clock.Next();
  while (!player.HasWon() && !player.HasLost() && player.Failure().empty()) {
    window.PollEvents();
    if (window.QuitRequested()) return End::Closed;
    window.QueueGuiEvents(eng);
    const bool consoleOpen = console.IsOn;
    if (window.Tapped() && !consoleOpen) player.TapToStart();
    // Esc or P: the game screen's pause button while riding, Continue at the pause screen.
    if (window.PauseToggled() && !consoleOpen && !Korvane::PressPauseKey(player) && player.IsPaused()) player.SetPaused(false);
    auto& pointer = engine::PrimaryPointer::Of(eng);
    for (const desktop::PointerEvent& p : window.Pointers()) {
      switch (p.phase) {
        case desktop::PointerPhase::Down: pointer.Press(p.position); break;
        case desktop::PointerPhase::Move:
          pointer.Move(p.position);
          player.Drag(p.position.x, p.position.y, p.delta.x, p.delta.y);
          break;
        case desktop::PointerPhase::Up: pointer.Release(p.position); break;
      }
    }

    const double dt = shooting ? kShotFrame : clock.Next();
    if (window.Steer() != 0 && !consoleOpen) {
      const double width = engine::Screen::Width();
      player.Drag(static_cast<float>(width * 0.5), 0.f,
                  static_cast<float>(window.Steer() * kKeySteerWidthsPerSecond * dt * width), 0.f);
    }
    eng.Step(dt);
    if (!player.IsPaused() && eng.Time().TimeScale() > 0.0 && (played += dt) > secondsLimit) return End::Stuck;
    if (audio_) audio_->Output().Fill(engine::AudioMixer::Of(eng), eng.Time().TimeScale(), clock.HeardFrame());

    if (options_.trace && audio_) {
      // Once a second of song: the device frame now heard and the song and judged times.
      const engine::AudioSource* song = SongSource();
      if (song && song->IsPlaying() && static_cast<int>(song->Position()) != syncSecond) {
        syncSecond = static_cast<int>(song->Position());
        std::printf("  sync: device frame %.0f plays song %.3f s; judged %.3f s\n", clock.HeardFrame(),
                    song->Position(), player.SongTime());
      }
    }

    const bool shotDue = shooting && player.IsPlaying() && player.SongTime() >= *options_.screenshotAt;
    // A screenshot run draws only the frame it keeps: the frames before it run as fast as
    // the game steps.
    if (shooting && !shotDue) continue;
    if (text_)
      panel.Fill(overlay, *text_, window.DrawableWidth(), window.DrawableHeight());
    else
      overlay.Clear();
    painter.Paint(overlay, engine::GuiSystem::Of(eng).Recorder(),
                  desktop::FitFrame(window.DrawableWidth(), window.DrawableHeight(), engine::Screen::Width(),
                                    engine::Screen::Height()),
                  window.DrawableHeight(), engine::GuiSystem::ScreenSize(), engine::UiSystem::Of(eng).Measurer());
    if (ui) {
      engine::UiSystem& system = engine::UiSystem::Of(eng);
      // A retry's scene switch took the old screens; a screenshot run's kept frame is the first
      // one drawn, so its list is built for it.
      if (shotDue || system.DrawListStale()) system.LateFrame();
      ui->Build(system.Draw(), window.DrawableWidth(), window.DrawableHeight(), uiList);
    }
    window.Draw(eng, &overlay);
    if (shotDue) {
      if (!window.SaveScreenshot(options_.screenshotFile, error)) return End::Failed;
      return End::Screenshot;
    }
    window.Present();
  }
  return player.HasWon() || player.HasLost() ? End::Won : End::Failed;
}

}  // namespace tonerun_app
