// The end cut-scene: FinishCG starts the finish, GameWin comes once 1.5 s (scaled) later, the
// slide runs from the start mark to the end mark while wheels and engine run down, the
// tutorial level is marked completed; and the finish flag's texture by language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/localisation/language_manager.h"
#include "engine/io/files.h"
#include "engine/math/rotation.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/settings/settings.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/cameras/camera_texts.h"
#include "gameplay/cameras/end_cg.h"
#include "tests/gameplay/cameras_test_support.h"

namespace {

using cameras_test::CamerasTest;
using cameras_test::EventID;
using cameras_test::FakeCarrier;
using cameras_test::NoticeRecorder;
using cameras_test::Strings;
using Korvane::EndCG;

// Fixture for the end cut-scene. It places a 40-unit slide between two marks and swaps the game
// services for lambdas that log into calls, so a test can compare the exact order of the effects.
// Tests start the scene through a FinishCG notice or by calling Playing directly, then step the
// engine by hand.
class EndCgTest : public CamerasTest {
 protected:
  void SetUp() override {
    CamerasTest::SetUp();
    // The tutorial mark goes to the stored settings: a fresh folder per test.
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // tests within one process.
    folder_ = std::filesystem::temp_directory_path() /
              ("tonerun-endcg-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder_);
    engine::Paths::SetPersistentFolder(folder_);
    // Read before the override below, because TearDown has to put this folder back for tests that
    // run later in the same process.
    previousPackaged_ = engine::Paths::PackagedFolder();
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);  // the bundled language file
    engine::Settings::ResetStored();

    carrier = &MakeCarrier();
    start = eng.CreateObject("SlideStart");
    // The 20 degree turn differs from the identity rotation, so a test can tell whether the rider
    // really took over the mark's orientation.
    start->GetTransform().SetPositionAndRotation({0.f, 0.f, 1000.f},
                                                 engine::rotation::Euler(0.f, 20.f, 0.f));
    end = eng.CreateObject("SlideEnd");
    end->GetTransform().SetPosition({0.f, 0.f, 1040.f});
    smoke = eng.CreateObject("Smoke")->Add<engine::ParticleSystem>();
    cg = eng.CreateObject("EndCG")->Add<EndCG>();
    cg->StartPoint = start;
    cg->EndPoint = end;
    cg->SmokeVFX = smoke;
    cg->Initialize();

    // These lambdas capture the fixture, so they must not be called after it is gone.
    auto& services = Korvane::CutSceneServices::Current();
    services.PlaySound = [this](Korvane::SoundNames s) {
      calls.push_back("sound " + std::string(Korvane::SoundNameText(s)));
    };
    services.CloseGamePanel = [this] { calls.push_back("close game"); };
    // Reads the flag at the time of the call, so a test can still set tutorial after SetUp has
    // run.
    services.IsTutorialLevel = [this] { return tutorial; };
    services.ShowNpcTip = [this](int key, float seconds) {
      // The duration is cut to whole seconds for the log: 3.0 is written as 3, and so would 3.9
      // be.
      calls.push_back("tip " + std::to_string(key) + " " + std::to_string(static_cast<int>(seconds)));
    };
  }
  void TearDown() override {
    Korvane::LanguageManager::ClearToNull();
    engine::Settings::ResetStored();
    std::filesystem::remove_all(folder_);
    engine::Paths::SetPackagedFolder(previousPackaged_);
    CamerasTest::TearDown();
  }

  std::filesystem::path folder_;
  std::filesystem::path previousPackaged_;
  FakeCarrier* carrier = nullptr;
  engine::SceneObject* start = nullptr;
  engine::SceneObject* end = nullptr;
  engine::ParticleSystem* smoke = nullptr;
  EndCG* cg = nullptr;
  Strings calls;
  bool tutorial = false;
};

TEST_F(EndCgTest, GameWinComesOnce1Point5SecondsAfterTheFinish) {
  NoticeRecorder wins({EventID::GameWin});
  eng.RunFrames(10, 0.1);
  const double finishedAt = engine::time::Now();
  // The carrier that finished comes with the notice.
  Notice(EventID::FinishCG, static_cast<Korvane::CutSceneCarrier*>(carrier));
  EXPECT_TRUE(cg->IsPlaying());
  EXPECT_TRUE(smoke->IsPlaying());
  EXPECT_EQ(carrier->journal, Strings{"stop moving"});
  EXPECT_EQ(carrier->moto->journal, (Strings{"steer off", "finish"}));
  EXPECT_EQ(calls, (Strings{"sound CloseEngine", "close game"}));

  // A second finish in the same level changes nothing.
  eng.Step(0.1);
  Notice(EventID::FinishCG, static_cast<Korvane::CutSceneCarrier*>(carrier));
  // Together with the step above this runs 2.6 s past the first finish, long enough for a win from
  // the second notice to show up as well.
  for (int frame = 0; frame < 50; ++frame) eng.Step(0.05);
  ASSERT_EQ(wins.Count(EventID::GameWin), 1);
  // The win can only fall on a frame, so the tolerance is one 0.05 s step plus rounding.
  EXPECT_NEAR(wins.times[0] - finishedAt, 1.5, 0.051);
  EXPECT_EQ(carrier->journal, Strings{"stop moving"});
}

TEST_F(EndCgTest, TheWinWaitsInScaledTime) {
  NoticeRecorder wins({EventID::GameWin});
  cg->Character = carrier;
  Notice(EventID::FinishCG);
  eng.RunFrames(10, 0.1);
  eng.Time().SetTimeScale(0.0);
  // Three seconds of frames at time scale zero must add nothing to the 1.0 s already waited.
  eng.RunFrames(30, 0.1);
  EXPECT_EQ(wins.Count(EventID::GameWin), 0);
  eng.Time().SetTimeScale(1.0);
  // Another 0.6 s brings the scaled wait to 1.6 s, just past the 1.5 s limit.
  eng.RunFrames(6, 0.1);
  EXPECT_EQ(wins.Count(EventID::GameWin), 1);
}

TEST_F(EndCgTest, TheSlideRunsDownAndEndsExactlyOnTheEndMark) {
  // A slide curve that overshoots is clamped: the slide never passes the end mark.
  cg->SlideCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.25f);
  cg->Character = carrier;
  cg->Playing();
  EXPECT_NEAR(engine::rotation::Angle(carrier->GetTransform().Rotation(),
                                      start->GetTransform().Rotation()),
              0.f, 1e-3f);
  eng.RunFrames(4, 0.1);
  EXPECT_NEAR(carrier->moto->wheelSpeed, 60.f, 1e-3f);  // speed curve 1 → 0, × 100
  EXPECT_NEAR(carrier->moto->throttle, 0.6f, 1e-5f);
  // After 0.4 s the curve gives 0.4 × 1.25 = 0.5, so the rider is 20 of the 40 units along.
  EXPECT_NEAR(carrier->GetTransform().Position().z, 1000.f + 40.f * 0.5f, 1e-3f);
  // Runs to 1.1 s, past the end of the slide. Unclamped, the curve's final 1.25 would put the
  // rider at 1050 instead of 1040.
  eng.RunFrames(7, 0.1);
  EXPECT_FALSE(cg->IsPlaying());
  EXPECT_EQ(carrier->GetTransform().Position(), end->GetTransform().Position());
  EXPECT_FLOAT_EQ(carrier->moto->throttle, 0.f);
  const Strings& j = carrier->moto->journal;
  // Counted rather than compared as a whole journal, since only a repeated engine stop matters
  // here.
  EXPECT_EQ(std::count(j.begin(), j.end(), "stop engine"), 1);
}

TEST_F(EndCgTest, TheTutorialIsMarkedCompletedBeforeGameWin) {
  tutorial = true;
  NoticeRecorder wins({EventID::GameWin});
  cg->Character = carrier;
  Notice(EventID::FinishCG);
  // No frame has run since the notice, so the mark must be set while the notice is being handled.
  EXPECT_TRUE(Halden::LocalSettings::IsTutorialLevel1Completed());
  EXPECT_EQ(calls, (Strings{"sound CloseEngine", "close game", "tip 1015003 3"}));
  // Saved at once, not only at the next flush.
  engine::Settings onDisk(folder_ / "settings.json");
  EXPECT_EQ(onDisk.GetInt(Halden::LocalSettings::TUTORIAL_PROCESS_KEY, 0), 1);
  EXPECT_EQ(wins.Count(EventID::GameWin), 0);
  eng.RunFrames(20, 0.1);
  EXPECT_EQ(wins.Count(EventID::GameWin), 1);
}

TEST_F(EndCgTest, AnEndCutSceneGoneBeforeTheWinSendsNothingAndStopsListening) {
  NoticeRecorder wins({EventID::GameWin});
  cg->Character = carrier;
  Notice(EventID::FinishCG);
  eng.Step(0.5);
  // Destroyed 0.5 s into the wait, with the win still pending; the 2 s that follow would be enough
  // for it to arrive.
  eng.Destroy(&cg->Owner());
  eng.RunFrames(20, 0.1);
  EXPECT_EQ(wins.Count(EventID::GameWin), 0);
  Notice(EventID::FinishCG);  // nobody listens any more
  eng.RunFrames(20, 0.1);
  EXPECT_EQ(wins.Count(EventID::GameWin), 0);
}

TEST_F(EndCgTest, TheFinishFlagShowsTheChineseTextureOnlyForChinese) {
  auto* flagObject = eng.CreateObject("Flag");
  auto* renderer = flagObject->Add<engine::Renderer>();
  renderer->SetSharedMaterial(std::make_shared<engine::Material>("Flag"));
  auto* flag = flagObject->Add<Korvane::FinishFlag>();
  // The renderer was never assigned: the flag finds the one on its own object, which therefore has
  // to be added first.
  EXPECT_EQ(flag->Renderer.Get(), renderer);
  flag->TextureCn = engine::MakeTexture("flag_cn");
  flag->TextureEn = engine::MakeTexture("flag_en");
  // One frame is enough for the flag to pick a texture without a call to Apply.
  eng.Step(0.1);
  EXPECT_EQ(renderer->GetMaterial()->MainTexture(), flag->TextureEn);

  struct Case {
    Korvane::LanguageType language;
    bool offered;  // by the bundled language file
    bool chinese;
  };
  // Japanese is refused (the bundled file has no Japanese texts): the flag stays as it was.
  for (const Case& c : {Case{Korvane::LanguageType::SimpleChinese, true, true},
                        Case{Korvane::LanguageType::TraditionalChinese, true, true},
                        Case{Korvane::LanguageType::Japanese, false, true},
                        Case{Korvane::LanguageType::English, true, false}}) {
    SCOPED_TRACE(static_cast<int>(c.language));
    EXPECT_EQ(Korvane::LanguageManager::Instance().ChangeLanguage(c.language), c.offered);
    flag->Apply();
    EXPECT_EQ(renderer->GetMaterial()->MainTexture(), c.chinese ? flag->TextureCn : flag->TextureEn);
  }
}

}  // namespace
