/*
 * Joins the view families into one list and finds a view in it by class name.
 */
#include "ui/views/all_views.h"

#include "ui/views/game_views.h"
#include "ui/views/home_views.h"
#include "ui/views/item_views.h"
#include "ui/views/notice_views.h"
#include "ui/views/result_views.h"
#include "ui/views/test_views.h"

namespace Halden::UI::GenerateCode {

const std::vector<GeneratedView>& AllGeneratedViews() {
  // Built at the first call and kept until the program ends, so the pointers FindGeneratedView
  // returns into it stay valid.
  static const std::vector<GeneratedView> all = [] {
    std::vector<GeneratedView> out;
    for (auto family : {NoticeViews(), ItemViews(), HomeViews(), ResultViews(), GameViews(), TestViews()})
      out.insert(out.end(), family.begin(), family.end());
    return out;
  }();
  return all;
}

const GeneratedView* FindGeneratedView(std::string_view name) {
  for (const GeneratedView& v : AllGeneratedViews())
    if (name == v.name) return &v;
  return nullptr;
}

}  // namespace Halden::UI::GenerateCode
