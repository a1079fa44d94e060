// The graphic effect widgets: gradients over a graphic's mesh, the colour kept in a private
// material, the flash and fill drivers, the width bar and the sprite and colour selectors.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/widget_test_support.h"
#include "ui/widgets/graphic_effects.h"
#include "ui/widgets/widget_texts.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;
using namespace Korvane;

// Widgets here are built under the base fixture's canvas. The shader library is shared state
// outside the fixture and one test removes a shader from it, so it is reset after each test;
// otherwise the material tests would depend on the order they run in.
class GraphicEffectsTest : public widget_test::CanvasTest {
 protected:
  void TearDown() override { engine::ShaderLibrary::Reset(); }
  // The mesh runs from (0, 0) to the size.
  engine::SceneObject* Node(const std::string& name, Vec2 size = Vec2(100.f, 100.f)) {
    // The qualifier is needed: this class's own Node hides the base one and takes no parent, so an
    // unqualified three-argument call would not compile.
    engine::SceneObject* o = CanvasTest::Node(name, nullptr, size);
    // With the pivot in the lower left corner the quad's corners are whole numbers, such as (0, 0)
    // and (100, 100), which lets VertexAt look them up by exact position.
    o->Get<engine::RectTransform>()->SetPivot(Vec2(0.f, 0.f));
    return o;
  }
  // Finds a vertex by exact float equality and gives its colour as bytes, so the expectations
  // compare eight-bit values. A missing vertex fails the test but returns a default colour, so the
  // rest of the test still runs.
  static Color32 VertexAt(const engine::UiMesh& mesh, Vec2 at) {
    for (const auto& v : mesh.vertices)
      if (v.position == at) return Color32::From(v.color);
    ADD_FAILURE() << "no vertex at " << at.x << ", " << at.y;
    return {};
  }
  // Two calls with one name give two separate sprites, and the selector test tells them apart by
  // pointer.
  static engine::SpriteRef Sprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
  }
};

TEST_F(GraphicEffectsTest, AGradientBlendsEachVertexBetweenTheEndsAndMultipliesItsColour) {
  engine::SceneObject* o = Node("Quad");
  auto* image = o->Add<engine::Image>();
  auto* gradient = o->Add<Gradient>();
  // The accessors hand out references, and the ends are set before the first Mesh() call, so the
  // first mesh built already carries them.
  gradient->topColor() = Color32(255, 0, 0);
  gradient->bottomColor() = Color32(0, 0, 255);
  const engine::UiMesh& mesh = image->Mesh();
  EXPECT_EQ(VertexAt(mesh, {0.f, 0.f}), Color32(0, 0, 255));
  EXPECT_EQ(VertexAt(mesh, {100.f, 100.f}), Color32(255, 0, 0));
  // The vertex colour multiplies in: a half-grey graphic halves the ends.
  image->SetColor(Color(128 / 255.f, 128 / 255.f, 128 / 255.f, 1.f));
  // The colour change alone brings a new mesh here, with no SetVerticesDirty. Blue at the bottom
  // becomes 255 · 128 / 255 = 128.
  EXPECT_EQ(VertexAt(image->Mesh(), {0.f, 0.f}), Color32(0, 0, 128));
  EXPECT_EQ(VertexAt(image->Mesh(), {0.f, 100.f}), Color32(128, 0, 0));
}

// Checks the arithmetic alone, with no mesh. The ends are blended by t, and the result is
// multiplied by the vertex channel over 255, with fractions dropped. Black to white at 0.5 is
// 127.5, so 127, and 3 · 127 / 255 = 1.49 gives 1. Rounding to nearest would give 128 in the first
// case.
TEST_F(GraphicEffectsTest, GradientBlendsAreTruncatedEightBitProducts) {
  struct Case {
    const char* name;
    // The blend runs from low at t 0 to high at t 1. At 0.25 from 200 to 0 it is 200 - 50 = 150,
    // and from 0 to 100 it is 25. Alpha goes through the same sum as the colours.
    Color32 vertex, low, high;
    float t;
    Color32 out;
  };
  const Case cases[] = {
      {"white half-way from black to white", {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, 0.5f,
       {127, 127, 127, 255}},
      {"grey vertex, full high", {100, 200, 50, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}, 1.f, {100, 200, 50, 128}},
      {"a quarter of the way down", {255, 255, 255, 255}, {200, 0, 40, 255}, {0, 100, 40, 255}, 0.25f,
       {150, 25, 40, 255}},
      {"vertex 3 times 127 truncates to 1", {3, 3, 3, 3}, {0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(GradientBlend(c.vertex, c.low, c.high, c.t), c.out) << c.name;
}

TEST_F(GraphicEffectsTest, TheTopAndBottomAreFoundEvenWhenTheFirstVertexIsTheLowest) {
  // A rising triangle whose first vertex is the lowest: an else-if scan would leave the bottom
  // unset and paint everything in the top colour.
  engine::SceneObject* o = Node("Triangle");
  o->Add<engine::Image>();
  // No colours are set, so the values expected below rest on the defaults: white at the top and
  // black at the bottom.
  auto* gradient = o->Add<Gradient>();
  // The mesh is made by hand and passed straight to ModifyMesh, because the test has to choose
  // which vertex comes first.
  engine::UiMesh mesh;
  mesh.vertices = {{{0.f, 0.f}, Color::White(), {}}, {{50.f, 40.f}, Color::White(), {}},
                   {{100.f, 100.f}, Color::White(), {}}};
  mesh.indices = {0, 1, 2};
  gradient->ModifyMesh(mesh);
  EXPECT_EQ(Color32::From(mesh.vertices[0].color), Color32(0, 0, 0));
  EXPECT_EQ(Color32::From(mesh.vertices[1].color), Color32(102, 102, 102));  // trunc(0.4 · 255)
  EXPECT_EQ(Color32::From(mesh.vertices[2].color), Color32(255, 255, 255));
  // All vertices on one line: the low-end colour, never a division by zero.
  for (auto& v : mesh.vertices) {
    // ModifyMesh multiplies into the colour already there, and the first pass left the first
    // vertex black. Without going back to white, that vertex would stay black whatever the second
    // pass did.
    v.position.y = 10.f;
    v.color = Color::White();
  }
  gradient->ModifyMesh(mesh);
  for (const auto& v : mesh.vertices) EXPECT_EQ(Color32::From(v.color), Color32(0, 0, 0));
}

TEST_F(GraphicEffectsTest, AHorizontalGradientsNewColoursShowAtTheNextMeshRebuild) {
  engine::SceneObject* o = Node("Bar");
  auto* image = o->Add<engine::Image>();
  auto* gradient = o->Add<HorizontalGradient>();
  // The defaults run from white on the left to black on the right. Reading the mesh here also
  // builds it, so that there is an old mesh to keep after SetColor.
  EXPECT_EQ(VertexAt(image->Mesh(), {0.f, 0.f}), Color32(255, 255, 255));
  EXPECT_EQ(VertexAt(image->Mesh(), {100.f, 0.f}), Color32(0, 0, 0));
  gradient->SetColor(Color(0.5f, 2.f, -1.f, 1.f), Color(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(gradient->leftColor(), Color32(128, 255, 0)) << "clamped, 127.5 to the even 128";
  EXPECT_EQ(VertexAt(image->Mesh(), {0.f, 0.f}), Color32(255, 255, 255)) << "the old mesh until a rebuild";
  // The gradient's SetColor does not mark the graphic dirty, unlike the image's own SetColor. Code
  // that recolours a gradient on screen has to ask for the rebuild itself, as here.
  image->SetVerticesDirty();
  EXPECT_EQ(VertexAt(image->Mesh(), {0.f, 0.f}), Color32(128, 255, 0));
  EXPECT_EQ(VertexAt(image->Mesh(), {100.f, 100.f}), Color32(255, 0, 0));
}

TEST_F(GraphicEffectsTest, AMaterialColourGoesToThePrivateMaterialOnlyOnceItExistsInPlay) {
  // Built in a template: no hooks, so no material, and the colour is the graphic's.
  engine::SceneObject* tpl = eng.CreateTemplate("Label");
  tpl->Add<engine::RectTransform>();
  auto* templated = tpl->Add<UIColorText>();
  templated->SetColor(Color::Red());
  EXPECT_FALSE(templated->HadCreateMat());
  EXPECT_EQ(templated->GetColor(), Color::Red());
  // The copy in play makes its own on being enabled; the template's plain colour stays.
  engine::SceneObject* copy = eng.Clone(*tpl, &canvas->GetTransform());
  auto* text = copy->Get<UIColorText>();
  // Asserted and not just expected, because the lines after it dereference the material.
  ASSERT_TRUE(text->HadCreateMat());
  ASSERT_TRUE(text->GetMaterial());
  EXPECT_EQ(text->GetMaterial()->Shader(), WidgetTexts::COLOR_MATERIAL_SHADER);
  EXPECT_EQ(text->color(), Color::White()) << "the new material's colour";
  // The call through the base must still reach the material, so SetColor has to stay virtual. As a
  // plain member it would change the ordinary colour and leave the material white.
  engine::Graphic* asGraphic = text;
  asGraphic->SetColor(Color::Blue());  // through the base, as a tween or a selector would
  EXPECT_EQ(text->color(), Color::Blue());
  EXPECT_EQ(text->GetMaterial()->GetColor(WidgetTexts::COLOR_MATERIAL_PROPERTY), Color::Blue());
  EXPECT_EQ(text->GetColor(), Color::Red()) << "the ordinary colour is left";
  // An image the same, each with a material of its own.
  auto* image = Node("Image")->Add<UIColorImage>();
  image->SetColor(Color::Green());
  // Compared as pointers: with one material shared between them, the green set on the image would
  // tint the text too.
  EXPECT_NE(image->GetMaterial(), text->GetMaterial());
  EXPECT_EQ(image->color(), Color::Green());
}

TEST_F(GraphicEffectsTest, WithoutTheShaderTheColourStaysOnTheGraphic) {
  // The shader has to go before the widget is added, since the material is made when the widget is
  // enabled. With none made, color() and GetColor() read the same value.
  engine::ShaderLibrary::Remove(WidgetTexts::COLOR_MATERIAL_SHADER);
  auto* image = Node("Image")->Add<UIColorImage>();
  EXPECT_FALSE(image->HadCreateMat());
  image->SetColor(Color::Green());
  EXPECT_EQ(image->GetColor(), Color::Green());
  EXPECT_EQ(image->color(), Color::Green());
}

TEST_F(GraphicEffectsTest, AFlashLandsOnEachTargetAfterItsFlashTime) {
  auto* text = Node("Label")->Add<engine::Text>();
  const Color primitive = Color::White(), change = Color::Red();
  // The time is that of one half cycle, from one colour to the other, so a full flash there and
  // back takes 0.4 s.
  FlashTxt flash(text, primitive, change, 0.2f);
  flash.Update(0.1f);
  EXPECT_EQ(text->GetColor(), Color::White()) << "nothing before OpenFlash";
  // The text is already white, so it is painted blue first; otherwise nothing would show that
  // OpenFlash writes the primitive colour itself.
  text->SetColor(Color::Blue());
  flash.OpenFlash();
  EXPECT_EQ(text->GetColor(), primitive);
  flash.Update(0.1f);
  // k is 0.1 / 0.2 = 0.5. From white to red the green and blue channels go from 1 to 0.5, while
  // red stays at 1.
  EXPECT_EQ(text->GetColor(), Color(1.f, 0.5f, 0.5f, 1.f)) << "half-way there at k 0.5";
  flash.Update(0.1f);
  EXPECT_EQ(text->GetColor(), change) << "on the change colour after 0.2 s";
  // The direction turns in the same update that lands on the target, so -1 already means the way
  // back to the primitive colour.
  EXPECT_EQ(flash.dirFlag, -1);
  flash.Update(0.1f);
  flash.Update(0.1f);
  EXPECT_EQ(text->GetColor(), primitive) << "and back after another 0.2 s";
  EXPECT_EQ(flash.dirFlag, 1);
  // At 60 frames a second the half cycle ends on its 12th frame.
  int frames = 0;
  // The limit of 20 ends the loop if the colour is never met exactly. Twelve steps of 1/60 make
  // 0.2 s, but summed as floats they need not equal 0.2f, and the landing must still come on the
  // twelfth.
  while (text->GetColor() != change && frames < 20) {
    flash.Update(1.f / 60.f);
    ++frames;
  }
  EXPECT_EQ(frames, 12);
  // Opening again changes nothing; closing puts the primitive colour back, once.
  flash.OpenFlash();
  EXPECT_EQ(text->GetColor(), change);
  flash.CloseFlash();
  EXPECT_EQ(text->GetColor(), primitive);
  // Green is neither of the flash's colours, so it shows whether the second CloseFlash writes
  // anything.
  text->SetColor(Color::Green());
  flash.CloseFlash();
  EXPECT_EQ(text->GetColor(), Color::Green());
}

TEST_F(GraphicEffectsTest, AFlashOfNoTimeFlipsEachFrameAndAGoneImageIsSkipped) {
  engine::SceneObject* o = Node("Icon");
  auto* image = o->Add<engine::Image>();
  FlashImg flash(image, Color::White(), Color::Black(), 0.f);
  flash.OpenFlash();
  // With a flash time of 0, dividing the elapsed time by it would be 0 / 0 on this frame. Each
  // update has to count as a finished half cycle, going from white to black and then back.
  flash.Update(0.f);  // a paused frame: no 0 / 0
  EXPECT_EQ(image->GetColor(), Color::Black());
  flash.Update(0.f);
  EXPECT_EQ(image->GetColor(), Color::White());
  eng.Destroy(o);
  // The step lets the destruction finish while the flash is still open. Update and CloseFlash
  // would both write to the image now, so each has to notice that its target is gone.
  eng.Step(1.0 / 60.0);
  flash.Update(0.1f);
  flash.CloseFlash();
}

TEST_F(GraphicEffectsTest, TheFillGlideWaitsStrictlyPastHalfASecondAndIgnoresTheSameAim) {
  auto* image = Node("Fill")->Add<engine::Image>();
  image->SetType(engine::ImageType::Filled);
  image->SetFillAmount(0.f);
  FillAmountLerpImg lerp(image, 1.f, true);
  // Two clocks run: first a wait, then the glide, whose k is its elapsed time over the 1 s given
  // above. Steps of 0.25 are exact in binary, so the sums can be compared with plain equality.
  lerp.OpenLerp(0.5f);
  lerp.Update(0.25f);
  lerp.Update(0.25f);
  EXPECT_EQ(image->FillAmount(), 0.f) << "0.5 s is not yet past the wait";
  lerp.Update(0.25f);
  EXPECT_EQ(image->FillAmount(), 0.5f * 0.25f) << "k 0.25 of the way";
  // The same aim while running: the clocks go on.
  lerp.OpenLerp(0.5f);
  lerp.Update(0.25f);
  // Each update blends from where the fill stands now, not from where it began. With k at 0.5 the
  // fill goes from 0.125 to 0.125 + 0.375 · 0.5 = 0.3125.
  EXPECT_EQ(image->FillAmount(), 0.125f + (0.5f - 0.125f) * 0.5f);
  // A new aim starts both clocks again: another wait.
  lerp.OpenLerp(0.6f);
  const float before = image->FillAmount();
  lerp.Update(0.25f);
  lerp.Update(0.25f);
  EXPECT_EQ(image->FillAmount(), before);
  // The first of these passes the wait and gives k 0.25, and the fourth brings k to 1 and the fill
  // to 0.6. The other four show that the aim is held and the lerp stays open until CloseLerp.
  for (int i = 0; i < 8; ++i) lerp.Update(0.25f);
  EXPECT_EQ(image->FillAmount(), 0.6f) << "holding the aim";
  EXPECT_TRUE(lerp.IsLerping());
  lerp.CloseLerp();
  image->SetFillAmount(0.1f);
  lerp.Update(0.25f);
  EXPECT_EQ(image->FillAmount(), 0.1f);
}

TEST_F(GraphicEffectsTest, TheWidthBarIsTheLockedPartPlusTheClampedShare) {
  auto* image = Node("Bar", Vec2(10.f, 30.f))->Add<engine::Image>();
  // The bar is 300 wide when full, of which 20 is locked. A half fill is 20 + 0.5 · (300 - 20) =
  // 160. The height of 30 comes from the node and has to stay.
  FilledHorizontalImgBar bar(image, 300.f, 20.f);
  struct Case {
    float per, width;
  };
  for (const Case& c : {Case{0.5f, 160.f}, Case{1.5f, 300.f}, Case{-1.f, 20.f}, Case{0.f, 20.f}, Case{1.f, 300.f}}) {
    bar.SetFillAmount(c.per);
    EXPECT_EQ(bar.Rect()->SizeDelta(), Vec2(c.width, 30.f)) << c.per;
  }
  // The share 0.25 makes the width 20 + 0.25 · 280 = 90, and (90 - 20) / 280 reads back as 0.25.
  bar.SetFillAmount(0.25f);
  EXPECT_EQ(bar.FillAmount(), 0.25f);
  // Comparisons with NaN are false, so a clamp built from them can let it through to the width. It
  // has to be turned away before that.
  bar.SetFillAmount(std::nanf(""));
  EXPECT_EQ(bar.FillAmount(), 0.25f) << "not a number changes nothing";
  FilledHorizontalImgBar fixed(image, 20.f, 20.f);
  EXPECT_EQ(fixed.FillAmount(), 0.f) << "no growing part: no division by zero";
}

TEST_F(GraphicEffectsTest, SelectorsPickByIndexAndNameAndIgnoreWhatTheyDoNotHave) {
  engine::SceneObject* o = Node("Icon");
  auto* image = o->Add<engine::Image>();
  auto* selector = o->Add<ImageSelector>();
  auto first = Sprite("star"), second = Sprite("star"), third = Sprite("moon");
  selector->Sprites = {first, second, third};
  EXPECT_EQ(selector->GetSprite("star"), first) << "the first of two of a name";
  EXPECT_EQ(selector->GetSprite(3), nullptr);
  EXPECT_EQ(selector->GetSprite(-1), nullptr);
  selector->SetSprite(2);
  EXPECT_EQ(image->GetSprite(), nullptr) << "no target set yet";
  // Reset takes the Image on the selector's own object as the target, so the Image must already be
  // there. Until then SetSprite has nothing to write to.
  selector->Reset();
  selector->SetSprite(2);
  EXPECT_EQ(image->GetSprite(), third);
  selector->SetSprite("sun");
  EXPECT_EQ(image->GetSprite(), nullptr) << "a name it lacks clears the sprite";

  auto* colours = o->Add<ImageColorSelector>();
  colours->Reset();
  colours->Colors = {Color::Red(), Color::Green()};
  colours->SetColor(1);
  EXPECT_EQ(image->GetColor(), Color::Green());
  // 2 is one past the last colour. An index outside the list leaves the graphic alone, whereas an
  // unknown sprite name above empties it.
  for (int outside : {2, -1}) {
    colours->SetColor(outside);
    EXPECT_EQ(image->GetColor(), Color::Green()) << outside;
  }
}

}  // namespace
