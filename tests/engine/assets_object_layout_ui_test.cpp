// UI components in object layouts: references by path, and errors that name file and place.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

class UiLayout : public ::testing::Test {
 protected:
  // Runs before each test, so registering the components has to stand being repeated within one
  // process.
  void SetUp() override {
    ObjectLayout::RegisterEngineComponents();
    ObjectLayout::RegisterUiComponents();
    // "button" is the only sprite loaded here, so a layout that names another one gets the unknown
    // sprite error.
    engine::UiSystem::Of(eng).Sprites().Load(
        engine::Json::parse(R"({"sprites":[{"name":"button","size":[64,32]}]})"), "sprites");
  }
  // Build takes no engine, yet its objects turn up in eng. A layout that builds gives "no error",
  // which matches none of the expected messages.
  std::string Error(const std::string& text) {
    try {
      // The first member is the file name that the messages start with; nothing is read from a
      // file of that name.
      ObjectLayout::Build(engine::Json::parse(text), LayoutContext{"menu.json", nullptr});
    } catch (const engine::FormatError& e) {
      return e.what();
    }
    return "no error";
  }
  engine::Engine eng;
};

// The slider names "Fill", a child that stands later in the document. The reference can be
// resolved only after all objects exist, not while the slider's own members are read.
TEST_F(UiLayout, ReferencesResolveByPathOnceTheDocumentIsMade) {
  ObjectLayout::Build(engine::Json::parse(R"({"name": "Menu",
    "components": [{"type": "Canvas"}],
    "children": [{"name": "Volume",
      "components": [{"type": "Slider", "value": 0.5, "fillRect": "Fill"}],
      "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]}]})"),
                      LayoutContext{"menu.json", nullptr});
  auto* slider = eng.Find("Menu/Volume")->Get<engine::Slider>();
  // Stops here if the reference stayed empty, as the next line goes through it.
  ASSERT_TRUE(slider->fillRect);
  // The slider's value of 0.5 arrives as the right anchor of the fill, so the reference is not
  // just set but used.
  EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 0.5f);
}

TEST_F(UiLayout, BadContentNamesFileAndPath) {
  struct Case {
    const char* doc;
    const char* message;
  };
  // Messages are compared whole, in the form file, object path, component, fault. The size 1e30 is
  // finite but beyond the 1e9 bound. Track paths start at the object with the player: "Toast/Ring"
  // on Toast would mean Menu/Toast/Toast/Ring, which does not exist.
  const Case cases[] = {
      {R"({"name":"Menu","children":[{"name":"Icon","components":[{"type":"Image","sprite":"nope"}]}]})",
       "menu.json: Menu/Icon: Image: unknown sprite \"nope\""},
      {R"({"name":"Menu","components":[{"type":"RectTransform","size":[1e30,4]}]})",
       "menu.json: Menu: RectTransform: \"size\" must be a finite number within 1e9"},
      {R"({"name":"Menu","components":[{"type":"Button","colour":"#fff"}]})",
       "menu.json: Menu: Button: unknown member \"colour\" of a Button"},
      {R"({"name":"Menu","components":[{"type":"Widget"}]})", "menu.json: Menu: no component type \"Widget\""},
      {R"({"name":"Menu","components":[{"type":"ScrollRect","content":"Missing"}]})",
       "menu.json: Menu: ScrollRect: no object at \"Missing\""},
      {R"({"name":"Menu","components":[{"type":"Canvas","sortingLayer":"Sky"}]})",
       "menu.json: Menu: Canvas: no sorting layer \"Sky\""},
      // A clip track must name an object below its player: a misspelt child, a path from
      // the parent's side.
      {R"({"name":"Menu","children":[{"name":"Toast","components":[{"type":"ClipPlayer","clips":[
         {"name":"Show","length":1,"tracks":[{"path":"Label","property":"alpha","keys":[[0,0],[1,1]]}]}]}]}]})",
       "menu.json: Menu/Toast: ClipPlayer: clip \"Show\": a track's path \"Label\" names no object"},
      {R"({"name":"Menu","children":[{"name":"Toast","components":[{"type":"Animator","controller":{
         "clips":[{"name":"Pulse","length":1,"tracks":[{"path":"Toast/Ring","property":"scale","keys":[[0,1,1,1]]}]}],
         "layers":[{"states":[{"name":"Idle","clip":"Pulse"}]}]}}]}]})",
       "menu.json: Menu/Toast: Animator: clip \"Pulse\": a track's path \"Toast/Ring\" names no object"},
  };
  for (const Case& c : cases) {
    // Prints the layout with a failure, since the cases have no names.
    SCOPED_TRACE(c.doc);
    EXPECT_EQ(Error(c.doc), c.message);
  }
}

// "" and "." name the clip player's own object, "./x" its child: a toast whose clip fades its
// own canvas group shows, its child's scale follows too.
TEST_F(UiLayout, ClipTracksOnTheirOwnObjectAndItsChildrenPlay) {
  // A key is a time followed by its values: one for alpha and active, three for scale. The three
  // tracks spell their paths differently on purpose: the player's own object, a child with a
  // leading "./", and a grandchild with a "." in the middle.
  ObjectLayout::Build(engine::Json::parse(R"({"name": "Toast",
    "components": [{"type": "CanvasGroup", "alpha": 0},
      {"type": "ClipPlayer", "play": "Show", "clips": [{"name": "Show", "length": 1, "tracks": [
        {"path": ".", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
        {"path": "./Box", "property": "scale", "keys": [[0, 0, 0, 1], [0.5, 2, 2, 1]]},
        {"path": "Box/./Glow", "property": "active", "keys": [[0, 0], [0.25, 1]]}]}]}],
    "children": [{"name": "Box", "children": [{"name": "Glow"}]}]})"),
                      LayoutContext{"toast.json", nullptr});
  SceneObject* toast = eng.Find("Toast");
  ASSERT_TRUE(toast);
  auto* player = toast->Get<ClipPlayer>();
  // Moves the clip by hand, so its time is exactly 0.5. Alpha and scale are then on their last
  // keys, and Glow, switched on at 0.25, must stay on after its last key.
  player->Advance(0.5f);
  EXPECT_FLOAT_EQ(toast->Get<CanvasGroup>()->Alpha(), 1.f);
  EXPECT_EQ(eng.Find("Toast/Box")->GetTransform().LocalScale(), Vec3(2.f, 2.f, 1.f));
  EXPECT_TRUE(eng.Find("Toast/Box/Glow")->ActiveSelf());
  EXPECT_EQ(AnimationClip::Resolve(*toast, ""), &toast->GetTransform());
  // A trailing slash is ignored as well, while a name that is not found gives null instead of the
  // nearest object that exists.
  EXPECT_EQ(AnimationClip::Resolve(*toast, "./Box/"), &eng.Find("Toast/Box")->GetTransform());
  EXPECT_EQ(AnimationClip::Resolve(*toast, "./Nope"), nullptr);
}

}  // namespace
}  // namespace engine
