/*
 * Turns the spectrum of an audio source into the heights of a row of bars. Once the bars are
 * built, Step runs each frame: it reads two channels into buffers, picks one sample per bar,
 * scales it to a target height and eases the bar's vertical scale towards it. Bars are reached
 * through BarTransform, so the rule here does not depend on the bar type. The maker at the end
 * creates the image-bar variant from layout fields.
 */
#include "ui/widgets/music_view.h"

#include <algorithm>
#include <mutex>

#include "ui/widgets/widget_fields.h"

namespace Korvane {

namespace {
// The clamp keeps a long frame from overshooting: with a speed of 30, a frame of 0.05 s gives 1.5,
// which counts as 1 and lands exactly on the target.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
}  // namespace

void MusicViewBase::OnStart() {
  // Without PlayOnAwake no bars exist until Build is called, and IsOn alone moves nothing because
  // Step returns while built_ is false.
  if (!PlayOnAwake) return;
  BuildBars();
  TurnOn();
}

void MusicViewBase::ReadSpectrum(std::span<float> bins, int channel) {
  if (engine::AudioSource* source = SoundSource.Get()) source->GetSpectrum(bins, channel, FFTMethod);
}

// Samples past either end of the spectrum read as silence.
float MusicViewBase::Sample(const std::vector<float>& s, long long index) {
  return index >= 0 && index < static_cast<long long>(s.size()) ? s[static_cast<size_t>(index)] : 0.f;
}

void MusicViewBase::Step(float dt) {
  // With no source the bars freeze at their present height, even when switched off.
  if (!built_ || !SoundSource) return;
  const size_t count = BarTotal();
  if (!IsOn) {
    for (size_t i = 0; i < count; ++i) {
      engine::Transform* bar = BarTransform(i);
      if (!bar) continue;
      engine::Vec3 s = bar->LocalScale();
      // The fall covers a share of the remaining distance, so it slows near the end: from 101
      // towards 1 at speed 3, a frame of 0.02 s takes off 6 and leaves 95.
      s.y = Lerp(s.y, MinHeight, dt * DownSpeed);
      bar->SetLocalScale(s);
    }
    return;
  }
  const size_t n = static_cast<size_t>(Channel);
  // Channel may change at run time; the buffers are resized only then.
  if (s0_.size() != n) s0_.assign(n, 0.f);
  if (s1_.size() != n) s1_.assign(n, 0.f);
  // Last frame's values are cleared so that bins ReadSpectrum leaves unwritten count as silence.
  std::fill(s0_.begin(), s0_.end(), 0.f);
  std::fill(s1_.begin(), s1_.end(), 0.f);
  ReadSpectrum(s0_, 0);
  ReadSpectrum(s1_, 1);
  const size_t half = count / 2;
  auto follow = [&](engine::Transform* bar, float target) {
    if (!bar) return;
    if (isLimitHeight) target = std::clamp(target, 0.f, MaxHeight);
    engine::Vec3 s = bar->LocalScale();
    const float h = s.y;
    const float rise = Lerp(h, target, dt * UpSpeed);
    // A rise below the present height means the target is lower, and the bar then sinks towards
    // MinHeight, not the target. From 10 with target 4, MinHeight 1 and dt 0.02, rise at speed 30
    // is 6.4, so the bar falls at speed 3 to 9.46.
    s.y = rise >= h ? rise : Lerp(h, MinHeight, dt * DownSpeed);
    bar->SetLocalScale(s);
  };
  for (size_t i = 0; i < half; ++i) {
    const long long k = static_cast<long long>(i);
    // With the default settings bar 5 of the left half reads bin 10 + 1 * 5 = 15 and its partner
    // on the right bin 40 + 3 * 5 = 55. A sample of 0.01 gives targets of 3.6 and 6.48.
    const float bass =
        Sample(s0_, BassOffset + static_cast<long long>(BassHorizontalScale) * k) * BassSensibility * BassHeight * Level;
    const float treble =
        Level * (Sample(s1_, TrebleOffset + static_cast<long long>(TrebleHorizontalScale) * k) * TrebleSensibility *
                 TrebleHeight);
    follow(BarTransform(i), bass);
    follow(BarTransform(half + i), treble);
  }
}

void RegisterMusicViewComponent() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "MusicViewImageBar", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          namespace wf = widget_fields;
          wf::Only(f,
                   {"soundSource", "channel", "fftMethod", "bar", "barCount", "gradient", "minHeight", "isLimitHeight",
                    "maxHeight", "level", "upSpeed", "downSpeed", "bassSensibility", "bassHeight",
                    "bassHorizontalScale", "bassOffset", "trebleSensibility", "trebleHeight", "trebleHorizontalScale",
                    "trebleOffset", "barWidth", "barSpacing", "paddingLeft", "isOn", "playOnAwake"},
                   "MusicViewImageBar");
          o.GetOrAdd<engine::RectTransform>();
          auto* c = o.Add<MusicViewImageBar>();
          wf::Link(o, f, "soundSource", c->SoundSource, "AudioSource");
          if (auto it = f.find("bar"); it != f.end()) {
            if (!it->is_string()) throw engine::FormatError("\"bar\" must be a path");
            engine::Ref<engine::SceneObject> self(&o);
            // The lookup is left to a callback, which holds its own copy of the path and so does
            // not depend on the field iterator.
            engine::ObjectLayout::AfterMakers([self, c, path = it->get<std::string>()] {
              c->Bar = &wf::ObjectAt(*self, path);
            });
          }
          static constexpr int kSizes[] = {256, 512, 1024, 2048};
          // Choice yields a position in the name list, so kSizes must keep the same order as the
          // names; position 2 is 1024.
          c->Channel = static_cast<SpectrumSize>(kSizes[wf::Choice(f, "channel", 2, {"N256", "N512", "N1024", "N2048"})]);
          // Here the position itself becomes the enum value, so the names must follow the numeric
          // order of SpectrumWindow.
          c->FFTMethod = static_cast<engine::SpectrumWindow>(
              wf::Choice(f, "fftMethod", 2, {"Rectangular", "Hann", "Blackman"}));
          c->BarCount = wf::Whole(f, "barCount", 128, 0, 1024);
          if (auto it = f.find("gradient"); it != f.end()) {
            if (!it->is_array() || it->size() > 8) throw engine::FormatError("\"gradient\" must be at most 8 [time, colour] keys");
            std::vector<engine::GradientColorKey> keys;
            for (const engine::Json& k : *it) {
              if (!k.is_array() || k.size() != 2 || !k[0].is_number())
                throw engine::FormatError("a \"gradient\" key must be [time, \"#RRGGBB\"]");
              // The colour is wrapped in a one-field object because wf::Colour reads a named
              // field.
              engine::Json one = {{"c", k[1]}};
              keys.push_back({wf::Colour(one, "c", engine::Color::White()), std::clamp(k[0].get<float>(), 0.f, 1.f)});
            }
            c->Gradient = engine::Gradient(keys, {});
          }
          // The fallbacks from here on repeat the member initialisers in the header; change both
          // together.
          c->MinHeight = wf::Number(f, "minHeight", 1.f);
          c->isLimitHeight = wf::Flag(f, "isLimitHeight", false);
          c->MaxHeight = wf::Number(f, "maxHeight", 500.f);
          c->Level = wf::Number(f, "level", 4.f);
          c->UpSpeed = wf::Number(f, "upSpeed", 30.f);
          c->DownSpeed = wf::Number(f, "downSpeed", 3.f);
          c->BassSensibility = wf::Number(f, "bassSensibility", 60.f);
          c->BassHeight = wf::Number(f, "bassHeight", 1.5f);
          // A scale of 0 makes every bar of that half read the same bin.
          c->BassHorizontalScale = wf::Whole(f, "bassHorizontalScale", 1, 0, 8192);
          c->BassOffset = wf::Whole(f, "bassOffset", 10, 0, 8192);
          c->TrebleSensibility = wf::Number(f, "trebleSensibility", 120.f);
          c->TrebleHeight = wf::Number(f, "trebleHeight", 1.35f);
          c->TrebleHorizontalScale = wf::Whole(f, "trebleHorizontalScale", 3, 0, 8192);
          c->TrebleOffset = wf::Whole(f, "trebleOffset", 40, 0, 8192);
          c->BarWidth = wf::Whole(f, "barWidth", 1, 0, 1000);
          c->BarSpacing = wf::Number(f, "barSpacing", 1.5f);
          c->PaddingLeft = wf::Number(f, "paddingLeft", 0.f);
          c->IsOn = wf::Flag(f, "isOn", false);
          c->PlayOnAwake = wf::Flag(f, "playOnAwake", false);
        });
  });
}

}  // namespace Korvane
