/*
 * Provides numbered sample lists for layouts and the walk lines that drive the widgets.
 * RegisterWidgetWalkComponents must run before a layout naming "SampleRows" is read; its maker
 * fills in count, prefix and template. When the component starts, it builds a row pool and binds
 * it to the UIList on the same object. WidgetLine then finds finished widgets by path through Need
 * and acts on them.
 */
#include "app/ui_widget_walk.h"

#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "framework/pools/mono_pool.h"
#include "ui/widgets/mask_moving_text.h"
#include "ui/widgets/shop_widgets.h"
#include "ui/widgets/ui_list.h"
#include "ui/widgets/widget_fields.h"
#include "ui/widgets/widgets.h"

namespace tonerun_app {

namespace {

// A row of a sample list: the template's "Label" text shows the row's number.
class SampleRow : public Korvane::UIComponent {
 public:
  void Bind() override {
    engine::Transform* label = GetTransform().Find("Label");
    // Null when the template has no "Label" or the label has no Text; Show then does nothing.
    text_ = label ? label->Owner().Get<engine::Text>() : nullptr;
  }
  void Show(int index, const std::string& prefix) {
    // The index counts from 0 and the label from 1: index 0 with prefix "Row" reads "Row 1".
    if (engine::Text* t = text_.Get()) t->SetText(prefix + " " + std::to_string(index + 1));
  }

 private:
  engine::Ref<engine::Text> text_;
};

// Fills the UIList on its object with `count` rows copied from `template` (an inactive child),
// taken from a pool of its own, when the layout starts.
class SampleRows : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Template;
  int Count = 0;
  std::string Prefix = "Row";

 protected:
  void OnStart() override {
    auto* list = Owner().Get<Korvane::UIList>();
    engine::SceneObject* templ = Template.Get();
    // Without a list on this object or a template there is nothing to fill, and the component
    // stays idle.
    if (!list || !templ) return;
    pool_ = Halden::MonoPool::BuildPool<SampleRow>(templ, false, Owner().Name() + "Rows");
    // A local copy lets the callback capture the pool itself, not this component.
    Halden::MonoPool* pool = pool_;
    list->BindItems(
        "SampleRow", [pool]() -> Korvane::UIComponent* {
          auto* row = pool->GetObjectFromPool<SampleRow>();
          // Bound on each take, so the label is looked up before the list asks the row to show an
          // index.
          row->Bind();
          return row;
        },
        [prefix = Prefix](int index, Korvane::UIComponent* view) {
          if (auto* row = dynamic_cast<SampleRow*>(view)) row->Show(index, prefix);
        },
        Count);
  }

 private:
  Halden::MonoPool* pool_ = nullptr;
};

// Tells a wrong path from a wrong kind of object in its two errors; `what` only names the
// component in the second.
template <typename T>
T& Need(engine::UiDriver& driver, const std::string& path, const char* what) {
  engine::SceneObject* o = driver.Resolve(path);
  if (!o) throw engine::DriverError("no object at " + path);
  T* c = o->Get<T>();
  if (!c) throw engine::DriverError(path + " has no " + what);
  return *c;
}

}  // namespace

void RegisterWidgetWalkComponents() {
  Korvane::RegisterWidgetComponents();
  static std::once_flag once;
  // Guards the SampleRows entry alone, so repeated calls add it once.
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "SampleRows", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          namespace wf = Korvane::widget_fields;
          wf::Only(f, {"template", "count", "prefix"}, "SampleRows");
          auto* c = o.Add<SampleRows>();
          c->Count = wf::Whole(f, "count", 0, 0, 100000);
          c->Prefix = wf::Text(f, "prefix", "Row");
          const std::string path = wf::Text(f, "template", "");
          if (path.empty()) throw engine::FormatError("SampleRows needs its \"template\", a path");
          engine::Ref<engine::SceneObject> self(&o);
          // Template stays null until this deferred callback runs; OnStart needs it set by then.
          engine::ObjectLayout::AfterMakers([self, c, path] { c->Template = &wf::ObjectAt(*self, path); });
        });
  });
}

bool WidgetLine(engine::UiDriver& driver, const std::vector<std::string>& t, std::ostream& out) {
  const auto need = [&](size_t n, const char* usage) {
    // The count includes the verb, so "jump LIST INDEX" is 3.
    if (t.size() != n) throw engine::DriverError(std::string("usage: ") + usage);
  };
  if (t[0] == "jump") {
    need(3, "jump LIST INDEX");
    auto& list = Need<Korvane::UIList>(driver, t[1], "UIList");
    int index = 0;
    try {
      index = std::stoi(t[2]);
    } catch (const std::exception&) {
      // Reached when the text starts with no number or the number does not fit an int.
      throw engine::DriverError("jump takes a whole number, not " + t[2]);
    }
    list.JumpToIndex(index);
    driver.Advance(0.0);
    int first = -1, last = -1;
    for (const auto& e : list.Elements()) {
      // Views not rendering an item are left out of the range but still counted in the views
      // printed below.
      if (!e.IsRenderer) continue;
      // Views may come in any order, and -1 means none seen yet. Indices 5, 3, 4 give first 3 and
      // last 5.
      first = first < 0 || e.Index < first ? e.Index : first;
      last = e.Index > last ? e.Index : last;
    }
    out << "  " << t[1] << " at item " << list.CurIndex() << ", items " << first << "…" << last << " shown in "
        << list.Elements().size() << " views\n";
  } else if (t[0] == "show" || t[0] == "hide") {
    need(2, t[0] == "show" ? "show BUTTON" : "hide BUTTON");
    auto& button = Need<Korvane::YellowHighlightedButton>(driver, t[1], "YellowHighlightedButton");
    t[0] == "show" ? button.Show() : button.Hide();
    driver.Advance(0.0);
  } else if (t[0] == "ticker") {
    need(3, "ticker TEXT on|off");
    auto& ticker = Need<Korvane::MaskMovingText>(driver, t[1], "MaskMovingText");
    // Checked first, because the choice below would take any word but "on" as off.
    if (t[2] != "on" && t[2] != "off") throw engine::DriverError("ticker TEXT takes on or off");
    t[2] == "on" ? ticker.TurnOn() : ticker.TurnOff();
  } else {
    return false;
  }
  return true;
}

}  // namespace tonerun_app
