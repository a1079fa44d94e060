#pragma once
// What the window tests share: a virtual display of their own (Xvfb, started once per test
// program when no DISPLAY is set), and a bundled level built in-process, as `tonerun play`
// builds it, with the song's real clip.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/text_overlay.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/math/random.h"
#include "engine/math/seeding.h"
#include "engine/render/render_assets.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/play/level_components.h"
#include "gameplay/play/level_player.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/world/load_core_sources_command.h"
#include "gameplay/level/level_texts.h"

namespace window_test {

// Starts Xvfb on a free display (it writes the number it took to a pipe) and points DISPLAY
// at it; stops it when the program ends. Without Xvfb, and without a DISPLAY, the window
// tests skip.
class VirtualDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[32] = {};
    ssize_t got = 0, n;
    while (got < static_cast<ssize_t>(sizeof buffer - 1) &&
           (n = ::read(fds[0], buffer + got, sizeof buffer - 1 - static_cast<size_t>(got))) > 0) {
      got += n;
      if (buffer[got - 1] == '\n') break;
    }
    ::close(fds[0]);
    if (got <= 0) return;  // no Xvfb here
    ::setenv("DISPLAY", (":" + std::string(buffer, static_cast<size_t>(got - 1))).c_str(), 1);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

inline bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// Pushes an SDL event as the window system would.
inline void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

inline void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  Push(e);
}

inline void PushButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

#define SKIP_WITHOUT_DISPLAY() \
  if (!window_test::HaveDisplay()) GTEST_SKIP() << "no display (install xvfb)"

// A bundled song's level, booted by the headless player with the given options and seed (and
// in the given scene style instead of the song's own).
struct LevelStage {
  LevelStage(const std::string& song, Korvane::LevelPlayer::Options options, uint32_t seed,
             std::optional<Halden::Excel2Json::Export::EnumSceneStyle> style = std::nullopt) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("tonerun-window-test-" + std::to_string(::getpid()));
    fs::create_directories(root);
    engine::Paths::SetPersistentFolder(root);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    engine::Log::SetSink(nullptr);
    Korvane::LoadCoreSourcesCommand::SetSongContent(
        Korvane::SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    engine::CatalogOptions catalogOptions;
    catalogOptions.manifest = fs::path(TONERUN_CONTENT_DIR) / "catalog.json";
    catalog = std::make_unique<engine::AssetCatalog>(eng, catalogOptions);
    engine::RegisterRenderAssets(*catalog);
    engine::RegisterAudioAssets(*catalog);
    Korvane::RegisterLevelComponents();
    Korvane::RegisterLevelAssets(*catalog);
    Korvane::LoadCoreSourcesCommand::LoadNow();
    clip = engine::AudioClip::FromFile(fs::path(TONERUN_GENERATED_DIR) / "songs" / (song + ".ogg"));
    engine::SeedRun(seed);
    Korvane::GameManager& request = *Korvane::GameManager::Instance();
    request.ResetLevelData();
    request.LevelMusicId = song;
    request.LevelClip = clip;
    request.MusicJsonTxt = Korvane::NoteJsonLibrary::Instance()->GetNoteJson(song);
    request.IsOverrideSceneStyle = style.has_value();  // never left over from another stage
    if (style) request.OverrideSceneStyle = *style;
    eng.LoadSceneNow(std::string(Korvane::LevelTexts::GameScene));
    player = std::make_unique<Korvane::LevelPlayer>(eng, std::move(options));
    player->Begin();
  }
  ~LevelStage() {
    player.reset();
    catalog.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  LevelStage(const LevelStage&) = delete;
  LevelStage& operator=(const LevelStage&) = delete;

  // Steps frames of 1/60 s until `done` holds (at most `limit` frames); true when it held.
  template <typename Pred>
  bool StepUntil(Pred done, long limit = 20000) {
    for (long i = 0; i < limit && !done(); ++i) eng.Step(1.0 / 60.0);
    return done();
  }

  std::filesystem::path root;
  engine::Engine eng;
  std::unique_ptr<engine::AssetCatalog> catalog;
  engine::ClipPtr clip;
  std::unique_ptr<Korvane::LevelPlayer> player;
};

// A hidden window with the text overlay and the interface's renderer over it, as the UI
// drawing tests open it. `Open` leaves `window` empty and says why when no window opens (the
// test then skips).
struct UiWindow {
  std::unique_ptr<engine::desktop::DesktopWindow> window;
  std::unique_ptr<engine::desktop::TextOverlay> text;
  std::unique_ptr<engine::desktop::UiRenderer> renderer;

  std::string Open(int width, int height) {
    engine::desktop::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.hidden = true;
    std::string error;
    window = engine::desktop::DesktopWindow::Open(options, error);
    if (!window) return error.empty() ? "the window did not open" : error;
    text = engine::desktop::TextOverlay::Open(window->Renderer(), 32, error);
    if (!text) {
      ADD_FAILURE() << "no text overlay: " << error;  // a window without text is a fault, not a skip
      window.reset();
      return "no text overlay";
    }
    renderer = std::make_unique<engine::desktop::UiRenderer>(window->Renderer(), *text);
    return {};
  }
};

}  // namespace window_test
