// `tonerun ui --layout FILE [--script FILE]`: builds a UI from a layout file, works it from a
// walk script through the event system and prints what it shows, as text; with --screenshot
// it draws the end of the walk in a window and saves it.
#include <any>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include <unistd.h>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/game_start.h"
#include "app/level_drive.h"
#include "app/level_session.h"
#include "data/save/save_data.h"
#include "engine/math/seeding.h"
#include "flow/game_logic.h"
#include "framework/prefs/local_settings.h"
#include "framework/tools/tools_util.h"
#include "framework/utils/invariant_number.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/play/level_player.h"
#include "gameplay/songs/music_center.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "startup/splash_commands.h"
#include "app/ui_build.h"
#include "app/ui_item_walk.h"
#include "app/ui_widget_walk.h"
#include "app/ui_window.h"
#include "ui/screens/game/game_panel.h"
#include "ui/screens/game/screen_reports.h"
#include "data/localisation/language_manager.h"
#include "data/tables/all_tables.h"
#include "data/tables/table_helper.h"
#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "gameplay/level/level_messages.h"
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
#include "ui/framework/ui_open_data.h"
#include "ui/screens/result/result_player.h"
#include "ui/views/all_views.h"
#include "ui/widgets/ui_list.h"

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

int32_t WalkId(const std::string& text, const char* usage) {
  if (auto n = Halden::InvariantNumber::ParseInt64(text); n && *n >= 0 && *n <= INT32_MAX) return static_cast<int32_t>(*n);
  throw engine::DriverError(std::string("usage: ") + usage);
}

// What a walk's `open TYPE ...` hands the screen: the popups the reward queue opens take the
// item the result would give (open GetMoto 3, open ThreeOneReward Motor:3 Coin:500 Pet:1003),
// the rest open as a shortcut opens them, with nothing.
std::any OpenDataOf(PanelType type, const std::vector<std::string>& args) {
  const auto one = [&](const char* usage) {
    if (args.size() != 1) throw engine::DriverError(std::string("usage: ") + usage);
    return WalkId(args[0], usage);
  };
  const auto none = [&] {
    if (!args.empty()) throw engine::DriverError("open " + std::string(Korvane::PanelTypeName(type)) + " takes no item");
  };
  switch (type) {
    case PanelType::GetMoto:
      return Korvane::GetMotoOpenData{one("open GetMoto MOTOR"), Korvane::MotorUnlockReason::unknown, -1, nullptr};
    case PanelType::NewMotorDelivery:
      return one("open NewMotorDelivery MOTOR");
    case PanelType::GetPet:
      return Korvane::GetPetOpenData{one("open GetPet PET"), nullptr};
    case PanelType::GetSkin:
      return Korvane::GetSkinOpenData{one("open GetSkin SKIN"), nullptr};
    case PanelType::RateUs:
      none();
      return Korvane::RateUsOpenData{};
    case PanelType::ThreeOneReward: {
      constexpr const char* usage = "open ThreeOneReward KIND:N KIND:N KIND:N (Motor, Coin, Pet or Skin)";
      if (args.size() != 3) throw engine::DriverError(std::string("usage: ") + usage);
      Korvane::ThreeOneRewardOpenData data;
      for (const std::string& a : args) {
        const size_t colon = a.find(':');
        if (colon == std::string::npos) throw engine::DriverError(std::string("usage: ") + usage);
        Korvane::ThreeOneRewardModel m;
        const std::string kind = a.substr(0, colon);
        using K = Korvane::ThreeOneRewardType;
        if (kind == "Motor") m.Type = K::Motor;
        else if (kind == "Coin") m.Type = K::Coin;
        else if (kind == "Pet") m.Type = K::Pet;
        else if (kind == "Skin") m.Type = K::Skin;
        else throw engine::DriverError(std::string("usage: ") + usage);
        const int32_t n = WalkId(a.substr(colon + 1), usage);
        switch (m.Type) {
          case Korvane::ThreeOneRewardType::Motor: m.MotorId = n; break;
          case Korvane::ThreeOneRewardType::Coin: m.Coin = n; break;
          case Korvane::ThreeOneRewardType::Pet: m.PetId = n; break;
          case Korvane::ThreeOneRewardType::Skin: m.SkinId = n; break;
        }
        data.Rewards.push_back(m);
      }
      return data;
    }
    default:
      none();
      return {};
  }
}

// The object at `path` below `from`, one name at a time. A number names the row of that item
// index under a list ("Content/2": the row showing item 2), else the child at that place.
engine::SceneObject* FindBelow(engine::SceneObject& from, std::string_view path) {
  engine::SceneObject* at = &from;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    engine::Transform& t = at->GetTransform();
    const bool number = !name.empty() && name.size() < 6 && name.find_first_not_of("0123456789") == std::string_view::npos;
    engine::Transform* child = t.Find(name);
    if (!child && number) {
      const int n = std::stoi(std::string(name));
      if (const auto* list = at->Get<Korvane::UIList>()) {
        for (const Korvane::UIListElement& e : list->GetRendererElements())
          if (e.Index == n && e.Com) child = &e.Com->GetTransform();
      } else if (n < static_cast<int>(t.ChildCount())) {
        child = t.Child(static_cast<size_t>(n));
      }
    }
    at = child ? &child->Owner() : nullptr;
  }
  return at;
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

// The running game of `tonerun ui` without --layout (null in the layout form).
GameStart* g_game = nullptr;

// Moves what the screens told (toasts, popups) into the log, before a line of another source.
void TakeShown() {
  if (!g_game) return;
  for (std::string& line : g_game->shown) Log().lines.push_back(std::move(line));
  g_game->shown.clear();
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

// The looks the game screen puts on the live rider while it shows (the in-game shop's previews
// and its back, a first tap over the shop), told in the log.
class HudNoticeLog final : public Halden::IHandleEvent {
 public:
  HudNoticeLog() : listener_(this, true) {}
  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::ChangePet, Halden::EventID::TryMotor, Halden::EventID::ChangeRoleSkin};
  }
  void HandleEvent(Halden::EventID id, const std::any& data) override {
    const Korvane::UIPanel* hud = UIManager::Instance().Panel(PanelType::Game);
    if (!hud || !hud->IsVisible()) return;
    std::string line = std::string("notice: ") + Halden::EventIDName(id);
    if (const auto* pet = std::any_cast<Korvane::ChangePetMessage>(&data)) {
      line += " pet " + std::to_string(pet->Pet);
    } else if (const auto* motor = std::any_cast<Korvane::TryMotorMsg>(&data)) {
      const auto& tables = Halden::Excel2Json::Export::TableHelper::AllTables();
      line += " motor " + std::to_string(motor->MotorId);
      if (tables.moto.Has(Halden::Excel2Json::Export::TableColumns::Id, motor->MotorId))
        line += " (" + tables.FindTableMotoById(motor->MotorId).Name + ")";
      if (motor->CallBack) line += ", with a callback";
    } else if (const auto* skin = std::any_cast<int32_t>(&data)) {
      line += " skin " + std::to_string(*skin);
    }
    TakeShown();
    Log().lines.push_back(std::move(line));
  }

 private:
  Halden::EventListener listener_;
};

// A walk line's limit in seconds: above 0, at most 600.
double WalkSeconds(const std::string& text, const std::string& usage) {
  try {
    size_t used = 0;
    const double seconds = std::stod(text, &used);
    if (used == text.size() && seconds > 0.0 && seconds <= 600.0) return seconds;
  } catch (const std::exception&) {
  }
  throw engine::DriverError(usage + " takes 0 to 600 seconds, not \"" + text + "\"");
}

bool IsGameScene(const engine::Scene& scene) {
  return scene.Name() == Korvane::LevelTexts::GameScene || scene.Name() == Korvane::SceneLoader::GameSceneAddress;
}

// `ride [SECONDS]`: the level the walk entered, once its scene is up, built and ridden with
// autoplay to its win; the result and its popups taken as a player takes them; the levels the
// game moves on to by itself ridden in turn, and Home on the first result that waits.
// `ride result` stops when the won level's result screen shows, the player's hands off it;
// `ride on` gives the screens back to the player and goes on from there.
struct Ride {
  bool sceneUp = false;
  engine::Subscription sceneWatch;
};
std::optional<Ride> g_ride;

void RideOneLevel(engine::Engine& eng, double limit, std::ostream& out) {
  Korvane::GameManager& request = *Korvane::GameManager::Instance();
  Ride& ride = *g_ride;
  const auto inGame = [&] { return ride.sceneUp && !Korvane::SceneLoader::Instance()->IsLoading(); };
  const auto cancelled = [] { return Korvane::LoadingView::CurrentTask() && Korvane::LoadingView::CancelVisible(); };
  if (!PacedUntil(eng, [&] { return inGame() || cancelled(); }, limit) || cancelled())
    throw engine::DriverError("no level loaded" +
                              (Korvane::LoadingView::Message().empty() ? "" : ": " + Korvane::LoadingView::Message()));
  Korvane::ResultPlayer::ForgetResult();
  TakeShown();
  Korvane::LevelPlayer::Options rideOptions;
  rideOptions.Input = Korvane::PlayInput::Autoplay;
  rideOptions.InputNode = Korvane::GameInputNode;
  Korvane::LevelPlayer player(eng, std::move(rideOptions));
  try {
    player.Begin();
  } catch (const std::exception& e) {
    throw engine::DriverError("the level cannot start: " + std::string(e.what()));
  }
  if (!PacedUntil(eng, [&] { return !player.IsBuilding() || !player.Failure().empty(); }, limit) || !player.Failure().empty())
    throw engine::DriverError("the level was not built" + (player.Failure().empty() ? "" : ": " + player.Failure()));
  const double clip = request.LevelClip ? request.LevelClip->Length() : 0.0;
  const long frames = static_cast<long>(clip / kSessionFrame) * 2 + kBuildFrameLimit;
  if (!StepFramesUntil(eng, [&] { return player.HasWon() || !player.Failure().empty(); }, frames) ||
      !player.Failure().empty())
    throw engine::DriverError(player.Failure().empty() ? "the ride did not reach its win" : "the ride failed: " + player.Failure());
  const Korvane::PlayResult r = player.Result();
  out << "  Ride: " << request.LevelMusicId << ", autoplay, best combo " << r.MaxCombo << ", " << r.ObstacleHits
      << " obstacle hit" << (r.ObstacleHits == 1 ? "" : "s") << "\n";
}

// The result screen left (by Home or by the game), then the next level or home.
void RideOn(engine::Engine& eng, double limit, std::ostream& out) {
  for (;;) {
    const auto left = [] {
      const Korvane::ResultPlayer::Left l = Korvane::ResultPlayer::ResultLeft();
      return l == Korvane::ResultPlayer::Left::Home || l == Korvane::ResultPlayer::Left::NextLevel;
    };
    if (!PacedUntil(eng, left, limit)) throw engine::DriverError("the result screen was not left");
    for (const std::string& line : g_game->shown) out << "  " << line << "\n";
    g_game->shown.clear();
    if (Korvane::ResultPlayer::ResultLeft() == Korvane::ResultPlayer::Left::Home) break;
    g_ride->sceneUp = false;  // the game scene loads again for the next song
    RideOneLevel(eng, limit, out);
  }
  g_ride.reset();
  const Korvane::UIPanel* main = UIManager::Instance().Panel(PanelType::Main);
  if (!PacedUntil(eng, [&] { return main && main->IsVisible(); }, limit))
    throw engine::DriverError("the main scene did not load");
  out << "  " << HomeLine() << "\n";
}

// The level the walk rides with `autoplay on|off` or `steer FILE` (begun by the first of them
// once the level's scene is up; the walk's own taps start it), `until win|fail [SECONDS]` and
// `until level [SECONDS]`. The player builds again, with the same hands, each time the game
// scene loads anew (the next song a result moves on to, a retry).
std::unique_ptr<Korvane::LevelPlayer> g_level;
engine::Subscription g_levelMoments;
uint32_t g_levelRun = 0;  // the run the walk last saw built

// The walk's level is built and its game screen shows the start tip, whose tap starts it.
bool WaitingForTheTap() {
  const auto* hud = dynamic_cast<const Korvane::GamePanelMediator*>(UIManager::Instance().Panel(PanelType::Game));
  return g_level && !g_level->IsBuilding() && hud && hud->IsVisible() && hud->HasPendingStart();
}

// Begins the walk's level with these hands; false when one rides already.
bool BeginWalkLevel(engine::Engine& eng, Korvane::LevelPlayer::Options options, std::ostream& out) {
  if (g_level && (g_level->HasWon() || g_level->HasLost())) g_level.reset();
  if (g_level) return false;
  const auto inGame = [&eng] { return IsGameScene(eng.ActiveScene()) && !Korvane::SceneLoader::Instance()->IsLoading(); };
  if (!PacedUntil(eng, inGame, kLoadLimitSeconds)) throw engine::DriverError("no level loaded");
  options.WaitForTap = true;  // the walk taps the start tip
  options.InputNode = Korvane::GameInputNode;
  g_level = std::make_unique<Korvane::LevelPlayer>(eng, std::move(options));
  // The level's moments go to the walk's log (the tap's StartGame, the hits, Dead, GameFail).
  // Times counted from Dead (the crash's sparks, the revival) are left off: they move by a
  // fraction of a frame from one run to the next, which a transcript cannot hold.
  g_levelMoments = g_level->Moment.Subscribe([](const Korvane::PlayMoment& m) {
    if (m.What.rfind("build:", 0) == 0 || m.What.rfind("entry cut-scene: camera", 0) == 0) return;
    std::string what = m.What;
    constexpr std::string_view kAfterDead = " s after Dead";
    if (what.size() > kAfterDead.size() && what.ends_with(kAfterDead)) {
      const size_t cut = what.find_last_of(",:");
      if (cut != std::string::npos) what.erase(cut);
    }
    Log().lines.push_back("level: " + what);
  });
  g_level->Begin();
  const auto built = [] { return !g_level->Failure().empty() || WaitingForTheTap(); };
  if (!PacedUntil(eng, built, kLoadLimitSeconds) || !g_level->Failure().empty())
    throw engine::DriverError("the level was not built" + (g_level->Failure().empty() ? "" : ": " + g_level->Failure()));
  g_levelRun = g_level->Result().Runs;
  out << "  level built, waiting for the tap\n";
  return true;
}

void AutoplayLine(engine::Engine& eng, const std::vector<std::string>& t, std::ostream& out) {
  if (t.size() != 2 || (t[1] != "on" && t[1] != "off")) throw engine::DriverError("usage: autoplay on|off");
  if (!g_game) throw engine::DriverError("autoplay needs the game (tonerun ui without --layout)");
  const Korvane::PlayInput input = t[1] == "on" ? Korvane::PlayInput::Autoplay : Korvane::PlayInput::None;
  Korvane::LevelPlayer::Options options;
  options.Input = input;
  BeginWalkLevel(eng, std::move(options), out);
  g_level->SetInput(input);
}

// The folder of the walk being run: a walk names its fixtures relative to itself.
std::filesystem::path g_walkFolder;

// `steer FILE`: the level entered, ridden from the song's start by a steering recording (the
// `tonerun play --steer` format), again at each build until another line changes the hands.
void SteerLine(engine::Engine& eng, const std::vector<std::string>& t, std::ostream& out) {
  if (t.size() != 2) throw engine::DriverError("usage: steer FILE");
  if (!g_game) throw engine::DriverError("steer needs the game (tonerun ui without --layout)");
  Korvane::LevelPlayer::Options options;
  options.Input = Korvane::PlayInput::Steer;
  const std::filesystem::path file = std::filesystem::path(t[1]).is_absolute() ? std::filesystem::path(t[1]) : g_walkFolder / t[1];
  try {
    options.Steer = Korvane::SteerRecording::Read(file);
  } catch (const std::exception& e) {
    throw engine::DriverError(e.what());
  }
  const size_t drags = options.Steer.size();
  if (g_level && g_level->IsPlaying()) throw engine::DriverError("steer comes before the tap: it steers from the song's start");
  std::vector<Korvane::SteerEvent> events = options.Steer;
  if (!BeginWalkLevel(eng, std::move(options), out)) {
    g_level->SetInput(Korvane::PlayInput::Steer);
    g_level->SetSteer(std::move(events));
  }
  out << "  steered by " << file.filename().string() << ": " << drags << (drags == 1 ? " drag" : " drags") << "\n";
}

void UntilLevelEnd(engine::UiDriver& driver, const std::vector<std::string>& t, std::ostream& out) {
  if (!g_level) throw engine::DriverError("until " + t[1] + " needs a level ridden by autoplay on|off");
  const double limit = t.size() == 3 ? WalkSeconds(t[2], "until win|fail SECONDS") : 600.0;
  const bool win = t[1] == "win";
  double waited = 0.0;
  for (; !(win ? g_level->HasWon() : g_level->HasLost()); waited += engine::UiDriver::kFrame) {
    if (!g_level->Failure().empty()) throw engine::DriverError("the ride failed: " + g_level->Failure());
    if (waited > limit || (win ? g_level->HasLost() : g_level->HasWon()))
      throw engine::DriverError(std::string("no ") + (win ? "win" : "failure") + " after " +
                                std::to_string(static_cast<int>(waited)) + " s");
    driver.Advance(engine::UiDriver::kFrame);
  }
  out << "  " << (win ? "won" : "lost") << " after " << static_cast<int>(waited / engine::UiDriver::kFrame + 0.5)
      << " frames\n";
}

void RideLevel(engine::Engine& eng, const std::vector<std::string>& t, std::ostream& out) {
  if (!g_game) throw engine::DriverError("ride needs the game (tonerun ui without --layout)");
  const bool toResult = t.size() == 2 && t[1] == "result";
  const bool on = t.size() == 2 && t[1] == "on";
  const double limit = t.size() == 2 && !toResult && !on ? WalkSeconds(t[1], "ride SECONDS") : kLoadLimitSeconds;
  if (on) {
    if (!g_ride) throw engine::DriverError("ride on needs a ride result before it");
    Korvane::ResultPlayer::Hold(false);
    RideOn(eng, limit, out);
    return;
  }
  g_ride.emplace();
  g_ride->sceneUp = IsGameScene(eng.ActiveScene());
  g_ride->sceneWatch = eng.SceneLoaded.Subscribe([](engine::Scene& scene) {
    if (g_ride) g_ride->sceneUp = IsGameScene(scene);
  });
  Korvane::ResultPlayer::Hold(toResult);
  RideOneLevel(eng, limit, out);
  if (!toResult) {
    RideOn(eng, limit, out);
    return;
  }
  const Korvane::UIPanel* result = UIManager::Instance().Panel(PanelType::WinFaill);
  if (!PacedUntil(eng, [&] { return result && result->IsVisible(); }, limit))
    throw engine::DriverError("no result screen after the win");
  out << "  WinFaill open\n";
}

// A scene or a level's resources are loading.
bool Loading() {
  return (Korvane::SceneLoader::HasInstance() && Korvane::SceneLoader::Instance()->IsLoading()) ||
         Korvane::LoadingView::CurrentTask() != nullptr;
}

// `video ready|none|success|fail`: the facade answers through the scripted channel SDK.
void ScriptVideo(const std::string& what) {
  WalkLog& log = Log();
  if (!log.ads) {
    auto sdk = std::make_unique<Orvex::ScriptedAdSdk>();
    sdk->OnCall = [](const std::string& line) {
      TakeShown();
      Log().lines.push_back("sdk: " + line);
    };
    log.ads = sdk.get();
    Orvex::PlatformSdk::Instance()->UseChannelSdk(std::move(sdk), Orvex::ScriptedAdSdk::ClassName);
    ConnectUIAds();
  }
  if (what == "ready") log.ads->VideoReady = true;
  else if (what == "none") log.ads->VideoReady = false;
  else log.ads->VideoWatched = what == "success";
}

// Steps the walk's frames until `done` holds, for at most `limit` seconds of game time. While
// something loads (a scene, a level's clip on its worker), game time keeps behind the real
// clock, as the loads' time-outs count game time. The seconds waited, or -1 past the limit.
double WalkUntil(engine::UiDriver& driver, const std::function<bool()>& done, double limit) {
  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  double waited = 0.0, paced = 0.0;
  for (; !done(); waited += engine::UiDriver::kFrame) {
    if (waited > limit) return -1.0;
    if (Loading()) {
      const double real = std::chrono::duration<double>(Clock::now() - began).count();
      if (paced > real) std::this_thread::sleep_for(std::chrono::duration<double>(paced - real));
      paced += engine::UiDriver::kFrame;
      if (real > limit) return -1.0;
    }
    driver.Advance(engine::UiDriver::kFrame);
  }
  return waited;
}

// `until level [SECONDS]`: the walk's level built anew (the song a result moves on to, a
// retry) and its game screen up, waiting for the tap.
void UntilNextLevel(engine::UiDriver& driver, const std::vector<std::string>& t, std::ostream& out) {
  if (t.size() > 3) throw engine::DriverError("usage: until level [SECONDS]");
  if (!g_level) throw engine::DriverError("until level needs a level ridden by autoplay on|off or steer FILE");
  const double limit = t.size() == 3 ? WalkSeconds(t[2], "until level SECONDS") : kLoadLimitSeconds;
  const uint32_t seen = g_levelRun;
  const auto built = [seen] { return !g_level->Failure().empty() || (g_level->Result().Runs > seen && WaitingForTheTap()); };
  if (WalkUntil(driver, built, limit) < 0.0) throw engine::DriverError("no level built again within " + std::to_string(static_cast<int>(limit)) + " s");
  if (!g_level->Failure().empty()) throw engine::DriverError("the level was not built: " + g_level->Failure());
  g_levelRun = g_level->Result().Runs;
  out << "  level built again: " << Korvane::GameManager::Instance()->LevelMusicId << ", waiting for the tap\n";
}

// `remote KEY VALUE`: a remote-config answer that sets one value, taken as the game takes the
// remote service's answer (the same parse, then into the game constants).
void RemoteLine(const std::vector<std::string>& t, std::ostream& out) {
  if (t.size() != 3) throw engine::DriverError("usage: remote KEY VALUE");
  Korvane::ABTest probe = Korvane::ABTest::Instance();
  if (!probe.SetValue(t[1], t[2]))
    throw engine::DriverError("no remote setting " + t[1] + " that takes \"" + t[2] + "\"");
  engine::Json answer = engine::Json::object();
  answer[t[1]] = t[2];
  if (!Korvane::RemoteConfigCommand::ApplyConfigJson(answer.dump()))
    throw engine::DriverError("the remote answer was refused");
  Korvane::RemoteConfigCommand::ApplyOverrides();
  out << "  remote " << t[1] << " = " << t[2] << "\n";
}

// `network off|on`: the device loses or finds its connection and the game looks again (as it
// does when it comes back to the front, say from the Wi-Fi settings).
void NetworkLine(const std::vector<std::string>& t, std::ostream& out) {
  if (t.size() != 2 || (t[1] != "off" && t[1] != "on")) throw engine::DriverError("usage: network off|on");
  engine::DeviceFacts facts = engine::Device::Facts();
  facts.reachability = t[1] == "on" ? engine::NetworkReachability::ViaLocalAreaNetwork
                                    : engine::NetworkReachability::NotReachable;
  engine::Device::Set(facts);
  Halden::ToolsUtil::ReloadNetworkConnect();
  out << "  network " << t[1] << ": the game counts as " << (Korvane::GameConfig::NetworkConnect ? "connected" : "offline")
      << "\n";
}

// `obstacles`: the obstacles of the level built, by song time and lane (what a steering
// recording for the walk is written from).
void ObstaclesLine(std::ostream& out) {
  if (!Korvane::WorldCache::HasInstance()) throw engine::DriverError("obstacles needs a level built");
  std::string list;
  char one[48];
  for (const Korvane::ElementNode& node : Korvane::WorldCache::Instance()->ElementNodes)
    if (node.Obstacle) {
      std::snprintf(one, sizeof one, "%s%.3f s %+.2f", list.empty() ? "" : ", ",
                    static_cast<double>(node.Obstacle->ToneTime) / 1000.0, static_cast<double>(node.Obstacle->XOffset));
      list += one;
    }
  out << "  obstacles: " << (list.empty() ? "none" : list) << "\n";
}

// The walk lines of the bundled UI: screens, open TYPE, close TYPE, until SCREEN open|closed,
// views, log, video ready|none|success|fail, net online|offline, network off|on, remote KEY
// VALUE, autoplay on|off, steer FILE, obstacles, until win|fail|level.
bool ScreenLine(engine::UiDriver& driver, const std::vector<std::string>& t, std::ostream& out) {
  const auto need = [&](size_t n, const char* usage) {
    if (t.size() != n) throw engine::DriverError(std::string("usage: ") + usage);
  };
  UIManager& ui = UIManager::Instance();
  if (t[0] == "screens") {
    need(1, "screens");
    PrintScreens(out);
  } else if (t[0] == "open") {
    if (t.size() < 2) throw engine::DriverError("usage: open TYPE [ITEM...]");
    const PanelType type = RequirePanel(t[1]);
    std::any data = OpenDataOf(type, {t.begin() + 2, t.end()});
    // A reward popup the walk opens is the walk's to look at and close: the headless player
    // that takes the result's popups keeps its hands off until the next ride.
    if (data.has_value()) Korvane::ResultPlayer::Hold(true);
    ui.OpenPanel(type, data);
    driver.Advance(0.0);
  } else if (t[0] == "close") {
    need(2, "close TYPE");
    ui.ClosePanel(RequirePanel(t[1]));
    driver.Advance(0.0);
  } else if (t[0] == "autoplay") {
    AutoplayLine(engine::Engine::Current(), t, out);
  } else if (t[0] == "steer") {
    SteerLine(engine::Engine::Current(), t, out);
  } else if (t[0] == "until" && t.size() >= 2 && t[1] == "level") {
    UntilNextLevel(driver, t, out);
  } else if (t[0] == "remote") {
    RemoteLine(t, out);
  } else if (t[0] == "network") {
    NetworkLine(t, out);
  } else if (t[0] == "obstacles") {
    need(1, "obstacles");
    ObstaclesLine(out);
  } else if (t[0] == "until" && t.size() >= 2 && (t[1] == "win" || t[1] == "fail")) {
    if (t.size() > 3) throw engine::DriverError("usage: until win|fail [SECONDS]");
    UntilLevelEnd(driver, t, out);
  } else if (t[0] == "until") {
    if (t.size() != 3 && t.size() != 4) throw engine::DriverError("usage: until SCREEN open|closed [SECONDS]");
    if (t[2] != "open" && t[2] != "closed") throw engine::DriverError("until SCREEN takes open or closed");
    const double limit = t.size() == 4 ? WalkSeconds(t[3], "until SCREEN open|closed SECONDS") : 60.0;
    Korvane::UIPanel* panel = ui.Panel(RequirePanel(t[1]));
    if (!panel) throw engine::DriverError(t[1] + " is not registered");
    const bool wanted = t[2] == "open";
    const double waited = WalkUntil(driver, [&] { return panel->IsVisible() == wanted; }, limit);
    if (waited < 0.0)
      throw engine::DriverError(t[1] + " is still " + (wanted ? "hidden" : "open") + " after " +
                                (t.size() == 4 ? t[3] : std::string("60")) + " s");
    out << "  " << t[1] << " " << t[2] << " after " << static_cast<int>(waited / engine::UiDriver::kFrame + 0.5)
        << " frames\n";
  } else if (t[0] == "ride") {
    if (t.size() > 2) throw engine::DriverError("usage: ride [SECONDS|result|on]");
    RideLevel(engine::Engine::Current(), t, out);
  } else if (t[0] == "hittable") {
    need(2, "hittable PATH");
    engine::SceneObject* target = driver.Resolve(t[1]);
    if (!target) throw engine::DriverError("no " + t[1]);
    const std::string why = driver.WhyNotClickable(*target);
    out << "  " << t[1] << (why.empty() ? ": hittable" : ": not hittable: " + why) << "\n";
  } else if (t[0] == "home") {
    need(1, "home");
    out << "  " << HomeLine() << "\n";
  } else if (t[0] == "views") {
    need(1, "views");
    if (!BindViews(engine::Engine::Current(), out)) throw engine::DriverError("a view does not bind its template");
  } else if (t[0] == "log") {
    need(1, "log");
    TakeShown();
    TellScreenChanges([](std::string line) { Log().lines.push_back(std::move(line)); });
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
    return ItemLine(driver, t, out, [](std::string line) {
      TakeShown();
      Log().lines.push_back(std::move(line));
    });
  }
  return true;
}

// `tonerun ui` without --layout: the game's own UI, built as the start-up builds it.
// Runs the walk script at `path` on the driver, printing its transcript; 1 when the file cannot
// be read, is over 1 MiB, or a line of the walk fails.
int RunWalk(engine::UiDriver& driver, const std::string& path) {
  std::string script;
  try {
    if (path == "-") {
      std::ostringstream in;
      in << std::cin.rdbuf();
      script = in.str();
    } else {
      script = engine::ReadFile(path);
    }
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: cannot read " << path << ": " << e.what() << "\n";
    return 1;
  }
  if (script.size() > (1u << 20)) {
    std::cerr << "tonerun ui: " << path << " is larger than 1 MiB\n";
    return 1;
  }
  g_walkFolder = path == "-" ? std::filesystem::path(".") : std::filesystem::path(path).parent_path();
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

// The log's sounds and ad calls, and with --dev the test-level starts.
struct WalkWatch {
  std::optional<TestLevelLog> testLevels;
  std::optional<HudNoticeLog> hudNotices;
  engine::Subscription reports;
  void Start(bool developer) {
    hudNotices.emplace();
    WalkLog& log = Log();
    log.sounds = Korvane::UISound::Requested().Subscribe(
        [](Korvane::SoundNames name) {
          TakeShown();
          Log().lines.push_back("sound: " + std::string(Korvane::SoundNameText(name)));
        });
    log.calls = Korvane::UIAds::Calls().Subscribe([](const std::string& line) {
      TakeShown();
      Log().lines.push_back("ads: " + line);
    });
    reports = Korvane::ScreenReports::Calls().Subscribe([](const std::string& line) {
      TakeShown();
      Log().lines.push_back("report: " + line);
    });
    if (developer) testLevels.emplace();
  }
};

// `tonerun ui views`: the generated views against their templates, on the UI alone.
int RunViews(const Args& args, engine::Engine& eng) {
  if (args.Positional().front() != "views") {
    std::cerr << "tonerun ui: the only word it takes is views, not \"" << args.Positional().front() << "\"\n";
    return 2;
  }
  try {
    Korvane::LanguageManager::Instance().Build();
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: no language texts (" << e.what() << "); showing keys\n";
  }
  try {
    BuildBundledUI(eng, false);
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: the interface cannot be built: " << e.what() << "\n";
    return 1;
  }
  std::cout << "The game's views:\n";
  const bool ok = BindViews(eng, std::cout);
  std::cout.flush();
  return ok ? 0 : 1;
}

// The level's start line, when a level's scene comes up: what it was entered with.
std::string LevelStartLine() {
  const Korvane::GameManager& request = *Korvane::GameManager::Instance();
  const auto& tables = Halden::Excel2Json::Export::TableHelper::AllTables();
  const Korvane::MusicInfo* song = Korvane::MusicCenter::Instance()->FindMusicInfo(request.LevelMusicId);
  std::string line = "Level: " + (song ? "\"" + song->musicName + "\" (" + request.LevelMusicId + ")" : request.LevelMusicId) +
                     ", entered from " + Korvane::StartFromTypeName(request.StartFromType);
  const int32_t motor = request.LevelMotoId;
  const bool owned = Korvane::SaveData::HasMotoData(motor) && Korvane::SaveData::FindMotoData(motor).IsUnlock;
  line += ", motorbike " +
          (tables.moto.Has(Halden::Excel2Json::Export::TableColumns::Id, motor) ? tables.FindTableMotoById(motor).Name
                                                                                 : "#" + std::to_string(motor)) +
          (owned ? "" : " (locked)");
  if (request.IsOverrideSceneStyle)
    line += ", scene style " + tables.FindTableSceneStyleById(static_cast<int32_t>(request.OverrideSceneStyle)).Name +
            " (chosen)";
  else
    line += ", the song's own scene style";
  return line;
}

// `tonerun ui` without --layout: the game started as a player starts it, on the home screen.
int RunGameUi(const Args& args, engine::Engine& eng) {
  const bool developer = args.Has("--dev");
  std::optional<engine::FolderLock> lock;
  try {
    lock.emplace(LockDataFolder());
  } catch (const std::exception& e) {
    std::cerr << "tonerun ui: " << e.what() << "\n";
    return 1;
  }
  GameStart game;
  g_game = &game;
  GameStartOptions options;
  options.developer = developer;
  if (std::string failure = StartGame(eng, options, game); !failure.empty()) {
    std::cerr << "tonerun ui: " << failure << "\n";
    return 1;
  }
  WalkWatch watch;
  watch.Start(developer);
  if (std::string failure = OpenHome(eng); !failure.empty()) {
    std::cerr << "tonerun ui: " << failure << "\n";
    return 1;
  }
  // A level entered from the walk says what it was entered with when its scene comes up.
  engine::Subscription levels = eng.SceneLoaded.Subscribe([](engine::Scene& scene) {
    if (!IsGameScene(scene)) return;
    std::cout << "  " << LevelStartLine() << "\n";
    std::cout.flush();
  });
  engine::UiDriver driver(eng);
  driver.SetResolver(ResolveScreenPath);
  driver.SetExtension([&driver](const std::vector<std::string>& t, std::ostream& out) { return ScreenLine(driver, t, out); });
  driver.Advance(0.0);
  const UIManager& ui = UIManager::Instance();
  std::printf("The game on a %dx%d screen: %zu canvases, %zu screens, %zu drawn items\n%s\n", engine::Screen::Width(),
              engine::Screen::Height(), ui.Canvases().size(), ui.Panels().size(),
              engine::UiSystem::Of(eng).Draw().items.size(), HomeLine().c_str());
  std::fflush(stdout);
  int status = 0;
  if (const auto scriptPath = args.Get("--script")) {
    status = RunWalk(driver, *scriptPath);
  } else {
    std::cout << driver.Dump();
    // A walk piped in runs after the dump.
    if (!isatty(STDIN_FILENO)) status = RunWalk(driver, "-");
  }
  Halden::LocalSettings::Save();
  status = Shot(args, eng, status);
  g_levelMoments.Reset();
  g_level.reset();
  g_game = nullptr;
  return status;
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

  if (!layoutPath) {
    if (!args.Positional().empty()) {
      engine::Engine eng;
      return RunViews(args, eng);
    }
    // Seeded as `tonerun flow` is; a walk without --seed runs on seed 1.
    const std::optional<uint32_t> seed = SeedOption(args);
    engine::SeedRun(seed.value_or(1u));
    engine::Engine eng;
    return RunGameUi(args, eng);
  }
  engine::Engine eng;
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
    "Without --layout it starts the game as `tonerun flow --song` does, in the data folder:\n"
    "the start-up screen's steps to its gate, the game's own UI built from the bundled UI\n"
    "database (seven canvases, the item pools, 21 screens), then the main scene, which opens\n"
    "the home screen on its Music tab. It prints a line for the home screen and, without\n"
    "--script, what is on screen (then a walk piped on standard input). The run is seeded\n"
    "(--seed N; 1 without it). A walk may also say screens, open TYPE [ITEM...] (a reward\n"
    "popup with its item, left to the walk to close: open GetMoto 3, open ThreeOneReward\n"
    "Motor:3 Coin:500 Pet:1003), close TYPE,\n"
    "until SCREEN open|closed [SECONDS] (paced to the real clock while something loads),\n"
    "views, log (the sounds, ad calls, toasts and popups since the last log), video ready|none|success|fail\n"
    "(a scripted store answers the ads), net online|offline, home (the home screen's line),\n"
    "hittable PATH (whether a click could reach it, else what stops it),\n"
    "row SONG and item CLASS ID [room|game] (a song row or shop item from its pool on a test\n"
    "canvas, Items/Row1, Items/PetItem1; the walk answers their events as the shops do),\n"
    "coins N (sets the balance)\n"
    "ride [SECONDS] (the level the walk entered, ridden with autoplay to its win, the\n"
    "result screen and its popups taken as a player takes them, the levels the game moves on\n"
    "to by itself ridden too, Home on the first result that waits; ride result stops at the\n"
    "result screen with the walk's hands on it, ride on goes on from there), autoplay on|off\n"
    "(the level the walk entered, built and ridden with autoplay or left where it is; the walk's\n"
    "tap starts it) or steer FILE (ridden by a steering recording, as tonerun play --steer takes,\n"
    "named relative to the walk) with until win|fail [SECONDS] (steps until that level is won\n"
    "or lost) and until level [SECONDS] (until the level the game moves on to, or a retry, is\n"
    "built and waits for the tap), obstacles (the built level's obstacles by song time and\n"
    "lane), network off|on (the device loses or finds its connection and the game looks\n"
    "again), remote KEY VALUE (a remote-config answer setting one value), and\n"
    "name a screen's element as its view's field does\n"
    "(NetworkErrorPanel/m_BtnRetry). A level entered prints its start line when its scene\n"
    "comes up. With --dev it also registers the developer's test-level screen (open Test);\n"
    "log then also tells each test-level start it notices.\n"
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
     {"--script", "FILE", "a walk to run (- for standard input)"},
     {"--dev", "", "also register the developer's test-level screen (Test)"},
     {"--seed", "N", "seed of the game's randomness (0 to 4294967295; 1 without it)"},
     {"--screen", "WxH", "the screen size in pixels (default 1080x1920)"},
     {"--screenshot", "FILE", "at the end, draw the UI in a window (half the screen size) and save it as a PNG"},
     {"--sprites", "FILE", "the sprite catalogue (default: the bundled ui/sprites.json)"}},
    0,
    1,
    RunUi,
    /*usesDataFolder=*/false}};

}  // namespace

// "Main", "Main/m_BtnMusic" (a field of the screen's view), "Main/Child/Path", "Main/List/2"
// (the row of item 2 of a list).
engine::SceneObject* ResolveScreenPath(std::string_view path) {
  if (engine::SceneObject* item = ResolveItemPath(path)) return item;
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
  return FindBelow(*view, located);
}

}  // namespace tonerun_app
