#pragma once
// A screen-sized overlay canvas on an engine of its own, for the widget tests: world space is
// screen pixels, and a long frame stays one frame.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace widget_test {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    canvas = eng.CreateObject("Canvas");
    canvas->Add<engine::Canvas>();
  }
  // A node of that size under `parent` (the canvas when none).
  engine::SceneObject* Node(const std::string& name, engine::SceneObject* parent = nullptr,
                            engine::Vec2 size = engine::Vec2(100.f, 100.f)) {
    engine::SceneObject* o = eng.CreateObject(name, &(parent ? parent : canvas)->GetTransform());
    o->Add<engine::RectTransform>()->SetSizeDelta(size);
    return o;
  }
  void Frame(double dt = 1.0 / 60.0) { eng.Step(dt); }

  engine::Engine eng{[] {
    engine::EngineOptions o;
    o.maximumDelta = 1.0;
    return o;
  }()};
  engine::SceneObject* canvas = nullptr;
};

}  // namespace widget_test
