#pragma once
// The game's table of stand-in screens over templates made in code: bare screens, and the
// generated views' minimal test templates for every screen and item that has a view.

#include "data/localisation/language_manager.h"
#include "engine/assets/catalog.h"
#include "engine/io/files.h"
#include "startup/cover_icons.h"
#include "tests/gameplay/ui_stub_support.h"
#include "ui/items/stand_in_items.h"
#include "ui/screens/game_ui.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/views/all_views.h"
#include "ui/views/notice_views.h"
#include "ui/views/view_parts.h"

namespace ui_test {

using namespace Korvane;
namespace views = Halden::UI::GenerateCode;

// The game's own table (ui/screens/game_ui.h).
inline void BindStandIns() { BindGameUI(); }

inline std::shared_ptr<UIDatabase> StandInDatabase(engine::Engine& eng) {
  views::RegisterViewParts();
  auto db = ui_stub::MakeDatabase(eng);
  for (const views::GeneratedView& view : views::AllGeneratedViews())
    (view.panel ? db->Panels : db->Components).Add(view.name, view.makeTestTemplate(eng));
  return db;
}

// The stand-in UI on the current engine, in place of any earlier one.
inline void BuildStandInUI() {
  UIManager::Reset();
  UIServices::Current().BindTable = BindStandIns;
  UIManager::Instance().Initialize(StandInDatabase(engine::Engine::Current()));
}

// Ready to build the shipped UI: the bundled content, the languages of the text table, the
// game's parts and screens, and no earlier UI.
inline void PrepareShippedUI() {
  engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
  LanguageManager::ClearToNull();
  LanguageManager::Instance().Build();
  RegisterGameUIParts();
  UIManager::Reset();
  UIServices::Current().BindTable = BindGameUI;
}

// The shipped UI (the bundled templates, in the languages of the text table) on `eng`, in place
// of any earlier one.
inline void BuildShippedUI(engine::Engine& eng) {
  PrepareShippedUI();
  UIManager::Instance().Initialize(ReadBundledUIDatabase(eng));
}

// The covers and motor icons from the bundled picture databases, for screens whose items load
// pictures (the home screen's song rows and shop items); the loaders go with it.
class BundledPictures {
 public:
  explicit BundledPictures(engine::Engine& eng) : catalog_(eng, Options()) {
    RegisterSpriteDatabaseAsset(catalog_);
    catalog_.LoadManifest();
  }
  ~BundledPictures() {
    CoverIcons::SetInstanceNull();
    MotoIcons::SetInstanceNull();
  }
  BundledPictures(const BundledPictures&) = delete;
  BundledPictures& operator=(const BundledPictures&) = delete;

 private:
  static engine::CatalogOptions Options() {
    engine::CatalogOptions options;
    options.manifest = std::string(TONERUN_CONTENT_DIR) + "/catalog.json";
    return options;
  }
  engine::AssetCatalog catalog_;
};

}  // namespace ui_test
