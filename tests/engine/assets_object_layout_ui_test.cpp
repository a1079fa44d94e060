// UI components in object layouts: references by path, and errors that name file and place.
#include <gtest/gtest.h>

#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

class UiLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectLayout::RegisterEngineComponents();
    ObjectLayout::RegisterUiComponents();
    engine::UiSystem::Of(eng).Sprites().Load(
        engine::Json::parse(R"({"sprites":[{"name":"button","size":[64,32]}]})"), "sprites");
  }
  std::string Error(const std::string& text) {
    try {
      ObjectLayout::Build(engine::Json::parse(text), LayoutContext{"menu.json", nullptr});
    } catch (const engine::FormatError& e) {
      return e.what();
    }
    return "no error";
  }
  engine::Engine eng;
};

TEST_F(UiLayout, ReferencesResolveByPathOnceTheDocumentIsMade) {
  ObjectLayout::Build(engine::Json::parse(R"({"name": "Menu",
    "components": [{"type": "Canvas"}],
    "children": [{"name": "Volume",
      "components": [{"type": "Slider", "value": 0.5, "fillRect": "Fill"}],
      "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]}]})"),
                      LayoutContext{"menu.json", nullptr});
  auto* slider = eng.Find("Menu/Volume")->Get<engine::Slider>();
  ASSERT_TRUE(slider->fillRect);
  EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 0.5f);
}

TEST_F(UiLayout, BadContentNamesFileAndPath) {
  struct Case {
    const char* doc;
    const char* message;
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    EXPECT_EQ(Error(c.doc), c.message);
  }
}

}  // namespace
}  // namespace engine
