/*
 * Measures the UI templates on a portrait canvas and collects everything that does not fit,
 * instead of stopping at the first problem. CheckLayouts clones one template at a time under a
 * temporary canvas, checks its clip paths and view fields, then walks its rectangles for bounds,
 * touch size, overlaps and text fit. ShippedViews and ShippedCodeTexts build maps of the kind its
 * options are searched by. Text measuring goes through the shared LanguageManager, whose language
 * TextsOf switches and then puts back.
 */
#include "ui/views/layout_check.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "data/localisation/language_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measure.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "ui/items/shop_items.h"
#include "ui/views/all_views.h"
#include "ui/views/multi_image_button.h"
#include "ui/widgets/mask_moving_text.h"

namespace Halden::UI::GenerateCode {

namespace {

using Korvane::LanguageManager;
using Korvane::LanguageType;

struct Box {
  float x0, y0, x1, y1;
  float W() const { return x1 - x0; }
  float H() const { return y1 - y0; }
};

// The node's rectangle in canvas units from the canvas's bottom left.
Box BoxOf(const engine::RectTransform& rect, const engine::Canvas& canvas) {
  const auto corners = rect.WorldCorners();
  const engine::Transform& ct = canvas.GetTransform();
  // The corners of a turned or mirrored rectangle come in no fixed order, so the box is the
  // smallest upright one around all four. The huge starting values give way to the first corner.
  engine::Vec2 lo(1e30f), hi(-1e30f);
  for (const engine::Vec3& w : corners) {
    const engine::Vec3 p = ct.InverseTransformPoint(w);
    lo = glm::min(lo, engine::Vec2(p));
    hi = glm::max(hi, engine::Vec2(p));
  }
  // Canvas-local points are counted from the centre. On a canvas 1080 wide, a local x of -540
  // becomes 0 and 540 becomes 1080.
  const engine::Vec2 origin = canvas.Size() * 0.5f;
  return {lo.x + origin.x, lo.y + origin.y, hi.x + origin.x, hi.y + origin.y};
}

// Walks upward and puts each name in front, leaving out the root's own: TxtName below Window gives
// "Window/TxtName". CheckLayouts looks up code texts by this form, so a change here would unmatch
// the keys of ShippedCodeTexts.
std::string RelativePath(const engine::SceneObject& object, const engine::SceneObject& root) {
  std::string path;
  for (const engine::Transform* t = &object.GetTransform(); t && &t->Owner() != &root; t = t->Parent())
    path = t->Owner().Name() + (path.empty() ? "" : "/" + path);
  return path.empty() ? "(root)" : path;
}

// A code text in each shipped language (empty where its key has none).
std::vector<std::pair<std::string, std::string>> TextsOf(const CodeText& code) {
  // Key 0 marks a literal, which reads the same in every language and needs no language loaded.
  if (code.key == 0) return {{"(any)", code.literal}};
  std::vector<std::pair<std::string, std::string>> out;
  LanguageManager& lm = LanguageManager::Instance();
  // Loading a language changes the manager for the whole program, so the current one is remembered
  // here and loaded again after the loop.
  const LanguageType before = lm.CurLanguageType();
  for (LanguageType language : lm.OfferedLanguages()) {
    lm.LoadLanguageData(language);
    const std::string& text = lm.GetValue(code.key);
    // A key counts as missing when its text is empty or equals what key -1 gives, which is taken
    // as the manager's answer for an unknown key. Missing becomes an empty value, and CheckLayouts
    // reports that.
    bool missing = text.empty() || text == lm.GetValue(-1);
    std::string value = missing ? std::string() : lm.GetValueToFormat(code.key, code.args);
    // Some elements show two texts joined, such as key 1019001 followed by 1000001 with "300";
    // they are measured as one string. If the second is missing the whole value is emptied, so
    // that half a text is not measured as if it were complete.
    if (code.thenKey && !missing) {
      const std::string& then = lm.GetValue(code.thenKey);
      missing = then.empty() || then == lm.GetValue(-1);
      value = missing ? std::string() : value + lm.GetValueToFormat(code.thenKey, code.thenArgs);
    }
    out.emplace_back(std::to_string(static_cast<int>(language)), std::move(value));
  }
  lm.LoadLanguageData(before);
  return out;
}

// True when a canvas group at alpha 0 on the object or above it (up to the template's root,
// which the screens show and hide) hides it.
bool HiddenByGroup(const engine::SceneObject& object, const engine::SceneObject& root) {
  for (const engine::Transform* t = &object.GetTransform(); t && &t->Owner() != &root; t = t->Parent())
    if (const auto* group = t->Owner().Get<engine::CanvasGroup>(); group && group->Alpha() <= 0.f) return true;
  return false;
}

// Every field of a view (and of the views nested in it) leads to an element.
void CheckFields(const engine::SceneObject& screen, const std::string& name, const std::string& prefix,
                 std::span<const Korvane::ViewField> fields, const LayoutCheckOptions& options,
                 std::vector<LayoutProblem>& problems) {
  for (const Korvane::ViewField& field : fields) {
    // A field "Icon" in a view nested at "Window/Item" is sought at "Window/Item/Icon". An empty
    // field path means the nested view's own object, so the prefix is used without a trailing
    // slash.
    const std::string path = prefix.empty() ? field.path : (*field.path ? prefix + "/" + field.path : prefix);
    const engine::Transform* t = path.empty() ? &screen.GetTransform() : screen.GetTransform().Find(path);
    if (!t) {
      problems.push_back({name + ": " + path, std::string("no element for ") + field.name});
      // The fields nested below a missing element are not visited, so one lost element gives one
      // problem and not one for each field under it.
      continue;
    }
    if (!field.nested) continue;
    // A nested view whose name is not in options.views is passed over without a report.
    if (auto nested = options.views.find(field.nested); nested != options.views.end())
      CheckFields(screen, name, path, nested->second, options, problems);
  }
}

// Every track of a clip player's or an animator's clips names an object below it.
template <typename Report>
void CheckClipPaths(engine::SceneObject& screen, Report& report) {
  // Track paths are resolved from the object that owns the player or animator, not from the
  // screen's root, so the same clip can be used at different depths.
  auto check = [&](engine::SceneObject& owner, const engine::AnimationClip& clip) {
    for (const engine::PropertyTrack& track : clip.tracks)
      if (!engine::AnimationClip::Resolve(owner, track.path))
        report(owner, "the clip \"" + clip.name + "\" animates \"" + track.path + "\", which is no object");
  };
  for (engine::ClipPlayer* player : screen.GetAllInChildren<engine::ClipPlayer>(true))
    for (const engine::AnimClipPtr& clip : player->Clips()) check(player->Owner(), *clip);
  for (engine::Animator* animator : screen.GetAllInChildren<engine::Animator>(true))
    if (const auto controller = animator->Controller())
      for (const auto& layer : controller->layers)
        for (const auto& state : layer.states)
          if (state.clip) check(animator->Owner(), *state.clip);
}

}  // namespace

// Each map key is a template name, ": " and the element's path as RelativePath gives it; a key
// that meets no text element ends up as a problem of its own. The texts listed for one element are
// alternatives, each measured alone. Arguments are chosen wide, so that shorter values fit
// wherever these do.
std::map<std::string, std::vector<CodeText>> ShippedCodeTexts() {
  using Korvane::ShopItemTexts;
  // Counts at their widest: two-digit level progress, a three-digit bonus, a five-digit price.
  const CodeText progress{ShopItemTexts::LevelProgress, {"99", "99"}, {}};
  const CodeText owned{ShopItemTexts::Owned, {}, {}};
  const CodeText driving{ShopItemTexts::Driving, {}, {}};
  const CodeText buff{ShopItemTexts::Buff, {"100"}, {}};
  // Key 0 makes this a literal, so the price is measured once and not per language.
  const CodeText price{0, {}, "88888"};
  // The pet table's ability texts (AbilityDesc of its rows).
  const std::vector<CodeText> abilities = {{1041001, {}, {}}, {1041002, {}, {}}, {1041003, {}, {}}, {1041004, {}, {}}};
  // The motor table's display names (DisplayNameId of its rows).
  std::vector<CodeText> motors;
  for (int32_t key : {1040001, 1040002, 1040003, 1040004, 1040005, 1040006, 1040007, 1040008, 1040018})
    motors.push_back({key, {}, {}});
  // Four of the panels below have their button label at this same path.
  const std::string label = "Window/YellowHighlightedButton/Btn/Label";
  return {
      {"GetMotoPanel: Window/TxtName", motors},
      {"GetMotoPanel: " + label, {{1004001, {}, {}}}},
      {"GetPetPanel: Window/TxtName", abilities},
      {"GetPetPanel: " + label, {{1030001, {}, {}}}},
      {"GetSkinPanel: Window/TxtName", {{1031002, {}, {}}}},
      {"GetSkinPanel: " + label, {{1031001, {}, {}}}},
      {"GetCoinPanel: Window/TxtCoin", {{1000001, {"300"}, {}}}},
      {"NewMotorDeliveryPanel: Window/TxtName", motors},
      {"NewMotorDeliveryPanel: Window/TxtTitle", {{1020001, {}, {}}}},
      {"NewMotorDeliveryPanel: Window/BtnVideo/TxtBtnVideo", {{1019001, {}, {}, 1000001, {"300"}}}},
      {"ThreeChooseOnePanel: " + label, {{1027001, {}, {}}}},
      {"ThreeOneRewardItem: MotorReward/TxtMotor", motors},
      {"ThreeOneRewardItem: CoinReward/TxtCoin", {{0, {}, "88888"}}},
      {"ThreeOneRewardItem: PetReward/TxtPetTitle", {{1027002, {}, {}}}},
      {"ThreeOneRewardItem: SkinReward/TxtSkin", {{1027003, {}, {}}}},
      {"RateUsPanel: Window/TxtTitle", {{1032001, {}, {}}}},
      {"RateUsPanel: Window/TxtThank", {{1032002, {}, {}}}},
      {"RateUsPanel: Window/TxReward", {{1032003, {}, {}}}},
      {"MotoItem_v2: SpecialUnlock/TxtSpecialUnlock", {progress, owned}},
      {"MotoItem_v2: BtnSelect/BuffBg/TxtBuff", {buff}},
      {"MotoItem_v2: BtnBuy/TxtBtnBuy", {price}},
      {"MotorItem_v3: BottomTips/TxtBottom", {progress, owned, driving}},
      {"MotorItem_v3: BtnSelect/BuffBg/TxtBuff", {buff}},
      {"PetItem: TxtDesc", abilities},
      {"PetItem: BtnBuy/TxtBtnBuy", {price}},
      {"SkinItem: BtnBuy/TxtBtnBuy", {price}},
      {"SongItemInMusic: Content/BtnBuy/TxtCoin", {{0, {}, "8888"}}},
      {"MainPanel: Top/LvInfo/TxtLv", {{1002011, {"99"}, {}}}},
      // The featured song's name and singer, the longest of the bundled list.
      {"MainPanel: RecommendSubPanel/SongInfo/NameInfo/TxtSongName", {{1000010, {"Midnight Echo", "Tonerun Studio"}, {}}}},
      {"RevivalPanel_v2: Window/BtnRevie/TxtBtnRevie", {{1016001, {}, {}}}},
  };
}

std::map<std::string, std::span<const Korvane::ViewField>> ShippedViews() {
  std::map<std::string, std::span<const Korvane::ViewField>> out;
  // emplace keeps the first of two views with the same name, which is also the one
  // FindGeneratedView returns.
  for (const GeneratedView& v : AllGeneratedViews()) out.emplace(v.name, v.fields());
  return out;
}

std::vector<LayoutProblem> CheckLayouts(engine::Engine& eng, const Korvane::UIDatabase& db,
                                        const LayoutCheckOptions& options) {
  std::vector<LayoutProblem> problems;
  std::set<std::string> matched;  // the code texts' elements met
  engine::UiSystem& ui = engine::UiSystem::Of(eng);
  engine::SceneObject* canvasObject = eng.CreateObject("LayoutCheckCanvas");
  auto* canvas = canvasObject->Add<engine::Canvas>();
  canvas->scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = engine::Vec2(1080.f, 1920.f);
  const engine::Vec2 size = canvas->Size();

  // Both template sets: screens and items.
  std::vector<std::pair<std::string, const engine::SceneObject*>> templates;
  // Panels are gathered before components, and the problems come out in that order.
  for (const auto& [name, ref] : db.Panels.All()) templates.emplace_back(name, ref.Get());
  for (const auto& [name, ref] : db.Components.All()) templates.emplace_back(name, ref.Get());
  for (const auto& [name, templ] : templates) {
    // An entry without a template object is skipped without a report of its own, but code texts
    // meant for it will still show up as unmatched at the end.
    if (!templ) continue;
    // The checks work on a clone, so the database's template stays as it is.
    engine::SceneObject* screen = eng.Clone(*templ, &canvasObject->GetTransform());
    // The layout has to be brought up to date after cloning and before BoxOf reads the rectangles,
    // or the boxes would not be those of this canvas.
    ui.Refresh();
    auto report = [&](const engine::SceneObject& at, std::string what) {
      problems.push_back({name + ": " + RelativePath(at, *screen), std::move(what)});
    };
    CheckClipPaths(*screen, report);
    // A template with no view of its name skips the field and bind checks but is still measured
    // below.
    if (auto view = options.views.find(name); view != options.views.end()) {
      CheckFields(*screen, name, "", view->second, options, problems);
      // The view binds on a copy of its own: a component missing at a path is named there.
      if (const GeneratedView* generated = FindGeneratedView(name)) {
        // Binding adds the view to the object, so it runs on a second clone and leaves the
        // measured one unchanged. A bind that throws gives a single problem, while CheckFields
        // above lists each path it cannot find.
        engine::SceneObject* copy = eng.Clone(*templ, &canvasObject->GetTransform());
        try {
          generated->bind(*copy);
        } catch (const Korvane::BindError& e) {
          problems.push_back({name, e.what()});
        }
        eng.DestroyImmediate(copy);
      }
    }
    // Holds the visible buttons met so far. Each new one is compared only with those before it, so
    // a pair is tested once. The pointers lead into the clone and are valid until it is destroyed.
    std::vector<std::pair<const engine::SceneObject*, Box>> buttons;
    for (engine::RectTransform* rect : screen->GetAllInChildren<engine::RectTransform>(true)) {
      const engine::SceneObject& o = rect->Owner();
      const Box box = BoxOf(*rect, *canvas);
      // Half a unit of slack absorbs rounding: on a canvas 1080 wide, a right edge at 1080.4
      // passes and one at 1080.6 is reported.
      if (box.x0 < -0.5f || box.y0 < -0.5f || box.x1 > size.x + 0.5f || box.y1 > size.y + 0.5f)
        report(o, "reaches past the 1080x1920 canvas");
      if (o.Get<engine::Selectable>()) {
        // One short side is enough: with minTouch at 80, a 200x60 button is reported. Hidden
        // buttons are held to this as well, since only the overlap test below leaves them out.
        if (box.W() < options.minTouch || box.H() < options.minTouch)
          report(o, "a touch target under " + std::to_string(static_cast<int>(options.minTouch)) + "x" +
                        std::to_string(static_cast<int>(options.minTouch)));
        if (const auto* button = o.Get<MultiImageButton>(); button && button->transition != engine::Transition::ColorTint)
          report(o, "a MultiImageButton with a transition other than the colour tint");
        // Buttons the template hides (a group at alpha 0 above them) never share the screen
        // with the ones in their place; a button inside another one is meant to sit on it.
        if (!HiddenByGroup(o, *screen)) {
          // The comparisons are strict, so buttons that merely share an edge, such as x 100 to 200
          // and 200 to 300, do not overlap.
          for (const auto& [other, otherBox] : buttons)
            if (!o.GetTransform().IsChildOf(other->GetTransform()) && box.x0 < otherBox.x1 && otherBox.x0 < box.x1 &&
                box.y0 < otherBox.y1 && otherBox.y0 < box.y1)
              report(o, "overlaps the button " + RelativePath(*other, *screen));
          buttons.emplace_back(&o, box);
        }
      }
      const auto* key = o.Get<Korvane::TextKey>();
      auto* text = o.Get<engine::Text>();
      if (!text) continue;
      // An element can have both a TextKey and texts set by code, and then all of them are
      // measured. With neither, the list stays empty and the text placed in the template is not
      // checked.
      std::vector<CodeText> written;
      if (key) written.push_back({key->key, {}, {}});
      if (auto code = options.codeTexts.find(name + ": " + RelativePath(o, *screen)); code != options.codeTexts.end()) {
        written.insert(written.end(), code->second.begin(), code->second.end());
        // Noted as soon as the element is found, whether or not its texts fit, so that the last
        // loop reports only entries that met no element.
        matched.insert(code->first);
      }
      for (const CodeText& code : written)
      for (const auto& [language, value] : TextsOf(code)) {
        // There is nothing to measure in an empty value, so the missing text is the only problem
        // reported for this language.
        if (value.empty()) {
          report(o, "the key " + std::to_string(code.key) + " has no text in language " + language);
          continue;
        }
        std::vector<engine::TextLine> lines;
        // A wrapping text is broken at its box's width and so mostly fails by height. One that
        // does not wrap gets -1 in place of a width, which leaves its full line length for the
        // width test.
        engine::BreakLines(ui.Measurer(), value, text->Font(), text->FontSize(), text->Wrap() ? box.W() : -1.f, lines);
        float widest = 0.f;
        for (const engine::TextLine& line : lines) widest = std::max(widest, line.width);
        // Three lines at a line height of 40 need 120, so a box 100 high is reported even when
        // each line is narrow enough.
        const float height = static_cast<float>(lines.size()) * text->LineHeight();
        // A ticker's text runs through its window: only its height must fit.
        const bool runs = o.Get<Korvane::MaskMovingText>() != nullptr;
        if ((!runs && widest > box.W() + 0.5f) || height > box.H() + 0.5f)
          report(o, "the text " + (code.key ? "of key " + std::to_string(code.key) : "\"" + value + "\"") +
                        " in language " + language + " does not fit its " +
                        std::to_string(static_cast<int>(box.W())) + "x" + std::to_string(static_cast<int>(box.H())) + " box");
      }
    }
    // The clone goes before the next one is made, so the canvas holds one template at a time and
    // no layout is measured beside another's.
    eng.DestroyImmediate(screen);
  }
  eng.DestroyImmediate(canvasObject);
  // A code text whose element is gone (renamed, moved) would be measured nowhere.
  for (const auto& [where, texts] : options.codeTexts)
    if (!matched.count(where)) problems.push_back({where, "no text element for the code's texts"});
  // An empty result means that none of the checks found a problem.
  return problems;
}

}  // namespace Halden::UI::GenerateCode
