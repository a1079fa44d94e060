// `tonerun ui --layout FILE [--script FILE]`: builds a UI from a layout file, works it from a
// walk script through the event system and prints what it shows, as text; with --screenshot
// it draws the end of the walk in a window and saves it.
#include <cstdio>
#include <iostream>
#include <optional>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/ui_build.h"
#include "app/ui_widget_walk.h"
#include "app/ui_window.h"
#include "data/localisation/language_manager.h"
#include "data/tables/all_tables.h"
#include "data/tables/table_helper.h"
#include "flow/global_commands.h"
#include "framework/events/event_listener.h"
#include "ui/framework/ui_manager.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "engine/device/device.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/scripted_ad_sdk.h"
#include "ui/framework/ui_database.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/views/all_views.h"

namespace tonerun_app {
namespace {

using Korvane::CanvasType;
using Korvane::PanelType;
using Korvane::UIManager;

// The game's canvas layers, back to front.
const std::vector<std::string>& kSortingLayers = Korvane::UIConfig::SortingLayers();

PanelType RequirePanel(const std::string& name) {
  PanelType type{};
  if (!Korvane::ParsePanelType(name, type)) throw engine::DriverError("no screen type \"" + name + "\"");
  return type;
}

// "Main", "Main/m_BtnMusic" (a field of the screen's view), "Main/Child/Path".
engine::SceneObject* ResolveScreenPath(std::string_view path) {
  const size_t slash = path.find('/');
  PanelType type{};
  if (!Korvane::ParsePanelType(path.substr(0, slash), type)) return nullptr;
  Korvane::UIPanel* panel = UIManager::Instance().Panel(type);
  engine::SceneObject* view = panel ? panel->ViewObject() : nullptr;
  if (!view || slash == std::string_view::npos) return view;
  std::string_view rest = path.substr(slash + 1);
  const size_t next = rest.find('/');
  const std::string_view first = rest.substr(0, next);
  std::string located(rest);
  if (first.rfind("m_", 0) == 0)
    for (const Korvane::ViewField& field : panel->View()->Fields())
      if (first == field.name) {
        located = field.path;
        if (next != std::string_view::npos) located += (located.empty() ? "" : "/") + std::string(rest.substr(next + 1));
      }
  if (located.empty()) return view;
  engine::Transform* t = view->GetTransform().Find(located);
  return t ? &t->Owner() : nullptr;
}

void PrintScreens(std::ostream& out) {
  UIManager& ui = UIManager::Instance();
  out << "canvases, back to front:\n";
  for (const Korvane::CanvasInfo& info : Korvane::UIConfig::CanvasInfos())
    out << "  " << Korvane::CanvasTypeName(info.CanvasType) << " at " << info.PlaneDistance
        << (ui.GetCanvas(info.CanvasType)->OnlyShowOne() ? ", one screen at a time" : ", screens side by side") << "\n";
  out << "screens, as registered:\n";
  for (const auto& [type, panel] : ui.Panels())
    out << "  " << Korvane::PanelTypeName(type) << " on " << Korvane::CanvasTypeName(panel->CanvasType()) << ": "
        << (panel->IsVisible() ? "open" : "hidden") << " (" << panel->View()->ViewName() << ")\n";
}

// Binds every generated view, one line each: from its shipped template, inside the shipped
// template of the view it is nested in, or (nested in a screen whose template is not shipped
// yet) from its synthesised template. False after the first failure, which names view and path.
bool BindViews(engine::Engine& eng, std::ostream& out) {
  namespace views = Halden::UI::GenerateCode;
  const Korvane::UIDatabase* db = UIManager::Instance().Database();
  const auto shipped = [&](const char* name) -> const engine::SceneObject* {
    if (auto t = db->Panels.All().find(name); t != db->Panels.All().end()) return t->second.Get();
    if (auto t = db->Components.All().find(name); t != db->Components.All().end()) return t->second.Get();
    return nullptr;
  };
  // The host of each nested view that has a shipped template.
  std::map<std::string, std::string> hosts;
  for (const views::GeneratedView& v : views::AllGeneratedViews())
    for (const Korvane::ViewField& f : v.fields())
      if (f.nested && (shipped(v.name) || hosts.count(v.name))) hosts.emplace(f.nested, v.name);
  size_t bound = 0;
  for (const views::GeneratedView& v : views::AllGeneratedViews()) {
    const engine::SceneObject* templ = shipped(v.name);
    std::string how = "template";
    if (!templ) {
      if (auto host = hosts.find(v.name); host != hosts.end()) {
        out << "  " << v.name << ": bound inside " << host->second << "\n";
        continue;
      }
      how = "synthesised template";
    }
    engine::SceneObject* copy = templ ? eng.Clone(*templ) : v.makeTestTemplate(eng);
    try {
      v.bind(*copy);
    } catch (const std::exception& e) {
      out << "  " << v.name << ": FAILED: " << e.what() << "\n";
      eng.DestroyImmediate(copy);
      return false;
    }
    eng.DestroyImmediate(copy);
    ++bound;
    const size_t n = v.fields().size();
    out << "  " << v.name << ": " << n << (n == 1 ? " field" : " fields") << " from its " << how << "\n";
  }
  out << "  " << bound << " views bound\n";
  return true;
}

// What the walk's `log` prints: the sounds and SDK calls since the last `log`.
struct WalkLog {
  std::vector<std::string> lines;
  engine::Subscription sounds, calls;
  Orvex::ScriptedAdSdk* ads = nullptr;  // the scripted channel SDK once a `video` line bound it
};

WalkLog& Log() {
  static WalkLog log;
  return log;
}

// With --dev, the log also tells each test-level start the developer's screen notices.
class TestLevelLog final : public Halden::IHandleEvent {
 public:
  TestLevelLog() : listener_(this, true) {}
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::EntryTestLevel}; }
  void HandleEvent(Halden::EventID, const std::any& data) override {
    const auto* option = std::any_cast<Halden::EntryTestLevelOption>(&data);
    if (!option) return;
    const auto& tables = Halden::Excel2Json::Export::TableHelper::AllTables();
    Log().lines.push_back("notice: EntryTestLevel song " + option->MusicId + ", motor " +
                          std::to_string(option->MotorId) + " (" + tables.FindTableMotoById(option->MotorId).Name +
                          "), style " + tables.FindTableSceneStyleById(static_cast<int32_t>(option->SceneStyle)).Name);
  }

 private:
  Halden::EventListener listener_;
};

// `video ready|none|success|fail`: the facade answers through the scripted channel SDK.
void ScriptVideo(const std::string& what) {
  WalkLog& log = Log();
  if (!log.ads) {
    auto sdk = std::make_unique<Orvex::ScriptedAdSdk>();
    sdk->OnCall = [](const std::string& line) { Log().lines.push_back("sdk: " + line); };
    log.ads = sdk.get();
    Orvex::PlatformSdk::Instance()->UseChannelSdk(std::move(sdk), Orvex::ScriptedAdSdk::ClassName);
    ConnectUIAds();
  }
  if (what == "ready") log.ads->VideoReady = true;
  else if (what == "none") log.ads->VideoReady = false;
  else log.ads->VideoWatched = what == "success";
}

// The walk lines of the bundled UI: screens, open TYPE, close TYPE, until SCREEN open|closed,
// views, log, video ready|none|success|fail, net online|offline.
bool ScreenLine(engine::UiDriver& driver, const std::vector<std::string>& t, std::ostream& out) {
  const auto need = [&](size_t n, const char* usage) {
    if (t.size() != n) throw engine::DriverError(std::string("usage: ") + usage);
  };
  UIManager& ui = UIManager::Instance();
  if (t[0] == "screens") {
    need(1, "screens");
    PrintScreens(out);
  } else if (t[0] == "open") {
    need(2, "open TYPE");
    ui.OpenPanel(RequirePanel(t[1]));
    driver.Advance(0.0);
  } else if (t[0] == "close") {
    need(2, "close TYPE");
    ui.ClosePanel(RequirePanel(t[1]));
    driver.Advance(0.0);
  } else if (t[0] == "until") {
    need(3, "until SCREEN open|closed");
    if (t[2] != "open" && t[2] != "closed") throw engine::DriverError("until SCREEN takes open or closed");
    Korvane::UIPanel* panel = ui.Panel(RequirePanel(t[1]));
    if (!panel) throw engine::DriverError(t[1] + " is not registered");
    const bool wanted = t[2] == "open";
    double waited = 0.0;
    for (; panel->IsVisible() != wanted; waited += engine::UiDriver::kFrame) {
      if (waited > 60.0) throw engine::DriverError(t[1] + " is still " + (wanted ? "hidden" : "open") + " after 60 s");
      driver.Advance(engine::UiDriver::kFrame);
    }
    out << "  " << t[1] << " " << t[2] << " after " << static_cast<int>(waited / engine::UiDriver::kFrame + 0.5)
        << " frames\n";
  } else if (t[0] == "views") {
    need(1, "views");
    if (!BindViews(engine::Engine::Current(), out)) throw engine::DriverError("a view does not bind its template");
  } else if (t[0] == "log") {
    need(1, "log");
    WalkLog& log = Log();
    if (log.ads) log.ads->TakeCalls();  // told already, in order
    for (const std::string& line : log.lines) out << "  " << line << "\n";
    if (log.lines.empty()) out << "  (nothing)\n";
    log.lines.clear();
  } else if (t[0] == "video") {
    need(2, "video ready|none|success|fail");
    if (t[1] != "ready" && t[1] != "none" && t[1] != "success" && t[1] != "fail")
      throw engine::DriverError("video takes ready, none, success or fail");
    ScriptVideo(t[1]);
  } else if (t[0] == "net") {
    need(2, "net online|offline");
    if (t[1] != "online" && t[1] != "offline") throw engine::DriverError("net takes online or offline");
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.reachability = t[1] == "online" ? engine::NetworkReachability::ViaLocalAreaNetwork
                                          : engine::NetworkReachability::NotReachable;
    engine::Device::Set(facts);
  } else {
    return false;
  }
  return true;
}

// `tonerun ui` without --layout: the game's own UI, built as the start-up builds it.
// Runs the walk script at `path` on the driver, printing its transcript; 1 when the file cannot
// be read, is over 1 MiB, or a line of the walk fails.
int RunWalk(engine::UiDriver& driver, const std::string& path) {
  std::string script;
  try {
    script = engine::ReadFile(path);
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: cannot read " << path << ": " << e.what() << "\n";
    return 1;
  }
  if (script.size() > (1u << 20)) {
    std::cerr << "tonerun ui: " << path << " is larger than 1 MiB\n";
    return 1;
  }
  const bool ok = driver.RunScript(script, path, std::cout);
  std::cout.flush();
  return ok ? 0 : 1;
}

// With --screenshot, what the walk left on screen, drawn in a window (after a walk that
// succeeded).
int Shot(const Args& args, engine::Engine& eng, int status) {
  const auto file = args.Get("--screenshot");
  if (!file || status != 0) return status;
  std::cout.flush();
  return SaveUiScreenshot(eng, *file);
}

int RunBundledUi(const Args& args, engine::Engine& eng) {
  try {
    Korvane::LanguageManager::Instance().Build();
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: no language texts (" << e.what() << "); showing keys\n";
  }
  const bool developer = args.Has("--dev");
  // The developer's screen lists the tables' motors and styles and the catalogue's songs.
  if (developer && !StartGameData("ui", "the game's data")) return 1;
  try {
    BuildBundledUI(eng, developer);
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: the interface cannot be built: " << e.what() << "\n";
    return 1;
  }
  WalkLog& log = Log();
  log.sounds = Korvane::UISound::Requested().Subscribe(
      [](Korvane::SoundNames name) { Log().lines.push_back("sound: " + std::string(Korvane::SoundNameText(name))); });
  std::optional<TestLevelLog> testLevels;
  if (developer) testLevels.emplace();
  log.calls = Korvane::UIAds::Calls().Subscribe([](const std::string& line) { Log().lines.push_back("ads: " + line); });
  if (!args.Positional().empty()) {
    // `tonerun ui views`
    if (args.Positional().front() != "views") {
      std::cerr << "tonerun ui: the only word it takes is views, not \"" << args.Positional().front() << "\"\n";
      return 2;
    }
    std::cout << "The game's views:\n";
    const bool ok = BindViews(eng, std::cout);
    std::cout.flush();
    return ok ? 0 : 1;
  }
  engine::UiDriver driver(eng);
  driver.SetResolver(ResolveScreenPath);
  driver.SetExtension([&driver](const std::vector<std::string>& t, std::ostream& out) { return ScreenLine(driver, t, out); });
  driver.Advance(0.0);
  const UIManager& ui = UIManager::Instance();
  std::printf("The game's UI on a %dx%d screen: %zu canvases, %zu screens, %zu drawn items\n", engine::Screen::Width(),
              engine::Screen::Height(), ui.Canvases().size(), ui.Panels().size(), engine::UiSystem::Of(eng).Draw().items.size());
  const auto scriptPath = args.Get("--script");
  int status = 0;
  if (!scriptPath)
    PrintScreens(std::cout);
  else
    status = RunWalk(driver, *scriptPath);
  return Shot(args, eng, status);
}

void ParseScreen(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  try {
    if (x == std::string::npos) throw std::invalid_argument("no x");
    size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) throw std::invalid_argument("width");
    height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) throw std::invalid_argument("height");
  } catch (const std::exception&) {
    throw UsageError("--screen needs WIDTHxHEIGHT, not \"" + text + "\"");
  }
  if (width < 1 || height < 1 || width > 16384 || height > 16384)
    throw UsageError("--screen sizes run from 1 to 16384 pixels");
}

int RunUi(const Args& args) {
  const auto layoutPath = args.Get("--layout");
  int width = 1080, height = 1920;
  if (auto screen = args.Get("--screen")) ParseScreen(*screen, width, height);
  engine::Screen::SetSize(width, height);

  engine::Engine eng;
  if (!layoutPath) return RunBundledUi(args, eng);
  engine::UiSystem& ui = engine::UiSystem::Of(eng);
  ui.SetSortingLayers(kSortingLayers);
  const std::string catalogue =
      args.GetOr("--sprites", (engine::Paths::PackagedFolder() / "ui" / "sprites.json").string());
  try {
    ui.Sprites().LoadFile(catalogue);
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: " << e.what() << "\n";
    return 1;
  }
  engine::ObjectLayout::RegisterEngineComponents();
  engine::ObjectLayout::RegisterUiComponents();
  RegisterWidgetWalkComponents();
  try {
    const engine::Json doc = engine::ObjectLayout::ReadFile(*layoutPath, *layoutPath);
    engine::ObjectLayout::Build(doc, engine::LayoutContext{*layoutPath, nullptr});
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: " << e.what() << "\n";
    return 1;
  }
  engine::UiDriver driver(eng);
  driver.SetExtension([&driver](const std::vector<std::string>& t, std::ostream& out) { return WidgetLine(driver, t, out); });
  driver.Advance(0.0);  // one frame: starts, layouts, the first draw list
  std::printf("UI %s on a %dx%d screen: %zu canvases, %zu drawn items\n", layoutPath->c_str(),
              width, height, ui.Draw().canvases.size(), ui.Draw().items.size());
  const auto scriptPath = args.Get("--script");
  int status = 0;
  if (!scriptPath)
    std::cout << driver.Dump();
  else
    status = RunWalk(driver, *scriptPath);
  return Shot(args, eng, status);
}

const CommandRegistrar registrar{Command{
    "ui",
    "build the game's UI (or a layout file's), work it from a script and print it as text",
    "[views]",
    "Without --layout it builds the game's own UI from the bundled UI database as the\n"
    "start-up does (seven canvases, the item pools, 21 screens, all hidden) and lists the\n"
    "canvases and screens; a walk may then also say screens, open TYPE, close TYPE,\n"
    "until SCREEN open|closed, views, log (the sounds and ad calls since the last log),\n"
    "video ready|none|success|fail (a scripted store answers the ads) and net online|offline,\n"
    "and name a screen's element as its view's field does (NetworkErrorPanel/m_BtnRetry).\n"
    "With --dev it also loads the game's data and registers the developer's test-level\n"
    "screen (open Test); log then also tells each test-level start it notices.\n"
    "`tonerun ui views` binds every generated view to its shipped template (a view nested\n"
    "in a screen not shipped yet, to a template made from its fields), a line per view; the\n"
    "first failure names view and path and exits 1.\n"
    "With --layout it builds the object layout FILE (canvases and their UI nodes; sprites from the sprite\n"
    "catalogue) on a headless engine and runs one frame. Without --script it prints the\n"
    "visible tree in draw order, one line per node (path, alpha, blocks or passes, rectangle\n"
    "in canvas units from the bottom left, text, sprite, fill, value). With --script it runs\n"
    "the walk's lines (click, tap, drag, type, set, advance, focus, dump) through the event\n"
    "system, printing each line and what the controls reported; a click on a node that is\n"
    "not hittable fails naming the reason or what covers it. Exits 1 on a bad layout or the\n"
    "first failing walk line. With --screenshot it then draws what is on screen in a hidden\n"
    "window (a display is needed) and saves it as a PNG.",
    {{"--layout", "FILE", "a layout to build instead of the game's UI"},
     {"--script", "FILE", "a walk to run"},
     {"--dev", "", "also register the developer's test-level screen (Test)"},
     {"--screen", "WxH", "the screen size in pixels (default 1080x1920)"},
     {"--screenshot", "FILE", "at the end, draw the UI in a window (half the screen size) and save it as a PNG"},
     {"--sprites", "FILE", "the sprite catalogue (default: the bundled ui/sprites.json)"}},
    0,
    1,
    RunUi,
    /*usesDataFolder=*/false}};

}  // namespace
}  // namespace tonerun_app
