/*
 * Teaches the object layout how to build the HUD widgets from JSON. Each registration pairs a type
 * name with its permitted members and a fill function; when the layout meets that type, the maker
 * checks the member names, adds the component to the object and calls the fill. The list and
 * object links made here are not resolved on the spot: they are queued through AfterMakers, so a
 * path may point at an element that is made later. Malformed input ends in a FormatError that
 * names the member. Registration runs once per process, however often it is asked for.
 */
#include "ui/screens/game/game_widget_parts.h"

#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/object_layout.h"
#include "ui/screens/game/level_process_info.h"
#include "ui/screens/game/pet_skill_widgets.h"
#include "ui/screens/game/status_widgets.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

namespace {

namespace wf = widget_fields;
using engine::Json;

// Appends the T on each object of the member's list of paths, in list order.
template <typename T>
void LinkList(engine::SceneObject& object, const Json& f, std::string_view key, std::vector<engine::Ref<T>>& list,
              const char* what) {
  // A missing member is allowed and leaves the list as it was. An empty array is accepted too and
  // adds nothing.
  auto it = f.find(key);
  if (it == f.end()) return;
  // The shape is checked right away, while the paths are resolved later. 64 entries pass and 65
  // throw.
  if (!it->is_array() || it->size() > 64) throw engine::FormatError("\"" + std::string(key) + "\" must be at most 64 paths");
  std::vector<std::string> paths;
  for (const Json& p : *it) {
    // One entry that is not a string rejects the whole member before any link is queued, so a list
    // is not half wired by a bad type.
    if (!p.is_string()) throw engine::FormatError("\"" + std::string(key) + "\" holds paths");
    paths.push_back(p.get<std::string>());
  }
  // The callback outlives this call, so it holds the object through a Ref and owns copies of the
  // paths and the key; the JSON is not needed again. The list is held by plain address, so the
  // component that owns it must stay in place until the links are wired. `what` is kept as a bare
  // pointer as well, so pass a string literal.
  engine::Ref<engine::SceneObject> self(&object);
  engine::ObjectLayout::AfterMakers([self, slot = &list, paths, name = std::string(key), what] {
    for (const std::string& p : paths) {
      // The component type comes from the list's element type; `what` only words the error. The
      // path must lead to an object that already carries a T.
      T* c = wf::ObjectAt(*self, p).Get<T>();
      if (!c) throw engine::FormatError("\"" + name + "\": " + p + " has no " + what);
      // Paths are appended without looking for duplicates: the same path given twice yields two
      // entries for one component.
      slot->emplace_back(c);
    }
  });
}

// Links an object itself instead of a component on it, so there is no component check as in
// LinkList. An absent member leaves the target as it was.
void LinkObject(engine::SceneObject& object, const Json& f, std::string_view key, engine::Ref<engine::SceneObject>& target) {
  auto it = f.find(key);
  if (it == f.end()) return;
  if (!it->is_string()) throw engine::FormatError("\"" + std::string(key) + "\" must be a path");
  engine::Ref<engine::SceneObject> self(&object);
  // The target's address is captured, with the same condition as in LinkList: the owning component
  // must not move before the callback runs. The path is copied out of the JSON now.
  engine::ObjectLayout::AfterMakers(
      [self, slot = &target, path = it->get<std::string>()] { *slot = &wf::ObjectAt(*self, path); });
}

// Registers one widget type. T is the component added to the object, and the fill function reads
// the members into it. `type` is captured as a pointer and used at every later build, so it must
// be a string literal.
template <typename T, typename Fill>
void Maker(const char* type, std::initializer_list<std::string_view> members, Fill fill) {
  // The initializer list's storage ends with the registration call, so the names are copied into a
  // vector the maker keeps. The copies are views, which still need the literals behind them.
  std::vector<std::string_view> allowed(members);
  engine::ObjectLayout::RegisterComponent(
      type, [type, allowed, fill](engine::SceneObject& o, const Json& f, const engine::LayoutContext&) {
        // A misspelt member would otherwise just stay unlinked, since absent members are accepted;
        // here "viewNormall" on an HpItemComponent throws. "type" is let through because it
        // selects the maker and is not a member of the widget. The check comes before Add, so a
        // rejected entry leaves no component behind.
        for (const auto& [member, value] : f.items())
          if (member != "type" && std::find(allowed.begin(), allowed.end(), member) == allowed.end())
            throw engine::FormatError("unknown member \"" + member + "\" of a " + type);
        fill(o, f, *o.Add<T>());
      });
}

// Every member name stands twice, in the permitted list and in the fill. A name missing from the
// list makes layouts that use it throw; a name missing from the fill is accepted and then ignored,
// so change both together.
void RegisterAll() {
  Maker<HpItemComponent>("HpItemComponent", {"animation", "viewNormal", "viewBroken", "viewBottom", "images"},
                         [](engine::SceneObject& o, const Json& f, HpItemComponent& c) {
                           wf::Link(o, f, "animation", c.Animation, "ClipPlayer");
                           wf::Link(o, f, "viewNormal", c.ViewNormal, "CanvasGroup");
                           wf::Link(o, f, "viewBroken", c.ViewBroken, "CanvasGroup");
                           wf::Link(o, f, "viewBottom", c.ViewBottom, "CanvasGroup");
                           // Unlike the single links above, this takes an array of paths, and the
                           // images keep the order of that array.
                           LinkList(o, f, "images", c.Images, "Image");
                         });
  Maker<HpBoard>("HpBoard", {"hpItems"}, [](engine::SceneObject& o, const Json& f, HpBoard& c) {
    // The hearts are components with a maker of their own. Queued linking lets the board stand
    // before or after them in the layout.
    LinkList(o, f, "hpItems", c.HpItems, "HpItemComponent");
  });
  Maker<UIBossStatus>("UIBossStatus", {"view", "hpBar", "hpBarTween", "beat", "beatView", "txtHp"},
                      [](engine::SceneObject& o, const Json& f, UIBossStatus& c) {
                        wf::Link(o, f, "view", c.View, "CanvasGroup");
                        wf::Link(o, f, "hpBar", c.HpBar, "Image");
                        // Despite its name this is a second Image beside hpBar, so the path must
                        // lead to an image.
                        wf::Link(o, f, "hpBarTween", c.HpBarTween, "Image");
                        wf::Link(o, f, "beat", c.Beat, "ClipPlayer");
                        wf::Link(o, f, "beatView", c.BeatView, "CanvasGroup");
                        wf::Link(o, f, "txtHp", c.TxtHp, "Text");
                      });
  Maker<HitPanel>("HitPanel", {"animHitView", "animHitTxt", "viewNormal", "viewTxt"},
                  [](engine::SceneObject& o, const Json& f, HitPanel& c) {
                    wf::Link(o, f, "animHitView", c.AnimHitView, "ClipPlayer");
                    wf::Link(o, f, "animHitTxt", c.AnimHitTxt, "ClipPlayer");
                    wf::Link(o, f, "viewNormal", c.ViewNormal, "CanvasGroup");
                    wf::Link(o, f, "viewTxt", c.ViewTxt, "CanvasGroup");
                  });
  Maker<LevelProcessItem>(
      "LevelProcessItem",
      {"view", "bossView", "active", "txtNumberCanvasGroup", "imgBg", "imgBoss", "txtNumber", "activeAnimation"},
      [](engine::SceneObject& o, const Json& f, LevelProcessItem& c) {
        wf::Link(o, f, "view", c.View, "CanvasGroup");
        wf::Link(o, f, "bossView", c.BossView, "CanvasGroup");
        wf::Link(o, f, "active", c.Active, "CanvasGroup");
        wf::Link(o, f, "txtNumberCanvasGroup", c.TxtNumberCanvasGroup, "CanvasGroup");
        wf::Link(o, f, "imgBg", c.ImgBg, "Image");
        wf::Link(o, f, "imgBoss", c.ImgBoss, "Image");
        wf::Link(o, f, "txtNumber", c.TxtNumber, "Text");
        // The item's own clip. The level number and state are not layout members, so they have to
        // be set at run time.
        wf::Link(o, f, "activeAnimation", c.ActiveAnimation, "ClipPlayer");
      });
  Maker<LevelProcessInfo>("LevelProcessInfo",
                          {"items", "linesImg", "view", "bossAttackNotificationView", "iconView", "topMarkView",
                           "bossIcon", "bossAttackNotificationAnimation", "bossAttackIconBeatAnimation",
                           "nextBossView", "nextBoss", "txtNextBoss"},
                          [](engine::SceneObject& o, const Json& f, LevelProcessInfo& c) {
                            // The array's order is the order of the marks: HudWatch prints the
                            // strip, and GamePanelWidgets::BuildRewards hands the marks to the
                            // reward page, in just this sequence.
                            LinkList(o, f, "items", c.Items, "LevelProcessItem");
                            // The lines are a separate list whose length is not compared with that
                            // of the items.
                            LinkList(o, f, "linesImg", c.LinesImg, "Image");
                            wf::Link(o, f, "view", c.View, "CanvasGroup");
                            wf::Link(o, f, "bossAttackNotificationView", c.BossAttackNotificationView, "CanvasGroup");
                            wf::Link(o, f, "iconView", c.IconView, "CanvasGroup");
                            wf::Link(o, f, "topMarkView", c.TopMarkView, "CanvasGroup");
                            wf::Link(o, f, "bossIcon", c.BossIcon, "Image");
                            wf::Link(o, f, "bossAttackNotificationAnimation", c.BossAttackNotificationAnimation,
                                     "ClipPlayer");
                            wf::Link(o, f, "bossAttackIconBeatAnimation", c.BossAttackIconBeatAnimation, "ClipPlayer");
                            wf::Link(o, f, "nextBossView", c.NextBossView, "CanvasGroup");
                            wf::Link(o, f, "nextBoss", c.NextBoss, "Image");
                            wf::Link(o, f, "txtNextBoss", c.TxtNextBoss, "Text");
                          });
  Maker<ChargeSkillInfo>("ChargeSkillInfo", {"view", "energyBar"},
                         [](engine::SceneObject& o, const Json& f, ChargeSkillInfo& c) {
                           wf::Link(o, f, "view", c.View, "CanvasGroup");
                           wf::Link(o, f, "energyBar", c.EnergyBar, "Image");
                         });
  Maker<CounterSkillInfo>("CounterSkillInfo", {"view", "txtCount", "blockContainer"},
                          [](engine::SceneObject& o, const Json& f, CounterSkillInfo& c) {
                            wf::Link(o, f, "view", c.View, "CanvasGroup");
                            wf::Link(o, f, "txtCount", c.TxtCount, "Text");
                            wf::Link(o, f, "blockContainer", c.BlockContainer, "RectTransform");
                          });
  Maker<ChargeCounterSkillInfo>("ChargeCounterSkillInfo", {"view", "energyBar", "countPrefab", "countContainer"},
                                [](engine::SceneObject& o, const Json& f, ChargeCounterSkillInfo& c) {
                                  wf::Link(o, f, "view", c.View, "CanvasGroup");
                                  wf::Link(o, f, "energyBar", c.EnergyBar, "Image");
                                  // The prefab is wanted as a whole object, so it goes through
                                  // LinkObject; the container next to it is linked by its
                                  // RectTransform.
                                  LinkObject(o, f, "countPrefab", c.CountPrefab);
                                  wf::Link(o, f, "countContainer", c.CountContainer, "RectTransform");
                                });
  Maker<UIPetSkillInfo>("UIPetSkillInfo",
                        {"view", "spellFx", "chargeSkillInfo", "counterSkillInfo", "chargeCounterSkillInfo"},
                        [](engine::SceneObject& o, const Json& f, UIPetSkillInfo& c) {
                          wf::Link(o, f, "view", c.View, "CanvasGroup");
                          wf::Link(o, f, "spellFx", c.SpellFx, "ParticleSystem");
                          // The three gauges are components made by the makers above, each with
                          // its own view group, and HudWatch reads those groups to tell which
                          // gauge is on.
                          wf::Link(o, f, "chargeSkillInfo", c.ChargeSkillInfo, "ChargeSkillInfo");
                          wf::Link(o, f, "counterSkillInfo", c.CounterSkillInfo, "CounterSkillInfo");
                          wf::Link(o, f, "chargeCounterSkillInfo", c.ChargeCounterSkillInfo, "ChargeCounterSkillInfo");
                        });
  Maker<EnergyCubeFxController>("EnergyCubeFxController", {"trail"},
                                [](engine::SceneObject& o, const Json& f, EnergyCubeFxController& c) {
                                  // The trail is the only member, so any other name besides "type"
                                  // is refused.
                                  wf::Link(o, f, "trail", c.Trail, "UITrailParticleView");
                                });
}

}  // namespace

// Has to run before a layout that names these widgets is built. Repeated calls, also from several
// threads, do nothing more.
void RegisterGameWidgetParts() {
  static std::once_flag once;
  // call_once makes other callers wait until the registration is finished. If RegisterAll throws,
  // the flag stays unset and the next call tries again.
  std::call_once(once, RegisterAll);
}

}  // namespace Korvane
