// The song list's row over the bundled songs and a fresh save: what SetData shows, the preview
// marks through the player's four states, buying at and below the price, the video start, the
// entry slide and covers that arrive after the row was rebound.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/device/device.h"
#include "gameplay/effects/scene_animators.h"
#include "gameplay/songs/music_player.h"
#include "tests/ui/item_test_support.h"
#include "ui/items/song_item_in_music.h"

namespace item_test {
namespace {

using flow_test::kCityLights;
using flow_test::kMidnightEcho;
using flow_test::kNeonDrive;
inline const std::string kSunsetRun = "tr_sunset_run";  // marked for a video unlock: no paid song, so free

// Each test gets its own row, made after the base set-up and not yet bound to a song, so a test
// has to call SetData before the row stands for one.
class SongItemTest : public ItemTest {
 protected:
  // Only these two songs have a cover picture. The cover test relies on kMidnightEcho being left
  // out and so keeping icon_cover_default.
  std::vector<std::string> Pictures() const override { return {"tr_neon_drive", "tr_city_lights"}; }
  // Chosen casts the data of every notice seen to a string, so an event carrying anything else
  // cannot simply be added here: the any_cast would throw.
  std::vector<EventID> Events() const override { return {EventID::ChooseSongListMusic}; }
  void SetUp() override {
    ItemTest::SetUp();
    row = Make<SongItemInMusicMediator>();
  }
  const MusicInfo& Song(const std::string& id) { return MusicCenter::Instance()->GetMusicInfo(id); }
  MusicPlayer& Player() { return *MusicCenter::Instance()->MusicPlayer; }
  // Order and repeats are kept: two taps on one song give its id twice.
  std::vector<std::string> Chosen() const {
    std::vector<std::string> ids;
    for (const auto& [id, data] : noticed->seen) ids.push_back(std::any_cast<std::string>(data));
    return ids;
  }

  SongItemInMusicMediator* row = nullptr;
};

// Before SetData the id is empty, and a tap on either button must end before its sound and its
// notice.
TEST_F(SongItemTest, AnUnboundRowHasNoSongAndIgnoresTaps) {
  EXPECT_EQ(row->GetMusicId(), "");
  Click(row->m_Content_MultiImageButton);
  Click(row->m_BtnBuy_MultiImageButton);
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(Chosen().empty());
}

TEST_F(SongItemTest, SetDataShowsTheSongsRecordAndLockState) {
  struct Case {
    std::string id;
    bool start, buy;
    std::string price;
  };
  // One row goes through all three cases, so each SetData also has to undo the one before: the
  // start button is shown, hidden for the paid song, then shown again.
  for (const Case& c : {Case{kNeonDrive, true, false, ""}, Case{kCityLights, false, true, "300"},
                        Case{kSunsetRun, true, false, ""}}) {
    SCOPED_TRACE(c.id);
    row->SetData(Song(c.id));
    EXPECT_EQ(row->GetMusicId(), c.id);
    EXPECT_EQ(row->m_TxtSongName->GetText(), Song(c.id).musicName);
    EXPECT_EQ(row->m_TxtStart->GetText(), LanguageManager::Instance().GetValue(1002004));
    EXPECT_EQ(row->m_TxtStart_2->GetText(), row->m_TxtStart->GetText());
    EXPECT_EQ(Valid(row->m_BtnStart_CanvasGroup), c.start);
    EXPECT_EQ(Valid(row->m_BtnBuy_CanvasGroup), c.buy);
    EXPECT_EQ(Valid(row->m_BtnStartAd_CanvasGroup), c.buy);
    // Only a locked song has its price compared; the empty price of the free cases is not looked
    // at.
    if (c.buy) {
      EXPECT_EQ(row->m_TxtCoin->GetText(), c.price);
    }
  }
  // A bought paid song starts; the grade shows only once the song was finished.
  MusicData& record = SaveData::FindMusicData(kCityLights);
  // The record is a reference into the save, so these writes reach the row only with the next
  // SetData.
  record.IsUnlock = true;
  record.Score = 4321;
  record.TpRatio = 0.99f;
  row->SetData(Song(kCityLights));
  EXPECT_TRUE(Valid(row->m_BtnStart_CanvasGroup));
  EXPECT_EQ(row->m_TxtScore->GetText(), "4321");
  EXPECT_FALSE(Valid(row->m_LvInfo_CanvasGroup)) << "never finished";
  // The grade hangs on FinishTime: the score and ratio were already set while it was still hidden.
  record.FinishTime = 1;
  row->SetData(Song(kCityLights));
  EXPECT_TRUE(Valid(row->m_LvInfo_CanvasGroup));
  EXPECT_EQ(SpriteName(row->m_LvInfo_Image), GameConfig::GetGradeIcon(GameConfig::CalculateGrade(0.99f)));
}

TEST_F(SongItemTest, ThePreviewMarksFollowThePlayersFourStates) {
  row->SetData(Song(kNeonDrive));
  // All marks go into one string, so a mark left over from the former state fails the comparison
  // as surely as a missing one. std::to_string writes six decimals, hence 1.000000 for a full
  // alpha.
  auto marks = [&] {
    return std::to_string(row->m_StatePlaying_CanvasGroup->Alpha()) + " " + SpriteName(row->m_StatePlaying_Image) +
           (Valid(row->m_StateLoading) ? " loading" : "") + (row->m_ImgSongCover_RotaLocalZ->IsOn ? " spinning" : "") +
           (Valid(row->m_StateActive) ? " active" : "");
  };
  EXPECT_EQ(Player().GetClipState(kNeonDrive), PreviewClipState::Stop);
  EXPECT_EQ(marks(), "1.000000 icon_song_idle");
  Click(row->m_Content_MultiImageButton);  // plays: the clip starts loading
  EXPECT_EQ(Player().GetClipState(kNeonDrive), PreviewClipState::Loading);
  // The test hands the player to the row after each change of state, and the marks are read only
  // after that call.
  row->RefreshPlayState(&Player());
  EXPECT_EQ(marks(), "0.000000 icon_song_idle loading active") << "the icon stays as it was";
  FinishClipLoads();
  Step();
  // The state is asserted first, since the marks below mean nothing if the clip is not playing
  // yet.
  ASSERT_EQ(Player().GetClipState(kNeonDrive), PreviewClipState::Playing);
  row->RefreshPlayState(&Player());
  EXPECT_EQ(marks(), "1.000000 icon_song_playing spinning active");
  Click(row->m_Content_MultiImageButton);  // pauses
  ASSERT_EQ(Player().GetClipState(kNeonDrive), PreviewClipState::Pause);
  row->RefreshPlayState(&Player());
  EXPECT_EQ(marks(), "1.000000 icon_song_idle");
  // The pausing tap sends the same notice as the playing one; the row does not tell them apart in
  // its data.
  EXPECT_EQ(Chosen(), (std::vector<std::string>{kNeonDrive, kNeonDrive}));
  EXPECT_EQ(sounds, (std::vector<SoundNames>{SoundNames::NormalClick, SoundNames::NormalClick}));
}

// The price is 300. With 299 the purchase is refused as a whole, and the same row must then still
// sell at exactly 300, leaving 0 coins.
TEST_F(SongItemTest, BuyingAtThePriceEntersTheLevelAndOneCoinShortOpensTheCoinShop) {
  row->SetData(Song(kCityLights));
  SetCoins(299);
  Click(row->m_BtnBuy_MultiImageButton);
  EXPECT_EQ(SaveData::Coin(), 299) << "nothing spent";
  EXPECT_FALSE(SaveData::FindMusicData(kCityLights).IsUnlock);
  EXPECT_EQ(ui_stub::S().message, LanguageManager::Instance().GetValue(1005001));
  // The whole list is compared, so the message has to come before the coin shop and nothing else
  // may open.
  EXPECT_EQ(OpenedScreens(), (std::vector<std::string>{"Message", "GetCoin"}));
  EXPECT_EQ(sounds, (std::vector<SoundNames>{SoundNames::NormalClick, SoundNames::AddCoinBtn}));
  EXPECT_TRUE(GameManager::Instance()->LevelMusicId.empty());
  EXPECT_TRUE(clipLoads.empty()) << "no level entered";

  SetCoins(300);
  // The log keeps growing over a test. Without this the two sounds of the refused tap would still
  // be in the comparison below.
  sounds.clear();
  Click(row->m_BtnBuy_MultiImageButton);
  EXPECT_EQ(SaveData::Coin(), 0);
  EXPECT_TRUE(SaveData::FindMusicData(kCityLights).IsUnlock);
  EXPECT_EQ(ui_stub::S().message, LanguageManager::Instance().GetValue(1005002));
  EXPECT_TRUE(Valid(row->m_BtnStart_CanvasGroup)) << "the lock state is refreshed";
  EXPECT_FALSE(Valid(row->m_BtnBuy_CanvasGroup));
  EXPECT_EQ(sounds, std::vector<SoundNames>{SoundNames::NormalClick});
  EXPECT_EQ(GameManager::Instance()->StartFromType, StartFromType::MusicList) << "the level is entered";
  EXPECT_FALSE(clipLoads.empty());
}

TEST_F(SongItemTest, TheVideoStartUnlocksOnlyAfterAWatchedVideo) {
  std::vector<std::string> calls;
  std::function<void()> success;
  bool ready = true;
  UIAdServices::Current().HasVideo = [&] { return ready; };
  // The fake keeps the success callback instead of calling it, which lets the test look at the
  // save between showing the video and finishing it. The failure text is added only for a
  // non-empty handler, so the plain "video MusicList" expected below also shows that the row
  // passes none.
  UIAdServices::Current().ShowRewardedVideo = [&](RewardedVideoScene scene, std::function<void()> ok, std::function<void()> fail) {
    calls.push_back(std::string("video ") + RewardedVideoSceneName(scene) + (fail ? " with a failure handler" : ""));
    success = std::move(ok);
  };
  row->SetData(Song(kCityLights));
  Click(row->m_BtnStartAd_MultiImageButton);
  EXPECT_EQ(calls, std::vector<std::string>{"video MusicList"});
  EXPECT_FALSE(SaveData::FindMusicData(kCityLights).IsUnlock) << "not before the video is watched";
  // Calling an empty std::function would throw, so the test stops here if the row passed no
  // callback.
  ASSERT_TRUE(success);
  success();
  EXPECT_TRUE(SaveData::FindMusicData(kCityLights).IsUnlock);
  EXPECT_EQ(GameManager::Instance()->StartFromType, StartFromType::MusicList);

  // Without a video ready the row turns to the video wait, which offline only tells so.
  SaveData::FindMusicData(kCityLights).IsUnlock = false;
  // Only the reachability is replaced; the other facts stay as they were. The host's facts come
  // back right after the tap, since the device is shared beyond this test.
  engine::DeviceFacts facts = engine::Device::Facts();
  facts.reachability = engine::NetworkReachability::NotReachable;
  engine::Device::Set(facts);
  ready = false;
  calls.clear();
  // Emptied so that a message from the first half cannot satisfy the check below.
  ui_stub::S().message.clear();
  Click(row->m_BtnStartAd_MultiImageButton);
  engine::Device::ResetToHost();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(ui_stub::S().message.empty()) << "the no-network message";
  EXPECT_FALSE(SaveData::FindMusicData(kCityLights).IsUnlock);
}

TEST_F(SongItemTest, TheLikeButtonTogglesTheSavedLikeAndItsSound) {
  row->SetData(Song(kNeonDrive));
  Click(row->m_BtnLike);
  EXPECT_TRUE(SaveData::FindMusicData(kNeonDrive).IsLike);
  EXPECT_TRUE(Valid(row->m_StateLike));
  Click(row->m_BtnLike);
  EXPECT_FALSE(Valid(row->m_StateLike));
  // The sound tells the direction: Collet when the like is set, NormalClick when it is taken back.
  EXPECT_EQ(sounds, (std::vector<SoundNames>{SoundNames::Collet, SoundNames::NormalClick}));
}

TEST_F(SongItemTest, TheEntrySlidesInAfterItsDelayAndSetDataStopsIt) {
  row->SetData(Song(kNeonDrive));
  row->PlayEnterAnimation(0.1f);
  // The row jumps to its starting place inside the call, before any step, so it is not seen at
  // rest while the delay runs.
  EXPECT_EQ(row->m_Content_RectTransform->AnchoredPosition().x, 1300.f);
  EXPECT_EQ(row->m_Content_CanvasGroup->Alpha(), 0.f);
  Step(3);  // 0.05 s: still waiting
  EXPECT_EQ(row->m_Content_RectTransform->AnchoredPosition().x, 1300.f);
  Step(12);  // 0.25 s: under way
  const float x = row->m_Content_RectTransform->AnchoredPosition().x;
  EXPECT_GT(x, 0.f);
  EXPECT_LT(x, 1300.f);
  // 35 steps are now done, about 0.58 s, so delay and slide together have to fit in that time.
  Step(20);
  EXPECT_EQ(row->m_Content_RectTransform->AnchoredPosition().x, 0.f);
  EXPECT_EQ(row->m_Content_CanvasGroup->Alpha(), 1.f);

  // A row rebound mid-slide (or before its delay ran out) stands at rest and stays there.
  for (float delay : {0.f, 0.5f}) {
    // After two steps, about 0.03 s, the row with delay 0 is already sliding and the one with 0.5
    // is still waiting. SetData has to cancel both.
    row->PlayEnterAnimation(delay);
    Step(2);
    row->SetData(Song(kCityLights));
    EXPECT_EQ(row->m_Content_RectTransform->AnchoredPosition().x, 0.f);
    EXPECT_EQ(row->m_Content_CanvasGroup->Alpha(), 1.f);
    EXPECT_FALSE(row->IsEntering());
    // 60 steps are a full second, longer than the 0.5 s delay, so a start that was only postponed
    // would show as a move away from 0.
    Step(60);
    EXPECT_EQ(row->m_Content_RectTransform->AnchoredPosition().x, 0.f) << "delay " << delay;
  }
}

TEST_F(SongItemTest, ACoverArrivingAfterTheRowWasReboundIsDropped) {
  row->SetData(Song(kNeonDrive));
  row->SetData(Song(kCityLights));  // before the database is there
  // SetData returns before any cover is loaded and shows the default meanwhile, not the picture of
  // the song shown before.
  EXPECT_EQ(SpriteName(row->m_ImgSongCover_Image), "icon_cover_default");
  Step(3);
  EXPECT_EQ(SpriteName(row->m_ImgSongCover_Image), "tr_city_lights") << "only the last song's cover lands";
  row->SetData(Song(kNeonDrive));
  EXPECT_EQ(SpriteName(row->m_ImgSongCover_Image), "tr_neon_drive") << "once loaded, inside the call";
  row->SetData(Song(kMidnightEcho));
  EXPECT_EQ(SpriteName(row->m_ImgSongCover_Image), "icon_cover_default") << "a song without a cover";
  row->OnBeforeRecycle();
  EXPECT_FALSE(row->HasPendingCover());

  // A low-memory device asks for no cover at all.
  GameConfig::_isLowDevice = true;
  // Dropping the instance forgets the covers loaded above, so IsLoading below speaks only of what
  // this last SetData asked for.
  CoverIcons::SetInstanceNull();
  row->SetData(Song(kNeonDrive));
  EXPECT_EQ(SpriteName(row->m_ImgSongCover_Image), "icon_cover_default");
  EXPECT_FALSE(CoverIcons::Instance()->IsLoading());
}

}  // namespace
}  // namespace item_test
