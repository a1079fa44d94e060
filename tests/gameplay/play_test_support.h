#pragma once
// A built level played through its systems by the headless player, for the tests of the
// play and of what the level flow does with it.

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/play/level_player.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/world/music_road.h"
#include "tests/gameplay/level_test_support.h"

namespace play_test {

using Korvane::LevelPlayer;
using Korvane::PlayInput;

class LevelPlayFixture : public level_test::LevelTest {
 protected:
  // A built level of `seconds` with a player of that input, not started yet.
  // With `bundledChart`, the bundled song's own chart instead of the regular test chart.
  // With `chart`, that chart instead.
  LevelPlayer& Player(PlayInput input, double seconds = 12.0, bool bundledChart = false,
                      const std::string& chart = {}) {
    Prepare(seconds);
    if (bundledChart)
      Korvane::GameManager::Instance()->MusicJsonTxt =
          Korvane::NoteJsonLibrary::Instance()->GetNoteJson("tr_first_ride");
    if (!chart.empty()) Korvane::GameManager::Instance()->MusicJsonTxt = chart;
    LevelPlayer::Options options;
    options.Input = input;
    player_ = std::make_unique<LevelPlayer>(eng, std::move(options));
    player_->Begin();
    for (int i = 0; i < 600 && !player_->IsPlaying() && player_->Failure().empty(); ++i) eng.Step(0.02);
    // The drive-start run-up hands over to the ride.
    for (int i = 0; i < 600 && !Cache().Character->IsMoving; ++i) eng.Step(0.02);
    EXPECT_TRUE(player_->IsPlaying()) << player_->Failure();
    return *player_;
  }
  void PlayToTheEnd() {
    for (int i = 0; i < 20000 && !player_->IsFinished(); ++i) eng.Step(1.0 / 60.0);
    ASSERT_TRUE(player_->IsFinished());
  }
  Korvane::Character& Carrier() { return *Cache().Character; }
  Korvane::MusicRoad& Road() { return *Cache().MusicRoad; }
  engine::AudioSource& Song() { return *Road().AudioSource; }

  std::unique_ptr<LevelPlayer> player_;
};

}  // namespace play_test
