#pragma once
// Shared set-up of the actor tests: an engine on a manual clock with the default fixed step,
// the bundled tables, a scratch settings store, a fresh event centre, a recorder of notices,
// and the level's riding objects built as the player load step builds them: a motor template
// with body and wheels, a straight road with its sample table, and the carrier over both.

#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/settings/settings.h"
#include "engine/spline/spline_component.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/actors/vehicle/moto_steering.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/world/music_road.h"
#include "tests/gameplay/actors_event_log.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace actors_test {

using Halden::EventCenter;
using Halden::EventID;
using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TableMoto;

class ActorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("tonerun-actors-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::Paths::SetPersistentFolder(folder_);
    engine::Settings::ResetStored();
    engine::Device::ResetToHost();
    EventCenter::Reset();
    gameplay_test::ResetStatics();
    gameplay_test::LoadTables();
    engine::EngineOptions options;
    options.maximumDelta = 1.0;
    engine_ = std::make_unique<engine::Engine>(options);
  }
  void TearDown() override {
    logs_.clear();
    engine_.reset();
    EventCenter::Reset();
    gameplay_test::ResetStatics();
    TableHelper::Unload();
    engine::Settings::ResetStored();
    engine::Device::ResetToHost();
    std::filesystem::remove_all(folder_);
  }

  engine::Engine& Eng() { return *engine_; }
  EventLog& Log(std::vector<EventID> ids) {
    logs_.push_back(std::make_unique<EventLog>(std::move(ids)));
    return *logs_.back();
  }
  static const TableMoto& MotoRow(int id = 2) {
    return TableHelper::AllTables().FindTableMotoById(id);
  }

  // A motor template's instance: Body, Wheel_Front and Wheel_Rear under the root (the names
  // of the bundled motor rows), an audio source and the engine sound.
  engine::SceneObject* MotoObject() {
    engine::SceneObject* root = Eng().CreateObject("Motor");
    auto child = [&](const char* name, engine::Vec3 at) {
      engine::SceneObject* o = Eng().CreateObject(name, &root->GetTransform());
      o->GetTransform().SetLocalPosition(at);
      return o;
    };
    child("Body", {0.f, 0.8f, 0.1f});
    child("Wheel_Front", kFrontWheel);
    child("Wheel_Rear", kRearWheel);
    root->Add<engine::AudioSource>();
    root->Add<Korvane::MotoEngine>();
    return root;
  }
  Korvane::Moto* BuildMoto(int rowId = 2) {
    auto* moto = Halden::ComponentBuilder::BuildBind<Korvane::Moto>(MotoObject());
    moto->Initialize(MotoRow(rowId), Korvane::MotoCurveData::Default());
    return moto;
  }

  // A straight road along +z of `clipLength` seconds at `speed` units per second, with its
  // sample table every 0.01 s and, when asked, the song clip on the road's audio source.
  Korvane::MusicRoad* BuildRoad(float clipLength, float speed = 70.f, bool withSong = false) {
    engine::SceneObject* o = Eng().CreateObject("MusicRoad");
    auto* spline = o->Add<engine::SplineComponent>();
    spline->SetType(engine::SplineType::Linear);
    spline->SetSpace(engine::SplineSpace::World);
    spline->SetPoints({engine::SplinePoint(engine::Vec3(0.f)),
                       engine::SplinePoint(engine::Vec3(0.f, 0.f, clipLength * speed))},
                      engine::SplineSpace::World);
    spline->Rebuild();
    auto* road = Halden::ComponentBuilder::BuildBind<Korvane::MusicRoad>(o);
    if (withSong) road->SetSongClip(SilentClip(clipLength));
    road->Spline = spline;
    road->ClipLength = clipLength;
    road->SampleData = std::make_shared<Korvane::RoadSampleData>(*spline, clipLength, 0.01f);
    return road;
  }
  static engine::ClipPtr SilentClip(float seconds) {
    const int rate = 8000;
    return engine::AudioClip::FromSamples(
        "song", std::vector<float>(static_cast<size_t>(seconds * rate), 0.f), 1, rate);
  }

  // The carrier as the player load step makes it: bound with motor, rider and road, the motor
  // under it with a zero local pose, set up at the road's start.
  Korvane::Character* BuildCarrier(Korvane::MusicRoad* road, Korvane::Moto* moto = nullptr) {
    if (!moto) moto = BuildMoto();
    engine::SceneObject* rider = Eng().CreateObject("Rider", &moto->GetTransform());
    auto* role = Halden::ComponentBuilder::BuildBind<Korvane::Role>(rider);
    role->Initialize(MotoRow(moto->MotorId));
    engine::SceneObject* o = Eng().CreateObject("Player");
    auto* carrier = Halden::ComponentBuilder::BuildBind<Korvane::Character, Korvane::Moto*, Korvane::Role*,
                                                        std::shared_ptr<const Korvane::RoadSampleData>>(
        o, moto, role, road->SampleData);
    moto->GetTransform().SetParent(&o->GetTransform(), false);
    moto->GetTransform().SetLocalPositionAndRotation(engine::Vec3(0.f), engine::IdentityQuat());
    carrier->Setup(road->Spline.Get(), road->GetRoadLength() / road->ClipLength, road->ClipLength);
    return carrier;
  }

  // Frames of `delta` seconds until `seconds` have passed.
  void Run(double seconds, double delta = 1.0 / 60.0) { Eng().RunFor(seconds, delta); }

  static inline const engine::Vec3 kFrontWheel{0.f, 0.4f, 0.9f};
  static inline const engine::Vec3 kRearWheel{0.f, 0.4f, -0.7f};

  std::filesystem::path folder_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::unique_ptr<EventLog>> logs_;
};

}  // namespace actors_test
