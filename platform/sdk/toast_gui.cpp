#include "platform/sdk/toast_gui.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_system.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

namespace {

engine::Ref<ToastGUI>& StoredToast() {
  static engine::Ref<ToastGUI> toast;
  return toast;
}

std::mutex& ToastLock() {
  static std::mutex lock;
  return lock;
}

// Space the background keeps above and below the text.
constexpr float kBackgroundExtraHeight = 44.f;
const engine::Color kBackgroundTint{0.1f, 0.1f, 0.1f, 0.8f};

}  // namespace

engine::AtomicEvent<int, const std::string&, float> ToastGUI::ToastShown;

ToastGUI* ToastGUI::Instance() {
  if (ToastGUI* existing = StoredToast().Get()) return existing;
  std::lock_guard lock(ToastLock());
  if (ToastGUI* existing = StoredToast().Get()) return existing;
  engine::SceneObject* object = engine::CreateObject(std::string(SdkTexts::ToastObjectName));
  auto* toast = object->Add<ToastGUI>();
  StoredToast() = engine::Ref<ToastGUI>(toast);
  toast->Init();
  return toast;
}

bool ToastGUI::HasInstance() { return static_cast<bool>(StoredToast()); }
void ToastGUI::SetInstanceNull() { StoredToast().Reset(); }

void ToastGUI::Init() {
  Owner().KeepAcrossScenes();
  try {
    TextureBg = engine::LoadTextureResource(SdkTexts::ToastBackgroundResource);
  } catch (const std::exception& e) {
    // The text is still drawn, on no background.
    engine::Log::Warning("the toast background cannot be used: ", e.what());
    TextureBg = nullptr;
  }
}

const engine::GuiStyle& ToastGUI::LabelStyle() {
  if (!styleBuilt_) {
    labelStyle_.richText = true;
    labelStyle_.border = engine::GuiOffset::All(2);
    labelStyle_.padding = engine::GuiOffset::All(2);
    labelStyle_.margin = engine::GuiOffset::All(2);
    labelStyle_.alignment = engine::GuiAnchor::MiddleCenter;
    labelStyle_.normal.textColor = engine::Color::White();
    styleBuilt_ = true;
  }
  return labelStyle_;
}

void ToastGUI::InitDrawRange(const engine::GuiContent& content) {
  const engine::Vec2 screen = engine::GuiSystem::ScreenSize();
  const engine::GuiRect whole{0.f, 0.f, screen.x, screen.y};
  RectBg = whole;
  RectBg.width = std::clamp(screen.x * 0.8f, 600.f, 1920.f);

  LabelStyle();
  const engine::TextMeasurer& measurer = engine::UiSystem::Of(GetEngine()).Measurer();
  engine::Vec2 size{0.f, 0.f};
  for (int fontSize : FontSizeOptions) {
    labelStyle_.fontSize = fontSize;
    size = labelStyle_.CalcSize(content, measurer);
    if (size.x < 0.8f * RectBg.width) break;  // the last size stays when none fits
  }
  RectBg.height = size.y + kBackgroundExtraHeight;
  RectBg.SetCenter(whole.Center());
  // Not clipped to the background: a text too wide even at the smallest size spills over.
  RectLabel = engine::GuiRect{0.f, 0.f, size.x, size.y};
  RectLabel.SetCenter(RectBg.Center());
}

int ToastGUI::ShowToast(const std::string& content, float duration) {
  TxtContent = engine::GuiContent(content);
  InitDrawRange(TxtContent);
  IsPlaying = true;
  PlayingTime = 0.f;
  Duration = duration;
  ++popUpId_;
  ToastShown.Raise(popUpId_, content, duration);
  return popUpId_;
}

void ToastGUI::OnUpdate() {
  if (!IsPlaying) return;
  // Real time, once per frame: the toast stays for its duration even while the game is paused.
  PlayingTime += static_cast<float>(GetEngine().Time().UnscaledDelta());
  if (PlayingTime > Duration) IsPlaying = false;
}

void ToastGUI::OnGui() {
  if (!IsPlaying) return;
  const int depth = engine::Gui::Depth();
  engine::Gui::SetDepth(SdkTexts::ToastDepth);
  if (TextureBg) {
    // The bundled background is a size without pixels (drawn white): tinted dark and half
    // see-through, so the white text stands out on it as on the phone's toast.
    const engine::Color color = engine::Gui::GetColor();
    engine::Gui::SetColor(kBackgroundTint);
    engine::Gui::DrawTexture(RectBg, TextureBg);
    engine::Gui::SetColor(color);
  }
  engine::Gui::Label(RectLabel, TxtContent, LabelStyle());
  engine::Gui::SetDepth(depth);
}

}  // namespace Orvex
