// `tonerun level --song ID [--frames N] [--loop-scene | --map-test]`: builds a bundled song's level headless,
// as the game scene's start-up does (the song, its chart and its clip found through the song
// catalogue by music id), printing each build step as it completes with its frame number, the
// tone pools per tone row with their preloaded tones, the effect pools per effect row (rows
// without a template flagged), the elements per kind, the world's 23
// systems, the road's length against the follow speed times the clip length, and where the
// player stands. --loop-scene builds the same song on the bundled loop map. --map-test plays the
// map test harness instead: the song laid out on the bundled loop map outside the level flow and
// a carrier ridden round it at five times real speed. A song that is not in the catalogue, or
// whose chart or clip is missing, fails with a message and exit status 1.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "app/cli.h"
#include "app/level_session.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/core/type_name.h"
#include "engine/io/files.h"
#include "engine/render/render_assets.h"
#include "framework/assets/addressable_helper.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/boss_ai.h"
#include "gameplay/bosses/land_mine_attack.h"
#include "gameplay/bosses/missiles_attack.h"
#include "gameplay/bosses/road_warn.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/level/player_board.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet.h"
#include "gameplay/play/start_in.h"
#include "gameplay/play/test_map_data.h"
#include "gameplay/scenery/broken_manager.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/songs/song_clips.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/world/element_generator.h"
#include "gameplay/world/es_module.h"
#include "gameplay/world/level_build_queue.h"
#include "gameplay/world/level_services.h"
#include "gameplay/world/load_core_sources_command.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/road_commands.h"

namespace tonerun_app {
namespace {

namespace fs = std::filesystem;
using namespace Korvane;

// Steps frames until `done` holds or the limit is reached; true when it held.
template <typename Pred>
bool StepUntil(engine::Engine& eng, Pred done, long limit) {
  // The callers in this command ignore the returned bool and test their condition again
  // afterwards. That second look is what tells a finished wait from one that ran out of frames or
  // ended in a failure.
  return StepFramesUntil(eng, done, limit);
}

// The ride loops of the level and of the map test both step by this session constant, so N frames
// stand for the same stretch of game time in either mode.
constexpr double kFrame = kSessionFrame;

// Hands back the exit status so that a caller can write `return Fail(...)`. The message goes to
// standard error, which keeps the transcript on standard output free of it.
int Fail(const std::string& message) {
  std::cerr << "tonerun level: " << message << "\n";
  return 1;
}

// Lists the systems in the order the world's own vector holds them, numbered from 1, with the
// events each one names through EventList. Without a world it prints nothing, not even the
// heading.
void PrintSystems() {
  const BaseWorld* world = ESModule::World();
  if (!world) return;
  std::printf("World: %zu systems\n", world->Systems.size());
  for (size_t i = 0; i < world->Systems.size(); ++i) {
    // Bound as a reference on purpose: typeid of a reference to a polymorphic object gives the
    // derived class, while typeid of the pointer would give the same pointer type for each entry.
    BaseSystem& system = *world->Systems[i];
    std::printf("  %2zu %-26s", i + 1, engine::SimpleTypeName(typeid(system)).c_str());
    const auto events = system.EventList();
    // The separator is printed before an entry and skipped for index 0, so two events come out as
    // `A (3), B (7)` and a system without events leaves the rest of its line blank.
    for (size_t e = 0; e < events.size(); ++e)
      std::printf("%s%s (%d)", e ? ", " : "", Halden::EventIDName(events[e]), static_cast<int>(events[e]));
    std::printf("\n");
  }
}

// Sets what the pools hold now beside what the tables ask for. The free counts are a snapshot, so
// this has to run straight after the build, as RunLevel does: further frames may take objects out
// of the pools or put them back.
void PrintTonesAndElements(const WorldCache& cache) {
  using Halden::Excel2Json::Export::TableHelper;
  const auto& tables = TableHelper::AllTables();
  // The numeric value of the cached scene style serves as the row id here, so the enum and the
  // style table must keep the same numbers.
  const auto& style = tables.FindTableSceneStyleById(static_cast<int32_t>(cache.SceneStyle));
  std::printf("Tone pools (%s tones of the %s style):\n",
              style.__ToneStyle() ? style.__ToneStyle()->Name.c_str() : "Style1", style.Name.c_str());
  auto& pools = ToneElementWorkShop::Instance()->Pools;
  for (const auto& row : tables.tone.Data) {
    // HasPool is asked before GetPool, so a row without a pool is not looked up. Such a row, and a
    // pool that is not a MonoPool, yields null here and is printed as 0 preloaded, which may then
    // stand beside a larger table count.
    const auto* pool = pools.HasPool(row.Id) ? dynamic_cast<Halden::MonoPool*>(pools.GetPool(row.Id)) : nullptr;
    std::printf("  %d %-17s %3zu preloaded (table %d)\n", row.Id, row.Name.c_str(),
                pool ? pool->FreeCount() : size_t{0}, row.PreloadCount);
  }
  std::printf("Effect pools:\n");
  FxManager& fx = *FxManager::Instance();
  size_t missing = 0;
  for (const auto& row : tables.vfx.Data) {
    const auto* type = row.__VfxType();
    const char* kind = type ? type->Name.c_str() : "?";
    // Unlike the tones above, an effect row without a pool gets a line of its own with its load
    // path and is added to the total printed at the end. The `continue` keeps it away from the
    // GetPool call below.
    if (!fx.FxPools.HasPool(row.Id)) {
      ++missing;
      std::printf("  %2d %-7s   no template (\"%s\")\n", row.Id, kind, row.LoadPath.c_str());
      continue;
    }
    const auto* pool = dynamic_cast<Halden::MonoPool*>(fx.FxPools.GetPool(row.Id));
    std::printf("  %2d %-7s %3zu preloaded (table %d)  %s\n", row.Id, kind, pool ? pool->FreeCount() : size_t{0},
                row.PreloadCount, row.LoadPath.c_str());
  }
  if (const auto* supporters = fx.FollowRoadSupporterPool.Get())
    std::printf("  road-following supporters %zu preloaded\n", supporters->FreeCount());
  // HasInstance comes first so that the report reads the debris pool of a manager that already
  // exists and leaves the line out otherwise.
  if (BrokenManager::HasInstance())
    if (const auto* debris = BrokenManager::Instance()->BrokenObstaclePool.Get())
      std::printf("  obstacle debris %zu preloaded\n", debris->FreeCount());
  std::printf("  rows without a template: %zu\n", missing);
  size_t counts[6] = {};
  size_t specials = 0;
  for (const ElementNode& node : cache.ElementNodes) {
    const auto kind = static_cast<size_t>(node.ElementType);
    // Guards the six-slot array. The cast to size_t makes one comparison enough, since a negative
    // value would turn into a huge one and be skipped too. A skipped node still counts in the
    // total below, which can therefore exceed the sum of the kinds.
    if (kind < 6) ++counts[kind];
    // Platform may be null, so it is tested before the flag is read. These jumps are counted on
    // top of the node's kind, not instead of it.
    if (node.Platform && node.Platform->IsSpecialJump) ++specials;
  }
  std::printf("Elements: %zu\n", cache.ElementNodes.size());
  for (size_t k = 0; k < 6; ++k)
    std::printf("  %-13s %zu\n", std::string(ElementTypeName(static_cast<ElementType>(k))).c_str(), counts[k]);
  if (cache.LoadSceneType == LoadSceneType::LoopScene)
    std::printf("  special jumps %zu, scene obstacles %zu\n", specials, cache.SceneObstaclePos.size());
}

void PrintVec(const char* label, const engine::Vec3& v) {
  std::printf("  %-13s (%.2f, %.2f, %.2f)\n", label, v.x, v.y, v.z);
}

// Reads the live objects through the cache, so the numbers describe the moment of the call: the
// end of the build with no extra frames, otherwise the state after them. A missing road or clip is
// printed as zeros, while absent actors are mostly left out.
void PrintRoadAndPlayer(const WorldCache& cache) {
  const MusicRoad* road = cache.MusicRoad.Get();
  const float clip = cache.SongClip ? static_cast<float>(cache.SongClip->Length()) : 0.f;
  const float length = road ? road->GetRoadLength() : 0.f;
  std::printf("Road: %s style, %zu control points, %zu drawn segments\n",
              LevelServices::SceneStyleName(cache.SceneStyle).c_str(),
              road && road->Spline ? road->Spline->PointCount() : size_t{0},
              road ? road->Clips.size() : size_t{0});
  std::printf("  length        %.3f units\n", length);
  // The two ways of measuring the road should agree. With a speed of 12.5 and a clip of 100 s the
  // product is 1250; a road of 1249.2 units is then off by 0.8. The absolute value hides which of
  // the two is longer.
  std::printf("  follow speed  %.4f units/s x clip %.3f s = %.3f units (off by %.4f)\n",
              cache.FollowSpeed, clip, cache.FollowSpeed * clip,
              std::fabs(cache.FollowSpeed * clip - length));
  if (road && road->SampleData)
    std::printf("  sample table  %d samples every %.3f s up to %.3f s\n", road->SampleData->SampleCount(),
                road->SampleRate, road->SampleData->SampleTime);

  const Character* carrier = cache.Character.Get();
  // Ends the report when there is no carrier, so the motorbike, rider, pet, hit points and camera
  // lines are dropped with it even if those objects exist.
  if (!carrier) return;
  std::printf("Player:\n");
  PrintVec("carrier at", carrier->GetTransform().Position());
  if (const auto* begin = cache.Begin.Get()) PrintVec("road start", begin->GetTransform().Position());
  if (const auto* end = cache.End.Get()) PrintVec("road end", end->GetTransform().Position());
  std::printf("  follow time   %.3f s of %.3f s\n", carrier->FollowTime, carrier->Duration);
  if (const Moto* moto = cache.Moto.Get()) {
    const auto& row = Halden::Excel2Json::Export::TableHelper::AllTables().FindTableMotoById(moto->MotorId);
    // A motorbike without an engine part is shown as `off`, the same as one whose engine is not
    // running.
    std::printf("  motorbike     %d %s, layer %d, engine %s\n", moto->MotorId, row.Name.c_str(),
                moto->Owner().Layer(), moto->MotoEngine && moto->MotoEngine->EngineIsOn ? "running" : "off");
  }
  if (const Role* rider = cache.Role.Get()) {
    const auto material = rider->RoleSkin->Material();
    std::printf("  rider         %s, skin %s, layer %d\n", rider->Owner().Name().c_str(),
                material ? material->Name().c_str() : "(none)", rider->Owner().Layer());
  }
  if (const Pet* pet = cache.Pet.Get())
    std::printf("  pet           %d at level %d\n", pet->PetId, pet->Level);
  else
    std::printf("  pet           none\n");
  if (const PlayerBoard* board = cache.PlayerBoard.Get())
    std::printf("  hit points    %d of %d\n", board->Hp, board->MaxHp);
  if (const FollowCamera* camera = cache.FollowCamera.Get()) {
    const engine::Transform* parent = camera->GetTransform().Parent();
    std::printf("  camera        on %s\n", parent ? parent->Owner().Name().c_str() : "(nothing)");
  }
}

// The boss of a boss level: its row, abilities, hit points, stage window and planned attacks.
void PrintBoss(const WorldCache& cache) {
  const Boss* boss = cache.Boss.Get();
  if (!boss) {
    std::printf("Boss: none (level %d is no boss level)\n", GameConfig::GetComingLevelNumber());
    return;
  }
  // Looked up after the null check above, so the cached boss id is used only when a boss was
  // built.
  const auto& row = Halden::Excel2Json::Export::TableHelper::AllTables().FindTableBossById(cache.BossId);
  std::printf("Boss: %d %s (%s), boss level %d\n", row.Id, row.Name.c_str(), row.Prefab.c_str(),
              GameConfig::GetCurrentBossLevelNum());
  if (boss->Blackboard) std::printf("  hit points    %d of %d\n", boss->Blackboard->Hp(), boss->Blackboard->MaxHp);
  std::printf("  abilities    ");
  for (const BossAbility* ability : boss->Abilities)
    std::printf(" %s", engine::SimpleTypeName(typeid(*ability)).c_str());
  std::printf("\n");
  // FindAbility gives null for an ability this boss lacks. The stage, shot and mine sections
  // depend on that test, so a boss with missiles alone prints no mine section at all.
  if (const auto* ai = boss->FindAbility<BossAI>())
    std::printf("  stage         warning at %.3f s, shown from %.3f s to %.3f s\n", ai->WarnTime, ai->AppearTime,
                ai->DisappearTime);
  std::printf("  interval      %.2f s\n", GameConfig::GetBossAttackMinIntervalTime());
  if (const auto* missiles = boss->FindAbility<MissilesAttack>()) {
    std::printf("  shots         %zu\n", missiles->AttackActions.size());
    for (const auto& shot : missiles->AttackActions) {
      std::printf("    %8.3f s  lanes", shot.TriggerTime);
      // One shot can cover several lanes at the same trigger time. The forced sign keeps the sides
      // apart: offsets of -1.5 and 1.5 print as `-1.50 +1.50`.
      for (float x : shot.XOffsets) std::printf(" %+.2f", x);
      std::printf("\n");
    }
    const auto* pool = missiles->Pool.Get();
    std::printf("  missiles      %zu preloaded\n", pool ? pool->FreeCount() : size_t{0});
  }
  if (const auto* mines = boss->FindAbility<LandMineAttack>()) {
    std::printf("  mine groups   %zu\n", mines->AttackActions.size());
    for (const auto& group : mines->AttackActions) {
      std::printf("    %8.3f s ", group.TriggerTime);
      // ClipTimes and XOffsets are parallel lists: entry i of both describes one mine. The loop is
      // bounded by ClipTimes, so whoever fills a group must give XOffsets at least as many
      // entries.
      for (size_t i = 0; i < group.ClipTimes.size(); ++i)
        std::printf(" %.3f s at %+.2f", group.ClipTimes[i], group.XOffsets[i]);
      std::printf("\n");
    }
    const auto* pool = mines->Pool.Get();
    std::printf("  mines         %zu preloaded\n", pool ? pool->FreeCount() : size_t{0});
  }
  if (WarnManger::HasInstance())
    if (const auto* pool = WarnManger::Instance()->RoadWarnPool.Get())
      std::printf("  road warnings %zu preloaded\n", pool->FreeCount());
}

// --map-test: the map test harness's development scene. The bundled loop map, the song's clip
// and chart, the level core resources' tone templates and motor curves go to a TestMapData,
// which lays the chart out on the map and then rides a carrier round it at five times real
// speed, outside the level flow (no build queue, no level request of its own).
int RunMapTest(engine::Engine& eng, const std::string& musicId, const engine::ClipPtr& clip, long long frames) {
  const std::string address = LoadLoopSceneCommand::MapAddress(GameConfig::LoopSceneIndex);
  // Both loads are requested before the first frame is stepped, so one wait covers the two of them
  // instead of one after the other.
  engine::AssetHandle<MapData> map = Halden::AddressableHelper::LoadAssetAsync<MapData>(address);
  engine::AssetHandle<LevelCoreSources> sources =
      Halden::AddressableHelper::LoadAssetAsync<LevelCoreSources>(TestMapData::CoreSourcesAddress);
  StepUntil(eng, [&] { return map.IsDone() && sources.IsDone(); }, kBuildFrameLimit);
  // From here on each return path has to call this once. The handles are held until the ride is
  // over because the test works with the prefab, curves and tones taken from their results.
  const auto release = [&] {
    Halden::AddressableHelper::Release(map);
    Halden::AddressableHelper::Release(sources);
  };
  // A finished load can still have failed or carry no prefab, so the three conditions are tested
  // in this order, the result before its member. The error text is appended only when there is
  // one.
  if (!map.Succeeded() || !map.Result() || !map.Result()->mapPrefab) {
    release();
    return Fail("the loop map " + address + " did not load" + (map.Error().empty() ? "" : ": " + map.Error()));
  }
  if (!sources.Succeeded() || !sources.Result()) {
    release();
    return Fail(std::string("the level core resources did not load: ") + sources.Error());
  }
  engine::SceneObject* carrier = eng.CreateObject("MapTestCarrier");
  // No frame is stepped between adding the component and its last assignment below, so by the time
  // frames run again it has its map, clip, chart, curves, tones and carrier.
  auto* test = eng.CreateObject("TestMapData")->Add<TestMapData>();
  test->MapData = map.Result()->mapPrefab;
  test->Clip = clip;
  // The chart text is not passed in as the clip is: it is read from the GameManager, so
  // PrepareBundledLevel must have run before this, as it does in RunLevel.
  test->MusicJson = GameManager::Instance()->MusicJsonTxt;
  test->MotoCurveData = sources.Result()->MotoCurve;
  test->ToneDatabase = sources.Result()->ToneDatabase;
  test->character = engine::Ref<engine::SceneObject>(carrier);
  std::printf("Map test: loop map %s (%s) with %s, clip %.3f s\n", map.Result()->Name.c_str(), address.c_str(),
              musicId.c_str(), clip->Length());
  StepUntil(eng, [&] { return test->IsFollowing(); }, kBuildFrameLimit);
  // SampleData is tested along with the following state because the printouts below dereference it
  // without another check.
  if (!test->IsFollowing() || !test->SampleData) {
    release();
    return Fail("the map test did not start following its road");
  }
  int counts[6] = {};
  for (const ElementNode& node : test->Elements()) {
    const int kind = static_cast<int>(node.ElementType);
    // The kind is a signed int here, so both ends of the range need a test, unlike the size_t
    // version in PrintTonesAndElements.
    if (kind >= 0 && kind < 6) ++counts[kind];
  }
  std::printf("  road sampled over %.3f s; %zu elements:", test->SampleData->SampleTime, test->Elements().size());
  for (int kind = 0; kind < 6; ++kind)
    if (counts[kind] > 0)
      std::printf(" %d %s", counts[kind], std::string(ElementTypeName(static_cast<ElementType>(kind))).c_str());
  // Elements still in the generator's queue have not been spawned yet, so the difference is what
  // already stands on the road: 300 elements with 280 queued means 20 spawned. Read before the
  // ride, so that it describes the start.
  const size_t queued = ElementGenerator::Instance()->QueueCount();
  std::printf("\n  %zu of them spawned ahead of the start; the carrier follows the road at %.0f times real speed\n",
              test->Elements().size() - queued, TestMapData::SpeedFactor);
  // Starts from the present follow time rather than zero, as the carrier is already moving when
  // the wait above ends. A time lower than the previous frame's marks a new round: going from 59.9
  // s to 0.1 s adds one wrap, while steady progress adds none.
  float last = test->FollowTime();
  int wraps = 0;
  for (long long i = 0; i < frames; ++i) {
    eng.Step(kFrame);
    if (test->FollowTime() < last) ++wraps;
    last = test->FollowTime();
  }
  const engine::Vec3 at = carrier->GetTransform().Position();
  std::printf("After %lld frames: follow time %.3f s of %.3f s, %d wrap%s, carrier at (%.2f, %.2f, %.2f)\n", frames,
              test->FollowTime(), test->SampleData->SampleTime, wraps, wraps == 1 ? "" : "s", at.x, at.y, at.z);
  release();
  return 0;
}

// Checks the arguments, prepares the song, then either hands over to the map test or runs the
// build queue and prints its reports. Bad arguments throw UsageError before an engine exists;
// later failures return status 1 through Fail.
int RunLevel(const Args& args) {
  if (!args.Has("--song")) throw UsageError("--song ID is needed");
  const std::string musicId = *args.Get("--song");
  if (musicId.empty() || musicId.size() > 256) throw UsageError("--song needs a music id");
  const long long frames = args.Integer("--frames", 0);
  const bool loopScene = args.Has("--loop-scene");
  if (frames < 0 || frames > 10'000'000) throw UsageError("--frames needs a count from 0 to 10000000");

  // Line by line, so the transcript keeps its order beside the log on standard error.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Declared before the session so that it is destroyed after it: locals go in reverse order, and
  // the session holds the song's clip.
  engine::Engine eng;
  LevelSession session;
  session.style = args.GetOr("--style", "");
  // An empty string means success. This `failure` lives only within the if statement and is
  // separate from the one the build fills in further down.
  if (std::string failure = PrepareBundledLevel(eng, musicId, session); !failure.empty())
    return Fail(failure);
  const engine::ClipPtr& clip = session.clip;
  // Leaves before a build queue is created, so --loop-scene has no effect when given together with
  // --map-test.
  if (args.Has("--map-test")) return RunMapTest(eng, musicId, clip, frames);
  GameManager& request = *GameManager::Instance();

  std::printf("Level %s: clip %.3f s, chart of %zu bytes, motorbike %d\n", musicId.c_str(),
              clip->Length(), request.MusicJsonTxt.size(), request.LevelMotoId);
  // Taken after the preparation, so frames spent on that are not counted. If the build starts at
  // frame 12, a step completing at frame 15 is printed as 3.
  const uint64_t startFrame = eng.Time().FrameCount();
  // The flag, the reason and startFrame are captured by reference in the callbacks below, so they
  // are declared ahead of the queue and the subscription and outlive both locals.
  bool built = false;
  std::string failure;
  std::shared_ptr<LoadCommandQueue> queue;
  engine::Subscription steps;
  try {
    // Subscribed before the queue runs: its first steps complete inside Start.
    WorldCache& cache = *WorldCache::Instance();
    StartInOptions start;
    start.LoadSceneType = loopScene ? LoadSceneType::LoopScene : LoadSceneType::NormalScene;
    // The cache is filled before the queue is created from it, since that is how the scene type
    // chosen above reaches the build.
    StartIn::FillWorldCache(cache, start);
    queue = LevelBuildQueue::Create(cache);
    steps = queue->StepCompleted.Subscribe([&](const ILoadCommand& step) {
      std::printf("  frame %4llu  %s\n",
                  static_cast<unsigned long long>(eng.Time().FrameCount() - startFrame),
                  step.Name().c_str());
    });
    // Set before Execute for the same reason as the subscription: a step that fails during the
    // call itself would otherwise go unrecorded. The handler just stores the text, and the wait
    // below ends on it.
    queue->SetFailureHandler([&](const std::string& reason) { failure = reason; });
    std::printf("Build steps (frame numbers from the start of the build):\n");
    queue->Execute([&] { built = true; });
  } catch (const std::exception& e) {
    // Covers what is thrown while the cache is filled, the queue created or its first steps run
    // inside Execute. The frames stepped below are outside this try block.
    return Fail(e.what());
  }
  // Tests the failure text as well as the flag, so a broken build stops here at once instead of
  // using up the frame limit.
  StepUntil(eng, [&] { return built || !failure.empty(); }, kBuildFrameLimit);
  if (!failure.empty()) return Fail("the level build failed: " + failure);
  if (!built)
    return Fail("the level build did not finish within " + std::to_string(kBuildFrameLimit) + " frames");
  std::printf("Built in %llu frames\n",
              static_cast<unsigned long long>(eng.Time().FrameCount() - startFrame));

  // The pools, boss and systems are printed before the extra frames, to show what the build itself
  // left behind. The road and player follow those frames, so that --frames shows how far the ride
  // has come.
  PrintTonesAndElements(*WorldCache::Instance());
  PrintBoss(*WorldCache::Instance());
  PrintSystems();
  for (long long i = 0; i < frames; ++i) eng.Step(kFrame);
  if (frames > 0) std::printf("After %lld more frames:\n", frames);
  PrintRoadAndPlayer(*WorldCache::Instance());
  return 0;
}

// A namespace-scope object, so the command is handed to its registrar during static
// initialisation, without a call from elsewhere in this source. The option texts are descriptions:
// that --song is required, and the range of --frames, is enforced in RunLevel, and the two must be
// kept in step.
const CommandRegistrar registrar{Command{
    "level",
    "build a bundled song's level headless and show what the build made",
    "",
    "Finds the song, its note chart and its clip through the song catalogue by music id, loads\n"
    "the game scene and runs the level build queue as the game scene's start-up does: the core\n"
    "and level resources, the managers and the world, the road spline and notes, the style and\n"
    "sky box, the music road, the player, the elements, the tone pools, the boss and the\n"
    "tutorial tips. Prints each build step as it completes with its frame number, the tone\n"
    "pools per tone row with their preloaded tones, the effect pools per effect row (id, kind,\n"
    "preloaded; a row without a template is flagged), the elements per kind, the world's systems\n"
    "with their events, the road length against the follow speed times the clip length, and\n"
    "where the player stands. --frames N runs N frames more before the player is shown;\n"
    "--loop-scene builds the song on the bundled loop map instead of a generated road. Exits 1\n"
    "for a song that is not in the song list (or not offered on this channel), has no chart or\n"
    "no clip on this device, naming the songs that can be built, or for a build that fails.\n"
    "`tonerun songs` lists the music ids.",
    {{"--song", "ID", "the song by its music id (required; `tonerun songs` lists them)"},
     {"--frames", "N", "frames to run once the level is built (default 0)"},
     {"--loop-scene", "", "build on the bundled loop map"},
     {"--map-test", "", "the map test scene: the song laid out on the loop map and ridden round it at 5x"},
     {"--style", "S", "scene style by name or id (Default, Simple, R5, R6) instead of the song's own"}},
    0,
    0,
    RunLevel}};

}  // namespace
}  // namespace tonerun_app
