/*
 * Plays a level without a person: it boots the game scene, taps the start, steers by plan or
 * recording, and gathers the result. Begin starts a run and OnBuilt makes the plan and the touch
 * input; from then on OnInput drives everything once per input phase. The nested Listener follows
 * the game's notices and sets the shared flags (inEntry_, playing_, finished_, won_, lost_) that
 * decide what OnInput may do. Steering goes through touch input, not straight to the motorbike.
 * Errors caught on the way are kept in failure_, which stops further taps, and are read through
 * Failure.
 */
#include "gameplay/play/level_player.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/core/primary_pointer.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_steering.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/end_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/input/input_controller.h"
#include "ui/framework/pointer_handle_event.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/level/player_board.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/play/boss_trace.h"
#include "gameplay/play/ride_trace.h"
#include "gameplay/world/element_generator.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/world_lookup.h"
#include "gameplay/world/world_systems.h"
#include "ui/framework/ui_types.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::EventID;
using Halden::Excel2Json::Export::TableHelper;

namespace {

// Null while the carrier, its motorbike or the steering is missing, so callers check the result
// before each use.
MotoMovingX* Steering() {
  Character* carrier = CurrentCarrier();
  Moto* moto = carrier ? carrier->Moto.Get() : nullptr;
  return moto ? moto->MotoMovingX.Get() : nullptr;
}

// Clear of an obstacle's window, with a margin against rounding.
constexpr float kObstacleClearance = GameConfig::TONE_OBSTACLE_TRIGGER_SIZE + 0.01f;
// Obstacles this close in time are passed together (ms).
constexpr float kSameMomentMs = 1.f;

// The whole text must be one finite number: "1.5s" leaves a rest and is refused, as are "inf" and
// "nan". Empty text fails too, which is how a line without a drag is caught. from_chars takes no
// leading plus sign.
bool ParseFloat(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

// ---- Steering recordings ----

std::vector<SteerEvent> SteerRecording::Parse(std::string_view text, std::string_view source) {
  // Each line holds a time and a drag; blank lines and lines starting with # are skipped but still
  // counted, so the line numbers in errors match the file.
  if (text.size() > kMaxBytes)
    throw SteerFileError(std::string(source) + ": more than " + std::to_string(kMaxBytes) + " bytes");
  std::vector<SteerEvent> events;
  size_t lineNo = 0;
  size_t pos = 0;
  // The bound is inclusive because pos may equal the size: after "1 0.5\n" one more empty line is
  // read at position 6, where the loop ends. Empty text takes the same way out and gives no
  // events.
  while (pos <= text.size()) {
    const size_t eol = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    // Files with Windows line ends leave a carriage return that would make the drag unreadable.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') {
      if (eol == text.size()) break;
      continue;
    }
    line = line.substr(first);
    // For "2.5  -0.3 " the time is "2.5" and the drag "-0.3". A third field stays in the drag
    // text, so "1 2 3" tries to read "2 3" as a number and is refused.
    const size_t gap = line.find_first_of(" \t");
    const std::string_view timeText = line.substr(0, gap);
    // Blanks after the time alone leave no drag (and no position to cut at).
    const size_t dragAt = gap == std::string_view::npos ? gap : line.find_first_not_of(" \t", gap);
    std::string_view dragText = dragAt == std::string_view::npos ? std::string_view() : line.substr(dragAt);
    while (!dragText.empty() && (dragText.back() == ' ' || dragText.back() == '\t')) dragText.remove_suffix(1);
    const std::string where = std::string(source) + ":" + std::to_string(lineNo) + ": ";
    SteerEvent e;
    if (!ParseFloat(timeText, e.Time) || e.Time < 0.f)
      throw SteerFileError(where + "a time in seconds (a number, not negative) comes first");
    if (!ParseFloat(dragText, e.Drag) || std::fabs(e.Drag) > 100.f)
      throw SteerFileError(where + "a drag in screen widths (a number within ±100) follows the time");
    // Equal times are allowed. A decrease is refused because ReplaySteer only moves its cursor
    // forward and would play the earlier event late.
    if (!events.empty() && e.Time < events.back().Time)
      throw SteerFileError(where + "times must not decrease");
    // Checked before adding, so a recording of exactly kMaxEvents events is still accepted.
    if (events.size() >= kMaxEvents)
      throw SteerFileError(where + "more than " + std::to_string(kMaxEvents) + " events");
    events.push_back(e);
    if (eol == text.size()) break;
  }
  return events;
}

std::vector<SteerEvent> SteerRecording::Read(const std::filesystem::path& file) {
  std::error_code ec;
  // The size is asked first, so that an oversized file is refused before it is read into memory.
  // Parse checks the length again on the text actually read.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw SteerFileError(file.string() + ": cannot be read (" + ec.message() + ")");
  if (size > kMaxBytes)
    throw SteerFileError(file.string() + ": more than " + std::to_string(kMaxBytes) + " bytes");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SteerFileError(file.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

// ---- The player's listener: judgements, hits and the finish ----

class LevelPlayer::Listener final : public Halden::IHandleEvent {
 public:
  explicit Listener(LevelPlayer& player) : player_(player) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
  }
  ~Listener() override {
    if (listener_) listener_->Dispose();
  }
  // Most of these are dealt with fully in the first switch of HandleEvent. The three Trigger
  // results and HitPlayer pass through it to the judgement part below.
  std::vector<EventID> EventList() override {
    return {EventID::TriggerPerfect, EventID::TriggerGreat, EventID::TriggerMiss,
            EventID::HitPlayer, EventID::StartMoving, EventID::FinishCG, EventID::GameWin,
            EventID::Dead, EventID::GameFail, EventID::OnPlayerHpChanged, EventID::GameRevivel,
            EventID::TutorialNotice, EventID::PlayToneFx, EventID::PlayRoadFollowPlaneEffect,
            EventID::PlayRimEffect, EventID::OnTriggerRushTone, EventID::StartGame, EventID::ShowStartTips,
            EventID::GamePause, EventID::GameResume};
  }
  void HandleEvent(EventID id, const std::any& data) override {
    WorldCache* world = CurrentWorldCache();
    char text[160];
    switch (id) {
      case EventID::StartMoving:
        if (player_.playing_) player_.Tell("StartMoving: the ride and the song start");
        return;
      case EventID::StartGame:
        // Used only with the screen's own input, where the screen raises StartGame. With the
        // player's own drag area, Tap has already set the flags and raises Started itself.
        if (player_.screenInput_ && player_.inEntry_) player_.OnStarted();
        return;
      case EventID::GamePause:
      case EventID::GameResume:
        // The screen's pause button and Continue (SetPaused tells its own).
        if (player_.screenInput_ && !player_.paused_)
          player_.Tell(id == EventID::GamePause ? "GamePause: the pause screen opens" : "GameResume: the ride goes on");
        return;
      case EventID::ShowStartTips:
        // The start tip after a revival waits for a tap; the screen's tap runs its action. A
        // player who taps the start taps this tip too.
        if (player_.screenInput_ && !player_.inEntry_ && !player_.options_.WaitForTap) player_.tipTapDue_ = true;
        return;
      case EventID::PlayToneFx: ++player_.totals_.ToneEffects; return;
      case EventID::PlayRoadFollowPlaneEffect: ++player_.totals_.Planes; return;
      case EventID::PlayRimEffect: ++player_.totals_.RimFlashes; return;
      case EventID::OnTriggerRushTone: ++player_.totals_.Rushes; return;
      case EventID::OnPlayerHpChanged: {
        // Hit points set while the level is being built or after its end are not told, as playing_
        // is false then.
        const PlayerBoard* board = world ? world->PlayerBoard.Get() : nullptr;
        if (!board || !player_.playing_) return;
        std::snprintf(text, sizeof text, "hit points %d (song %.3f s)", board->Hp, player_.SongTime());
        player_.Tell(text);
        return;
      }
      case EventID::Dead:
        // The time and the miss count are kept as a baseline for the lines told at the revival and
        // at the resume.
        ++player_.totals_.Deaths;
        player_.deadTime_ = player_.eng_.Time().Now();
        player_.missAtDead_ = world && world->ScoreBlackboard ? world->ScoreBlackboard->Miss : 0;
        std::snprintf(text, sizeof text, "Dead: the rider crashes at song %.3f s (%.1f %% of the song)",
                      player_.SongTime(), player_.Progress() * 100.f);
        player_.Tell(text);
        return;
      case EventID::GameRevivel:
        ++player_.totals_.Revivals;
        std::snprintf(text, sizeof text, "GameRevivel: %.2f s after Dead",
                      player_.eng_.Time().Now() - player_.deadTime_);
        player_.Tell(text);
        return;
      case EventID::TutorialNotice: {
        const auto* type = std::any_cast<TutorialNoticeType>(&data);
        // This notice serves several tutorial moments; only the resume after a revival is told.
        // The skipped tones are the misses since Dead: 3 then and 8 now gives 5.
        if (!type || *type != TutorialNoticeType::OnResumeByRevival) return;
        const ScoreBlackboard* board = world ? world->ScoreBlackboard.get() : nullptr;
        const PlayerBoard* hp = world ? world->PlayerBoard.Get() : nullptr;
        std::snprintf(text, sizeof text,
                      "resume: the ride goes on at song %.3f s; tones of the crash skipped as silent misses: %d; "
                      "combo %d; hit points %d",
                      player_.SongTime(), board ? board->Miss - player_.missAtDead_ : 0, board ? board->Combo : 0,
                      hp ? hp->Hp : 0);
        player_.Tell(text);
        return;
      }
      // A level ends once: after a loss or a win a later GameFail changes nothing. Clearing
      // playing_ stops the steering and the judgements.
      case EventID::GameFail: {
        // The level is lost: a result, which the world's fail settlement has recorded.
        if (player_.lost_ || player_.won_) return;
        player_.playing_ = false;
        player_.lost_ = true;
        player_.PutDragAreaAway();
        std::snprintf(text, sizeof text, "GameFail: the level is lost at %.1f %% of the song",
                      player_.Progress() * 100.f);
        player_.Tell(text);
        return;
      }
      case EventID::FinishCG:
        // The ride ends here but the level is not won yet; finished_ is what lets the later
        // GameWin count.
        if (player_.finished_) return;
        player_.finished_ = true;
        player_.playing_ = false;
        player_.finishTime_ = player_.eng_.Time().Now();
        player_.Tell("FinishCG: the road's end; the end cut-scene slides the motorbike to a stop");
        return;
      case EventID::GameWin: {
        // Accepted once, and only after FinishCG, since the time told is measured from there.
        if (player_.won_ || !player_.finished_) return;
        player_.won_ = true;
        player_.PutDragAreaAway();
        char text[64];
        std::snprintf(text, sizeof text, "GameWin: %.1f s after FinishCG",
                      player_.eng_.Time().Now() - player_.finishTime_);
        player_.Tell(text);
        return;
      }
      default:
        break;
    }
    // Judgements outside the ride, such as after the finish, are neither counted nor raised.
    if (!player_.playing_) return;
    PlayJudgement j;
    Character* carrier = CurrentCarrier();
    Moto* moto = carrier ? carrier->Moto.Get() : nullptr;
    j.Time = carrier ? carrier->FollowTime : 0.f;
    j.RiderX = moto ? moto->GetTransform().LocalPosition().x : 0.f;
    j.Combo = world && world->ScoreBlackboard ? world->ScoreBlackboard->Combo : 0;
    switch (id) {
      case EventID::TriggerPerfect: j.Result = "perfect"; break;
      case EventID::TriggerGreat: j.Result = "great"; break;
      case EventID::TriggerMiss: j.Result = "miss"; break;
      default:
        // Only HitPlayer gets here. A BossProjectileHit as payload marks a hit by the boss; with
        // any other payload it counts as an obstacle.
        j.Result = "hit";
        if (std::any_cast<BossProjectileHit>(&data))
          ++player_.totals_.BossHits;
        else
          ++player_.totals_.ObstacleHits;
        break;
    }
    player_.Judged.Raise(j);
  }

 private:
  LevelPlayer& player_;
  std::unique_ptr<Halden::EventListener> listener_;
};

// ---- The player ----

LevelPlayer::LevelPlayer(engine::Engine& eng, Options options)
    : eng_(eng), options_(std::move(options)) {
  listener_ = std::make_unique<Listener>(*this);
  // The ride trace gets two tellers: the first stamps lines with the song time for RideMoment, the
  // second goes through Tell and so carries the time since the boot.
  if (options_.TraceRide)
    rideTrace_ = std::make_unique<RideTrace>(
        [this](std::string what) { RideMoment.Raise(PlayMoment{SongTime(), std::move(what)}); },
        [this](std::string what) { Tell(what); });
  if (options_.TraceRide)
    bossTrace_ = std::make_unique<BossTrace>(
        [this](std::string what) { RideMoment.Raise(PlayMoment{SongTime(), std::move(what)}); });
  input_ = eng_.InputPhase.Subscribe([this] { OnInput(); });
  sparks_ = PlayerDeathSystem::SparkPlayed().Subscribe([this](const DeadSparkFxData& row) {
    char text[96];
    std::snprintf(text, sizeof text, "spark at (%.2f, %.2f, %.2f) of the carrier, %.3f s after Dead", row.Offset.x,
                  row.Offset.y, row.Offset.z, eng_.Time().Now() - deadTime_);
    Tell(text);
  });
  sceneLoaded_ = eng_.SceneLoaded.Subscribe([this](engine::Scene& scene) { OnSceneLoaded(scene); });
  // The lanes a light tone can lie in are the ones SafeLane may choose from when it dodges.
  for (float lane : TableHelper::AllTables().FindTableToneById(ElementResolver::kLightToneRow).XOffsetStyle.XValue)
    lanes_.push_back(lane);
}

LevelPlayer::~LevelPlayer() = default;

// Puts the state of a run back to its start and boots the level; a retry comes through here again.
// Runs goes up and the hit counts restart, while tallies such as deaths, revivals and drags go on
// adding up over the runs. The element counts are reset later, in MakePlan.
void LevelPlayer::Begin() {
  building_ = true;
  inEntry_ = false;
  playing_ = false;
  finished_ = false;
  won_ = false;
  lost_ = false;
  paused_ = false;
  bootTime_ = eng_.Time().Now();
  // No camera view has the index -1, so the first view seen is told, even view 0.
  viewIndex_ = -1;
  runUpTold_ = wheelieTold_ = slideTold_ = false;
  failure_.clear();
  ++totals_.Runs;
  totals_.ObstacleHits = 0;
  totals_.BossHits = 0;
  planCursor_ = 0;
  steerCursor_ = 0;
  // The game scene's start-up, as the scene would carry it: it builds the level, sets up the
  // cut-scenes and the element generator, and says when the game may start.
  auto* start = eng_.CreateObject("StartIn")->Add<StartIn>();
  start->FindSceneObjects();
  // The callbacks are set before Boot, so that steps or a start reported during that call are not
  // missed.
  start->OnGameStarted = [this] { OnBuilt(); };
  start->OnBuildStep = [this](const ILoadCommand& step) { Tell("build: " + step.Name()); };
  startIn_ = start;
  start->Boot();
}

// Scenes loaded before the first Begin are left alone: the first run is started by the caller, and
// only later loads of the game scene count as retries.
void LevelPlayer::OnSceneLoaded(engine::Scene& scene) {
  // A retry loads the game scene again: the level is built anew in it.
  if (totals_.Runs == 0 || scene.Name() != LevelTexts::GameScene) return;
  try {
    Begin();
  } catch (const std::exception& e) {
    // The error is kept for Failure and does not go up through the signal that reported the scene.
    building_ = false;
    failure_ = e.what();
  }
}

void LevelPlayer::OnBuilt() {
  building_ = false;
  try {
    // The plan needs the element nodes in the world cache, so it is made only once the level is
    // built.
    MakePlan();
    // A finger held in the last run belongs to the old input node; the next move has to press
    // again.
    fingerDown_ = false;
    tipTapDue_ = false;
    PointerHandleEvent* node = options_.InputNode ? options_.InputNode() : nullptr;
    // An input node from the options means that the game's screen owns the input: taps and drags
    // then go straight to that node. Otherwise the player makes its own area and goes through the
    // event system.
    screenInput_ = node != nullptr;
    if (node) dragArea_ = node;
    else MakeDragArea();
  } catch (const std::exception& e) {
    failure_ = e.what();
    return;
  }
  ToldBuilt();
}

void LevelPlayer::MakeDragArea() {
  // An invisible touch area over the whole screen, on a canvas under every other, which the
  // finger drives through the event system.
  engine::SceneObject* canvas = eng_.CreateObject("DragCanvas");
  canvas->Add<engine::Canvas>()->SetSortingOrder(kDragCanvasOrder);
  engine::SceneObject* area = eng_.CreateObject("DragArea", &canvas->GetTransform());
  auto* rect = area->Add<engine::RectTransform>();
  // Anchors from 0 to 1 with no extra size make the area fill its canvas at whatever resolution.
  rect->SetAnchors(engine::Vec2(0.f), engine::Vec2(1.f));
  rect->SetSizeDelta(engine::Vec2(0.f));
  area->Add<UIRayCast>();
  dragArea_ = area->Add<PointerHandleEvent>();
  // The controller is bound to the area's pointer events and switched on at once, as no screen is
  // there to do it.
  Halden::ComponentBuilder::BuildBind<InputController, PointerHandleEvent*>(area, dragArea_.Get())->SwitchOn();
}

void LevelPlayer::ToldBuilt() {
  char text[128];
  const PlayerBoard* board = WorldCache::Instance()->PlayerBoard.Get();
  std::snprintf(text, sizeof text, "built: %zu elements, %zu light tones, %d hit points", totals_.Elements,
                totals_.LightTones, board ? board->Hp : 0);
  Tell(text);
  // The start prompt shows while the entry cut-scene plays; the tap comes after a while.
  inEntry_ = true;
  entryElapsed_ = 0.0;
  const WorldCache& cache = *WorldCache::Instance();
  if (cache.LoadSceneType == LoadSceneType::LoopScene)
    Tell("loop scene: the rider waits on the road");
  else if (const EntryCg* entry = cache.EntryCg.Get(); entry && entry->IsOn)
    Tell("entry cut-scene: the rider rides the endless entry road");
}

// Taps the start in one of two ways. With the screen's input the flags change only when StartGame
// comes back through the listener; otherwise they are set here and the notice is sent directly.
void LevelPlayer::Tap() {
  // The finger lands in the middle of the screen (the click bursts and other readers of the
  // pointer see it), then the start prompt takes the tap.
  auto& pointer = engine::PrimaryPointer::Of(eng_);
  const engine::Vec2 middle(static_cast<float>(engine::Screen::Width()) * 0.5f,
                            static_cast<float>(engine::Screen::Height()) * 0.5f);
  pointer.Press(middle);
  pointer.Release(middle);
  if (screenInput_) {
    // The screen's start tip takes the tap and runs the start (StartGame, seen by the
    // listener); a screen that ignores it keeps the entry going.
    try {
      TapScreen();
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
    return;
  }
  // The flags are set before the notice because handlers run inside it: a StartMoving raised there
  // is told only while playing_ is true.
  inEntry_ = false;
  playing_ = true;
  Tell("tap: StartGame");
  try {
    EventCenter::Instance()->Notice(EventID::StartGame);
    Started.Raise();
  } catch (const std::exception& e) {
    // A start that throws leaves the run not playing, so no steering follows it.
    playing_ = false;
    failure_ = e.what();
  }
}

// Press and release fall on the same point, the middle of the screen, so the node sees a tap
// without a drag. Without a node nothing happens.
void LevelPlayer::TapScreen() {
  // On the node itself: a screen a walk left open over the level does not take the driver's tap.
  PointerHandleEvent* node = dragArea_.Get();
  if (!node) return;
  engine::PointerEventData data;
  data.pointerId = kTapFingerId;
  data.position = data.pressPosition = engine::Vec2(static_cast<float>(engine::Screen::Width()) * 0.5f,
                                                    static_cast<float>(engine::Screen::Height()) * 0.5f);
  data.pressTarget = &node->Owner();
  node->OnPressed(data);
  node->OnReleased(data);
}

// Called from the StartGame notice, so it only updates the state and raises Started; sending the
// notice again here would start the game twice.
void LevelPlayer::OnStarted() {
  inEntry_ = false;
  playing_ = true;
  Tell("tap: StartGame");
  Started.Raise();
}

void LevelPlayer::Tell(std::string_view what) {
  // With nobody listening, the text is not copied and no moment is made.
  if (Moment.Count() == 0) return;
  Moment.Raise(PlayMoment{eng_.Time().Now() - bootTime_, std::string(what)});
}

// The cut-scenes are polled once per input phase. Flags and the last view index let each moment be
// told once per run, although its condition may hold for many frames.
void LevelPlayer::WatchCutScenes() {
  const WorldCache* cache = CurrentWorldCache();
  if (!cache) return;
  if (inEntry_) {
    const EntryCg* entry = cache->EntryCg.Get();
    const CameraViews* views = entry ? entry->CameraViews.Get() : nullptr;
    if (views && views->IsOn() && views->Index != viewIndex_) {
      viewIndex_ = views->Index;
      Tell("entry cut-scene: camera view " + std::to_string(viewIndex_));
    }
  }
  if (const DriveStartCG* drive = cache->DriveStartCG.Get()) {
    if (drive->IsRunning() && !runUpTold_) {
      runUpTold_ = true;
      char text[96];
      std::snprintf(text, sizeof text, "run-up: to the road's start, reaching the level's speed in %.2f s",
                    drive->AccelerationTime);
      Tell(text);
    }
    // The wheelie waits for the run-up line, which keeps the two in order even if both conditions
    // are first seen in the same phase.
    if (runUpTold_ && drive->RushDone() && !wheelieTold_) {
      wheelieTold_ = true;
      Tell("run-up: wheelie; the camera follows the motorbike");
    }
  }
  const StartIn* start = startIn_.Get();
  const EndCG* end = start ? start->EndCg.Get() : nullptr;
  // The end cut-scene must have finished and stopped playing, and only after FinishCG, so its idle
  // state before the finish is not taken for a standstill.
  if (finished_ && end && end->HasFinished() && !end->IsPlaying() && !slideTold_) {
    slideTold_ = true;
    Tell("slide: the motorbike stands at the end mark");
  }
}

// The player's own error comes first, then that of the level's start-up. An empty text means
// neither has failed.
const std::string& LevelPlayer::Failure() const {
  if (failure_.empty())
    if (const StartIn* start = startIn_.Get()) return start->Failure();
  return failure_;
}

// Turns the level's elements into a list of lanes to reach or avoid. A node with neither a light
// nor an obstacle counts as an element but gets no entry; one with both is planned as a light
// only.
void LevelPlayer::MakePlan() {
  plan_.clear();
  totals_.Elements = 0;
  totals_.LightTones = 0;
  const WorldCache& cache = *WorldCache::Instance();
  for (const ElementNode& node : cache.ElementNodes) {
    ++totals_.Elements;
    if (node.Light) {
      ++totals_.LightTones;
      plan_.push_back({node.Light->ToneTime, false, node.Light->XOffset});
    } else if (node.Obstacle) {
      plan_.push_back({node.Obstacle->ToneTime, true, node.Obstacle->XOffset});
    }
  }
  // By time; at one moment the light comes first: picking it is worth more than dodging.
  std::stable_sort(plan_.begin(), plan_.end(), [](const PlanEntry& a, const PlanEntry& b) {
    // A light and an obstacle both at 1200 ms end up light first. Entries equal in both time and
    // kind keep the order of the element nodes.
    return a.TimeMs != b.TimeMs ? a.TimeMs < b.TimeMs : (!a.IsObstacle && b.IsObstacle);
  });
}

float LevelPlayer::Progress() const {
  const Character* carrier = CurrentCarrier();
  // Held within 0 to 1; without a carrier it is 0.
  return carrier ? std::min(1.f, std::max(0.f, carrier->Progress)) : 0.f;
}

float LevelPlayer::SongTime() const {
  const Character* carrier = CurrentCarrier();
  return carrier ? carrier->FollowTime : 0.f;
}

// True means that the tap was made, not that the game has started: the screen may ignore it, and a
// start that throws is found in Failure.
bool LevelPlayer::TapToStart() {
  if (!inEntry_ || !failure_.empty()) return false;
  Tap();
  return true;
}

// Only the movement counts; the position is ignored because the player keeps its own finger
// position. Drags before the start, after the end or during a pause are dropped.
void LevelPlayer::Drag(float x, float y, float dx, float dy) {
  PointerHandleEvent* area = dragArea_.Get();
  if (!area || !playing_ || paused_) return;
  (void)x;
  (void)y;
  MoveFinger(dx, dy);
  ++totals_.Drags;
}

// Moves are in pixels and add up on one finger that stays down. The screen's node is called
// directly, while the player's own area is reached through the event system.
void LevelPlayer::MoveFinger(float dx, float dy) {
  if (screenInput_) {
    DragNode(dx, dy);
    return;
  }
  engine::EventSystem& events = engine::UiSystem::Of(eng_).Events();
  // Asking the event system as well covers a finger it has let go of by itself; a move without a
  // press would not steer.
  if (!fingerDown_ || !events.IsPressed(kFingerId)) {
    // The finger goes down in the middle of the screen and first moves a quarter screen up:
    // past the drag threshold, so the drag has begun, and no sideways move, so it steers
    // nothing. Every later move then reaches the area as one drag step.
    finger_ = engine::Vec2(static_cast<float>(engine::Screen::Width()) * 0.5f,
                           static_cast<float>(engine::Screen::Height()) * 0.5f);
    events.Process(engine::PointerInput{kFingerId, engine::PointerPhase::Down, finger_});
    finger_.y += static_cast<float>(engine::Screen::Height()) * 0.25f;
    events.Process(engine::PointerInput{kFingerId, engine::PointerPhase::Move, finger_});
    fingerDown_ = true;
  }
  finger_ += engine::Vec2(dx, dy);
  events.Process(engine::PointerInput{kFingerId, engine::PointerPhase::Move, finger_});
}

// Does by hand what the event system would: it fills in the targets, the dragging flag and the
// step, so the node's handlers see an ordinary drag.
void LevelPlayer::DragNode(float dx, float dy) {
  PointerHandleEvent* node = dragArea_.Get();
  if (!node) return;
  engine::PointerEventData data;
  data.pointerId = kFingerId;
  data.pressTarget = data.dragTarget = &node->Owner();
  data.dragging = true;
  if (!fingerDown_) {
    // The finger goes down on the node and begins a drag that steers nothing.
    finger_ = engine::Vec2(static_cast<float>(engine::Screen::Width()) * 0.5f,
                           static_cast<float>(engine::Screen::Height()) * 0.5f);
    // Press and drag start carry the same point and no movement. The first real step follows below
    // in the same call, so no steering is lost.
    data.position = data.pressPosition = finger_;
    node->OnPressed(data);
    node->OnDragStarted(data);
    fingerDown_ = true;
  }
  data.delta = engine::Vec2(dx, dy);
  finger_ += data.delta;
  data.position = finger_;
  node->OnDragged(data);
}

void LevelPlayer::SetPaused(bool paused) {
  // Asking for the state already held does nothing, so the saved time scale is not overwritten by
  // 0. A pause needs a ride in progress, but a resume is accepted even after the ride has ended.
  if (paused == paused_ || (paused && !playing_)) return;
  paused_ = paused;
  engine::FrameTime& time = eng_.Time();
  if (paused) {
    // The scale in force is kept so that a resume restores it: a ride at 0.5 goes on at 0.5.
    pausedScale_ = time.TimeScale();
    time.SetTimeScale(0.0);
    Tell("pause: GamePause");
    EventCenter::Instance()->Notice(EventID::GamePause);
  } else {
    // If time already stood still at the pause, the saved scale is 0; going back to it would leave
    // the game frozen, so 1 is used.
    time.SetTimeScale(pausedScale_ > 0.0 ? pausedScale_ : 1.0);
    Tell("resume: GameResume");
    EventCenter::Instance()->Notice(EventID::GameResume);
  }
}

PlayResult LevelPlayer::Result() const {
  // The player's own tallies are the base, and the scores are read from the game's board at the
  // moment of the call. Without a board they stay as totals_ holds them.
  PlayResult r = totals_;
  const WorldCache* cache = CurrentWorldCache();
  if (cache && cache->ScoreBlackboard) {
    const ScoreBlackboard& board = *cache->ScoreBlackboard;
    r.Perfect = board.Perfect;
    r.Great = board.Great;
    r.Miss = board.Miss;
    r.MaxCombo = board.MaxCombo;
  }
  r.Finished = finished_;
  r.Lost = lost_;
  r.Progress = Progress();
  return r;
}

// The cut-scenes and the ride trace are handled before the pause check, so they are followed in
// every phase. Taps come next and steering last, which lets a ride started by this phase's tap
// steer at once.
void LevelPlayer::OnInput() {
  WatchCutScenes();
  if (rideTrace_) rideTrace_->Frame();
  if (inEntry_ && failure_.empty()) {
    const double dt = eng_.Time().Delta();
    entryElapsed_ += dt;
    // At least one frame of the entry; 1 µs of slack against the sum's rounding.
    if (!options_.WaitForTap && dt > 0.0 && entryElapsed_ + 1e-6 >= std::max(0.f, options_.EntrySeconds)) {
      Tap();
      // The entry goes on after an ignored tap; taking time off the count puts it below the limit
      // again, so taps do not follow in every frame.
      if (inEntry_) entryElapsed_ -= kTapAgainSeconds;  // ignored: again a second later
    }
  }
  if (tipTapDue_ && failure_.empty()) {
    // Cleared before the tap, so that a new tip shown by the tap itself can set it again for the
    // next phase.
    tipTapDue_ = false;
    Tell("tap: the start tip");
    try {
      TapScreen();
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
  }
  if (!playing_ || paused_) return;
  switch (options_.Input) {
    case PlayInput::None: break;
    case PlayInput::Autoplay: Autoplay(); break;
    case PlayInput::Steer: ReplaySteer(); break;
  }
}

// Keeps the wanted position if it is clear, else takes the nearest clear lane. With lanes -1, 0
// and 1, a wanted 0, an obstacle at 0 and a clearance under 1, both sides are 1 away and the first
// in the list, -1, wins. If no lane is clear, the wanted one is returned.
float LevelPlayer::SafeLane(float wanted, size_t obstacle) const {
  auto clear = [&](float x) {
    // Looks at all entries less than 1 ms after the given one: with the first at 5000 ms, one at
    // 5000.5 ms counts and one at 5001 ms does not. Lights among them are stepped over.
    for (size_t i = obstacle; i < plan_.size() && plan_[i].TimeMs - plan_[obstacle].TimeMs < kSameMomentMs; ++i)
      if (plan_[i].IsObstacle && std::fabs(x - plan_[i].Lane) < kObstacleClearance) return false;
    return true;
  };
  if (clear(wanted)) return wanted;
  float best = wanted;
  // A negative distance means that no clear lane has been found yet.
  float bestDistance = -1.f;
  for (float lane : lanes_) {
    if (!clear(lane)) continue;
    const float d = std::fabs(lane - wanted);
    if (bestDistance < 0.f || d < bestDistance) {
      best = lane;
      bestDistance = d;
    }
  }
  return best;
}

// Steers for the next entry only: straight to a light, or around an obstacle towards the light
// that follows. It runs every phase, so the aim is corrected as the cursor moves on.
void LevelPlayer::Autoplay() {
  const Character* carrier = CurrentCarrier();
  MotoMovingX* steering = Steering();
  if (!carrier || !steering) return;
  // The plan is in milliseconds and the carrier's time in seconds.
  const float now = carrier->FollowTime * 1000.f;
  // Tones before `now` have been judged already.
  while (planCursor_ < plan_.size() && plan_[planCursor_].TimeMs < now) ++planCursor_;
  if (planCursor_ >= plan_.size()) return;
  const PlanEntry& next = plan_[planCursor_];
  if (!next.IsObstacle) {
    DragTo(next.Lane);
    return;
  }
  // With no light left after the obstacle, the current target is kept and changed only if it is in
  // the way.
  float wanted = steering->TargetX;
  for (size_t i = planCursor_; i < plan_.size(); ++i)
    if (!plan_[i].IsObstacle) {
      wanted = plan_[i].Lane;
      break;
    }
  DragTo(SafeLane(wanted, planCursor_));
}

// Plays every event that has come due by the song time. If one frame takes the song from 2.00 to
// 2.03 s, events at 2.01 and 2.02 both play, in order, as two drags. The cursor keeps them from
// playing again.
void LevelPlayer::ReplaySteer() {
  const Character* carrier = CurrentCarrier();
  if (!carrier) return;
  const std::vector<SteerEvent>& events = options_.Steer;
  while (steerCursor_ < events.size() && events[steerCursor_].Time <= carrier->FollowTime)
    DragBy(events[steerCursor_++].Drag);
}

void LevelPlayer::DragTo(float x) {
  MotoMovingX* steering = Steering();
  // The sensitivity divides below, so it must be above 0; written this way, the test also refuses
  // a NaN.
  if (!steering || !steering->IsOn || !(steering->Sensitivity > 0.f)) return;
  const float move = x - steering->TargetX;
  // Once the target is reached to within 0.0001 no more drags are sent, which also keeps them out
  // of the Drags count.
  if (std::fabs(move) < 1e-4f) return;
  // The sensitivity is the lane offset per screen width dragged: from 0.5 to 1.5 at a sensitivity
  // of 4 takes a drag of 0.25 widths.
  DragBy(move / steering->Sensitivity);
}

void LevelPlayer::PutDragAreaAway() {
  // The level is over: the screens that follow (the result and its popups) take the touches.
  // Only the area the player made goes: the game screen's own input node stays the screen's,
  // which hides with it and must still take the next level's tap.
  if (screenInput_) return;
  if (PointerHandleEvent* area = dragArea_.Get()) area->Owner().SetActive(false);
}

// Turns screen widths into pixels: 0.25 on a screen 1080 wide is a move of 270. Autoplay and
// recordings both come through here, and each call counts as one drag.
void LevelPlayer::DragBy(float screenWidths) {
  if (!dragArea_.Get()) return;
  const float width = static_cast<float>(engine::Device::Facts().screenWidth);
  MoveFinger(screenWidths * width, 0.f);
  ++totals_.Drags;
}

}  // namespace Korvane
