#pragma once
// Shared set-up of the camera and cut-scene tests: an engine with a fresh event centre, a
// recorder of notices with the scaled time they came at, and a carrier and motorbike that
// journal what the cut-scenes ask of them.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "gameplay/cameras/cut_scene_targets.h"

namespace cameras_test {

using Halden::EventID;
using Strings = std::vector<std::string>;

// Records notices of the listed events with the scaled time of the frame they came in.
class NoticeRecorder : public Halden::IHandleEvent {
 public:
  // The event list is stored before the listener is made, since the listener is given this object
  // and may ask for EventList. It is also given the address, so a recorder must stay where it was
  // built.
  explicit NoticeRecorder(std::vector<EventID> events) : events_(std::move(events)) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
  }
  std::vector<EventID> EventList() override { return events_; }
  void HandleEvent(EventID id, const std::any& data) override {
    // An id and its time are added together, so the same index in both lists is one notice; only
    // the newest payload is kept.
    ids.push_back(id);
    times.push_back(engine::time::Now());
    last = data;
  }
  int Count(EventID id) const {
    int n = 0;
    for (EventID e : ids) n += e == id;
    return n;
  }

  std::vector<EventID> ids;
  std::vector<double> times;
  std::any last;

 private:
  std::vector<EventID> events_;
  // Declared last so that it is destroyed first, while the lists that HandleEvent writes to still
  // exist.
  std::unique_ptr<Halden::EventListener> listener_;
};

class FakeMoto : public engine::Component, public Korvane::CutSceneMoto {
 public:
  engine::SceneObject* MotoObject() override { return &Owner(); }
  void SetThrottle(float t, float) override { throttle = t; }
  void StopEngine() override { journal.push_back("stop engine"); }
  void SetWheelSpeed(float speed) override { wheelSpeed = speed; }
  void PlayDriveVfx() override { journal.push_back("drive vfx"); }
  void PlayRushVfx() override { journal.push_back("rush vfx"); }
  void StartRush() override {
    journal.push_back("rush");
    rushAt = engine::time::Now();
  }
  void PlayTrail() override { journal.push_back("trail"); }
  void EnableSteering() override { journal.push_back("steer on"); }
  void DisableSteering() override { journal.push_back("steer off"); }
  void PlayFinish() override { journal.push_back("finish"); }

  Strings journal;
  // -1 means not set yet, which keeps a throttle or wheel speed of 0 apart from no call at all.
  float throttle = -1.f;
  float wheelSpeed = -1.f;
  double rushAt = -1.0;
};

class FakeCarrier : public engine::Component, public Korvane::CutSceneCarrier {
 public:
  engine::SceneObject* CarrierObject() override { return &Owner(); }
  Korvane::CutSceneMoto* RideMoto() override { return moto; }
  void StopMoving() override { journal.push_back("stop moving"); }
  void PoseOnRoad() override { journal.push_back("pose on road"); }
  void TriggerRide() override { journal.push_back("ride"); }

  FakeMoto* moto = nullptr;
  Strings journal;
};

class CamerasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Halden::EventCenter::Reset();
    // A fixed seed makes whatever draws from the shared generator repeat from test to test.
    engine::Random::Shared().InitState(0);
    Korvane::CutSceneServices::Current() = {};
  }
  void TearDown() override {
    // TearDown runs before the engine member is destroyed, so the services let go of scene objects
    // while these still exist.
    Korvane::CutSceneServices::Current() = {};
    Halden::EventCenter::Reset();
  }

  // A carrier object with a motorbike under it.
  FakeCarrier& MakeCarrier() {
    engine::SceneObject* carrierObject = eng.CreateObject("Carrier");
    // As a child of the carrier, the motorbike moves with the carrier's transform.
    engine::SceneObject* motoObject = eng.CreateObject("Moto", &carrierObject->GetTransform());
    FakeCarrier* carrier = carrierObject->Add<FakeCarrier>();
    carrier->moto = motoObject->Add<FakeMoto>();
    return *carrier;
  }

  // Without a payload the notice carries an empty any, which lets a test send an event that lacks
  // its record.
  void Notice(EventID id, const std::any& data = {}) {
    Halden::EventCenter::Instance()->Notice(id, data);
  }

  engine::Engine eng;
};

}  // namespace cameras_test
