#include "app/game_window.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/game_start.h"
#include "app/level_drive.h"
#include "app/level_session.h"
#include "app/ui_window.h"
#include "console/cheat_engine.h"
#include "console/draw_fps.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/core/primary_pointer.h"
#include "engine/desktop/audio_device.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/draw_list.h"
#include "engine/desktop/gui_painter.h"
#include "engine/desktop/font_measurer.h"
#include "engine/desktop/text_overlay.h"
#include "engine/desktop/triangle_list.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/desktop/synthetic_events.h"
#include "engine/desktop/window_pointer_source.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/math/seeding.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "flow/game_logic.h"
#include "data/localisation/language_manager.h"
#include "framework/prefs/local_settings.h"
#include "platform/sdk/platform_sdk.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/play/level_player.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "startup/splash.h"
#include "ui/framework/ui_manager.h"
#include "ui/screens/result/result_player.h"

namespace tonerun_app {
namespace {

using namespace Korvane;
using engine::Vec2;
namespace desktop = engine::desktop;

constexpr double kFrame = 1.0 / 60.0;
// A walk draws at most this often (real seconds between pictures); a player sees every frame.
constexpr double kWalkDrawGap = 1.0 / 30.0;
// The longest frame the game steps: after a stall it slows rather than jumps.
constexpr double kLongestFrame = 0.1;
// A held steering key drags this many screen widths per second.
constexpr double kKeySteerWidthsPerSecond = 0.9;
constexpr double kUntilLimit = 120.0;
// The program's launch, near enough: taken while the program's statics are set up, before main.
const std::chrono::steady_clock::time_point kLaunched = std::chrono::steady_clock::now();
// The window a walk opens: half the reference screen's 1080 × 1920 each way.
constexpr int kWalkWidth = 540, kWalkHeight = 960;
// How long the note that another song plays instead stays on screen.
constexpr float kSubstituteToastSeconds = 5.f;

bool IsGameScene(const engine::Scene& scene) {
  return scene.Name() == LevelTexts::GameScene || scene.Name() == SceneLoader::GameSceneAddress;
}

// A scene or a level's resources are loading.
bool Loading() {
  return (SceneLoader::HasInstance() && SceneLoader::Instance()->IsLoading()) || LoadingView::CurrentTask() != nullptr;
}

// A level that failed to build or start: the loading view shows its failure layout (the
// failure text and the cancel button, no retry); cancel takes the player home.
class LevelFailureTask final : public LoadingTaskBase {
 public:
  LoadingCancelMode GetCancelMode() const override { return LoadingCancelMode::ShowAfterFailed; }
  LoadingRetryMode GetRetryMode() const override { return LoadingRetryMode::NoSupport; }
  bool ShowProcessBar() const override { return false; }

 protected:
  void OnRun() override {
    SetMessage(LanguageManager::Instance().GetValue(kLoadFailedText));
    ShowFailure();
  }
  void OnCancel() override { GameLogic::BackMain(nullptr); }
  void OnComplete() override {}

 private:
  static constexpr int32_t kLoadFailedText = 1023006;
};

class WalkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game running in the window: its frames, the level it rides and what it draws.
class GameWindow {
 public:
  GameWindow(engine::Engine& eng, desktop::DesktopWindow& window, desktop::AudioDevice* audio,
             desktop::TextOverlay& text, bool autoplay, bool walk)
      : eng_(eng),
        window_(window),
        audio_(audio),
        autoplay_(autoplay),
        walk_(walk),
        clock_(audio ? &audio->Output() : nullptr),
        pointer_(engine::UiSystem::Of(eng)),
        ui_(window.Renderer(), text),
        painter_(window.Renderer(), &text) {
    window_.Renderer().SetInterface(&uiList_);
    clock_.Next();
  }
  ~GameWindow() {
    window_.Renderer().SetInterface(nullptr);
    if (audio_)
      engine::Log::Info("sound: ", audio_->Output().Underruns(), " underruns in all (",
                        audio_->Output().UnderrunFrames(), " frames missing)");
  }

  GameStart& Game() { return game_; }
  bool Quit() const { return quit_; }
  const LevelPlayer* Player() const { return player_.get(); }

  // A frame of the start-up (the engine is stepped by the start-up's own wait).
  void StartupFrame() {
    ReadHands(false);
    Fill();
    if (DrawDue()) Draw(true);
  }

  // One frame of the running game: the player's hands, the engine's step, the level, the picture.
  void Frame() {
    ReadHands(true);
    const double dt = walk_ ? kFrame : std::min(clock_.Next(), kLongestFrame);
    if (walk_ && Loading())
      Pace();
    else
      paceStart_.reset();
    if (player_ && player_->IsPlaying() && !CheatEngine::Instance()->IsOn && window_.Steer() != 0) {
      const double width = engine::Screen::Width();
      player_->Drag(static_cast<float>(width * 0.5), 0.f,
                    static_cast<float>(window_.Steer() * kKeySteerWidthsPerSecond * dt * width), 0.f);
    }
    eng_.Step(dt);
    Fill();
    FollowLevel();
    if (DrawDue()) Draw(true);
  }

  // Draws the scene, the interface over it and the console's window; presents it unless a
  // screenshot is to be read first.
  void Draw(bool present) {
    overlay_.Clear();
    const int w = window_.DrawableWidth(), h = window_.DrawableHeight();
    painter_.Paint(overlay_, engine::GuiSystem::Of(eng_).Recorder(),
                   desktop::FitFrame(w, h, engine::Screen::Width(), engine::Screen::Height()), h,
                   engine::GuiSystem::ScreenSize(), engine::UiSystem::Of(eng_).Measurer());
    engine::UiSystem& ui = engine::UiSystem::Of(eng_);
    if (ui.DrawListStale()) ui.LateFrame();
    ui_.Build(ui.Draw(), w, h, uiList_);
    if (framesDrawn_ == 1) {
      // The frame after the first, the start-up screen showing: the driver makes the level's
      // programs now, not in the ride's first burst.
      const Clock::time_point start = Clock::now();
      window_.Renderer().WarmUp(w, h);
      engine::Log::Info("window: the level's ways of drawing made ready in ",
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count(), " ms");
    }
    window_.Draw(eng_, &overlay_);
    ++framesDrawn_;
    lastDraw_ = Clock::now();
    if (present) window_.Present();
    if (!homeDrawn_ && UIManager::HasInstance()) {
      const UIPanel* home = UIManager::Instance().Panel(PanelType::Main);
      if (home && home->IsVisible()) {
        homeDrawn_ = true;
        engine::Log::Info("window: the first home frame drawn ",
                          std::chrono::duration<double, std::milli>(Clock::now() - kLaunched).count(),
                          " ms after launch");
      }
    }
    NoteUnderruns();
  }

 private:
  using Clock = std::chrono::steady_clock;

  void ReadHands(bool running) {
    window_.PollEvents();
    if (window_.QuitRequested()) quit_ = true;
    if (const int focus = window_.FocusChange()) eng_.SetApplicationFocus(focus > 0);
    // The UI's event system takes the pointer in the engine's input phase: buttons, lists and
    // the level's touch area (which steers) all see it there.
    pointer_.Take(window_);
    window_.QueueGuiEvents(eng_);
    auto& primary = engine::PrimaryPointer::Of(eng_);
    for (const desktop::PointerEvent& p : window_.Pointers()) {
      switch (p.phase) {
        case desktop::PointerPhase::Down: primary.Press(p.position); break;
        case desktop::PointerPhase::Move: primary.Move(p.position); break;
        case desktop::PointerPhase::Up: primary.Release(p.position); break;
      }
    }
    if (!running || !player_ || CheatEngine::Instance()->IsOn) return;
    // A click or a touch reaches the game screen through the event system above (its input
    // node starts the run, its buttons do their own jobs); only a key taps the start here.
    if (window_.KeyTapped() && player_->IsInEntry()) player_->TapToStart();
    // Esc or P: the pause button while riding, Continue at the pause screen.
    if (window_.PauseToggled()) PressPauseKey(*player_);
  }

  // A line (at most one a second) when the sound device found its ring dry.
  void NoteUnderruns() {
    if (!audio_) return;
    const uint64_t now = audio_->Output().Underruns();
    if (now == underrunsSeen_) return;
    const Clock::time_point t = Clock::now();
    if (t - lastUnderrunLine_ < std::chrono::seconds(1)) return;
    engine::Log::Info("sound: the device ran dry ", now - underrunsSeen_, " times (", now, " in all, ",
                      audio_->Output().UnderrunFrames(), " frames missing)");
    underrunsSeen_ = now;
    lastUnderrunLine_ = t;
  }

  // The mix of this frame's sounds ahead into the device's ring.
  void Fill() {
    if (audio_) audio_->Output().Fill(engine::AudioMixer::Of(eng_), eng_.Time().TimeScale(), clock_.HeardFrame());
  }

  // While something loads, a walk's game time keeps behind the real clock: the loads run on
  // workers and their time-outs count game time.
  void Pace() {
    const Clock::time_point now = Clock::now();
    if (!paceStart_) {
      paceStart_ = now;
      pacedGame_ = 0.0;
    }
    const double real = std::chrono::duration<double>(now - *paceStart_).count();
    if (pacedGame_ > real) std::this_thread::sleep_for(std::chrono::duration<double>(pacedGame_ - real));
    pacedGame_ += kFrame;
  }

  bool DrawDue() const {
    if (!walk_) return true;
    return std::chrono::duration<double>(Clock::now() - lastDraw_).count() >= kWalkDrawGap;
  }

  // A level is ridden once its scene is up; its result screen takes the player home (its Home
  // button, pressed by the person or a walk or, with --autoplay alone, by the result player).
  void FollowLevel() {
    const bool inGame = IsGameScene(eng_.ActiveScene());
    if (!inGame) {
      if (player_) {
        player_.reset();
        leaving_ = false;
      }
      return;
    }
    if (!player_ && !leaving_ && !SceneLoader::Instance()->IsLoading()) {
      game_.shown.clear();
      SayTheSong();
      LevelPlayer::Options options;
      options.Input = autoplay_ ? PlayInput::Autoplay : PlayInput::None;
      options.WaitForTap = !autoplay_;
      // The start tap and autoplay's drags go to the game screen's input node, as a finger's
      // do: the screen takes its start prompt away and shows the hearts and the pause button.
      options.InputNode = GameInputNode;
      player_ = std::make_unique<LevelPlayer>(eng_, std::move(options));
      try {
        player_->Begin();
      } catch (const std::exception& e) {
        std::cerr << "tonerun: the level cannot start: " << e.what() << "\n";
        ShowFailure();
      }
      return;
    }
    if (!player_ || leaving_) return;
    if (!player_->Failure().empty()) {
      std::cerr << "tonerun: the level failed: " << player_->Failure() << "\n";
      ShowFailure();
    }
  }

  // The level's song on stdout; when the song asked for gave way to another, the player is
  // told which song plays instead and why, on the screen and on stdout.
  static void SayTheSong() {
    const GameManager& request = *GameManager::Instance();
    std::printf("  Level: %s\n", SongName(request.LevelMusicId).c_str());
    const LevelLoadingTask* task = LevelLoadingTask::Current();
    if (task && task->IsSubstitute() && task->MusicId() == request.LevelMusicId) {
      const std::string text = SongName(task->RequestedMusicId()) + " cannot play now (" + task->SubstituteReason() +
                               "); playing " + SongName(task->MusicId()) + " instead";
      std::printf("  %s\n", text.c_str());
      // On screen in short, so that it fits the toast: the two songs' names.
      Orvex::PlatformSdk::Instance()->ShowToast(
          ShortName(task->RequestedMusicId()) + " cannot play now; " + ShortName(task->MusicId()) + " plays instead", false,
          kSubstituteToastSeconds);
    }
    std::fflush(stdout);
  }

  static std::string ShortName(const std::string& musicId) {
    const MusicInfo* info = MusicCenter::Instance()->FindMusicInfo(musicId);
    return info ? info->musicName : musicId;
  }

  static std::string SongName(const std::string& musicId) {
    const MusicInfo* info = MusicCenter::Instance()->FindMusicInfo(musicId);
    return info ? "\"" + info->musicName + "\" (" + musicId + ")" : musicId;
  }

  // The loading view's failure layout over the level; its cancel goes home.
  void ShowFailure() {
    leaving_ = true;
    std::make_shared<LevelFailureTask>()->Start();
  }

  engine::Engine& eng_;
  desktop::DesktopWindow& window_;
  desktop::AudioDevice* audio_;
  const bool autoplay_;
  const bool walk_;
  desktop::FrameClock clock_;
  bool homeDrawn_ = false;
  uint64_t framesDrawn_ = 0;
  uint64_t underrunsSeen_ = 0;
  Clock::time_point lastUnderrunLine_{};
  desktop::WindowPointerSource pointer_;
  desktop::UiRenderer ui_;
  desktop::GuiPainter painter_;
  desktop::TriangleList2D uiList_;
  desktop::DrawList2D overlay_;
  GameStart game_;
  std::unique_ptr<LevelPlayer> player_;
  bool leaving_ = false;
  bool quit_ = false;
  double pacedGame_ = 0.0;
  std::optional<Clock::time_point> paceStart_;
  Clock::time_point lastDraw_{};
};

// ---- The window walk ----

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> t;
  std::istringstream in(line);
  for (std::string w; in >> w;) t.push_back(w);
  return t;
}

// A number of the walk within lo..hi; `what` says what it takes ("wait takes 0 to 600 seconds").
double Number(const std::string& text, double lo, double hi, const char* what) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !(v >= lo && v <= hi))
    throw WalkError(std::string(what) + ", not \"" + text + "\"");
  return v;
}

// An object by a walk's path: a screen and its field (Main/m_BtnStart) or a root's path.
engine::SceneObject* FindObject(engine::Engine& eng, const std::string& path) {
  if (engine::SceneObject* found = ResolveScreenPath(path)) return found;
  const size_t slash = path.find('/');
  const std::string root = path.substr(0, slash);
  for (engine::Scene* scene : {&eng.ActiveScene(), &eng.PersistentScene()})
    for (engine::SceneObject* r : scene->Roots()) {
      if (r->Name() != root) continue;
      if (slash == std::string::npos) return r;
      if (engine::Transform* t = r->GetTransform().Find(path.substr(slash + 1))) return &t->Owner();
    }
  return nullptr;
}

class WindowWalk {
 public:
  WindowWalk(engine::Engine& eng, desktop::DesktopWindow& window, GameWindow& game)
      : eng_(eng), window_(window), game_(game) {}

  // Runs the walk; false after the first failing line ("FILE:N: ...") on stderr.
  bool Run(const std::string& text, const std::string& source) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      const std::vector<std::string> t = Tokens(line);
      if (t.empty()) continue;
      std::printf("> %s\n", line.c_str());
      std::fflush(stdout);
      try {
        Line(t);
      } catch (const std::exception& e) {
        std::cerr << source << ":" << number << ": " << e.what() << "\n";
        return false;
      }
      if (game_.Quit()) {
        std::cerr << source << ":" << number << ": the window was closed\n";
        return false;
      }
    }
    return true;
  }

 private:
  void Need(const std::vector<std::string>& t, size_t n, const char* usage) {
    if (t.size() != n) throw WalkError(std::string("usage: ") + usage);
  }

  // The paths a wait clicks as they come within reach (a walk's `clicking PATH...`): each frame
  // the first of them that is hittable is clicked; a path clicked once is clicked again only
  // after it has been out of reach (a popup closing, the next one of its kind opening).
  struct Clicking {
    std::vector<std::string> paths;
    std::vector<bool> armed;
  };

  // Splits `clicking PATH...` off the end of a line.
  static Clicking ClickingOf(std::vector<std::string>& t) {
    Clicking c;
    const auto at = std::find(t.begin(), t.end(), "clicking");
    if (at == t.end()) return c;
    c.paths.assign(at + 1, t.end());
    if (c.paths.empty()) throw WalkError("clicking takes one or more paths");
    c.armed.assign(c.paths.size(), true);
    t.erase(at, t.end());
    return c;
  }

  // Clicks the first armed path within reach; the seconds it took (0 when none was).
  double ClickOne(Clicking& c) {
    for (size_t i = 0; i < c.paths.size(); ++i) {
      const bool reach = WhyNotHittable(c.paths[i]).empty();
      if (!reach) c.armed[i] = true;
      if (!reach || !c.armed[i]) continue;
      c.armed[i] = false;
      std::printf("  clicked %s\n", c.paths[i].c_str());
      Click(WindowPointOf(c.paths[i]));
      return 2 * kFrame;
    }
    return 0.0;
  }

  void Frames(double seconds, Clicking& clicking) {
    for (double s = 0.0; s < seconds && !game_.Quit();) {
      if (const double clicked = ClickOne(clicking)) {
        s += clicked;
        continue;
      }
      game_.Frame();
      s += kFrame;
    }
  }

  template <typename Pred>
  void Until(Pred done, double limit, const std::string& what, Clicking& clicking) {
    double waited = 0.0;
    while (!done()) {
      if (waited > limit) throw WalkError(what + " did not come within " + std::to_string(static_cast<int>(limit)) + " s");
      if (game_.Quit()) return;
      if (const double clicked = ClickOne(clicking)) {
        waited += clicked;
        continue;
      }
      game_.Frame();
      waited += kFrame;
    }
    std::printf("  %s after %.1f s\n", what.c_str(), waited);
  }

  // Why a click at PATH's centre would not reach it now; empty when it would.
  std::string WhyNotHittable(const std::string& path) {
    engine::SceneObject* object = FindObject(eng_, path);
    if (!object) return "there is no " + path;
    if (!object->Get<engine::RectTransform>()) return path + " is not a UI node";
    return engine::WhyNotClickable(engine::UiSystem::Of(eng_), *object);
  }

  Vec2 WindowPointOf(const std::string& path) {
    engine::SceneObject* object = FindObject(eng_, path);
    if (!object) throw WalkError("no object at " + path);
    if (!object->Get<engine::RectTransform>()) throw WalkError(path + " is not a UI node");
    return window_.ToWindow(engine::CentreOf(engine::UiSystem::Of(eng_), *object));
  }

  // A screen by its type's name (Setting), or a walk error.
  static const UIPanel& Screen(const std::string& name) {
    PanelType type{};
    if (!ParsePanelType(name, type)) throw WalkError("no screen type \"" + name + "\"");
    const UIPanel* panel = UIManager::Instance().Panel(type);
    if (!panel) throw WalkError(name + " is not registered");
    return *panel;
  }

  // The optional SECONDS closing an `until` line.
  static double Limit(const std::vector<std::string>& t, size_t at) {
    return t.size() > at ? Number(t[at], 0.0, 600.0, "until takes 0 to 600 seconds") : kUntilLimit;
  }

  // A point in fractions of the game's picture (0 0 its top left) as a window point.
  Vec2 Fraction(const std::string& x, const std::string& y) {
    const double fx = Number(x, 0.0, 1.0, "a point takes 0 to 1"), fy = Number(y, 0.0, 1.0, "a point takes 0 to 1");
    return window_.ToWindow({static_cast<float>(fx * engine::Screen::Width()),
                             static_cast<float>((1.0 - fy) * engine::Screen::Height())});
  }

  // Throws with SDL's reason when the queue refuses the event.
  static void Check(bool pushed, const std::string& error) {
    if (!pushed) throw WalkError(error);
  }
  static void Button(bool down, Vec2 at) {
    std::string error;
    Check(desktop::PushMouseButton(down, at, error), error);
  }

  void Click(Vec2 at) {
    Button(true, at);
    game_.Frame();
    Button(false, at);
    game_.Frame();
  }

  void Line(std::vector<std::string> t) {
    const std::string verb = t[0];
    if (verb == "click") {
      if (t.size() == 2) {
        // As a person sees it: a button under a popup or not yet shown cannot be pressed.
        if (const std::string why = WhyNotHittable(t[1]); !why.empty()) throw WalkError("cannot click " + t[1] + ": " + why);
        return Click(WindowPointOf(t[1]));
      }
      Need(t, 3, "click PATH | click X Y");
      return Click(Fraction(t[1], t[2]));
    }
    if (verb == "click-if") {
      Need(t, 2, "click-if PATH");
      if (const std::string why = WhyNotHittable(t[1]); !why.empty()) {
        std::printf("  not clicked %s: %s\n", t[1].c_str(), why.c_str());
        return;
      }
      return Click(WindowPointOf(t[1]));
    }
    if (verb == "drag") {
      Need(t, 5, "drag X1 Y1 X2 Y2");
      const Vec2 from = Fraction(t[1], t[2]), to = Fraction(t[3], t[4]);
      constexpr int kSteps = 10;
      Button(true, from);
      game_.Frame();
      Vec2 at = from;
      std::string error;
      for (int i = 1; i <= kSteps; ++i) {
        const Vec2 next = from + (to - from) * (static_cast<float>(i) / kSteps);
        Check(desktop::PushMouseMotion(next, next - at, error), error);
        at = next;
        game_.Frame();
      }
      Button(false, to);
      game_.Frame();
      return;
    }
    if (verb == "key") {
      Need(t, 2, "key space|escape");
      if (t[1] != "space" && t[1] != "escape") throw WalkError("key takes space or escape");
      const desktop::SyntheticKey key = t[1] == "space" ? desktop::SyntheticKey::Space : desktop::SyntheticKey::Escape;
      std::string error;
      for (const bool down : {true, false}) {
        Check(desktop::PushKey(key, down, error), error);
        game_.Frame();
      }
      return;
    }
    if (verb == "focus") {
      Need(t, 2, "focus lost|gained");
      if (t[1] != "lost" && t[1] != "gained") throw WalkError("focus takes lost or gained");
      std::string error;
      Check(desktop::PushFocus(t[1] == "gained", error), error);
      game_.Frame();
      return;
    }
    if (verb == "wait") {
      Clicking clicking = ClickingOf(t);
      Need(t, 2, "wait SECONDS [clicking PATH...]");
      return Frames(Number(t[1], 0.0, 600.0, "wait takes 0 to 600 seconds"), clicking);
    }
    if (verb == "until-gone") {
      Clicking clicking = ClickingOf(t);
      if (t.size() != 2 && t.size() != 3) throw WalkError("usage: until-gone SCREEN [SECONDS] [clicking PATH...]");
      const UIPanel& panel = Screen(t[1]);
      return Until([&] { return !panel.IsVisible(); }, Limit(t, 2), t[1] + " gone", clicking);
    }
    if (verb == "until") {
      Clicking clicking = ClickingOf(t);
      const char* usage = "usage: until home|level|won|SCREEN|hittable PATH [SECONDS] [clicking PATH...]";
      if (t.size() < 2) throw WalkError(usage);
      const std::string what = t[1];
      if (what == "hittable") {
        if (t.size() != 3 && t.size() != 4) throw WalkError(usage);
        const std::string path = t[2];
        return Until([&] { return WhyNotHittable(path).empty(); }, Limit(t, 3), path + " hittable", clicking);
      }
      if (t.size() != 2 && t.size() != 3) throw WalkError(usage);
      const double limit = Limit(t, 2);
      if (what == "home") {
        const UIPanel* home = UIManager::Instance().Panel(PanelType::Main);
        return Until([&] { return home && home->IsVisible() && !Loading() && !game_.Player(); }, limit, "the home screen",
                     clicking);
      }
      if (what == "level")
        return Until([&] { return game_.Player() && game_.Player()->IsPlaying(); }, limit, "the ride", clicking);
      if (what == "won") return Until([&] { return game_.Player() && game_.Player()->HasWon(); }, limit, "the win", clicking);
      const UIPanel& panel = Screen(what);
      return Until([&] { return panel.IsVisible(); }, limit, what, clicking);
    }
    if (verb == "screenshot") {
      Need(t, 2, "screenshot FILE");
      game_.Draw(false);
      std::string error;
      if (!window_.SaveScreenshot(t[1], error)) throw WalkError(error);
      window_.Present();
      std::printf("  Screenshot: %s\n", t[1].c_str());
      return;
    }
    if (verb == "ride") {
      Need(t, 1, "ride");
      const LevelPlayer* player = game_.Player();
      if (!player) {
        std::printf("  ride: none\n");
        return;
      }
      std::printf("  ride: song %.3f s, time scale %.2f%s\n", player->SongTime(), eng_.Time().TimeScale(),
                  player->IsPlaying() ? "" : ", not riding");
      return;
    }
    if (verb == "text") {
      Need(t, 2, "text PATH");
      engine::SceneObject* object = FindObject(eng_, t[1]);
      auto* text = object ? object->Get<engine::Text>() : nullptr;
      if (!text) throw WalkError("no text at " + t[1]);
      std::printf("  text %s: \"%s\"\n", t[1].c_str(), text->GetText().c_str());
      return;
    }
    if (verb == "rect") {
      Need(t, 2, "rect PATH");
      engine::SceneObject* object = FindObject(eng_, t[1]);
      auto* rect = object ? object->Get<engine::RectTransform>() : nullptr;
      if (!rect) throw WalkError("no UI node at " + t[1]);
      engine::UiSystem::Of(eng_).Refresh();
      const engine::Camera* camera = engine::ui::EventCamera(*rect);
      const auto corners = rect->WorldCorners();
      // Corners from the bottom left, clockwise: 0 bottom left, 2 top right.
      const Vec2 a = window_.ToWindow(engine::ui::WorldToScreenPoint(camera, corners[0]));
      const Vec2 b = window_.ToWindow(engine::ui::WorldToScreenPoint(camera, corners[2]));
      std::printf("  rect %s: %.0f %.0f %.0f %.0f\n", t[1].c_str(), std::min(a.x, b.x), std::min(a.y, b.y),
                  std::abs(b.x - a.x), std::abs(b.y - a.y));
      return;
    }
    throw WalkError("unknown line \"" + verb + "\"");
  }

  engine::Engine& eng_;
  desktop::DesktopWindow& window_;
  GameWindow& game_;
};

int RunFlowInstead(const Args& args) {
  const Command* flow = CommandRegistry::Instance().Find("flow");
  if (!flow) return 1;
  return flow->run(args);
}

}  // namespace

int RunGameWindow(const Args& args) {
  const bool walking = args.Has("--script");
  std::string script;
  if (walking) {
    const std::string path = *args.Get("--script");
    try {
      script = engine::ReadFile(path);
    } catch (const std::exception& e) {
      std::cerr << "tonerun game: cannot read " << path << ": " << e.what() << "\n";
      return 1;
    }
    if (script.size() > (1u << 20)) {
      std::cerr << "tonerun game: " << path << " is larger than 1 MiB\n";
      return 1;
    }
  }
  desktop::WindowOptions w;
  w.title = "tonerun";
  if (walking || args.Has("--hidden")) {
    w.width = kWalkWidth;
    w.height = kWalkHeight;
  }
  w.hidden = args.Has("--hidden");
  w.vsync = !walking;
  std::string error;
  auto window = desktop::DesktopWindow::Open(w, error);
  if (!window) {
    // Asked for by name, the game in a window stops; chosen by default, the headless turn plays.
    if (!RanWithoutCommand()) {
      std::cerr << "tonerun game: " << error << "\n";
      return 1;
    }
    std::cerr << "tonerun: no window (" << error << "); playing headless\n";
    return RunFlowInstead(args);
  }
  auto text = desktop::TextOverlay::Open(window->Renderer(), 28, error);
  if (!text) {
    std::cerr << "tonerun game: " << error << "\n";
    return 1;
  }
  std::unique_ptr<desktop::AudioDevice> audio;
  if (!args.Has("--mute")) {
    std::string soundError;
    audio = desktop::AudioDevice::Open(soundError);
    if (!audio) std::cerr << "tonerun game: warning: " << soundError << "; the game plays silent\n";
  }

  const std::optional<uint32_t> seed = SeedOption(args);
  engine::SeedRun(seed ? *seed : engine::EntropySeed());
  ApplyChannelOption(args.Get("--channel"));
  ApplyGoogleAccountOption(args.Get("--google-account"));
  engine::Engine eng;
  // The interface breaks and centres its lines by the widths the window draws them with.
  if (auto measurer = desktop::FontMeasurer::Open(text->PixelSize(), error)) engine::UiSystem::Of(eng).SetMeasurer(measurer);
  else std::cerr << "tonerun game: warning: " << error << "; texts are measured as headless\n";
  GameWindow game(eng, *window, audio.get(), *text, args.Has("--autoplay"), walking);
  GameStartOptions options;
  options.eachFrame = [&game] { game.StartupFrame(); };
  options.drawnScreens = true;
  // A person answers the boss notice and the network gate's Retry; the window waits for them.
  options.headless = false;
  options.quitRequested = [&game] { return game.Quit(); };
  if (std::string failure = StartGame(eng, options, game.Game()); !failure.empty()) {
    std::cerr << "tonerun: " << failure << "\n";
    return 1;
  }
  if (game.Quit()) return 0;
  // The tester's frame-rate label, at the top right over everything, for the rest of the run.
  if (args.Has("--fps")) DrawFps::Instance();
  // A person takes the result screen and its popups, and so does a walk, by its own clicks.
  // With --autoplay and no walk (a person watching the game play itself) the game takes them
  // too, as `flow` does, and presses Home on the first result that waits.
  if (!args.Has("--autoplay") || walking) ResultPlayer::Uninstall();
  if (args.Has("--home")) {
    if (std::string failure = OpenHome(eng, options.eachFrame); !failure.empty()) {
      std::cerr << "tonerun: " << failure << "\n";
      return 1;
    }
  } else {
    // As the start-up screen goes on: a new player's tutorial level, else the recommended song's
    // level (the home screen when it cannot be entered).
    game.Game().splash->EnterGame();
  }
  int status = 0;
  if (walking) {
    WindowWalk walk(eng, *window, game);
    status = walk.Run(script, *args.Get("--script")) ? 0 : 1;
  } else {
    while (!game.Quit()) game.Frame();
  }
  Halden::LocalSettings::Save();
  return status;
}

const CommandRegistrar registrar{Command{
    "game",
    "play the whole game in a window (what tonerun runs with a display)",
    "",
    "Opens the game's window and starts as the game does: the start-up screen and its\n"
    "loading, then a new player's tutorial level or the recommended song's level (with --home,\n"
    "the home screen), and the home screen after it; a song chosen there is played (click, tap or press Space at\n"
    "the start prompt; drag or hold the arrow keys to steer; Esc or P pauses), its result and\n"
    "popups shown, and home again, for as long as the window stays open. F11 toggles full\n"
    "screen. The progress is saved in the data folder as `tonerun flow` saves it. Without a\n"
    "display (or without OpenGL 3.3) it stops with one line (exit 1); `tonerun` with no command\n"
    "plays the headless turn of `tonerun flow` instead.\n"
    "With --script FILE it plays a window walk (clicks, drags, keys and waits sent through\n"
    "SDL's event queue: click PATH | click X Y, click-if PATH, drag X1 Y1 X2 Y2,\n"
    "key space|escape, focus lost|gained, wait SECONDS, until home|level|won|SCREEN|hittable PATH\n"
    "[SECONDS], until-gone SCREEN [SECONDS], a wait ending in clicking PATH..., screenshot FILE,\n"
    "rect PATH, text PATH, ride) in a 540 x 960 window and ends after its last line; the walk takes\n"
    "the result screen and its popups itself, by its clicks, with --autoplay too.",
    {{"--seed", "N", "seed of the game's randomness (0 to 4294967295; drawn without it)"},
     {"--autoplay", "", "levels steer and tap themselves (the autoplay driver)"},
     {"--home", "", "open the home screen after the start-up instead of entering its level"},
     {"--script", "FILE", "play a window walk and end after it"},
     {"--hidden", "", "draw in a hidden 540 x 960 window (tests)"},
     {"--mute", "", "open no sound device"},
     {"--fps", "", "show the measured frame rate at the top right (a tester's label)"},
     {"--channel", "NAME", "run as this store channel instead of the configured one"},
     {"--google-account", "ID", "PavliGoogle: sign in as this desktop player id for this run (not stored)"}},
    0,
    0,
    RunGameWindow}};

}  // namespace tonerun_app
