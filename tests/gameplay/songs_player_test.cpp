// The song preview player: plays from the preview start after its short delay, loops,
// answers each caller once, restarts a paused preview, reports the clip state, follows the
// music volume and the app's pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/songs/music_player.h"
#include "gameplay/songs/songs_texts.h"
#include "tests/gameplay/songs_test_support.h"

namespace {

using namespace songs_test;
using Korvane::MusicPlayer;
using Korvane::PreviewClipState;
using State = MusicPlayer::PlayerState;
using Strings = std::vector<std::string>;

// Loads end only when a test says so, so the player can be looked at between a request and its
// answer. The journal keeps the order in which callers were answered, and changed counts the
// player's state notices.
class PreviewPlayer : public SongsTest {
 protected:
  void SetUp() override {
    SongsTest::SetUp();
    assets.Install();
    LocalClips({{"a.ogg", "LocalClips/us/a", "US"}, {"b.ogg", "LocalClips/us/b", "US"}});
    Bundles({"us_clips.bundle"});
    // Only "a" has a preview start: 500 is in milliseconds, so its preview begins at 0.5 s, while
    // "b" begins at 0.
    Catalogue({Song("a", {{"ex_listen", "500"}}), Song("b")});
    player = Korvane::MusicCenter::Instance()->MusicPlayer;
    changes = player->OnMusicPlayerStateChanged.Subscribe([this](MusicPlayer&) { ++changed; });
  }
  MusicPlayer::Callback Note(std::string what) {
    return [this, what] { journal.push_back(what); };
  }
  // Finishes the open loads and runs the frame that answers them.
  void Arrive(double seconds = 2.0) {
    // Finishing a load calls nobody by itself; the answer goes out in the frame stepped next. A
    // length of 0.0 finishes the load without a clip, which makes it fail.
    assets.FinishAll(seconds);
    eng.Step(1.0 / 60.0);
  }

  ManualAssets assets;
  MusicPlayer* player = nullptr;
  engine::Subscription changes;
  int changed = 0;
  Strings journal;
};

TEST_F(PreviewPlayer, PlaysALoopFromThePreviewStartAfterAShortDelay) {
  EXPECT_EQ(player->State(), State::Stop);
  EXPECT_TRUE(player->AudioSource->Loop());
  player->PlayBgm("a", Note("ok"), Note("failed"));
  // The player's state does not tell loading from sounding; GetClipState does.
  EXPECT_EQ(player->State(), State::Playing);  // from the moment the load starts
  EXPECT_EQ(player->CurrentPreviewMusicId, "a");
  EXPECT_EQ(player->GetClipState("a"), PreviewClipState::Loading);
  Arrive();
  EXPECT_EQ(journal, Strings{"ok"});
  EXPECT_EQ(player->GetClipState("a"), PreviewClipState::Playing);
  EXPECT_DOUBLE_EQ(player->AudioSource->Position(), 0.5);
  eng.RunFor(0.2, 0.05);  // the start delay
  EXPECT_NEAR(player->AudioSource->Position(), 0.5, 0.06);
  eng.RunFor(0.5, 0.05);
  // 0.7 s have run since the clip arrived, about 0.2 s of them spent on the delay: 0.5 + 0.5 =
  // 1.0.
  EXPECT_NEAR(player->AudioSource->Position(), 1.0, 0.06);
  // 1.0 + 1.5 = 2.5 s, which wraps at 2 s to about 0.5 s.
  eng.RunFor(1.5, 0.05);  // past the end of the 2 s clip: loops
  EXPECT_TRUE(player->AudioSource->IsPlaying());
  EXPECT_LT(player->AudioSource->Position(), 1.0);
}

TEST_F(PreviewPlayer, TwoPlaysWhileLoadingAnswerBothCallersOnce) {
  player->PlayBgm("a", Note("first"), Note("first failed"));
  player->PlayBgm("a", Note("second"), Note("second failed"));
  // The second request joined the load that was already running.
  EXPECT_EQ(assets.Count("LocalClips/us/a"), 1u);
  Arrive();
  EXPECT_EQ(journal, (Strings{"first", "second"}));
  // A later answer for the song calls nobody from the earlier requests.
  player->Stop();
  // The clip is still cached after Stop, so this is answered inside the call, with no frame in
  // between.
  player->PlayBgm("a", Note("third"));
  EXPECT_EQ(journal, (Strings{"first", "second", "third"}));
}

TEST_F(PreviewPlayer, PlayingTheSongThatPlaysRestartsNothing) {
  player->PlayBgm("a");
  Arrive();
  eng.RunFor(0.5, 0.05);
  // No frame runs between this reading and the check below, so the two positions must match
  // exactly.
  const double position = player->AudioSource->Position();
  const int before = changed;
  player->PlayBgm("a", Note("at once"));
  EXPECT_EQ(journal, Strings{"at once"});
  EXPECT_DOUBLE_EQ(player->AudioSource->Position(), position);
  // The repeated request still raises one state notice, though playback is untouched.
  EXPECT_EQ(changed, before + 1);
}

TEST_F(PreviewPlayer, APausedPreviewStartsAgainFromItsPreviewStart) {
  player->PlayBgm("a");
  Arrive();
  // This takes the position to about 1.3 s, so a preview that merely resumed would not pass the
  // check for 0.5 below.
  eng.RunFor(1.0, 0.05);
  player->Pause();
  EXPECT_EQ(player->State(), State::Pause);
  EXPECT_EQ(player->GetClipState("a"), PreviewClipState::Pause);
  player->PlayBgm("a", Note("again"));  // the clip is cached: answered in the call
  EXPECT_EQ(journal, Strings{"again"});
  EXPECT_DOUBLE_EQ(player->AudioSource->Position(), 0.5);
  EXPECT_EQ(player->GetClipState("a"), PreviewClipState::Playing);
}

TEST_F(PreviewPlayer, StopLetsTheClipGoAndAnotherSongTakesOver) {
  player->PlayBgm("a");
  Arrive();
  player->PlayBgm("b", Note("b"));
  EXPECT_EQ(player->AudioSource->Clip(), nullptr);  // "a" stopped at once
  EXPECT_EQ(player->GetClipState("a"), PreviewClipState::Stop);
  Arrive();
  EXPECT_EQ(player->AudioSource->Clip()->Name(), "b");
  EXPECT_DOUBLE_EQ(player->AudioSource->Position(), 0.0);
  player->Stop();
  EXPECT_EQ(player->State(), State::Stop);
  EXPECT_EQ(player->AudioSource->Clip(), nullptr);
  EXPECT_EQ(player->GetClipState("b"), PreviewClipState::Stop);
  EXPECT_EQ(player->GetClipState(""), PreviewClipState::Stop);
}

TEST_F(PreviewPlayer, AClipForASongNoLongerPreviewedIsNotPlayed) {
  player->PlayBgm("a", Note("a"));
  player->PlayBgm("b", Note("b"));
  // Only the first load, that of "a", is finished by hand; FinishAll would have finished "b" as
  // well.
  assets.started[0].second->clip = ToneClip("a");
  assets.started[0].second->done = true;
  eng.Step(1.0 / 60.0);
  EXPECT_EQ(journal, Strings{"a"});  // its caller still hears of it
  EXPECT_EQ(player->AudioSource->Clip(), nullptr);
  EXPECT_EQ(player->CurrentPreviewMusicId, "b");
}

TEST_F(PreviewPlayer, AFailedLoadAnswersTheFailureAndKeepsTheState) {
  player->PlayBgm("a", Note("ok"), Note("failed"));
  // Read after the request, so that only the notice raised by the failure is counted.
  const int before = changed;
  Arrive(0.0);
  EXPECT_EQ(journal, Strings{"failed"});
  EXPECT_EQ(player->State(), State::Playing);
  EXPECT_EQ(changed, before + 1);
  EXPECT_EQ(player->GetClipState("a"), PreviewClipState::Stop);  // no longer loading
  // The Playing state left by the failure does not block a new load, and the callbacks of the
  // failed request are not called again.
  player->PlayBgm("a", Note("retry"));
  Arrive();
  EXPECT_EQ(journal, (Strings{"failed", "retry"}));
}

TEST_F(PreviewPlayer, FollowsTheMusicVolumeAndMutesWhileTheAppIsPaused) {
  float volume = 0.25f;
  Korvane::SongServices::Current().MusicVolumeSource = [&] { return volume; };
  player->Setup();  // again: still subscribed once
  player->Setup();
  EXPECT_FLOAT_EQ(player->AudioSource->Volume(), 0.25f);
  EXPECT_EQ(Korvane::SongServices::MusicVolumeChanged().Count(), 1u);
  volume = 0.75f;
  // The 0.1 sent with the event is ignored: the volume becomes the 0.75 that the source returns.
  Korvane::SongServices::MusicVolumeChanged().Raise(0.1f);  // the setting is read again
  EXPECT_FLOAT_EQ(player->AudioSource->Volume(), 0.75f);
  Korvane::SongServices::AppPaused().Raise(true);
  EXPECT_TRUE(player->AudioSource->Muted());
  Korvane::SongServices::AppPaused().Raise(false);
  EXPECT_FALSE(player->AudioSource->Muted());
}

TEST(LoadingEventBinder, EachCallbackRunsForOneAnswerOnly) {
  MusicPlayer::LoadingEventBinder binder;
  Strings log;
  binder.AddEvent([&] { log.push_back("s1"); }, [&] { log.push_back("f1"); });
  // A null callback is not stored, hence one success and two failure callbacks.
  binder.AddEvent(nullptr, [&] { log.push_back("f2"); });
  EXPECT_EQ(binder.SuccessCount(), 1u);
  EXPECT_EQ(binder.FailedCount(), 2u);
  binder.InvokeFailed();
  EXPECT_EQ(log, (Strings{"f1", "f2"}));
  // The failure used up the success callbacks too, so "s1" never runs.
  binder.InvokeSuccess();
  binder.InvokeFailed();
  EXPECT_EQ(log, (Strings{"f1", "f2"}));
  // A callback that asks again adds to the next answer, not this one.
  binder.AddEvent([&] {
    log.push_back("s3");
    // Were this callback run within the same answer, "s4" would already be last in the log after
    // the first InvokeSuccess.
    binder.AddEvent([&] { log.push_back("s4"); }, nullptr);
  }, nullptr);
  binder.InvokeSuccess();
  EXPECT_EQ(log.back(), "s3");
  binder.InvokeSuccess();
  EXPECT_EQ(log.back(), "s4");
}

}  // namespace
