// The generated views of every family: each binds from its minimal template, a template that
// lost an element fails naming view and path, nested views are bound inside their host's bind
// before its next field (and a sub-screen's controller finds its view bound), and pooled item
// views have their fields on every instance, new or reused.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/items/fly_coin.h"
#include "ui/views/all_views.h"
#include "ui/views/home_views.h"
#include "ui/views/item_views.h"
#include "ui/views/result_views.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;

class GeneratedViewsTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    views::RegisterViewParts();
  }
  // The object at a path of a bound view's root.
  static engine::SceneObject* At(engine::Component& view, const std::string& path) {
    engine::Transform* t = path.empty() ? &view.GetTransform() : view.GetTransform().Find(path);
    return t ? &t->Owner() : nullptr;
  }
};

TEST_F(GeneratedViewsTest, EveryViewBindsFromItsTemplateAndFailsNamingAMissingPath) {
  size_t checked = 0;
  for (const views::GeneratedView& view : views::AllGeneratedViews()) {
    SCOPED_TRACE(view.name);
    engine::SceneObject* templ = view.makeTestTemplate(*engine_);
    EXPECT_NO_THROW(view.bind(*engine_->Clone(*templ)));
    // The deepest path of the view's own fields, removed, fails there.
    std::string deepest;
    const char* field = nullptr;
    for (const ViewField& f : view.fields())
      if (std::count(f.path, f.path + std::char_traits<char>::length(f.path), '/') >= std::count(deepest.begin(), deepest.end(), '/') &&
          *f.path && !f.nested) {
        deepest = f.path;
        field = f.name;
      }
    if (!field) continue;
    engine::SceneObject* broken = engine_->Clone(*templ);
    engine_->DestroyImmediate(&broken->GetTransform().Find(deepest)->Owner());
    try {
      view.bind(*broken);
      ADD_FAILURE() << "bound without " << deepest;
    } catch (const BindError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(view.name), std::string::npos) << what;
      EXPECT_NE(what.find("\"" + deepest + "\""), std::string::npos) << what;
    }
    ++checked;
  }
  EXPECT_GT(checked, 30u);
}

TEST_F(GeneratedViewsTest, FieldsKeepTheGameNamesAndTheAddedMembers) {
  struct Case {
    const char* view;
    const char* field;
    const char* kind;
  };
  for (const Case& c : std::vector<Case>{{"MainPanel", "m_BtnRecommond_MultiImageButton", "button"},
                                         {"WinFailPanel", "m_TxtMIssScore", "text"},
                                         {"RoleItem", "m_StateSlectFrame", "canvasGroup"},
                                         {"ComboView", "m_ComboView_RectTransform", "rect"},
                                         {"StringOption", "m_StateSelect", "canvasGroup"},
                                         {"MessagePanel", "m_MessaageItem", "animation"}}) {
    const views::GeneratedView* view = views::FindGeneratedView(c.view);
    ASSERT_NE(view, nullptr) << c.view;
    const auto fields = view->fields();
    auto it = std::find_if(fields.begin(), fields.end(), [&](const ViewField& f) { return std::string(f.name) == c.field; });
    ASSERT_NE(it, fields.end()) << c.view << "." << c.field;
    EXPECT_STREQ(it->kind, c.kind) << c.view << "." << c.field;
  }
}

TEST_F(GeneratedViewsTest, NestedViewsAreBoundInsideTheirHostBeforeItsNextField) {
  engine::SceneObject* main = engine_->Clone(*views::MainPanel::MakeTestTemplate(*engine_));
  auto* view = Halden::ComponentBuilder::BuildBind<views::MainPanel>(main);
  // The tabs and the search bar are complete, on their own children.
  ASSERT_NE(view->m_RecommendSubPanel, nullptr);
  EXPECT_EQ(&view->m_RecommendSubPanel->Owner(), At(*view, "RecommendSubPanel"));
  EXPECT_NE(view->m_RecommendSubPanel->m_BtnTest_MultiImageButton, nullptr);
  EXPECT_NE(view->m_MusicSubPanel->m_Content, nullptr);
  EXPECT_NE(view->m_RoomSubPanel->m_RoleItemView, nullptr);
  EXPECT_NE(view->m_SearchBar->m_BtnCloseSearchBar, nullptr);
  // A sub-screen's controller attaching later takes the view as it is, without a second bind.
  engine::SceneObject* tab = At(*view, "MusicSubPanel");
  const auto* list = view->m_MusicSubPanel->m_Content;
  struct Tab : UISubPanel {};
  Tab* controller = UISubPanel::CreateInstance<Tab, views::MusicSubPanel>(tab);
  EXPECT_EQ(controller->View(), view->m_MusicSubPanel);
  EXPECT_EQ(view->m_MusicSubPanel->m_Content, list);
  EXPECT_EQ(tab->GetAll<views::MusicSubPanel>().size(), 1u);
  delete controller;

  // ComboView with its judgement items, complete when its own bind returns.
  engine::SceneObject* combo = engine_->Clone(*views::ComboView::MakeTestTemplate(*engine_));
  auto* feedback = Halden::ComponentBuilder::BuildBind<views::ComboView>(combo);
  ASSERT_NE(feedback->m_GreatItem, nullptr);
  ASSERT_NE(feedback->m_MissItem, nullptr);
  EXPECT_NE(feedback->m_GreatItem->m_Content, nullptr);
  EXPECT_NE(feedback->m_MissItem->m_MissItem_Animation, nullptr);
  EXPECT_NE(feedback->m_ComboView_RectTransform, nullptr);
}

TEST_F(GeneratedViewsTest, AChildThatAlreadyCarriesTheNestedViewKeepsIt) {
  engine::SceneObject* combo = engine_->Clone(*views::ComboView::MakeTestTemplate(*engine_));
  engine::SceneObject* great = At(*combo->Get<engine::RectTransform>(), "GreatItem");
  auto* existing = great->Add<views::GreatItem>();  // never bound
  auto* feedback = Halden::ComponentBuilder::BuildBind<views::ComboView>(combo);
  EXPECT_EQ(feedback->m_GreatItem, existing);
  EXPECT_EQ(existing->m_Content, nullptr);
  EXPECT_NE(feedback->m_MissItem->m_Content, nullptr);
}

TEST_F(GeneratedViewsTest, EveryPooledCoinHasItsFieldsNewOrReused) {
  ui_test::BuildStandInUI();
  std::vector<UIFlyCoinMediator*> taken;
  for (int i = 0; i < 60; ++i) taken.push_back(UIComponent::CreateInstance<UIFlyCoinMediator>());  // 10 past the preload
  for (UIFlyCoinMediator* coin : taken) coin->RecycleToPool();
  for (int i = 0; i < 60; ++i) taken.push_back(UIComponent::CreateInstance<UIFlyCoinMediator>());
  for (UIFlyCoinMediator* coin : taken) {
    ASSERT_NE(coin->m_UIFlyCoin_RectTransform, nullptr);
    EXPECT_NE(coin->m_UIFlyCoin_TrailRenderer, nullptr);
    EXPECT_NE(coin->m_UIFlyCoin_CanvasGroup, nullptr);
    EXPECT_NE(coin->m_UIFlyCoin_AnimationCurveData, nullptr);
    EXPECT_NE(coin->m_UIFlyCoin_Animation, nullptr);
    // Coins are only seen: touches go through them.
    EXPECT_FALSE(coin->m_UIFlyCoin_CanvasGroup->BlocksRaycasts());
  }
}

}  // namespace
}  // namespace flow_test
