#include "engine/gui/gui.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/io/log.h"
#include "engine/ui/text_measure.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The pass under way on this thread (passes run on the main loop only).
GuiSystem* g_passSystem = nullptr;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The length of the rich-text tag at the start of `text`, or 0 when none starts there.
size_t TagLength(std::string_view text) {
  if (text.empty() || text[0] != '<') return 0;
  const size_t close = text.find('>');
  if (close == std::string_view::npos) return 0;
  const std::string_view inner = text.substr(1, close - 1);
  for (std::string_view plain : {"b", "i", "/b", "/i", "/color", "/size"})
    if (inner == plain) return close + 1;
  for (std::string_view valued : {"color=", "size="})
    if (StartsWith(inner, valued) && inner.size() > valued.size() &&
        inner.find('<') == std::string_view::npos)
      return close + 1;
  return 0;
}

}  // namespace

void StripRichTextInto(std::string& out, std::string_view text) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    if (const size_t tag = TagLength(text.substr(i))) {
      i += tag;
      continue;
    }
    out.push_back(text[i++]);
  }
}

std::string StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  StripRichTextInto(out, text);
  return out;
}

// --- Styles ----------------------------------------------------------------------------------

Vec2 GuiStyle::CalcSize(const GuiContent& content, const TextMeasurer& measurer) const {
  const float size = static_cast<float>(EffectiveFontSize());
  Vec2 inner{0.f, 0.f};
  if (!content.text.empty() || !content.image) {
    const std::string shown = richText ? StripRichText(content.text) : content.text;
    float widest = 0.f;
    int lines = 0;
    for (size_t start = 0;;) {
      const size_t end = shown.find('\n', start);
      const std::string_view line =
          std::string_view(shown).substr(start, end == std::string::npos ? std::string::npos : end - start);
      widest = std::max(widest, MeasureLine(measurer, line, font, size));
      ++lines;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    inner = {widest, static_cast<float>(lines) * measurer.LineHeight(font, size)};
  } else {
    inner = {static_cast<float>(content.image->width), static_cast<float>(content.image->height)};
  }
  return {inner.x + static_cast<float>(padding.Horizontal()),
          inner.y + static_cast<float>(padding.Vertical())};
}

Vec2 GuiStyle::CalcSize(const GuiContent& content) const {
  return CalcSize(content, UiSystem::Of(Engine::Current()).Measurer());
}

// --- Recorder --------------------------------------------------------------------------------

void GuiRecorder::Begin(uint64_t frame) {
  frame_ = frame;
  used_ = 0;
}

GuiCommand& GuiRecorder::Next() {
  if (used_ == store_.size()) store_.emplace_back();
  GuiCommand& c = store_[used_];
  // Every field is set anew; the texts keep their storage.
  c.kind = GuiCommandKind::Texture;
  c.rect = {};
  c.depth = 0;
  c.color = Color::White();
  c.sequence = used_++;
  c.texture = nullptr;
  c.scaleMode = GuiScaleMode::StretchToFill;
  c.text.clear();
  c.shownText.clear();
  c.image = nullptr;
  c.font.clear();
  c.fontSize = 0;
  c.alignment = GuiAnchor::UpperLeft;
  c.textColor = Color::Black();
  c.padding = {};
  c.richText = false;
  c.wordWrap = false;
  return c;
}

void GuiRecorder::DrawOrder(std::vector<const GuiCommand*>& out) const {
  out.clear();
  for (const GuiCommand& c : Commands()) out.push_back(&c);
  std::stable_sort(out.begin(), out.end(),
                   [](const GuiCommand* a, const GuiCommand* b) { return a->depth > b->depth; });
}

std::vector<const GuiCommand*> GuiRecorder::DrawOrder() const {
  std::vector<const GuiCommand*> out;
  out.reserve(used_);
  DrawOrder(out);
  return out;
}

const GuiCommand* GuiRecorder::FindLabel(std::string_view text) const {
  for (const GuiCommand& c : Commands())
    if (c.kind == GuiCommandKind::Label && c.shownText == text) return &c;
  return nullptr;
}

// --- Drawers and the system ------------------------------------------------------------------

void GuiBehaviour::OnEnabled() { GuiSystem::Of(GetEngine()).Add(this); }
void GuiBehaviour::OnDisabled() {
  if (GuiSystem* system = GetEngine().FindService<GuiSystem>()) system->Remove(this);
}

GuiSystem::GuiSystem(Engine& engine) : engine_(engine) {
  lateSubscription_ = engine.LateUpdateEnd.Subscribe([this] { Pass(); });
}

GuiSystem::~GuiSystem() = default;

GuiSystem& GuiSystem::Of(Engine& engine) { return engine.Service<GuiSystem>(); }

Vec2 GuiSystem::ScreenSize() {
  const DeviceFacts& facts = Device::Facts();
  return {static_cast<float>(facts.screenWidth), static_cast<float>(facts.screenHeight)};
}

void GuiSystem::Add(GuiBehaviour* drawer) {
  for (const auto& d : drawers_)
    if (d.Get() == drawer) return;
  drawers_.emplace_back(drawer);
}

void GuiSystem::Remove(GuiBehaviour* drawer) {
  if (inPass_) {
    // The pass walks the list: leave an empty place.
    for (auto& d : drawers_)
      if (d.Get() == drawer) d.Reset();
    return;
  }
  std::erase_if(drawers_, [drawer](const Ref<GuiBehaviour>& d) { return !d || d.Get() == drawer; });
}

void GuiSystem::Pass() {
  if (inPass_) return;  // a drawer that asks for a pass inside one gets none
  recorder_.Begin(engine_.Time().FrameCount());
  std::erase_if(drawers_, [](const Ref<GuiBehaviour>& d) { return !d; });
  // A drawer enabled by another drawer's OnGui draws from the next pass on.
  const size_t count = drawers_.size();
  GuiSystem* previous = g_passSystem;
  g_passSystem = this;
  inPass_ = true;
  for (size_t i = 0; i < count; ++i) {
    GuiBehaviour* drawer = drawers_[i].Get();
    if (!drawer || !drawer->IsActiveAndEnabled()) continue;
    depth_ = 0;
    color_ = Color::White();
    try {
      drawer->OnGui();
    } catch (const std::exception& e) {
      // One faulty overlay never stops the others.
      Log::Error("OnGui of ", drawer->Owner().Name(), ": ", e.what());
    }
  }
  inPass_ = false;
  g_passSystem = previous;
  PassEnded.Raise(recorder_);
}

// --- Drawing calls ---------------------------------------------------------------------------

GuiSystem& Gui::Current(const char* call) {
  if (!g_passSystem || !g_passSystem->inPass_)
    throw EngineError(std::string("Gui::") + call + " is only allowed inside OnGui");
  return *g_passSystem;
}

int Gui::Depth() { return Current("Depth").depth_; }
void Gui::SetDepth(int depth) { Current("SetDepth").depth_ = depth; }
Color Gui::GetColor() { return Current("GetColor").color_; }
void Gui::SetColor(const Color& color) { Current("SetColor").color_ = color; }

void Gui::DrawTexture(const GuiRect& rect, TextureRef texture, GuiScaleMode scaleMode) {
  GuiSystem& system = Current("DrawTexture");
  if (!texture) return;  // nothing to draw
  GuiCommand& c = system.recorder_.Next();
  c.kind = GuiCommandKind::Texture;
  c.rect = rect;
  c.depth = system.depth_;
  c.color = system.color_;
  c.texture = std::move(texture);
  c.scaleMode = scaleMode;
}

namespace {

void RecordLabel(GuiCommand& c, const GuiRect& rect, std::string_view text, const TextureRef& image,
                 const GuiStyle& style) {
  c.kind = GuiCommandKind::Label;
  c.rect = rect;
  c.texture = style.normal.background;
  c.text.assign(text);
  if (style.richText)
    StripRichTextInto(c.shownText, text);
  else
    c.shownText.assign(text);
  c.image = image;
  c.font.assign(style.font);
  c.fontSize = style.EffectiveFontSize();
  c.alignment = style.alignment;
  c.textColor = style.normal.textColor;
  c.padding = style.padding;
  c.richText = style.richText;
  c.wordWrap = style.wordWrap;
}

}  // namespace

void Gui::Label(const GuiRect& rect, const GuiContent& content, const GuiStyle& style) {
  GuiSystem& system = Current("Label");
  GuiCommand& c = system.recorder_.Next();
  c.depth = system.depth_;
  c.color = system.color_;
  RecordLabel(c, rect, content.text, content.image, style);
}

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  GuiSystem& system = Current("Label");
  GuiCommand& c = system.recorder_.Next();
  c.depth = system.depth_;
  c.color = system.color_;
  RecordLabel(c, rect, text, nullptr, style);
}

}  // namespace engine
