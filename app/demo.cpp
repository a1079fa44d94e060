// `tonerun demo`: boots the engine headless and runs a few seconds of frames with a scene,
// a component and a routine, printing what happened. It shows the frame loop, pause, a
// scene load that keeps a survivor, and the stored settings in the data folder.
#include <cstdio>
#include <iostream>

#include "app/cli.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/math/random.h"
#include "engine/math/rotation.h"
#include "engine/routine/routine.h"
#include "engine/settings/settings.h"

namespace tonerun_app {
namespace {

// Spins its object and counts the frame loop's calls.
class Spinner : public engine::Component {
 public:
  int updates = 0;
  int fixedSteps = 0;

 protected:
  void OnFixedUpdate() override {
    ++fixedSteps;
    GetTransform().Rotate({0.f, 90.f * static_cast<float>(engine::time::Delta()), 0.f});
  }
  void OnUpdate() override { ++updates; }
};

// Blinks every half second of game time, from a routine.
class Beacon : public engine::Component {
 public:
  int blinks = 0;

 protected:
  void OnStart() override { StartRoutine(Blink()); }

 private:
  engine::Routine Blink() {
    for (;;) {
      co_await engine::Seconds(0.5);
      ++blinks;
      std::printf("  t=%4.2fs  beacon blinks (%d)\n", engine::time::Now(), blinks);
    }
  }
};

int RunDemo(const Args& args) {
  const double seconds = args.Number("--seconds", 3.0);
  if (seconds <= 0.0 || seconds > 600.0) throw UsageError("--seconds must be in (0, 600]");
  const double frame = 1.0 / 60.0;

  engine::Engine eng;
  auto& settings = engine::Settings::Stored();
  const int runs = settings.GetInt("demo_runs", 0) + 1;
  settings.SetInt("demo_runs", runs);
  settings.Flush();

  eng.RegisterScene("Road", [](engine::Scene&) {
    auto* beacon = engine::CreateObject("Beacon");
    beacon->Add<Beacon>();
    beacon->Add<Spinner>();
  });
  eng.RegisterScene("Garage", [](engine::Scene&) { engine::CreateObject("Bike"); });

  auto* keeper = eng.CreateObject("Keeper");
  keeper->KeepAcrossScenes();
  eng.LoadSceneNow("Road");

  std::printf("tonerun demo: engine headless, %.0f fps, fixed step %.3f s (run %d, data in %s)\n",
              1.0 / frame, eng.Time().FixedDelta(), runs,
              engine::Paths::PersistentFolder().string().c_str());
  eng.RunFor(seconds / 2, frame);

  std::printf("  pausing for 0.5 s (time scale 0)\n");
  eng.Time().SetTimeScale(0.0);
  eng.RunFor(0.5, frame);
  eng.Time().SetTimeScale(1.0);
  std::printf("  resumed\n");
  eng.RunFor(seconds / 2, frame);

  auto* beacon = eng.FindFirst<Beacon>();
  auto* spinner = eng.FindFirst<Spinner>();
  const float yaw = spinner->GetTransform().EulerAngles().y;
  std::printf("frames %llu, fixed steps %d, updates %d, blinks %d, beacon yaw %.1f deg\n",
              static_cast<unsigned long long>(eng.Time().FrameCount()), spinner->fixedSteps,
              spinner->updates, beacon->blinks, yaw);

  eng.LoadSceneNow("Garage");
  std::printf("scene \"%s\" loaded: %zu objects (the beacon is gone, \"%s\" survived)\n",
              eng.ActiveScene().Name().c_str(), eng.ObjectCount(),
              eng.Find("Keeper") ? "Keeper" : "nothing");
  return eng.CaughtErrorCount() == 0 ? 0 : 1;
}

const CommandRegistrar registrar{Command{
    "demo",
    "boot the engine headless and run a few seconds of frames",
    "",
    "Runs a small scene with a spinning, blinking beacon through the frame loop,\n"
    "pauses it, loads another scene, and prints what happened.",
    {{"--seconds", "S", "seconds of game time to run (default 3)"}},
    0,
    0,
    RunDemo,
    /*usesDataFolder=*/false}};

}  // namespace
}  // namespace tonerun_app
