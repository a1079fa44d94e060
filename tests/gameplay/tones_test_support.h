#pragma once
// Shared set-up of the tone and scenery tests: an engine, the bundled tables, a fresh event
// centre and stored settings, effect and tone templates for every row, a carrier on a straight
// road as the tones' stage, a judge, and a log of the notices the tones raise.

#include <gtest/gtest.h>

#include <any>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "gameplay/effects/effect_messages.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/effects/template_database.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/tones/tone_interfaces.h"
#include "gameplay/tones/tone_messages.h"
#include "tests/framework/stored_settings_fixture.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace tones_test {

using Halden::EventID;

// The level around the tones: a carrier object riding a straight road.
struct FakeStage : Korvane::IToneStage {
  engine::Transform* carrier = nullptr;
  float followTime = 0.f;
  bool jumping = false;
  const Korvane::RoadSampleData* road = nullptr;
  engine::Transform* CarrierTransform() const override { return carrier; }
  float CarrierFollowTime() const override { return followTime; }
  bool IsPlatformJumping() const override { return jumping; }
  const Korvane::RoadSampleData* Road() const override { return road; }
};

struct FakeJudge : Korvane::IToneJudge {
  float speed = 70.f;
  float RoadSpeed() const override { return speed; }
};

// The tones' notices as short lines ("PlayToneFx 9", "Plane Road_Rush4 2.5 3", ...).
class NoticeLog : public Halden::IHandleEvent {
 public:
  NoticeLog() : listener_(std::make_unique<Halden::EventListener>(this, true)) {}
  std::vector<EventID> EventList() override {
    return {EventID::PlayToneFx,       EventID::PlayRoadFollowPlaneEffect, EventID::PlayRimEffect,
            EventID::OnTriggerPlatform, EventID::OnTriggerRushTone,        EventID::HitPlayer,
            EventID::ShakeCamera,       EventID::TriggerObstacleBroken,    EventID::OnObstacleDisappear,
            EventID::OnHighStateChanged};
  }
  void HandleEvent(EventID id, const std::any& data) override {
    using namespace Korvane;
    char text[160];
    switch (id) {
      case EventID::PlayToneFx: {
        const auto& m = std::any_cast<const PlayToneFxMsg&>(data);
        lastToneFx = m;
        std::snprintf(text, sizeof text, "PlayToneFx %d", m.FxId);
        break;
      }
      case EventID::PlayRoadFollowPlaneEffect: {
        const auto& m = std::any_cast<const PlayRoadFollowPlaneEffectMsg&>(data);
        lastPlane = m;
        std::snprintf(text, sizeof text, "Plane %s %g %g",
                      RoadFollowPlaneTextureName(m.PlaneTexture), m.TimeScale, m.Duration);
        break;
      }
      case EventID::OnTriggerPlatform:
        lastPlatform = std::any_cast<const OnTriggerPlatformMsg&>(data);
        std::snprintf(text, sizeof text, "Platform");
        break;
      case EventID::ShakeCamera:
        std::snprintf(text, sizeof text, "Shake %g",
                      std::any_cast<const ShakeCameraData&>(data).Intensity);
        break;
      case EventID::TriggerObstacleBroken:
        lastBroken = std::any_cast<const BrokenPoint&>(data);
        std::snprintf(text, sizeof text, "Broken");
        break;
      case EventID::OnObstacleDisappear:
        lastDisappeared = std::any_cast<const OnObstacleDisappearMessage&>(data).Obstacle;
        std::snprintf(text, sizeof text, "ObstacleDisappear");
        break;
      case EventID::OnHighStateChanged:
        std::snprintf(text, sizeof text, "High %s", std::any_cast<bool>(data) ? "on" : "off");
        break;
      default:
        std::snprintf(text, sizeof text, "%s", Halden::EventIDName(id));
        break;
    }
    lines.emplace_back(text);
  }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }

  std::vector<std::string> lines;
  Korvane::PlayToneFxMsg lastToneFx;
  Korvane::PlayRoadFollowPlaneEffectMsg lastPlane;
  Korvane::OnTriggerPlatformMsg lastPlatform;
  Korvane::BrokenPoint lastBroken;
  Korvane::ToneObstaclePoolObject* lastDisappeared = nullptr;

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

// Engine, tables, event centre and settings; effect templates for every effect row and tone
// templates for every tone row in both styles (obstacles with two parts), a carrier at z 100
// of a straight 7000-unit road of 100 s, the high state and the effect pools.
class ToneLevelTest : public Halden::TestSupport::StoredSettingsTest {
 protected:
  void SetUp() override {
    StoredSettingsTest::SetUp();
    gameplay_test::ResetStatics();
    gameplay_test::LoadTables(TablesWithEveryEffect());
    Halden::EventCenter::Reset();
    spline_ = gameplay_test::StraightRoad(7000.f);
    road_ = std::make_unique<Korvane::RoadSampleData>(spline_, 100.f, 0.01f);
    for (const auto& row : Tables().vfx.Data) {
      engine::SceneObject* t = eng_.CreateTemplate(row.LoadPath);
      t->Add<engine::ParticleSystem>()->loop = false;
      fxTemplates_.Add(row.LoadPath, engine::Ref<engine::SceneObject>(t));
    }
    for (const auto& row : Tables().tone.Data) {
      AddToneTemplate(row.Style1, row.Id);
      AddToneTemplate(row.Style2, row.Id);
    }
    engine::SceneObject* carrier = eng_.CreateObject("Carrier");
    carrier->GetTransform().SetPosition({0.f, 0.f, 100.f});
    stage_ = std::make_shared<FakeStage>();
    stage_->carrier = &carrier->GetTransform();
    stage_->followTime = 100.f / 70.f;
    stage_->road = road_.get();
    Korvane::ToneStage::Install(stage_);
    Korvane::HighState::Instance()->Build();
    Korvane::FxManager::Instance()->Initialize(fxTemplates_);
    log_ = std::make_unique<NoticeLog>();
  }
  void TearDown() override {
    log_.reset();
    Korvane::ToneStage::Clear();
    Halden::EventCenter::Reset();
    gameplay_test::ResetStatics();
    gameplay_test::TableHelper::Unload();
    StoredSettingsTest::TearDown();
  }

  // The bundled tables with a template path for every effect row (the low-device trail has
  // none in the bundled rows), so that every effect a tone asks for can be seen taken.
  static std::string TablesWithEveryEffect() {
    engine::OrderedJson doc = engine::json::ParseOrdered(gameplay_test::BundledTablesText(), "tables");
    for (auto& row : doc["vfx"]["Data"])
      if (row["LoadPath"] == "") row["LoadPath"] = "Fx/Test/Row" + std::to_string(row["Id"].get<int>());
    return doc.dump();
  }
  static const Halden::Excel2Json::Export::AllTables& Tables() {
    return Halden::Excel2Json::Export::TableHelper::AllTables();
  }
  // Tone templates carry a renderer; obstacles also two parts, each with a renderer.
  void AddToneTemplate(const std::string& name, int rowId) {
    engine::SceneObject* t = eng_.CreateTemplate(name);
    t->Add<engine::Renderer>();
    if (rowId == 6) {
      for (int i = 0; i < 2; ++i) {
        engine::SceneObject* part = eng_.CreateObject("Part" + std::to_string(i), &t->GetTransform());
        part->GetTransform().SetLocalPosition({i * 1.f, 0.5f, 0.f});
        part->Add<engine::Renderer>();
      }
    }
    toneTemplates_.Add(name, engine::Ref<engine::SceneObject>(t));
  }
  // Effects of that id taken out of their pool and not back yet.
  static size_t InUse(int32_t fxId) {
    auto& pools = Korvane::FxManager::Instance()->FxPools;
    if (!pools.HasPool(fxId)) return 0;
    auto* pool = dynamic_cast<Halden::MonoPool*>(pools.GetPool(fxId));
    return pool->Count() - pool->FreeCount();
  }
  std::vector<int32_t> EffectsInUse() const {
    std::vector<int32_t> out;
    for (const auto& row : Tables().vfx.Data)
      for (size_t i = InUse(row.Id); i > 0; --i) out.push_back(row.Id);
    return out;
  }

  engine::Engine eng_;
  engine::Spline spline_;
  std::unique_ptr<Korvane::RoadSampleData> road_;
  Korvane::TemplateDatabase fxTemplates_;
  Korvane::TemplateDatabase toneTemplates_;
  std::shared_ptr<FakeStage> stage_;
  FakeJudge judge_;
  std::unique_ptr<NoticeLog> log_;
};

}  // namespace tones_test
