/*
 * Connects the settings controls to LocalSettings and LanguageManager. Init does the one-time work
 * of hooking the buttons and filling the language options. Each BeforeShow loads the stored values
 * into the controls and then binds the slider and dropdown handlers, which AfterHide drops again
 * before it saves. The handlers pass each change on at once, so the stores hold the live values
 * while the panel is open.
 */
#include "ui/screens/home/setting_panel.h"

#include <cmath>
#include <cstdio>

#include "framework/extensions/rect_extension.h"
#include "framework/prefs/local_settings.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::CanvasGroupExtension;
using Halden::LocalSettings;

namespace {
constexpr int32_t kTitleKey = 1012001;
constexpr int32_t kMusicKey = 1012002;
constexpr int32_t kSoundKey = 1012003;
constexpr int32_t kSensitivityKey = 1012004;
constexpr int32_t kVibrationKey = 1012005;
constexpr int32_t kLanguageKey = 1012006;
constexpr int32_t kVersionKey = 1012007;
// These two are message ids for ShowMessageById; the keys above are looked up through
// LanguageManager::GetValue and GetValueToFormat.
constexpr int32_t kVibrationOnMessage = 1005007;
constexpr int32_t kVibrationOffMessage = 1005008;
}  // namespace

// A position in this list is also the dropdown index: Init fills the options from it,
// RefreshLanguage searches it and the dropdown handler indexes it. Reordering the entries is fine
// as long as all three keep using this one list.
const std::vector<std::pair<LanguageType, std::string>>& SettingPanelMediator::LanguageNames() {
  static const std::vector<std::pair<LanguageType, std::string>> names = {
      {LanguageType::SimpleChinese, "简体中文"},
      {LanguageType::TraditionalChinese, "繁體中文"},
      {LanguageType::English, "English"},
  };
  return names;
}

// For example, 0.29f times 100 is about 28.9999992, which rounds to "29%" where cutting off the
// fraction would give "28%".
std::string SettingPanelMediator::ValueText(float value) {
  // Whole percent; a slider's float lands just below a whole value as often as above it.
  const double percent = std::round(static_cast<double>(value) * 100.0);
  char text[32];
  // A tiny negative value such as -0.004 rounds to negative zero, which would print as "-0%".
  // Negative zero compares equal to 0.0, so the test swaps in a plain zero.
  std::snprintf(text, sizeof text, "%.0f%%", percent == 0.0 ? 0.0 : percent);
  return text;
}

views::SettingPanel* SettingPanelMediator::view() const { return static_cast<views::SettingPanel*>(View()); }

void SettingPanelMediator::Init() {
  UIPanel::Init();
  views::SettingPanel* v = view();
  if (v->m_Privacy) v->m_Privacy->Owner().SetActive(false);
  if (v->m_ContactUs) v->m_ContactUs->Owner().SetActive(false);
  // The button pointer is captured by value, so each handler passes its own button and OnBtnClick
  // can tell them apart by address.
  for (engine::Button* btn : std::initializer_list<engine::Button*>{v->m_BtnClose, v->m_BtnVibration, v->m_BtnPrivacy})
    clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  // Cleared first so that option i is entry i of LanguageNames, whatever the dropdown held before.
  v->m_LanguageDropDown->options.clear();
  for (const auto& [type, name] : LanguageNames()) v->m_LanguageDropDown->options.push_back({name, {}});
  v->m_LanguageDropDown->RefreshShownValue();
}

void SettingPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
  views::SettingPanel* v = view();
  const LanguageManager& lang = LanguageManager::Instance();
  v->m_TxtTitle->SetText(lang.GetValue(kTitleKey));
  v->m_TxtMusicSliderTitle->SetText(lang.GetValue(kMusicKey));
  v->m_TxtSoundSliderTitle->SetText(lang.GetValue(kSoundKey));
  v->m_TxtSensitiveSliderTitle->SetText(lang.GetValue(kSensitivityKey));
  v->m_TxtBtnVibrationTitle->SetText(lang.GetValue(kVibrationKey));
  v->m_TxtLanguageTitle->SetText(lang.GetValue(kLanguageKey));
  // AppVersion is a callable that may be unset; the version line is then formatted with an empty
  // string.
  const auto& version = UIServices::Current().AppVersion;
  v->m_TxtVersion->SetText(lang.GetValueToFormat(kVersionKey, {version ? version() : std::string()}));
}

void SettingPanelMediator::OnLanguageChanged() {
  UIPanel::OnLanguageChanged();
  // The texts are rebuilt on the spot only while the panel is visible, as when the language is
  // picked from its own dropdown; the flag then records that they are set.
  if (IsVisible()) {
    LoadStaticTxt();
    _isSetStaticTxtInfo = true;
  }
}

void SettingPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  RefreshSensitivity();
  RefreshMusicVolume();
  RefreshSoundVolume();
  RefreshVibration();
  RefreshLanguage();
  // Binding comes after the refreshes, so loading stored values into the controls can't run the
  // handlers that write settings.
  BindControls();
  // The banner is only the fallback for when ShowNative returns false. AfterHide hides both, so
  // which one was shown need not be remembered.
  if (!UIAds::ShowNative(NativeAdScene::Setting)) UIAds::ShowBanner(BannerScene::Setting);
  const engine::AnimClipPtr clip = view()->m_SettingPanel ? view()->m_SettingPanel->GetClip(ShowClip) : nullptr;
  // The handle is about to be overwritten, after which an earlier attempt could no longer be
  // cancelled through it.
  UIAds::CancelInter(interstitialTimer_);
  interstitialTimer_ = UIAds::ShowInter(InterstitialScene::Setting, clip ? clip->length : 0.f);
}

void SettingPanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  if (view()->m_SettingPanel) view()->m_SettingPanel->Play(ShowClip);
}

void SettingPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  UnbindControls();
  LocalSettings::Save();
  UIAds::HideBanner(BannerScene::Setting);
  UIAds::HideNative(NativeAdScene::Setting);
  UIAds::CancelInter(interstitialTimer_);
}

void SettingPanelMediator::RefreshSensitivity() {
  const float value = LocalSettings::GetSensitivity();
  // Setting the value without notifying skips the slider's handler, so the value text has to be
  // written here as well.
  view()->m_SensitiveSlider->SetValueWithoutNotify(value);
  view()->m_TxtSensitiveSliderValue->SetText(ValueText(value));
}

void SettingPanelMediator::RefreshMusicVolume() {
  const float value = LocalSettings::GetMusicVolume();
  view()->m_MusicSlider->SetValueWithoutNotify(value);
  view()->m_TxtMusicValue->SetText(ValueText(value));
}

void SettingPanelMediator::RefreshSoundVolume() {
  const float value = LocalSettings::GetSoundVolume();
  view()->m_SoundSlider->SetValueWithoutNotify(value);
  view()->m_TxtSoundSliderValue->SetText(ValueText(value));
}

void SettingPanelMediator::RefreshVibration() {
  const bool on = LocalSettings::GetVibration();
  // The two groups are set to opposite states, so the pair shows either on or off.
  if (view()->m_StateOn) CanvasGroupExtension::SetValid(*view()->m_StateOn, on);
  if (view()->m_StateOff) CanvasGroupExtension::SetValid(*view()->m_StateOff, !on);
}

void SettingPanelMediator::RefreshLanguage() {
  const LanguageType current = LanguageManager::Instance().CurLanguageType();
  const auto& names = LanguageNames();
  // If the current language is not in the list, the dropdown keeps the entry it already shows.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].first == current) view()->m_LanguageDropDown->SetValueWithoutNotify(static_cast<int>(i));
}

void SettingPanelMediator::BindControls() {
  // Starts from unbound controls even if the panel is shown again without a hide in between.
  UnbindControls();
  views::SettingPanel* v = view();
  // The value texts follow their sliders as they move.
  sensitivity_ = v->m_SensitiveSlider->onValueChanged.Subscribe([this](float value) {
    LocalSettings::SetSensitivity(value);
    view()->m_TxtSensitiveSliderValue->SetText(ValueText(value));
  });
  music_ = v->m_MusicSlider->onValueChanged.Subscribe([this](float value) {
    LocalSettings::SetMusicVolume(value);
    view()->m_TxtMusicValue->SetText(ValueText(value));
  });
  sound_ = v->m_SoundSlider->onValueChanged.Subscribe([this](float value) {
    LocalSettings::SetSoundVolume(value);
    view()->m_TxtSoundSliderValue->SetText(ValueText(value));
  });
  language_ = v->m_LanguageDropDown->onValueChanged.Subscribe([](int index) {
    const auto& names = LanguageNames();
    // An index outside the list changes nothing; index 1, for instance, selects
    // TraditionalChinese.
    if (index >= 0 && static_cast<size_t>(index) < names.size())
      LanguageManager::Instance().ChangeLanguage(names[static_cast<size_t>(index)].first);
  });
}

void SettingPanelMediator::UnbindControls() {
  sensitivity_.Reset();
  music_.Reset();
  sound_.Reset();
  language_.Reset();
}

void SettingPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  views::SettingPanel* v = view();
  if (btn == v->m_BtnClose) {
    UIManager::Instance().ClosePanel(PanelType());
    UISound::Play(SoundNames::CancelClick);
  } else if (btn == v->m_BtnVibration) {
    LocalSettings::SetVibration(!LocalSettings::GetVibration());
    RefreshVibration();
    // The setting was flipped above, so this reads the new state: turning vibration off shows the
    // off message.
    UIHelper::ShowMessageById(LocalSettings::GetVibration() ? kVibrationOnMessage : kVibrationOffMessage);
    UISound::Play(SoundNames::NormalClick);
  }
  // The privacy button does nothing.
}

}  // namespace Korvane
