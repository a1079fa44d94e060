// view_gen: writes the generated view classes of one view family from its schema.
//
//   view_gen KINDS_JSON SCHEMA_JSON OUT_DIR
//
// The schema lists the views of a family with their fields in declaration and bind order
// (name, kind, path below the view's root, "" for the root); the kinds file gives each kind's
// C++ class and header. OUT_DIR/<family>_views.h and .cpp get, per view: a class in
// Halden::UI::GenerateCode deriving from the panel or item view base, one field per entry,
// Bind() (each field found at its path, a nested view built on its child), the field table
// for walks and dumps, and a minimal test template holding exactly the view's paths; and the
// family's list of views (<Family>Views()), which the layout check and `tonerun ui views`
// walk. A family may nest the views of the families it names in "uses" (their schemas sit
// beside its own). Files are rewritten only when their text changes, so an unchanged schema
// recompiles nothing.
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

struct Kind {
  std::string type, include;
  bool builder = false;
};

struct Field {
  std::string name, kind, path, nested;  // nested: the view class of a "view:X" kind
};

struct View {
  std::string name, base;
  std::vector<Field> fields;
};

[[noreturn]] void Fail(const std::string& what) {
  std::cerr << "view_gen: " << what << "\n";
  std::exit(1);
}

Json Read(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path);
  try {
    return Json::parse(in);
  } catch (const std::exception& e) {
    Fail(path + ": " + e.what());
  }
}

bool Identifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool PathText(const std::string& s) {
  for (char c : s)
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return s.empty() || (s.front() != '/' && s.back() != '/' && s.find("//") == std::string::npos);
}

void WriteIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path);
  if (in) {
    std::stringstream old;
    old << in.rdbuf();
    if (old.str() == text) return;
  }
  std::ofstream out(path);
  if (!out) Fail("cannot write " + path);
  out << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: view_gen KINDS_JSON SCHEMA_JSON OUT_DIR\n";
    return 2;
  }
  const std::string schemaPath = argv[2];
  std::map<std::string, Kind> kinds;
  const Json kindsDoc = Read(argv[1]);
  for (const auto& [name, k] : kindsDoc.at("kinds").items())
    kinds[name] = Kind{k.at("type").get<std::string>(), k.at("include").get<std::string>(), k.value("builder", false)};

  const Json schema = Read(schemaPath);
  const std::string family = schema.at("family").get<std::string>();
  if (!Identifier(family)) Fail(schemaPath + ": the family must be an identifier");
  std::vector<View> views;
  std::set<std::string> includes = {"ui/framework/ui_panel.h", "ui/framework/ui_component.h", "ui/views/generated_view.h"};
  std::set<std::string> viewNames;
  // The views of the families this one nests, from their schemas beside this one.
  std::set<std::string> usedNames;
  const std::string folder = schemaPath.substr(0, schemaPath.find_last_of('/') + 1);
  for (const Json& use : schema.value("uses", Json::array())) {
    const std::string other = use.get<std::string>();
    if (!Identifier(other) || other == family) Fail(schemaPath + ": \"uses\" names other families");
    const Json used = Read(folder + other + "_views.json");
    for (const Json& v : used.at("views")) usedNames.insert(v.at("name").get<std::string>());
    includes.insert("ui/views/" + other + "_views.h");
  }
  for (const Json& v : schema.at("views")) {
    View view{v.at("name").get<std::string>(), v.value("base", "panel"), {}};
    if (!Identifier(view.name) || usedNames.count(view.name) || !viewNames.insert(view.name).second)
      Fail(schemaPath + ": view \"" + view.name + "\" is no identifier or comes twice");
    if (view.base != "panel" && view.base != "item") Fail(schemaPath + ": " + view.name + ": base is panel or item");
    std::set<std::string> fieldNames;
    for (const Json& f : v.at("fields")) {
      Field field{f.at("name").get<std::string>(), f.at("kind").get<std::string>(), f.value("path", ""), ""};
      const std::string where = schemaPath + ": " + view.name + "." + field.name;
      if (!Identifier(field.name) || !fieldNames.insert(field.name).second) Fail(where + ": no identifier, or twice");
      if (!PathText(field.path)) Fail(where + ": bad path \"" + field.path + "\"");
      if (field.kind.rfind("view:", 0) == 0) {
        field.nested = field.kind.substr(5);
        if (!viewNames.count(field.nested) && !usedNames.count(field.nested))
          Fail(where + ": a nested view must come earlier in the family, or from a family it uses");
        if (field.path.empty()) Fail(where + ": a nested view stands on a child");
      } else if (!kinds.count(field.kind)) {
        Fail(where + ": unknown kind \"" + field.kind + "\"");
      } else {
        includes.insert(kinds[field.kind].include);
      }
      view.fields.push_back(field);
    }
    views.push_back(std::move(view));
  }

  auto typeOf = [&](const Field& f) { return f.nested.empty() ? kinds[f.kind].type : f.nested; };
  std::ostringstream h;
  h << "#pragma once\n// Generated by tools/view_gen from " << family << "_views.json: do not edit.\n\n#include <span>\n\n";
  for (const std::string& inc : includes) h << "#include \"" << inc << "\"\n";
  h << "\nnamespace engine {\nclass Engine;\nclass SceneObject;\n}  // namespace engine\n\nnamespace Halden::UI::GenerateCode {\n";
  for (const View& v : views) {
    const std::string base = v.base == "panel" ? "Korvane::UIPanelObject" : "Korvane::UIComponent";
    h << "\nclass " << v.name << " : public " << base << " {\n public:\n";
    for (const Field& f : v.fields) h << "  " << typeOf(f) << "* " << f.name << " = nullptr;\n";
    h << "\n  void Bind() override;\n"
      << "  const char* ViewName() const override { return \"" << v.name << "\"; }\n"
      << "  std::span<const Korvane::ViewField> Fields() const override;\n"
      << "  static std::span<const Korvane::ViewField> FieldTable();\n"
      << "  // A template holding exactly this view's elements, for tests.\n"
      << "  static engine::SceneObject* MakeTestTemplate(engine::Engine& engine);\n"
      << "  static void FillTestTemplate(engine::SceneObject& root);\n};\n";
  }
  std::string Family = family;
  Family[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Family[0])));
  h << "\n// The views of this family, in schema order.\nstd::span<const GeneratedView> " << Family << "Views();\n";
  h << "\n}  // namespace Halden::UI::GenerateCode\n";

  std::ostringstream c;
  c << "// Generated by tools/view_gen from " << family << "_views.json: do not edit.\n"
    << "#include \"ui/views/" << family << "_views.h\"\n\n"
    << "#include \"engine/core/engine.h\"\n#include \"engine/ui/canvas.h\"\n#include \"ui/framework/view_binding.h\"\n\n"
    << "namespace Halden::UI::GenerateCode {\n";
  for (const View& v : views) {
    c << "\nnamespace {\nconstexpr Korvane::ViewField k" << v.name << "Fields[] = {\n";
    for (const Field& f : v.fields)
      c << "    {\"" << f.name << "\", \"" << f.kind << "\", \"" << f.path << "\", "
        << (f.nested.empty() ? "nullptr" : "\"" + f.nested + "\"") << "},\n";
    if (v.fields.empty()) c << "    {nullptr, nullptr, nullptr, nullptr},\n";
    c << "};\n}  // namespace\n\n";
    c << "std::span<const Korvane::ViewField> " << v.name << "::FieldTable() { return {k" << v.name << "Fields, "
      << v.fields.size() << "}; }\n";
    c << "std::span<const Korvane::ViewField> " << v.name << "::Fields() const { return FieldTable(); }\n\n";
    c << "void " << v.name << "::Bind() {\n";
    for (const Field& f : v.fields) {
      c << "  " << f.name << " = Korvane::ViewBinding::";
      if (!f.nested.empty()) c << "Nested<" << f.nested << ">(*this, \"" << v.name << "\", \"" << f.name << "\", \"" << f.path << "\");\n";
      else if (f.path.empty()) c << "Root<" << typeOf(f) << ">(*this, \"" << v.name << "\", \"" << f.name << "\");\n";
      else c << "Child<" << typeOf(f) << ">(*this, \"" << v.name << "\", \"" << f.name << "\", \"" << f.path << "\");\n";
    }
    c << "}\n\n";
    c << "void " << v.name << "::FillTestTemplate(engine::SceneObject& root) {\n";
    if (v.base == "panel") c << "  root.GetOrAdd<engine::CanvasGroup>();\n";
    c << "  Korvane::ViewBinding::MakePath(root, \"\");\n";
    for (const Field& f : v.fields) {
      c << "  {\n    engine::SceneObject& at = Korvane::ViewBinding::MakePath(root, \"" << f.path << "\");\n";
      if (!f.nested.empty()) c << "    " << f.nested << "::FillTestTemplate(at);\n";
      else if (kinds[f.kind].builder)
        c << "    if (!at.Get<" << typeOf(f) << ">() && !Korvane::TestTemplateParts::Build(\"" << f.kind << "\", at)) at.Add<"
          << typeOf(f) << ">();\n";
      else c << "    at.GetOrAdd<" << typeOf(f) << ">();\n";
      c << "  }\n";
    }
    c << "}\n\n";
    c << "engine::SceneObject* " << v.name << "::MakeTestTemplate(engine::Engine& engine) {\n"
      << "  engine::SceneObject* root = engine.CreateTemplate(\"" << v.name << "\");\n"
      << "  FillTestTemplate(*root);\n  return root;\n}\n";
  }
  c << "\nstd::span<const GeneratedView> " << Family << "Views() {\n  static constexpr GeneratedView kViews[] = {\n";
  for (const View& v : views)
    c << "      {\"" << v.name << "\", " << (v.base == "panel" ? "true" : "false") << ", &" << v.name << "::FieldTable, &"
      << v.name << "::MakeTestTemplate, [](engine::SceneObject& o) { Halden::ComponentBuilder::BuildBind<" << v.name
      << ">(&o); }},\n";
  c << "  };\n  return kViews;\n}\n";
  c << "\n}  // namespace Halden::UI::GenerateCode\n";

  const std::string out = argv[3];
  WriteIfChanged(out + "/" + family + "_views.h", h.str());
  WriteIfChanged(out + "/" + family + "_views.cpp", c.str());
  return 0;
}
