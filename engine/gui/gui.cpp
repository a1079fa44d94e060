/*
 * Runs an immediate-mode GUI: drawers rebuild their interface by calls inside OnGui, and the same
 * calls serve to measure, to take input and to record draw commands. At the end of each late
 * update a pass replays the queued input, with a layout event before each input event, then runs
 * one last layout and a repaint. Layout calls build a tree of nodes that later events read back by
 * position, so OnGui has to make the same layout calls in each. Focus, pressed control and text
 * cursor live in the system between events, while colours, matrix and groups start afresh for each
 * drawer.
 */
#include "engine/gui/gui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/io/log.h"
#include "engine/ui/text_measure.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The pass under way on this thread (passes run on the main loop only).
GuiSystem* g_passSystem = nullptr;

// A text shorter than the prefix gives a shorter substr and so compares unequal; no length check
// is needed.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The length of the rich-text tag at the start of `text`, or 0 when none starts there.
size_t TagLength(std::string_view text) {
  // Returns the whole length with both brackets: "<b>x" gives 3 and "<color=red>" gives 11. Names
  // must match exactly, in lower case, and anything else, such as "a < b", stays as visible text.
  if (text.empty() || text[0] != '<') return 0;
  const size_t close = text.find('>');
  if (close == std::string_view::npos) return 0;
  const std::string_view inner = text.substr(1, close - 1);
  for (std::string_view plain : {"b", "i", "/b", "/i", "/color", "/size"})
    if (inner == plain) return close + 1;
  // A valued tag needs at least one character after the '=', so "<size=>" is kept as text. A
  // second '<' before the closing bracket also rules the tag out, so a stray opening cannot
  // swallow the real tag after it.
  for (std::string_view valued : {"color=", "size="})
    if (StartsWith(inner, valued) && inner.size() > valued.size() &&
        inner.find('<') == std::string_view::npos)
      return close + 1;
  return 0;
}

}  // namespace

// Drops the tags and keeps the rest: "<b>Hi</b> a<b" becomes "Hi a<b". The output is cleared
// first, so `text` must not be a view of `out`. Tags are not matched in pairs; a lone "</b>"
// disappears as well.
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

// The stripped text is never longer than the input, so the one reserve covers all the appends.
std::string StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  StripRichTextInto(out, text);
  return out;
}

// --- Styles ----------------------------------------------------------------------------------

const TextureRef& GuiStyle::BackgroundOf(GuiControlState state) const {
  // A state without a background of its own falls back to the normal one, which may itself be
  // empty. TextColorOf has no such fallback: there the colour of each state is used as it stands.
  const GuiStyleState* s = &normal;
  switch (state) {
    case GuiControlState::Hover: s = &hover; break;
    case GuiControlState::Active: s = &active; break;
    case GuiControlState::Focused: s = &focused; break;
    case GuiControlState::Normal: break;
  }
  return s->background ? s->background : normal.background;
}

const Color& GuiStyle::TextColorOf(GuiControlState state) const {
  switch (state) {
    case GuiControlState::Hover: return hover.textColor;
    case GuiControlState::Active: return active.textColor;
    case GuiControlState::Focused: return focused.textColor;
    case GuiControlState::Normal: break;
  }
  return normal.textColor;
}

// Width is that of the widest line, height is the line count times the line height, and padding is
// added to both. Only '\n' starts a line. An empty text counts as one line and "a\n" as two, so an
// empty label still has the height of a line.
Vec2 GuiStyle::CalcSize(std::string_view text, const TextMeasurer& measurer) const {
  const float size = static_cast<float>(EffectiveFontSize());
  // One line at a time through a reused buffer: measuring allocates nothing once it has grown.
  thread_local std::string stripped;
  float widest = 0.f;
  int lines = 0;
  // The loop ends only after a line without a '\n' behind it, which is why the last line is
  // measured even when it is empty.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (richText) {
      StripRichTextInto(stripped, line);
      widest = std::max(widest, MeasureLine(measurer, stripped, font, size));
    } else {
      widest = std::max(widest, MeasureLine(measurer, line, font, size));
    }
    ++lines;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {widest + static_cast<float>(padding.Horizontal()),
          static_cast<float>(lines) * measurer.LineHeight(font, size) + static_cast<float>(padding.Vertical())};
}

Vec2 GuiStyle::CalcSize(const GuiContent& content, const TextMeasurer& measurer) const {
  // Text takes precedence over the image: with both present only the text is measured. With
  // neither, the empty text is measured, giving one line plus padding.
  if (!content.text.empty() || !content.image) return CalcSize(std::string_view(content.text), measurer);
  return {static_cast<float>(content.image->width + padding.Horizontal()),
          static_cast<float>(content.image->height + padding.Vertical())};
}

Vec2 GuiStyle::CalcSize(const GuiContent& content) const {
  return CalcSize(content, UiSystem::Of(Engine::Current()).Measurer());
}

Vec2 GuiStyle::CalcSize(std::string_view text) const {
  return CalcSize(text, UiSystem::Of(Engine::Current()).Measurer());
}

// --- Recorder --------------------------------------------------------------------------------

void GuiRecorder::Begin(uint64_t frame) {
  // Only the count goes back to zero. The commands stay in the store so that Next can use their
  // string buffers again.
  frame_ = frame;
  used_ = 0;
}

// Hands out the next command, reset to defaults. Since old commands are reused, a field added to
// GuiCommand needs a reset here too, or it would carry over its value from an earlier repaint.
GuiCommand& GuiRecorder::Next() {
  if (used_ == store_.size()) store_.emplace_back();
  GuiCommand& c = store_[used_];
  // Every field is set anew; the texts keep their storage.
  c.kind = GuiCommandKind::Texture;
  c.rect = {};
  c.depth = 0;
  c.color = Color::White();
  c.backgroundTint = Color::White();
  // The sequence number equals the command's index in this repaint, and the same step marks the
  // slot as taken.
  c.sequence = used_++;
  c.clipped = false;
  c.clip = {};
  c.scale = 1.f;
  c.caret = -1;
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

// A higher depth comes first and so lies behind what follows. The sort has to be stable, because
// commands of equal depth keep their call order: depths 0, 5, 0 come out as the second, the first,
// then the third. The pointers lead into the reused store, so the next repaint overwrites what
// they show.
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

// Compares with the text as shown, after tags are stripped or a mask is applied. Buttons and text
// fields are recorded with the Label kind too, so they can be found here. The first match in call
// order wins, not the first in draw order.
const GuiCommand* GuiRecorder::FindLabel(std::string_view text) const {
  for (const GuiCommand& c : Commands())
    if (c.kind == GuiCommandKind::Label && c.shownText == text) return &c;
  return nullptr;
}

// --- Drawers and the system ------------------------------------------------------------------

// What a drawer's layout calls asked for in the layout event, and where they were placed: the
// nodes in the order of the calls (groups before what they hold), a tree by indices.
enum class LayoutKind { Area, Vertical, Horizontal, ScrollView, Entry, Space };

// Links are indices into GuiLayoutCache::nodes, with -1 for none, so they stay valid when the
// vector grows. A negative fixed size means that no size was fixed.
struct GuiLayoutNode {
  LayoutKind kind = LayoutKind::Entry;
  int parent = -1, firstChild = -1, lastChild = -1, nextSibling = -1;
  Vec2 min{0.f};        // the size it needs
  float fixedWidth = -1.f, fixedHeight = -1.f;
  bool expandWidth = false, expandHeight = false;
  GuiOffset margin;
  GuiRect rect;         // placed: in its area's (or its scroll view content's) coordinates
  bool alwaysHorizontal = false, alwaysVertical = false;
};

// Belongs to one drawer and outlives the event: the layout event fills the nodes, and the events
// after it walk them with the cursor.
struct GuiLayoutCache {
  std::vector<GuiLayoutNode> nodes;
  std::vector<int> open;  // the groups begun and not yet ended
  size_t cursor = 0;      // the next node an event's call takes
  // Set once an event's calls stray from those of the layout event. From then on Take gives out no
  // more nodes until the next event begins.
  bool mismatched = false;
  GuiRect lastRect;
};

GuiBehaviour::GuiBehaviour() : layout_(std::make_unique<GuiLayoutCache>()) {}
// Defined after GuiLayoutCache because the unique_ptr needs the complete type to delete it.
GuiBehaviour::~GuiBehaviour() = default;

void GuiBehaviour::OnEnabled() { GuiSystem::Of(GetEngine()).Add(this); }
// Looks the system up without insisting on one, so disabling a drawer does nothing when the engine
// has no GUI system.
void GuiBehaviour::OnDisabled() {
  if (GuiSystem* system = GetEngine().FindService<GuiSystem>()) system->Remove(this);
}

GuiSystem::GuiSystem(Engine& engine) : engine_(engine) {
  lateSubscription_ = engine.LateUpdateEnd.Subscribe([this] { Pass(); });
  groups_.reserve(16);
}

GuiSystem::~GuiSystem() = default;

GuiSystem& GuiSystem::Of(Engine& engine) { return engine.Service<GuiSystem>(); }

Vec2 GuiSystem::ScreenSize() {
  const DeviceFacts& facts = Device::Facts();
  return {static_cast<float>(facts.screenWidth), static_cast<float>(facts.screenHeight)};
}

// Adding a drawer twice has no effect. The serial is given on the first Add and kept afterwards,
// so a drawer that is disabled and enabled again gets the same control ids.
void GuiSystem::Add(GuiBehaviour* drawer) {
  for (const auto& d : drawers_)
    if (d.Get() == drawer) return;
  if (drawer->serial_ == 0) drawer->serial_ = nextSerial_++;
  drawers_.emplace_back(drawer);
}

void GuiSystem::Remove(GuiBehaviour* drawer) {
  // Erasing here would shift the entries under RunEvent, which goes by index up to a count taken
  // beforehand. The emptied place is skipped by RunEvent and swept out when the next pass starts.
  if (inPass_) {
    // The pass walks the list: leave an empty place.
    for (auto& d : drawers_)
      if (d.Get() == drawer) d.Reset();
    return;
  }
  std::erase_if(drawers_, [drawer](const Ref<GuiBehaviour>& d) { return !d || d.Get() == drawer; });
}

void GuiSystem::QueueEvent(const GuiEvent& event) { queued_.push_back(event); }

// Order matters here: each input event follows a layout, so its calls find rectangles that match
// the state the previous event left behind. The closing layout does the same for the repaint.
void GuiSystem::Pass() {
  if (inPass_) return;  // a drawer that asks for a pass inside one gets none
  std::erase_if(drawers_, [](const Ref<GuiBehaviour>& d) { return !d; });
  // Swapping lets a drawer queue events while the pass runs: they land in the other vector and
  // wait for the next pass. Both vectors keep their storage.
  running_.swap(queued_);
  queued_.clear();
  for (const GuiEvent& e : running_) {
    // This layout still carries the previous mouse position; the event's own position is taken
    // over just below.
    RunEvent({GuiEventType::Layout, mouse_});
    // Only these four kinds bring a position. A key event gets the last known one, so that
    // controls can test the mouse in any event.
    if (e.type == GuiEventType::MouseDown || e.type == GuiEventType::MouseUp || e.type == GuiEventType::MouseDrag ||
        e.type == GuiEventType::ScrollWheel)
      mouse_ = e.mousePosition;
    GuiEvent event = e;
    event.mousePosition = mouse_;
    // `e` keeps the type it was queued with, while event_ is the copy that controls mark as Used.
    // Comparing the two tells whether some control took the press.
    RunEvent(event);
    // A press that no control took takes the keyboard focus away.
    if (e.type == GuiEventType::MouseDown && event_.type != GuiEventType::Used) keyboardControl_ = 0;
    // Clears the pressed control even if it was not drawn this time and so could not release
    // itself. Without this, a vanished button would keep others from showing their hover state.
    if (e.type == GuiEventType::MouseUp) hotControl_ = 0;
  }
  running_.clear();
  RunEvent({GuiEventType::Layout, mouse_});
  // Recording starts only now, after all input, so the commands reflect the final state of this
  // pass.
  recorder_.Begin(engine_.Time().FrameCount());
  RunEvent({GuiEventType::Repaint, mouse_});
  // Raised when inPass_ is already false, so a listener can read the recorder but Gui calls made
  // from it throw.
  PassEnded.Raise(recorder_);
}

// Runs before each OnGui call, for each event. Whatever a drawer sets through Gui, such as colour,
// depth or matrix, therefore has to be set again in every event and never leaks into another
// drawer.
void GuiSystem::ResetDrawerState(GuiBehaviour* drawer) {
  drawer_ = drawer;
  controlCounter_ = 0;
  depth_ = 0;
  color_ = backgroundColor_ = contentColor_ = Color::White();
  matrix_ = inverse_ = Mat4(1.f);
  matrixScale_ = 1.f;
  groups_.clear();
  // The bottom entry stands for the whole screen. ToScreen, MouseLocal and Record read
  // groups_.back() without a check, so the stack must never be empty.
  groups_.push_back({});
  GuiLayoutCache& layout = *drawer->layout_;
  layout.open.clear();
  layout.cursor = 0;
  layout.mismatched = false;
  // Only a layout event drops the old tree; the other events rewind the cursor and read the same
  // nodes again.
  if (event_.type == GuiEventType::Layout) layout.nodes.clear();
}

void GuiSystem::RunEvent(const GuiEvent& event) {
  // A drawer enabled by another drawer's OnGui draws from the next pass on.
  const size_t count = drawers_.size();
  // The earlier value is put back at the end, so the pointer is set only while drawers are being
  // called.
  GuiSystem* previous = g_passSystem;
  g_passSystem = this;
  inPass_ = true;
  event_ = event;
  for (size_t i = 0; i < count; ++i) {
    GuiBehaviour* drawer = drawers_[i].Get();
    if (!drawer || !drawer->IsActiveAndEnabled()) continue;
    ResetDrawerState(drawer);
    try {
      drawer->OnGui();
    } catch (const std::exception& e) {
      // One faulty overlay never stops the others.
      Log::Error("OnGui of ", drawer->Owner().Name(), ": ", e.what());
    }
  }
  drawer_ = nullptr;
  inPass_ = false;
  g_passSystem = previous;
}

// Ids come from the order of calls: the third control of the drawer with serial 2 gets 2 * 65536 +
// 3 = 131075. A control that appears before others shifts their ids, and with them focus and
// press. The counter is raised before use, so an id is never 0, which stands for "no control". A
// drawer has room for 65535 controls before its ids run into the next serial's range.
int GuiSystem::NextControlId() {
  const int id = (drawer_ ? drawer_->serial_ : 0) * 65536 + ++controlCounter_;
  // A pending name goes to the first control that asks for an id, and is then cleared so that it
  // names one control only.
  if (!nextName_.empty()) {
    auto it = std::find_if(names_.begin(), names_.end(), [id](const NamedControl& n) { return n.id == id; });
    if (it == names_.end()) {
      names_.push_back({id, nextName_});
    } else if (it->name != nextName_) {
      it->name = nextName_;
    }
    nextName_.clear();
  }
  return id;
}

const std::string* GuiSystem::NameOf(int id) const {
  for (const NamedControl& n : names_)
    if (n.id == id) return &n.name;
  return nullptr;
}

// Adds the group's offset first and applies the matrix to the sum. Only two opposite corners are
// transformed, which describes the rectangle as long as the matrix scales, mirrors and moves. The
// min and fabs keep width and height positive when the matrix mirrors.
GuiRect GuiSystem::ToScreen(const GuiRect& local) const {
  const Vec2 o = groups_.back().offset;
  const Vec4 a = matrix_ * Vec4(o.x + local.x, o.y + local.y, 0.f, 1.f);
  const Vec4 b = matrix_ * Vec4(o.x + local.x + local.width, o.y + local.y + local.height, 0.f, 1.f);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The reverse of ToScreen: undo the matrix, then take off the group's offset.
Vec2 GuiSystem::MouseLocal() const {
  const Vec4 p = inverse_ * Vec4(mouse_.x, mouse_.y, 0.f, 1.f);
  return Vec2(p.x, p.y) - groups_.back().offset;
}

// The clip is kept in screen coordinates and so is tested against the raw mouse, while the
// rectangle is tested in local ones. A control scrolled out of its group thus gets no mouse. Left
// and top edges count as inside, right and bottom do not, so neighbours that touch never both
// match.
bool GuiSystem::MouseOver(const GuiRect& local) const {
  const Group& g = groups_.back();
  if (g.clipped) {
    const GuiRect& c = g.clip;
    if (mouse_.x < c.x || mouse_.y < c.y || mouse_.x >= c.x + c.width || mouse_.y >= c.y + c.height) return false;
  }
  const Vec2 m = MouseLocal();
  return m.x >= local.x && m.y >= local.y && m.x < local.x + local.width && m.y < local.y + local.height;
}

// Freezes the drawer's current state into the command, since later Gui calls may change it before
// the command is drawn. Callers fill in what belongs to their kind, and some replace the colour.
GuiCommand& GuiSystem::Record(GuiCommandKind kind, const GuiRect& local) {
  GuiCommand& c = recorder_.Next();
  c.kind = kind;
  c.rect = ToScreen(local);
  c.depth = depth_;
  c.color = color_ * contentColor_;
  c.backgroundTint = color_ * backgroundColor_;
  c.clipped = groups_.back().clipped;
  c.clip = groups_.back().clip;
  c.scale = matrixScale_;
  return c;
}

// --- Drawing calls ---------------------------------------------------------------------------

const GuiEvent* GuiEvent::Current() {
  // Gives null outside OnGui instead of throwing, unlike the Gui calls. The pointer leads to the
  // live event, so a control that uses the event changes what the caller sees.
  if (!g_passSystem || !g_passSystem->inPass_) return nullptr;
  return &g_passSystem->event_;
}

void GuiEvent::UseCurrent() {
  // Layout and repaint cannot be used up: each drawer after this one needs them as well.
  if (g_passSystem && g_passSystem->inPass_ && g_passSystem->event_.type != GuiEventType::Repaint &&
      g_passSystem->event_.type != GuiEventType::Layout)
    g_passSystem->event_.type = GuiEventType::Used;
}

// The gate for the drawing and layout calls: it throws outside OnGui, with the call's name in the
// message, so the code behind it can rely on a running event.
GuiSystem& Gui::Current(const char* call) {
  if (!g_passSystem || !g_passSystem->inPass_)
    throw EngineError(std::string("Gui::") + call + " is only allowed inside OnGui");
  return *g_passSystem;
}

int Gui::Depth() { return Current("Depth").depth_; }
void Gui::SetDepth(int depth) { Current("SetDepth").depth_ = depth; }
Color Gui::GetColor() { return Current("GetColor").color_; }
void Gui::SetColor(const Color& color) { Current("SetColor").color_ = color; }
Color Gui::BackgroundColor() { return Current("BackgroundColor").backgroundColor_; }
void Gui::SetBackgroundColor(const Color& color) { Current("SetBackgroundColor").backgroundColor_ = color; }
Color Gui::ContentColor() { return Current("ContentColor").contentColor_; }
void Gui::SetContentColor(const Color& color) { Current("SetContentColor").contentColor_ = color; }
Mat4 Gui::Matrix() { return Current("Matrix").matrix_; }

// Replaces the matrix instead of multiplying it onto the old one. It must have an inverse, since
// MouseLocal maps the mouse back through it. Groups already open keep the clip computed under the
// earlier matrix.
void Gui::SetMatrix(const Mat4& matrix) {
  GuiSystem& system = Current("SetMatrix");
  system.matrix_ = matrix;
  system.inverse_ = glm::inverse(matrix);
  // The length of the first column is the scale along x: a matrix that doubles sizes gives 2. A
  // scale that differs along y is not reflected.
  system.matrixScale_ = glm::length(Vec3(matrix[0]));
}

void Gui::BeginGroup(const GuiRect& rect) {
  GuiSystem& system = Current("BeginGroup");
  const GuiSystem::Group& outer = system.groups_.back();
  GuiSystem::Group inner;
  // Offsets add up before the matrix is applied, so nested groups position their content relative
  // to the outer group.
  inner.offset = outer.offset + Vec2(rect.x, rect.y);
  GuiRect screen = system.ToScreen(rect);
  // A group can only narrow the visible area. Where it does not overlap the outer clip, the size
  // is held at 0 instead of going negative, and MouseOver then rejects every position.
  if (outer.clipped) {
    const float x0 = std::max(screen.x, outer.clip.x), y0 = std::max(screen.y, outer.clip.y);
    const float x1 = std::min(screen.x + screen.width, outer.clip.x + outer.clip.width);
    const float y1 = std::min(screen.y + screen.height, outer.clip.y + outer.clip.height);
    screen = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  inner.clipped = true;
  inner.clip = screen;
  system.groups_.push_back(inner);
}

void Gui::EndGroup() {
  GuiSystem& system = Current("EndGroup");
  // The bottom entry stays even when there are more ends than begins.
  if (system.groups_.size() > 1) system.groups_.pop_back();
}

void Gui::DrawTexture(const GuiRect& rect, TextureRef texture, GuiScaleMode scaleMode) {
  GuiSystem& system = Current("DrawTexture");
  if (!texture || !system.Repainting()) return;  // nothing to draw
  GuiCommand& c = system.Record(GuiCommandKind::Texture, rect);
  // Replaces the colour set by Record, so the content colour does not tint plain textures.
  c.color = system.color_;
  c.texture = std::move(texture);
  c.scaleMode = scaleMode;
}

namespace {

// Writes `c` as UTF-8.
void AppendUtf8(std::string& out, char32_t c) {
  // Each further byte carries six bits: U+20AC becomes E2 82 AC.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// True for bytes of the form 10xxxxxx. The text cursor relies on it to step by whole characters,
// since strings are indexed in bytes.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Fills in the style part of a command that Record has already placed. Both texts are kept, the
// one with its tags and the one shown, and assign reuses the buffers of the recycled command.
void RecordLabel(GuiCommand& c, std::string_view text, const TextureRef& image, const GuiStyle& style,
                 GuiControlState state) {
  c.texture = style.BackgroundOf(state);
  c.text.assign(text);
  if (style.richText)
    StripRichTextInto(c.shownText, text);
  else
    c.shownText.assign(text);
  c.image = image;
  c.font.assign(style.font);
  c.fontSize = style.EffectiveFontSize();
  c.alignment = style.alignment;
  c.textColor = style.TextColorOf(state);
  c.padding = style.padding;
  c.richText = style.richText;
  c.wordWrap = style.wordWrap;
}

}  // namespace

void Gui::Label(const GuiRect& rect, const GuiContent& content, const GuiStyle& style) {
  GuiSystem& system = Current("Label");
  if (!system.Repainting()) return;
  RecordLabel(system.Record(GuiCommandKind::Label, rect), content.text, content.image, style, GuiControlState::Normal);
}

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  GuiSystem& system = Current("Label");
  if (!system.Repainting()) return;
  RecordLabel(system.Record(GuiCommandKind::Label, rect), text, nullptr, style, GuiControlState::Normal);
}

// The controls' work, beside the system whose state they read.
struct GuiControls {
  static bool Button(const char* call, const GuiRect& rect, std::string_view text, const TextureRef& image,
                     const GuiStyle& style);
  static bool Text(const char* call, const GuiRect& rect, std::string* edited, std::string_view shown,
                   const GuiStyle& style, char32_t mask, bool multiline);
};

bool Gui::Button(const GuiRect& rect, const GuiContent& content, const GuiStyle& style) {
  return GuiControls::Button("Button", rect, content.text, content.image, style);
}
bool Gui::Button(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  return GuiControls::Button("Button", rect, text, nullptr, style);
}
bool Gui::Button(const GuiRect& rect, const TextureRef& image, const GuiStyle& style) {
  return GuiControls::Button("Button", rect, {}, image, style);
}

// A click takes two events: the press makes this the hot control, and the release returns true if
// the mouse is still over it. The caller therefore sees true in the release event alone.
bool GuiControls::Button(const char* call, const GuiRect& rect, std::string_view text, const TextureRef& image,
                         const GuiStyle& style) {
  GuiSystem& system = Gui::Current(call);
  // Taken in every event, before any early return, because skipping it would shift the ids of the
  // controls that follow.
  const int id = system.NextControlId();
  GuiEvent& e = system.event_;
  switch (e.type) {
    case GuiEventType::MouseDown:
      if (system.MouseOver(rect)) {
        system.hotControl_ = id;
        GuiEvent::UseCurrent();
      }
      return false;
    case GuiEventType::MouseUp:
      // Releasing over a button that was not the one pressed does nothing. Releasing outside the
      // pressed button still uses the event and frees the hot control, but is no click.
      if (system.hotControl_ != id) return false;
      system.hotControl_ = 0;
      GuiEvent::UseCurrent();
      return system.MouseOver(rect);
    case GuiEventType::Repaint: {
      const bool over = system.MouseOver(rect);
      // While any control is hot, the others show no hover. A pressed button looks active only
      // with the mouse over it, and goes back to normal when the mouse is dragged off.
      const GuiControlState state = system.hotControl_ == id && over ? GuiControlState::Active
                                    : over && system.hotControl_ == 0 ? GuiControlState::Hover
                                                                       : GuiControlState::Normal;
      RecordLabel(system.Record(GuiCommandKind::Label, rect), text, image, style, state);
      return false;
    }
    default:
      return false;
  }
}

// Edits `text` for the control with keyboard focus and returns at once for the others. The cursor
// is a byte offset shared by all text controls, so it is repaired on each call, before the check
// for a key. Without `keep` the cursor moves but the text is left alone.
void GuiSystem::Edit(int id, std::string& text, bool multiline, bool keep, bool& changed) {
  GuiEvent& e = event_;
  if (keyboardControl_ != id) return;
  // A pending request to move the cursor waits until the focused control passes here, in whatever
  // event that is. In a multi-line text it goes to the next '\n' from the cursor, else to the end
  // of the text.
  if (cursorToLineEnd_) {
    const size_t end = multiline ? text.find('\n', std::min(cursor_, text.size())) : std::string::npos;
    cursor_ = end == std::string::npos ? text.size() : end;
    cursorToLineEnd_ = false;
  }
  // The owner may have shortened or replaced the text since the last event, and FocusControl sets
  // npos on purpose. The cursor is brought within the text first and then moved back to the start
  // of a character, so no edit splits one.
  cursor_ = std::min(cursor_, text.size());
  while (cursor_ > 0 && cursor_ < text.size() && IsContinuation(text[cursor_])) --cursor_;
  if (e.type != GuiEventType::KeyDown) return;
  // Steps back over continuation bytes to the first byte of a character. In "aé", bytes 61 C3 A9,
  // it goes from 3 to 1, and `next` goes from 1 to 3. At the start of the text it stays at 0.
  auto previous = [&](size_t at) {
    while (at > 0 && IsContinuation(text[--at])) {
    }
    return at;
  };
  auto next = [&](size_t at) {
    if (at < text.size()) ++at;
    while (at < text.size() && IsContinuation(text[at])) ++at;
    return at;
  };
  // Keys the control handles are used up even if nothing changed, such as Backspace at the start.
  // Keys it does not handle stay available to the drawers and controls after it.
  bool used = true;
  switch (e.keyCode) {
    case KeyCode::Backspace:
      if (keep && cursor_ > 0) {
        const size_t from = previous(cursor_);
        text.erase(from, cursor_ - from);
        cursor_ = from;
        changed = true;
      }
      break;
    case KeyCode::Delete:
      if (keep && cursor_ < text.size()) {
        text.erase(cursor_, next(cursor_) - cursor_);
        changed = true;
      }
      break;
    case KeyCode::LeftArrow: cursor_ = previous(cursor_); break;
    case KeyCode::RightArrow: cursor_ = next(cursor_); break;
    case KeyCode::Home: cursor_ = 0; break;
    // Home and End go to the ends of the whole text, in a multi-line one too.
    case KeyCode::End: cursor_ = text.size(); break;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      if (multiline && keep) {
        text.insert(cursor_, 1, '\n');
        ++cursor_;
        changed = true;
      } else {
        // In a single line or a read-only view Return is not taken, so OnGui code can still react
        // to it, for instance to submit.
        used = false;
      }
      break;
    case KeyCode::None:
      // A typed character; control characters (a line break in a single line) are not text.
      if (e.character >= 0x20 && e.character != 0x7F && keep) {
        thread_local std::string encoded;
        encoded.clear();
        AppendUtf8(encoded, e.character);
        text.insert(cursor_, encoded);
        cursor_ += encoded.size();
        changed = true;
      } else {
        // A read-only view still takes printable characters without inserting them. Codes below
        // 0x20, and key events without a character, are left for others.
        used = e.character >= 0x20;
      }
      break;
    default:
      used = false;
      break;
  }
  if (used) GuiEvent::UseCurrent();
}

// Shared by fields, areas and read-only views. `edited` is the caller's string, or null for a view
// that only shows `shown`. Returns true only in the event that changed the text.
bool GuiControls::Text(const char* call, const GuiRect& rect, std::string* edited, std::string_view shown,
                       const GuiStyle& style, char32_t mask, bool multiline) {
  GuiSystem& system = Gui::Current(call);
  const int id = system.NextControlId();
  bool changed = false;
  if (system.event_.type == GuiEventType::MouseDown && system.MouseOver(rect)) {
    // Gaining focus puts the cursor at the end; a press on a control that already has focus leaves
    // it where it is. Using the event matters too, since Pass drops the focus after a press that
    // nobody took.
    if (system.keyboardControl_ != id) system.cursor_ = edited ? edited->size() : shown.size();
    system.keyboardControl_ = id;
    system.hotControl_ = id;
    GuiEvent::UseCurrent();
    return false;
  }
  if (edited) {
    system.Edit(id, *edited, multiline, true, changed);
    // Edit may have made the string reallocate, so the view is taken anew before anything reads
    // it.
    shown = *edited;
  } else if (system.keyboardControl_ == id) {
    // A view that keeps nothing: the cursor moves, typing changes nothing.
    thread_local std::string scratch;
    scratch.assign(shown);
    system.Edit(id, scratch, multiline, false, changed);
  }
  if (!system.Repainting()) return changed;
  const bool focused = system.keyboardControl_ == id;
  const GuiControlState state = focused ? GuiControlState::Focused
                                : system.MouseOver(rect) ? GuiControlState::Hover
                                                         : GuiControlState::Normal;
  GuiCommand& c = system.Record(GuiCommandKind::Label, rect);
  RecordLabel(c, shown, nullptr, style, state);
  // A mask of 0 means none.
  if (mask) {
    // Every character shows as the mask; the cursor keeps its place among them.
    c.shownText.clear();
    // The caret has to move from byte offsets in the real text to byte offsets in the masked one,
    // so it is first counted in characters. With "aé", the cursor at 3 and a three-byte mask, two
    // characters lie before it, which gives a caret of 6.
    size_t caret = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (IsContinuation(shown[i])) continue;
      if (i < system.cursor_) ++caret;
      AppendUtf8(c.shownText, mask);
    }
    if (focused) {
      c.caret = 0;
      for (size_t k = 0, at = 0; k < caret && at < c.shownText.size(); ++k) {
        ++at;
        while (at < c.shownText.size() && IsContinuation(c.shownText[at])) ++at;
        c.caret = static_cast<int>(at);
      }
    }
  } else if (focused) {
    c.caret = static_cast<int>(std::min(system.cursor_, shown.size()));
  }
  return changed;
}

bool Gui::TextField(const GuiRect& rect, std::string& text, const GuiStyle& style, char32_t mask) {
  return GuiControls::Text("TextField", rect, &text, text, style, mask, false);
}

bool Gui::TextArea(const GuiRect& rect, std::string& text, const GuiStyle& style) {
  return GuiControls::Text("TextArea", rect, &text, text, style, 0, true);
}

// Passing null for the string makes this the read-only form: the text can be focused and the
// cursor moved in it, but not changed.
void Gui::TextArea(const GuiRect& rect, std::string_view text, const GuiStyle& style) {
  GuiControls::Text("TextArea", rect, nullptr, text, style, 0, true);
}

// Must come directly before the control it names, as the next control to ask for an id takes the
// name.
void Gui::SetNextControlName(std::string_view name) { Current("SetNextControlName").nextName_.assign(name); }

// Empty when nothing has focus or the focused control has no name. The result is a view of the
// stored name, so copy it to keep it beyond this call's use.
std::string_view Gui::GetNameOfFocusedControl() {
  GuiSystem& system = Current("GetNameOfFocusedControl");
  if (system.keyboardControl_ == 0) return {};
  const std::string* name = system.NameOf(system.keyboardControl_);
  return name ? std::string_view(*name) : std::string_view();
}

void Gui::FocusControl(std::string_view name) {
  GuiSystem& system = Current("FocusControl");
  // Names are known only once their control has been drawn, so a name not seen yet changes
  // nothing. With duplicates the first one stored gets the focus.
  for (const GuiSystem::NamedControl& n : system.names_)
    if (n.name == name) {
      // npos is a marker that Edit cuts down to the length of the text, which is not known here. A
      // control that already has focus keeps its cursor.
      if (system.keyboardControl_ != n.id) system.cursor_ = std::string::npos;  // at the end
      system.keyboardControl_ = n.id;
      return;
    }
}

void Gui::MoveTextCursorToLineEnd() { Current("MoveTextCursorToLineEnd").cursorToLineEnd_ = true; }

// --- Scroll views ----------------------------------------------------------------------------

Vec2 Gui::BeginScrollView(const GuiRect& view, Vec2 scroll, const GuiRect& content, bool alwaysShowHorizontal,
                          bool alwaysShowVertical) {
  // Takes the old scroll and returns the new one, so the caller has to store the result and pass
  // it in next time. It also opens a group, which EndScrollView must close.
  GuiSystem& system = Current("BeginScrollView");
  const int id = system.NextControlId();
  // Which bars show, and the inner view they leave.
  bool vertical = alwaysShowVertical || content.height > view.height;
  // A bar takes room from the other direction and can make the second bar necessary, hence the
  // second look at the vertical one. Were a bar 10 wide, a 100 x 100 view with 120 x 95 content
  // would need the horizontal bar, which leaves a height of 90 and so brings in the vertical one.
  bool horizontal = alwaysShowHorizontal || content.width > view.width - (vertical ? kScrollBarSize : 0.f);
  vertical = vertical || content.height > view.height - (horizontal ? kScrollBarSize : 0.f);
  const GuiRect inner{view.x, view.y, std::max(0.f, view.width - (vertical ? kScrollBarSize : 0.f)),
                      std::max(0.f, view.height - (horizontal ? kScrollBarSize : 0.f))};
  // The furthest scroll in each direction, 0 where the content fits.
  const Vec2 most{std::max(0.f, content.width - inner.width), std::max(0.f, content.height - inner.height)};
  const GuiRect track{inner.x + inner.width, view.y, kScrollBarSize, inner.height};
  // The thumb takes the same share of its track as the view does of the content, but is never
  // shorter than the bar is wide, so that it can be grabbed.
  const float thumbHeight = content.height > 0.f ? std::max(kScrollBarSize, track.height * std::min(1.f, inner.height / content.height))
                                                 : track.height;
  // Maps the scroll onto the distance the thumb can travel. With a track of 200, a thumb of 50 and
  // a furthest scroll of 600, a scroll of 300 puts the thumb at 150 * 0.5 = 75.
  auto thumbTop = [&](float y) { return most.y > 0.f ? (track.height - thumbHeight) * (y / most.y) : 0.f; };

  GuiEvent& e = system.event_;
  switch (e.type) {
    case GuiEventType::ScrollWheel:
      if (system.MouseOver(view)) {
        scroll += e.delta * 40.f;
        GuiEvent::UseCurrent();
      }
      break;
    case GuiEventType::MouseDown:
      if (vertical && system.MouseOver(track)) {
        // The grab is where in the thumb the press landed, kept so that the thumb does not jump
        // when the drag begins. A press beside the thumb counts as one on its middle.
        const float at = system.MouseLocal().y - track.y;
        const float top = thumbTop(scroll.y);
        // A press on the track beside the thumb moves it there first.
        const float grab = at >= top && at < top + thumbHeight ? at - top : thumbHeight * 0.5f;
        if (at < top || at >= top + thumbHeight)
          scroll.y = track.height > thumbHeight ? (at - grab) / (track.height - thumbHeight) * most.y : 0.f;
        system.hotControl_ = id;
        system.scrollDrag_ = {id, grab};
        GuiEvent::UseCurrent();
      }
      break;
    case GuiEventType::MouseDrag:
      // The hot control is cleared on release, which ends the drag; scrollDrag_ may keep its old
      // id, so both are compared. The mouse need not stay over the bar while dragging.
      if (system.hotControl_ == id && system.scrollDrag_.id == id) {
        const float at = system.MouseLocal().y - track.y - system.scrollDrag_.grab;
        // The reverse of thumbTop. A thumb that fills the track has no way to travel, and the
        // check avoids a division by zero. Values beyond the ends are allowed, as the clamp below
        // cuts them.
        scroll.y = track.height > thumbHeight ? at / (track.height - thumbHeight) * most.y : 0.f;
        GuiEvent::UseCurrent();
      }
      break;
    default:
      break;
  }
  // Runs in every event, not just after input, so a scroll left over from longer content is pulled
  // back once the content shrinks.
  scroll = glm::clamp(scroll, Vec2(0.f), most);
  // The bars are recorded before the inner group opens; inside it they would be clipped away and
  // moved along with the content.
  if (system.Repainting()) {
    if (vertical) {
      system.Record(GuiCommandKind::Rect, track).color = Color(0.f, 0.f, 0.f, 0.35f) * system.color_;
      GuiRect thumb{track.x + 3.f, track.y + thumbTop(scroll.y), track.width - 6.f, thumbHeight};
      system.Record(GuiCommandKind::Rect, thumb).color = Color(1.f, 1.f, 1.f, 0.45f) * system.color_;
    }
    if (horizontal) {
      const GuiRect bar{view.x, inner.y + inner.height, inner.width, kScrollBarSize};
      system.Record(GuiCommandKind::Rect, bar).color = Color(0.f, 0.f, 0.f, 0.35f) * system.color_;
      const float w = content.width > 0.f ? std::max(kScrollBarSize, bar.width * std::min(1.f, inner.width / content.width)) : bar.width;
      const float x = most.x > 0.f ? (bar.width - w) * (scroll.x / most.x) : 0.f;
      system.Record(GuiCommandKind::Rect, {bar.x + x, bar.y + 3.f, w, bar.height - 6.f}).color =
          Color(1.f, 1.f, 1.f, 0.45f) * system.color_;
    }
  }
  // The content's origin is the inner view's corner moved back by the scroll.
  BeginGroup(inner);
  // Only the offset moves, the clip stays on the inner view. With the view at y 10, content
  // starting at 0 and a scroll of 30, a control at y 50 appears at 10 + 50 - 30 = 30.
  system.groups_.back().offset += Vec2(content.x, content.y) - scroll;
  return scroll;
}

void Gui::EndScrollView() { EndGroup(); }

// --- Automatic layout ------------------------------------------------------------------------

namespace {

// Spacing between two neighbours: the larger of the two margins that meet.
float Gap(int a, int b) { return static_cast<float>(std::max(a, b)); }

// Works from the leaves up: children are measured first, then summed along the group's direction
// and maximised across it. Two rows of height 20 with vertical margins 4 and 6 need 4 + 20 + 6 +
// 20 + 6 = 56, since the margins that meet overlap instead of adding up.
void CalcMin(std::vector<GuiLayoutNode>& nodes, int index) {
  GuiLayoutNode& n = nodes[static_cast<size_t>(index)];
  const bool vertical = n.kind == LayoutKind::Area || n.kind == LayoutKind::Vertical || n.kind == LayoutKind::ScrollView;
  if (n.firstChild >= 0) {
    Vec2 sum{0.f};
    // -1 marks the first child, which gets its own leading margin in full because there is no
    // neighbour to share it with.
    int previousMargin = -1;
    for (int c = n.firstChild; c >= 0; c = nodes[static_cast<size_t>(c)].nextSibling) {
      CalcMin(nodes, c);
      const GuiLayoutNode& child = nodes[static_cast<size_t>(c)];
      if (vertical) {
        sum.x = std::max(sum.x, child.min.x + static_cast<float>(child.margin.Horizontal()));
        sum.y += child.min.y + (previousMargin < 0 ? static_cast<float>(child.margin.top) : Gap(previousMargin, child.margin.top));
        previousMargin = child.margin.bottom;
      } else {
        sum.y = std::max(sum.y, child.min.y + static_cast<float>(child.margin.Vertical()));
        sum.x += child.min.x + (previousMargin < 0 ? static_cast<float>(child.margin.left) : Gap(previousMargin, child.margin.left));
        previousMargin = child.margin.right;
      }
    }
    if (previousMargin > 0) (vertical ? sum.y : sum.x) += static_cast<float>(previousMargin);
    // A scroll view needs none of its content's size: it scrolls.
    if (n.kind != LayoutKind::ScrollView) n.min = sum;
  }
  // A fixed size comes last and so overrides what the children need.
  if (n.fixedWidth >= 0.f) n.min.x = n.fixedWidth;
  if (n.fixedHeight >= 0.f) n.min.y = n.fixedHeight;
}

// Works from the top down, after CalcMin has set the sizes needed. The nodes vector does not grow
// here, so references into it hold through the recursion.
void Place(std::vector<GuiLayoutNode>& nodes, int index, const GuiRect& rect) {
  GuiLayoutNode& n = nodes[static_cast<size_t>(index)];
  n.rect = rect;
  if (n.firstChild < 0) return;
  if (n.kind == LayoutKind::ScrollView) {
    // The content column: as wide as the view leaves beside its bar, as high as it needs.
    const int content = n.firstChild;
    const Vec2 need = nodes[static_cast<size_t>(content)].min;
    // Has to agree with the test in Gui::BeginScrollView, so that the column leaves room for
    // exactly the bar that will show.
    const bool vertical = n.alwaysVertical || need.y > rect.height;
    const float width = std::max(need.x, rect.width - (vertical ? Gui::kScrollBarSize : 0.f));
    // The content starts again at 0, 0, because its calls run inside the group that the scroll
    // view opens. Other groups open no such group and pass on positions in the area's coordinates.
    Place(nodes, content, {0.f, 0.f, width, need.y});
    return;
  }
  const bool vertical = n.kind == LayoutKind::Area || n.kind == LayoutKind::Vertical;
  // The space the stretching children share.
  float used = 0.f;
  int stretching = 0, previousMargin = -1;
  for (int c = n.firstChild; c >= 0; c = nodes[static_cast<size_t>(c)].nextSibling) {
    const GuiLayoutNode& child = nodes[static_cast<size_t>(c)];
    const int lead = vertical ? child.margin.top : child.margin.left;
    // Adds up sizes and margins just as CalcMin does; a change to one has to be made in both, or
    // the stretching children would get the wrong remainder.
    used += (vertical ? child.min.y : child.min.x) + (previousMargin < 0 ? static_cast<float>(lead) : Gap(previousMargin, lead));
    previousMargin = vertical ? child.margin.bottom : child.margin.right;
    const bool fixed = vertical ? child.fixedHeight >= 0.f : child.fixedWidth >= 0.f;
    if (!fixed && (vertical ? child.expandHeight : child.expandWidth)) ++stretching;
  }
  if (previousMargin > 0) used += static_cast<float>(previousMargin);
  // When the children need more than there is, the extra is 0: they keep their needed sizes and
  // run past the end. Otherwise it is split evenly, so 100 high with 60 used and two stretching
  // children gives 20 to each.
  const float extra = std::max(0.f, (vertical ? rect.height : rect.width) - used);
  const float share = stretching > 0 ? extra / static_cast<float>(stretching) : 0.f;

  float at = vertical ? rect.y : rect.x;
  previousMargin = -1;
  for (int c = n.firstChild; c >= 0; c = nodes[static_cast<size_t>(c)].nextSibling) {
    GuiLayoutNode& child = nodes[static_cast<size_t>(c)];
    const GuiOffset& m = child.margin;
    GuiRect r;
    if (vertical) {
      at += previousMargin < 0 ? static_cast<float>(m.top) : Gap(previousMargin, m.top);
      const float room = std::max(0.f, rect.width - static_cast<float>(m.Horizontal()));
      // Across the group's direction a fixed width wins, then stretching to the full room, else
      // the needed width, cut to the room. The fixed width is the only one that may exceed it.
      r.width = child.fixedWidth >= 0.f ? child.fixedWidth : child.expandWidth ? room : std::min(child.min.x, room);
      r.height = child.min.y + (child.fixedHeight < 0.f && child.expandHeight ? share : 0.f);
      r.x = rect.x + static_cast<float>(m.left);
      r.y = at;
      at += r.height;
      previousMargin = m.bottom;
    } else {
      // The same steps with the axes exchanged.
      at += previousMargin < 0 ? static_cast<float>(m.left) : Gap(previousMargin, m.left);
      const float room = std::max(0.f, rect.height - static_cast<float>(m.Vertical()));
      r.height = child.fixedHeight >= 0.f ? child.fixedHeight : child.expandHeight ? room : std::min(child.min.y, room);
      r.width = child.min.x + (child.fixedWidth < 0.f && child.expandWidth ? share : 0.f);
      r.x = at;
      r.y = rect.y + static_cast<float>(m.top);
      at += r.width;
      previousMargin = m.right;
    }
    Place(nodes, c, r);
  }
}

}  // namespace

// The calls of GuiLayout, in the layout event and in the events after it.
struct GuiLayoutWork {
  // drawer_ is set whenever Current returns, as both hold only while OnGui runs.
  static GuiLayoutCache& Cache(const char* call) {
    GuiSystem& system = Gui::Current(call);
    return *system.drawer_->layout_;
  }
  static bool Laying(const char* call) { return Gui::Current(call).event_.type == GuiEventType::Layout; }

  // Layout event: appends a node under the open group.
  static int Add(GuiLayoutCache& cache, LayoutKind kind, const GuiLayoutOptions& options, bool expandWidth,
                 bool expandHeight) {
    GuiLayoutNode n;
    n.kind = kind;
    // A node without an open group becomes a root. Only EndArea places nodes, so calls made
    // outside an area never get a real rectangle.
    n.parent = cache.open.empty() ? -1 : cache.open.back();
    n.fixedWidth = options.width;
    n.fixedHeight = options.height;
    // A negative option means the caller left it open, and then the default of the style or the
    // kind of group applies.
    n.expandWidth = options.expandWidth >= 0 ? options.expandWidth == 1 : expandWidth;
    n.expandHeight = options.expandHeight >= 0 ? options.expandHeight == 1 : expandHeight;
    const int index = static_cast<int>(cache.nodes.size());
    cache.nodes.push_back(n);
    // The parent is looked up by index after the push, since the push may have moved the nodes.
    // For the same reason the result is an index and not a reference.
    if (n.parent >= 0) {
      GuiLayoutNode& p = cache.nodes[static_cast<size_t>(n.parent)];
      if (p.lastChild >= 0)
        cache.nodes[static_cast<size_t>(p.lastChild)].nextSibling = index;
      else
        p.firstChild = index;
      p.lastChild = index;
    }
    return index;
  }

  // Other events: the next node, which must be of this kind.
  static const GuiLayoutNode& Take(GuiLayoutCache& cache, LayoutKind kind) {
    static const GuiLayoutNode none;
    if (cache.mismatched || cache.cursor >= cache.nodes.size() || cache.nodes[cache.cursor].kind != kind) {
      cache.mismatched = true;
      return none;
    }
    return cache.nodes[cache.cursor++];
  }

  static GuiRect Entry(const char* call, Vec2 size, const GuiStyle& style, const GuiLayoutOptions& options,
                       LayoutKind kind = LayoutKind::Entry) {
    GuiLayoutCache& cache = Cache(call);
    if (Laying(call)) {
      const int i = Add(cache, kind, options, kind == LayoutKind::Entry && style.stretchWidth,
                        kind == LayoutKind::Entry && style.stretchHeight);
      GuiLayoutNode& n = cache.nodes[static_cast<size_t>(i)];
      n.min = size;
      n.margin = style.margin;
      if (n.fixedWidth >= 0.f) n.min.x = n.fixedWidth;
      if (n.fixedHeight >= 0.f) n.min.y = n.fixedHeight;
      cache.lastRect = {0.f, 0.f, 1.f, 1.f};
      return cache.lastRect;
    }
    // Size, style and options are ignored here: what the layout event recorded counts.
    cache.lastRect = Take(cache, kind).rect;
    return cache.lastRect;
  }

  static void BeginGroupNode(const char* call, LayoutKind kind, const GuiLayoutOptions& options) {
    GuiLayoutCache& cache = Cache(call);
    if (Laying(call)) {
      // Groups stretch in width but not in height unless the options say otherwise.
      cache.open.push_back(Add(cache, kind, options, true, false));
      return;
    }
    // The group's own rectangle is not needed, as its children were placed in area coordinates.
    // The node still has to be taken to keep the cursor in step.
    Take(cache, kind);
  }

  // Ends leave no node behind, so outside the layout event there is nothing to do.
  static void EndGroupNode(const char* call) {
    GuiLayoutCache& cache = Cache(call);
    if (Laying(call) && !cache.open.empty()) cache.open.pop_back();
  }
};

// The area's size becomes its fixed size, which later serves as the space to fill. The group is
// opened in every event, so the rectangles handed out count from the area's corner.
void GuiLayout::BeginArea(const GuiRect& rect) {
  GuiLayoutCache& cache = GuiLayoutWork::Cache("BeginArea");
  if (GuiLayoutWork::Laying("BeginArea")) {
    const int i = GuiLayoutWork::Add(cache, LayoutKind::Area, GuiLayoutOptions::Size(rect.width, rect.height), true, true);
    cache.open.push_back(i);
  } else {
    GuiLayoutWork::Take(cache, LayoutKind::Area);
  }
  Gui::BeginGroup(rect);
}

void GuiLayout::EndArea() {
  GuiLayoutCache& cache = GuiLayoutWork::Cache("EndArea");
  if (GuiLayoutWork::Laying("EndArea") && !cache.open.empty()) {
    const int area = cache.open.back();
    cache.open.pop_back();
    // The area is whole: measure, then place its calls from its corner.
    CalcMin(cache.nodes, area);
    // Width and height come from the rectangle given to BeginArea, whatever the content needs.
    const GuiLayoutNode& n = cache.nodes[static_cast<size_t>(area)];
    Place(cache.nodes, area, {0.f, 0.f, n.fixedWidth, n.fixedHeight});
  }
  Gui::EndGroup();
}

void GuiLayout::BeginHorizontal(const GuiLayoutOptions& options) {
  GuiLayoutWork::BeginGroupNode("BeginHorizontal", LayoutKind::Horizontal, options);
}
void GuiLayout::EndHorizontal() { GuiLayoutWork::EndGroupNode("EndHorizontal"); }
void GuiLayout::BeginVertical(const GuiLayoutOptions& options) {
  GuiLayoutWork::BeginGroupNode("BeginVertical", LayoutKind::Vertical, options);
}
void GuiLayout::EndVertical() { GuiLayoutWork::EndGroupNode("EndVertical"); }

Vec2 GuiLayout::BeginScrollView(Vec2 scroll, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                const GuiLayoutOptions& options) {
  GuiLayoutCache& cache = GuiLayoutWork::Cache("BeginScrollView");
  if (GuiLayoutWork::Laying("BeginScrollView")) {
    // A scroll view is two nodes, the view and a column inside it that holds the content. Both
    // stay open, so the calls that follow attach to the column. The scroll passes through
    // unchanged in this event.
    const int view = GuiLayoutWork::Add(cache, LayoutKind::ScrollView, options, true, true);
    cache.nodes[static_cast<size_t>(view)].alwaysHorizontal = alwaysShowHorizontal;
    cache.nodes[static_cast<size_t>(view)].alwaysVertical = alwaysShowVertical;
    cache.open.push_back(view);
    cache.open.push_back(GuiLayoutWork::Add(cache, LayoutKind::Vertical, {}, true, false));
    return scroll;
  }
  // Taken in the order they were added, the view and then its column. Their sizes decide which
  // bars appear and how far the content scrolls.
  const GuiLayoutNode& view = GuiLayoutWork::Take(cache, LayoutKind::ScrollView);
  const GuiLayoutNode& content = GuiLayoutWork::Take(cache, LayoutKind::Vertical);
  return Gui::BeginScrollView(view.rect, scroll, {0.f, 0.f, content.rect.width, content.rect.height},
                              alwaysShowHorizontal, alwaysShowVertical);
}

void GuiLayout::EndScrollView() {
  GuiLayoutCache& cache = GuiLayoutWork::Cache("EndScrollView");
  if (GuiLayoutWork::Laying("EndScrollView")) {
    // Closes the content column and then the view, the two groups that BeginScrollView left open.
    for (int i = 0; i < 2 && !cache.open.empty(); ++i) cache.open.pop_back();
    Gui::EndGroup();
    return;
  }
  Gui::EndScrollView();
}

GuiRect GuiLayout::GetRect(Vec2 size, const GuiStyle& style, const GuiLayoutOptions& options) {
  return GuiLayoutWork::Entry("GetRect", size, style, options);
}

GuiRect GuiLayout::GetLastRect() { return GuiLayoutWork::Cache("GetLastRect").lastRect; }

void GuiLayout::Space(float pixels) {
  GuiLayoutCache& cache = GuiLayoutWork::Cache("Space");
  // The space runs along the direction of the open group. In other events no group is open and
  // this is always true, which does no harm because the recorded node decides.
  const bool vertical = cache.open.empty() ||
                        cache.nodes[static_cast<size_t>(cache.open.back())].kind != LayoutKind::Horizontal;
  static const GuiStyle plain = [] {
    GuiStyle s;
    s.stretchWidth = false;
    return s;
  }();
  GuiLayoutWork::Entry("Space", vertical ? Vec2(0.f, pixels) : Vec2(pixels, 0.f), plain, {}, LayoutKind::Space);
}

bool GuiLayout::Button(std::string_view text, const GuiStyle& style, const GuiLayoutOptions& options) {
  const bool laying = GuiLayoutWork::Laying("Button");
  // Text is measured in the layout event alone, since Entry ignores the size in the others. The
  // button itself is called in every event, so that it can take its id and react to the mouse.
  const GuiRect r = GuiLayoutWork::Entry("Button", laying ? style.CalcSize(text) : Vec2(0.f), style, options);
  return Gui::Button(r, text, style);
}

bool GuiLayout::Button(const TextureRef& image, const GuiStyle& style, const GuiLayoutOptions& options) {
  const bool laying = GuiLayoutWork::Laying("Button");
  GuiContent content;
  content.image = image;
  // The content carries only the image, so the size is the image's own plus padding.
  const GuiRect r = GuiLayoutWork::Entry("Button", laying ? style.CalcSize(content) : Vec2(0.f), style, options);
  return Gui::Button(r, image, style);
}

void GuiLayout::Label(std::string_view text, const GuiStyle& style, const GuiLayoutOptions& options) {
  const bool laying = GuiLayoutWork::Laying("Label");
  const GuiRect r = GuiLayoutWork::Entry("Label", laying ? style.CalcSize(text) : Vec2(0.f), style, options);
  Gui::Label(r, text, style);
}

void GuiLayout::TextArea(std::string_view text, const GuiStyle& style, const GuiLayoutOptions& options) {
  const bool laying = GuiLayoutWork::Laying("TextArea");
  const GuiRect r = GuiLayoutWork::Entry("TextArea", laying ? style.CalcSize(text) : Vec2(0.f), style, options);
  // A string_view selects the read-only form of Gui::TextArea.
  Gui::TextArea(r, text, style);
}

}  // namespace engine
