#pragma once
// The check of the UI templates a person will use: each screen and item template is laid out
// on a 1080x1920 canvas and every problem is reported with the template and the element's
// path: a field of the template's view (or of a view nested in it) whose path leads to no
// element, the view's bind failing on a copy (an element without the field's component), a
// language key without a text in one of the three shipped languages, an element that reaches
// past the canvas, a touch target under 120x120, two shown buttons that overlap (one inside
// the other is fine), a MultiImageButton with a transition other than the colour tint (its
// touches would throw), a clip track whose path names no object, a keyed text, or a text
// the code writes there (codeTexts), that does not fit its box in one of the languages.
// Unknown sprites stop the template from being made at all (the layout reader refuses them).

#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/framework/ui_database.h"
#include "ui/framework/ui_panel.h"

namespace engine {
class Engine;
}

namespace Halden::UI::GenerateCode {

struct LayoutProblem {
  std::string where;  // "NetWorkErrorPanel: Window/BtnRetry"
  std::string what;
};

// A text the code writes into an element: a language key formatted with its arguments, or
// (key 0) a literal such as the widest price; a second key may follow the first in one text
// ("Watch to ride and get " + "300 coins").
struct CodeText {
  CodeText(int32_t k = 0, std::vector<std::string> a = {}, std::string l = {}, int32_t tk = 0,
           std::vector<std::string> ta = {})
      : key(k), args(std::move(a)), literal(std::move(l)), thenKey(tk), thenArgs(std::move(ta)) {}
  int32_t key = 0;
  std::vector<std::string> args;
  std::string literal;
  int32_t thenKey = 0;
  std::vector<std::string> thenArgs;
};

struct LayoutCheckOptions {
  float minTouch = 120.f;
  // The texts the code can write into an element, by "Template: path/of/element"; each is
  // measured in every language as the template's keyed texts are.
  std::map<std::string, std::vector<CodeText>> codeTexts;
  // The view fields of each screen template that has a generated view, by template name.
  std::map<std::string, std::span<const Korvane::ViewField>> views;
};

// The longest texts the game's code writes into the shipped templates' elements.
std::map<std::string, std::vector<CodeText>> ShippedCodeTexts();

// The views of the screen templates the game ships, by template name.
std::map<std::string, std::span<const Korvane::ViewField>> ShippedViews();

// Checks every template of the database's panel set on the engine (which must hold the
// engine's UI and a loaded language manager for the key checks).
std::vector<LayoutProblem> CheckLayouts(engine::Engine& eng, const Korvane::UIDatabase& db,
                                        const LayoutCheckOptions& options);

}  // namespace Halden::UI::GenerateCode
