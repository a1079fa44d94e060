// The music road: its drawn segments over the road curve, its song player and its colour in
// the high state.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/world/music_road.h"
#include "tests/gameplay/level_test_support.h"

namespace {

using namespace Korvane;

class MusicRoadTest : public ::testing::Test {
 protected:
  void SetUp() override { level_test::ResetLevelStatics(); }
  void TearDown() override { level_test::ResetLevelStatics(); }

  // A straight road of `length` units along +Z with the given clips, built now.
  MusicRoad* Road(float length, std::vector<Halden::JsonVector2> clips) {
    std::vector<Halden::JsonSplinePoint> points;
    for (int i = 0; i <= 4; ++i) points.emplace_back(0.f, 0.f, length * i / 4.f, 0.f, 1.f, 0.f);
    auto* road = Halden::ComponentBuilder::BuildBind<MusicRoad>(eng.CreateObject("Road"));
    road->Initialize(MusicRoad::InitializeOption(std::move(points), std::move(clips),
                                                 {blue, red}, level_test::SilentClip(20.0),
                                                 nullptr, 0.01f));
    return road;
  }
  engine::Engine eng;
  engine::MaterialRef blue = engine::Material::Create("Blue");
  engine::MaterialRef red = engine::Material::Create("Red");
};

TEST_F(MusicRoadTest, SegmentsRunFromTheirStartToTwentyUnitsPastTheirEnd) {
  struct Case {
    float x, y;
    float from, to;  // distances on a road of 1000 units
  } cases[] = {
      {0.f, 1.f, 0.f, 1000.f},    // the extension stops at the road's end
      {0.f, 0.5f, 0.f, 520.f},
      {0.25f, 0.5f, 250.f, 520.f},
      {-0.5f, 1.5f, 0.f, 1000.f},  // outside 0..1: taken as 0 and 1
      {0.5f, -1.f, 500.f, 20.f},
  };
  for (const Case& c : cases) {
    float from = 0.f, to = 0.f;
    MusicRoad::ClipDistances({c.x, c.y}, 1000.f, from, to);
    EXPECT_FLOAT_EQ(from, c.from) << c.x << " " << c.y;
    EXPECT_FLOAT_EQ(to, c.to) << c.x << " " << c.y;
  }

  MusicRoad* road = Road(1000.f, {{0.f, 0.5f}, {0.6f, 1.f}});
  EXPECT_NEAR(road->GetRoadLength(), 1000.f, 0.5f);
  ASSERT_EQ(road->Clips.size(), 2u);
  const auto& first = road->Clips[0]->SplineMesh->Channels()[0];
  const auto& last = road->Clips[1]->SplineMesh->Channels()[0];
  EXPECT_NEAR(first.clipFrom, 0.0, 1e-3);
  EXPECT_NEAR(first.clipTo, 0.52, 1e-3);
  EXPECT_NEAR(last.clipFrom, 0.6, 1e-3);
  EXPECT_NEAR(last.clipTo, 1.0, 1e-6);
  EXPECT_FALSE(road->Clips[0]->SplineMesh->Mesh().Empty());
  EXPECT_EQ(road->Clips[0]->Owner().GetTransform().Parent(), &road->GetTransform());
  // The segments draw with the road's own copies: the style's materials stay untouched.
  EXPECT_NE(road->BlueMat, blue);
  EXPECT_EQ(road->Clips[0]->Renderer->SharedMaterial(), road->BlueMat);
  EXPECT_EQ(road->SampleData->ClipLength, 20.f);
}

TEST_F(MusicRoadTest, TheSegmentsTurnRedInTheHighStateOnlyOnAChange) {
  HighState::Instance()->Build();
  MusicRoad* road = Road(500.f, {{0.f, 1.f}});
  auto* segment = road->Clips[0].Get();
  HighState::Instance()->SetHigh(true);
  EXPECT_TRUE(road->IsInHigh);
  EXPECT_EQ(segment->Renderer->SharedMaterial(), road->RedMat);
  // A second notice with the same value changes nothing.
  segment->Renderer->SetSharedMaterial(blue);
  road->ApplyHighState(true);
  EXPECT_EQ(segment->Renderer->SharedMaterial(), blue);
  HighState::Instance()->SetHigh(false);
  EXPECT_EQ(segment->Renderer->SharedMaterial(), road->BlueMat);

  // Subscribing again (a loop scene's clip set twice) keeps one subscription.
  const size_t before = HighState::Instance()->HighStateChangedEvent.Count();
  road->SetSongClip(level_test::SilentClip(5.0));
  road->SetSongClip(level_test::SilentClip(6.0));
  EXPECT_EQ(HighState::Instance()->HighStateChangedEvent.Count(), before);
  EXPECT_FLOAT_EQ(road->ClipLength, 6.f);
}

TEST_F(MusicRoadTest, WithoutAHighStateTheRoadStaysBlue) {
  MusicRoad* road = Road(500.f, {{0.f, 1.f}});
  HighState::Instance()->SetHigh(true);
  EXPECT_FALSE(road->IsInHigh);
  EXPECT_EQ(road->Clips[0]->Renderer->SharedMaterial(), road->BlueMat);
}

TEST_F(MusicRoadTest, TheSongPlaysFromWhereItIsAskedTo) {
  MusicRoad* road = Road(500.f, {});
  engine::AudioSource& source = *road->AudioSource;
  road->PlaySong();
  EXPECT_TRUE(road->HasPlayClip);
  EXPECT_TRUE(source.IsPlaying());
  eng.RunFor(1.0, 0.02);
  road->PauseSong();
  const double paused = source.Position();
  EXPECT_GT(paused, 0.5);
  road->PlaySongFrom(-1.f);
  EXPECT_DOUBLE_EQ(source.Position(), paused) << "a negative time resumes where it stood";
  EXPECT_TRUE(source.IsPlaying());
  road->PlaySongFrom(12.5f);
  EXPECT_DOUBLE_EQ(source.Position(), 12.5);

  auto* bare = eng.CreateObject("Bare")->Add<MusicRoad>();  // added without its bind
  bare->PlaySong();
  EXPECT_TRUE(bare->HasPlayClip) << "no audio source, and the flag is set all the same";
}

}  // namespace
