// Temporary render textures and their pool, a camera's target, and the camera's layout fields.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace {

using engine::RenderTextureFormat;

// Checks how temporary render textures are lent out and returned, and how a camera uses a texture
// as its target. The pool reuses a returned texture when size, depth and format all match, and
// otherwise creates a new one. Its counts of created, free and used textures show which of the two
// happened. The camera tests read camera fields from a JSON layout, including faulty ones, and
// compare the aspect ratio with and without a target texture.
TEST(RenderTexturePool, AGivenBackTextureIsHandedOutAgainOnlyForTheSameSizeDepthAndFormat) {
  engine::Engine eng;
  engine::RenderTexturePool& pool = engine::RenderTexturePool::Of(eng);
  engine::RenderTextureRef a = pool.GetTemporary(512, 512, 16, RenderTextureFormat::ARGBFloat);
  EXPECT_EQ(a->width, 512);
  EXPECT_EQ(a->depthBits, 16);
  EXPECT_EQ(a->format, RenderTextureFormat::ARGBFloat);
  // The result is not kept, yet the pool still counts this second texture as in use, because it
  // was never returned. It is one of the two in use at the end.
  EXPECT_NE(pool.GetTemporary(512, 512, 16, RenderTextureFormat::ARGBFloat), a) << "a texture in use is not shared";
  ASSERT_TRUE(pool.ReleaseTemporary(a));

  struct Case {
    int w, h, depth;
    RenderTextureFormat format;
    bool reused;
  };
  // The first three cases change one property at a time and must miss. The exact match comes last,
  // since it takes the free texture out of the pool again.
  for (const Case& c : {Case{512, 256, 16, RenderTextureFormat::ARGBFloat, false},
                        Case{512, 512, 24, RenderTextureFormat::ARGBFloat, false},
                        Case{512, 512, 16, RenderTextureFormat::ARGB32, false},
                        Case{512, 512, 16, RenderTextureFormat::ARGBFloat, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.depth) + " " +
                 engine::RenderTextureFormatName(c.format));
    engine::RenderTextureRef t = pool.GetTemporary(c.w, c.h, c.depth, c.format);
    EXPECT_EQ(t == a, c.reused);
    // Mismatched textures go back so that they end up free. The reused one stays out, as the final
    // count expects.
    if (!c.reused) pool.ReleaseTemporary(t);
  }
  // The first two requests and the three mismatches each created a texture; the matching case
  // created none.
  EXPECT_EQ(pool.CreatedCount(), 5u);
  pool.ReleaseUnused();
  EXPECT_EQ(pool.FreeCount(), 0u);
  EXPECT_EQ(pool.InUseCount(), 2u);
}

TEST(RenderTexturePool, BadRequestsAndBadReturnsAreRefused) {
  engine::Engine eng;
  engine::RenderTexturePool& pool = engine::RenderTexturePool::Of(eng);
  // A zero width, a negative height and a depth of 8 bits throw. Depths of 0, 16 and 24 are
  // accepted in these tests.
  EXPECT_THROW(pool.GetTemporary(0, 512, 16, RenderTextureFormat::ARGB32), engine::EngineError);
  EXPECT_THROW(pool.GetTemporary(512, -1, 16, RenderTextureFormat::ARGB32), engine::EngineError);
  EXPECT_THROW(pool.GetTemporary(512, 512, 8, RenderTextureFormat::ARGB32), engine::EngineError);

  engine::ScopedLogCapture log;
  engine::RenderTextureRef t = pool.GetTemporary(64, 64, 0, RenderTextureFormat::ARGB32);
  ASSERT_TRUE(pool.ReleaseTemporary(t));
  EXPECT_FALSE(pool.ReleaseTemporary(t)) << "a second return would hand one texture to two owners";
  // This texture was not made by the pool. Like the second return and the null, it is refused with
  // a warning and does not enter the free list, which still holds the one proper return.
  EXPECT_FALSE(pool.ReleaseTemporary(std::make_shared<engine::RenderTexture>()));
  EXPECT_FALSE(pool.ReleaseTemporary(nullptr));
  EXPECT_EQ(pool.FreeCount(), 1u);
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Warning), 3u);
}

TEST(CameraLayout, TheCameraReadsItsLayersDepthFieldOfViewAndBackground) {
  engine::Engine eng;
  // The layout reader has to know the component types before it can build a "Camera".
  engine::ObjectLayout::RegisterEngineComponents();
  engine::ObjectLayout::Build(engine::Json::parse(R"({"name": "Stage", "components": [
      {"type": "Camera", "cullingLayers": [9, 3], "depth": -10, "fieldOfView": 30,
       "background": [0, 0, 0, 0], "clearFlags": "solidColor"}]})"),
                              {"stage.json", nullptr});
  engine::Camera* camera = eng.Find("Stage")->Get<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  // Layer numbers become bits, so layers 9 and 3 give 512 + 8 = 520, whatever their order in the
  // list.
  EXPECT_EQ(camera->cullingMask, (1 << 9) | (1 << 3));
  EXPECT_EQ(camera->depth, -10.f);
  EXPECT_EQ(camera->fieldOfView, 30.f);
  EXPECT_EQ(camera->backgroundColor.a, 0.f);
  EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::SolidColor);
  EXPECT_EQ(camera->targetTexture, nullptr) << "a camera draws to the screen until given a target";

  // Layers are bits of a 32-bit mask, so 32 is one past the highest, 31. The others are a number
  // in place of a list, a colour without alpha, an unknown member, an unknown flag name and a flag
  // given as a number.
  for (const char* bad : {R"({"type": "Camera", "cullingLayers": [32]})", R"({"type": "Camera", "cullingLayers": 9})",
                          R"({"type": "Camera", "background": [0, 0, 0]})", R"({"type": "Camera", "zoom": 2})",
                          R"({"type": "Camera", "clearFlags": "solid"})", R"({"type": "Camera", "clearFlags": 1})"}) {
    SCOPED_TRACE(bad);
    const std::string doc = std::string(R"({"name": "Bad", "components": [)") + bad + "]}";
    // The test asks only that building fails, so it accepts all standard exception types.
    EXPECT_THROW(engine::ObjectLayout::Build(engine::Json::parse(doc), {"bad.json", nullptr}), std::exception);
  }
}

TEST(CameraTarget, ACameraDrawingIntoATextureTakesItsAspectFromTheTexture) {
  engine::Engine eng;
  engine::Screen::SetSize(1080, 1920);
  auto* camera = eng.CreateObject("Stage")->Add<engine::Camera>();
  EXPECT_NEAR(camera->Aspect(), 1080.f / 1920.f, 1e-6f);
  engine::RenderTextureRef wide = engine::RenderTexturePool::Of(eng).GetTemporary(400, 100, 16, RenderTextureFormat::ARGB32);
  camera->targetTexture = wide;
  camera->rect = {0.f, 0.f, 0.5f, 1.f};
  const engine::PixelRect r = camera->GetPixelRect();
  // The rectangle is a fraction of the target, so half of 400 by all of 100 gives 200 by 100 and
  // an aspect of 2. The portrait screen, at about 0.56, no longer counts.
  EXPECT_EQ(r.width, 200.f);
  EXPECT_EQ(r.height, 100.f);
  EXPECT_NEAR(camera->Aspect(), 2.f, 1e-6f) << "a square texture seen through the screen's aspect stretches";
}

}  // namespace
