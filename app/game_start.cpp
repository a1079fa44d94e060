#include "app/game_start.h"

#include <cstdio>

#include "app/ui_build.h"
#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "engine/io/files.h"
#include "gameplay/effects/ui_trail_particle.h"
#include "gameplay/songs/song_content.h"
#include "gameplay/world/load_core_sources_command.h"
#include "platform/google/google_texts.h"
#include "platform/sdk/app_config.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "startup/splash.h"
#include "startup/splash_commands.h"
#include "ui/framework/ui_manager.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/home/main_panel.h"
#include "ui/screens/game_ui.h"
#include "ui/screens/loading/loading_screens.h"
#include "ui/screens/result/result_player.h"

namespace tonerun_app {

using namespace Korvane;

namespace {
// Failed sign-ins in a row after which a headless start-up gives up.
constexpr int kSignInAttempts = 3;
}  // namespace

std::string StartGame(engine::Engine& eng, const GameStartOptions& options, GameStart& game) {
  // The interface's files are read and parsed while the start-up's steps run; they are built
  // into the interface once the start-up screen is done.
  PrefetchBundledUIDatabase();
  ConnectGameServices();
  StartPlatform();
  try {
    game.catalog = OpenContentCatalog(eng);
  } catch (const std::exception& e) {
    return std::string("the game cannot start: ") + e.what();
  }
  try {
    LanguageManager::Instance().Build();
  } catch (const engine::DiskFullError& e) {
    // The texts are there; what failed is a write, and no progress could be saved either.
    return std::string("the game cannot start: ") + e.what();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tonerun: no language texts (%s); showing keys\n", e.what());
  }
  RegisterGameScenes(eng);
  LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(engine::Paths::PackagedFolder(), GeneratedFolder()));

  // The start-up screen: its queue and its gate; the level entry is the caller's.
  game.splash = std::make_unique<Splash>();
  Splash& splash = *game.splash;
  splash.StopBeforeEntry = true;
  // The game signs in again every 3 s without end; a headless run stops once the channel has
  // declined a few times in a row (a desktop run of a store channel has no account).
  const std::string signingIn = LanguageManager::Instance().GetValue(SplashTexts::SignInStep);
  const std::string retrying = LanguageManager::Instance().GetValue(SplashTexts::StepFailedRetry);
  std::string lastText;
  int signInFailures = 0;
  engine::Subscription splashText = splash.TextChanged.Subscribe([&](const std::string& text) {
    if (options.splashLine) options.splashLine(text);
    if (text == retrying && lastText == signingIn) ++signInFailures;
    lastText = text;
  });
  splash.RecommendFallback = [] {
    IProgressProvider* progress = nullptr;
    SceneLoader::Instance()->LoadScene(std::string(SceneLoader::MainSceneAddress), progress, {});
  };
  if (options.drawnScreens) {
    try {
      PrepareEarlyCanvases(eng, engine::Paths::PackagedFolder());
      StartupScreen::Create(eng, engine::Paths::PackagedFolder(), splash);
      LoadingScreen::Create(eng, engine::Paths::PackagedFolder());
    } catch (const std::exception& e) {
      return std::string("the game cannot start: ") + e.what();
    }
  }
  try {
    splash.Start();
  } catch (const std::exception& e) {
    return std::string("the game cannot start: ") + e.what();
  }
  // Headless, the network error overlay's retry button is pressed as a waiting player would,
  // every 3 s; in a window the person presses it (or closes the window).
  long overlayFrames = 0;
  int retries = 0;
  bool gateSaid = false;
  auto started = [&] {
    if (options.eachFrame) options.eachFrame();
    if (options.quitRequested && options.quitRequested()) return true;
    if (splash.NetworkErrorShown && !gateSaid) {
      gateSaid = true;
      if (options.splashLine) options.splashLine(options.headless ? "no network; retrying" : "no network; waiting for Retry");
    }
    if (options.headless && splash.NetworkErrorShown && ++overlayFrames % 180 == 1) {
      ++retries;
      splash.RetryNetwork();
    }
    return splash.Ready || !splash.Failure.empty() || signInFailures >= kSignInAttempts;
  };
  // A window waits at the network gate for as long as the person does; elsewhere the start-up
  // has its time limit.
  bool done = PacedUntil(eng, started, kLoadLimitSeconds);
  while (!done && !options.headless && gateSaid && !splash.Ready) done = PacedUntil(eng, started, kLoadLimitSeconds);
  if (options.quitRequested && options.quitRequested()) return {};
  if (!done && splash.NetworkErrorShown)
    return "the start-up stopped at the network gate: no network after " + std::to_string(retries) +
           " retries in " + std::to_string(static_cast<int>(kLoadLimitSeconds)) + " s";
  if (!done)
    return "the start-up did not finish" + (splash.TxtContent.empty() ? "" : " (\"" + splash.TxtContent + "\")");
  if (!splash.Failure.empty()) return "the game cannot start: " + splash.Failure;
  if (!splash.Ready) {
    const bool google = Orvex::AppConfig::CHANNEL() == Orvex::AppChannel::PavliGoogle;
    return "the sign-in failed " + std::to_string(signInFailures) +
           " times in a row; the game keeps trying every 3 s, this run stops (the channel's SDK has no account here" +
           (google ? std::string("; --google-account ID or the stored setting ") +
                         std::string(Orvex::GoogleTexts::DesktopAccountSetting) + " signs in as that player"
                   : std::string()) +
           ")";
  }
  game.core = StartedCoreResources();
  // The splash's lines go on being told through its entry (EnterGame), which the caller runs.
  splashText.Reset();
  if (options.splashLine)
    game.splashLines = splash.TextChanged.Subscribe([line = options.splashLine](const std::string& text) { line(text); });

  // The interface, built once from the bundled UI database: every screen hidden.
  try {
    BuildBundledUI(eng, options.developer);
  } catch (const std::exception& e) {
    return std::string("the interface cannot be built: ") + e.what();
  }
  // The press bursts were made with the splash, before the interface had its camera.
  if (ScreenClickVFX* vfx = splash.ScreenClickVfx.Get(); vfx && !vfx->Camera)
    if (UICamera* camera = UIManager::Instance().GetUICamera()) vfx->SeeThrough(camera->Camera());
  HeadlessScreens::Install(
      {[&game](const std::string& line) { game.shown.push_back(line); }, options.headless});
  // The result screen and its popups, taken as a player takes them.
  ResultPlayer::Install({[&game](const std::string& line) { game.shown.push_back(line); }, options.threeOnePick,
                         options.rate, true});
  return {};
}

std::string OpenHome(engine::Engine& eng, const std::function<void()>& eachFrame) {
  UIPanel* home = UIManager::Instance().Panel(PanelType::Main);
  if (!home) return "the interface has no home screen";
  IProgressProvider* progress = nullptr;
  SceneLoader::Instance()->LoadScene(std::string(SceneLoader::MainSceneAddress), progress, {});
  const auto open = [&] {
    if (eachFrame) eachFrame();
    return home->IsVisible() && !SceneLoader::Instance()->IsLoading();
  };
  if (!PacedUntil(eng, open, kLoadLimitSeconds))
    return "the main scene did not load";
  return {};
}

std::string HomeLine() {
  auto* home = UIManager::HasInstance() ? dynamic_cast<MainPanelMediator*>(UIManager::Instance().Panel(PanelType::Main))
                                        : nullptr;
  if (!home || !home->IsVisible()) return "Home: not open";
  const MainPanelMediator::Summary s = home->Shown();
  return "Home: " + s.tab + " tab, " + std::to_string(s.songs) + (s.songs == 1 ? " song, " : " songs, ") + s.coins +
         " coins, level " + std::to_string(s.level);
}

}  // namespace tonerun_app
