#pragma once
// Shared set-up of the item tests: the bundled tables, songs, texts and a fresh save, the stub
// screens (which record messages and opened screens), a UI database with named test icons, a
// catalogue whose cover and motor-icon databases hold the pictures a test names, and recorders
// of the click sounds and of the events the items notice.

#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/localisation/language_manager.h"
#include "engine/assets/catalog.h"
#include "engine/io/files.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "framework/events/event_listener.h"
#include "startup/cover_icons.h"
#include "tests/flow/flow_test_support.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/views/item_views.h"

namespace item_test {

using namespace Korvane;
using Halden::EventID;
namespace views = Halden::UI::GenerateCode;

inline engine::SpriteRef Picture(const std::string& name) {
  auto s = std::make_shared<engine::Sprite>();
  s->name = name;
  return s;
}

inline bool Valid(const engine::CanvasGroup* g) { return g->Alpha() == 1.f && g->BlocksRaycasts(); }
inline std::string SpriteName(const engine::Image* image) {
  return image->GetSprite() ? image->GetSprite()->name : "none";
}

// Every notice of the listed events, with its data.
class Noticed : public Halden::IHandleEvent {
 public:
  explicit Noticed(std::vector<EventID> events) : events_(std::move(events)), listener_(this, true) {}
  std::vector<EventID> EventList() override { return events_; }
  void HandleEvent(EventID id, const std::any& data) override { seen.emplace_back(id, data); }
  std::vector<std::pair<EventID, std::any>> seen;

 private:
  std::vector<EventID> events_;
  Halden::EventListener listener_;
};

class ItemTest : public flow_test::FlowTest {
 protected:
  // The pictures of the two picture databases (a loaded database knows no others).
  virtual std::vector<std::string> Pictures() const { return {}; }
  virtual std::vector<EventID> Events() const { return {}; }

  void SetUp() override {
    FlowTest::SetUp();
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    LanguageManager::ClearToNull();
    LanguageManager::Instance().Build();
    auto db = ui_stub::MakeDatabase(*engine_);
    for (const char* name : {"icon_cover_default", "icon_item_placeholder", "icon_song_playing", "icon_song_idle", "s",
                             "a", "b", "c", "d", "icon_motor", "icon_skin", "icon_pet", "icon_pet_01", "icon_pet_02",
                             "clothes_0", "clothes_1", "npc1", "npc2"})
      db->Icons.Add(name, Picture(name));
    ui_stub::StubUI::Build(db);
    sounds_ = UISound::Requested().Subscribe([this](SoundNames name) { sounds.push_back(name); });
    noticed.emplace(Events());
    engine::CatalogOptions options;
    options.manifest = std::string(TONERUN_TEST_FIXTURES) + "/assets/basic/catalog.json";
    options.contentRoot = std::string(TONERUN_TEST_FIXTURES) + "/assets/basic";
    catalog.emplace(*engine_, options);
    catalog->LoadManifestText(R"({"catalog": 1, "entries": [
      {"address": "covers/CoverDatabase", "kind": "data", "type": "SpriteDatabase", "file": "data/settings.json"},
      {"address": "icons/MotoIconDatabase", "kind": "data", "type": "SpriteDatabase", "file": "data/settings.json"}]})",
                              "test");
    catalog->RegisterDataType<SpriteDatabase>("SpriteDatabase", [this](const engine::LoadContext& c) {
      ++pictureLoads;
      if (failPictureLoads) throw engine::AssetError("no pictures today");
      auto pictures = std::make_shared<SpriteDatabase>(c.Address());
      for (const std::string& name : Pictures()) pictures->Add(name, Picture(name));
      return pictures;
    });
    GameConfig::_isLowDevice = false;
  }
  void TearDown() override {
    UIAdServices::Current() = {};
    noticed.reset();
    CoverIcons::SetInstanceNull();
    MotoIcons::SetInstanceNull();
    catalog.reset();
    GameConfig::_isLowDevice.reset();
    LanguageManager::ClearToNull();
    FlowTest::TearDown();
  }

  // An item of class T over its view's test template, bound as its pool binds it.
  template <typename T>
  T* Make() {
    engine::SceneObject* object = T::MakeTestTemplate(*engine_);
    auto* item = object->template Add<T>();
    item->Bind();
    return item;
  }
  static void Click(engine::Button* button) { button->onClick.Raise(); }
  static void SetCoins(int32_t coins) {
    SaveData::ModifyCoin(coins - SaveData::Coin(), CoinChangeReason::three_one, false);
  }
  std::vector<std::string> OpenedScreens() const {
    std::vector<std::string> opened;
    for (const std::string& line : ui_stub::S().log)
      if (line.rfind("open ", 0) == 0) opened.push_back(line.substr(5));
    return opened;
  }
  // The events noticed so far as "event data", the data an int or a string.
  std::vector<std::string> Notices() const {
    std::vector<std::string> lines;
    for (const auto& [id, data] : noticed->seen) {
      std::string line = std::to_string(static_cast<int>(id));
      if (const auto* i = std::any_cast<int32_t>(&data)) line += " " + std::to_string(*i);
      if (const auto* s = std::any_cast<std::string>(&data)) line += " " + *s;
      lines.push_back(line);
    }
    return lines;
  }
  static std::string Line(EventID id, const std::string& data) { return std::to_string(static_cast<int>(id)) + " " + data; }

  std::vector<SoundNames> sounds;
  std::optional<Noticed> noticed;
  std::optional<engine::AssetCatalog> catalog;
  int pictureLoads = 0;
  bool failPictureLoads = false;

 private:
  engine::Subscription sounds_;
};

}  // namespace item_test
