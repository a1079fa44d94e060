/*
 * Plays one-shot effects on a single shared audio source and gives each ping-pong sound a source
 * of its own. Init creates the shared source, then Initialize takes the database, builds the
 * ping-pong parts and subscribes to the volume setting. A one-shot goes from Play, at once or
 * through a timer, to PlayNow, which finds the clip, sounds it and raises Played. Callbacks that
 * outlive a call look the singleton up again rather than hold a pointer to it.
 */
#include "gameplay/effects/sounds.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "framework/prefs/local_settings.h"
#include "framework/singleton/errors.h"
#include "framework/timers/timer_manager.h"

namespace Korvane {

namespace {

// The ping-pong component's view of an audio source of the sound object.
class SourceAudio final : public Halden::IPingPongAudio {
 public:
  // Holds the source by weak reference: once it is destroyed, the getters return neutral values
  // and the setters do nothing.
  explicit SourceAudio(engine::AudioSource* source) : source_(source) {}
  float Pitch() const override { return source_ ? source_->Pitch() : 1.f; }
  void SetPitch(float pitch) override {
    if (auto* s = source_.Get()) s->SetPitch(pitch);
  }
  float Time() const override { return source_ ? static_cast<float>(source_->Position()) : 0.f; }
  void SetTime(float seconds) override {
    if (auto* s = source_.Get()) s->SetPosition(seconds);
  }
  float ClipLength() const override {
    const engine::AudioSource* s = source_.Get();
    return s && s->Clip() ? static_cast<float>(s->Clip()->Length()) : 0.f;
  }
  void Play() override {
    if (auto* s = source_.Get()) s->Play();
  }
  void Stop() override {
    if (auto* s = source_.Get()) s->Stop();
  }

 private:
  engine::Ref<engine::AudioSource> source_;
};

}  // namespace

const std::vector<Sounds::PingPongSoundSetting>& Sounds::PingPongSettings() {
  static const std::vector<PingPongSoundSetting> settings = {
      PingPongSoundSetting(SoundNames::ScoreSettlement, 0.2f, 0.8f, 1.f),
  };
  return settings;
}

engine::Event<SoundNames, float>& Sounds::Played() {
  static engine::Event<SoundNames, float> event;
  return event;
}

void Sounds::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
  engine::AudioSource* source = Owner().Add<engine::AudioSource>();
  source->SetPlayOnEnable(false);
  source->SetLoop(false);
  source->Spatial().dopplerLevel = 0.f;
  source->ReserveOneShots(kOverlappingOneShots);
  Source = engine::Ref<engine::AudioSource>(source);
}

void Sounds::Initialize(std::shared_ptr<const SoundDatabase> database) {
  Database = std::move(database);
  // Each member may be reported again after a new database arrives.
  missingLogged_.reset();
  // A second initialisation replaces the ping-pong sounds of the first.
  for (auto& part : pingPongParts_)
    if (engine::Component* c = part.Get()) GetEngine().DestroyImmediate(c);
  pingPongParts_.clear();
  pingPongs_.clear();

  if (!Database) {
    engine::Log::Error("sounds: no sound database; every sound stays silent");
  } else {
    // Reports gaps at start-up, before a player meets a silent sound. FindClip is used because
    // GetClip would throw at the first gap.
    for (size_t i = 0; i < kSoundNameCount; ++i) {
      const auto name = static_cast<SoundNames>(static_cast<int32_t>(i));
      if (!Database->FindClip(name))
        engine::Log::Error("content: the sound database ", Database->Name, " has no clip \"",
                           SoundNameText(name), "\"");
    }
  }
  for (const PingPongSoundSetting& setting : PingPongSettings()) {
    auto* component = Owner().Add<Halden::PingPongSound>();
    auto* source = Owner().Add<engine::AudioSource>();
    source->SetPlayOnEnable(false);
    // Without a clip the component is still made and registered, so GetPingPong finds it, and
    // ClipLength reads 0.
    const engine::ClipPtr* clip = Database ? Database->FindClip(setting.SoundName) : nullptr;
    if (clip) source->SetClip(*clip);
    component->Initialize(std::make_shared<SourceAudio>(source), setting.Left, setting.Right,
                          setting.Pitch);
    // Both parts are remembered so that the next Initialize can destroy them; the component goes
    // in first and is therefore destroyed before the source it drives.
    pingPongParts_.emplace_back(component);
    pingPongParts_.emplace_back(source);
    pingPongs_.insert_or_assign(std::string(SoundNameText(setting.SoundName)),
                                engine::Ref<Halden::PingPongSound>(component));
  }
  // Applies the stored volume now, since the subscription below reports only later changes.
  SetVolume(Halden::LocalSettings::GetSoundVolume());
  // Drops an earlier subscription first; otherwise a second Initialize would leave two handlers
  // and lose the id of the first.
  Unsubscribe();
  volumeSubscription_ = Halden::LocalSettings::OnSoundVolumeChangedEvent().Connect([](float volume) {
    if (Sounds::HasInstance()) Sounds::Instance()->SetVolume(volume);
  });
}

void Sounds::Unsubscribe() {
  // An id of 0 means not subscribed, which makes repeated calls harmless.
  if (volumeSubscription_ == 0) return;
  Halden::LocalSettings::OnSoundVolumeChangedEvent().Unsubscribe(volumeSubscription_);
  volumeSubscription_ = 0;
}

void Sounds::Play(SoundNames name, float delay) {
  // Only an exact 0 plays within this call; any other delay goes through the timer manager.
  if (delay == 0.f) {
    PlayNow(name, delay);
    return;
  }
  Halden::TimerManager::Instance()->WaitUpdateTimeToDo(delay, [name, delay] {
    // The instance may be gone when the timer fires, hence the check in place of a captured this.
    if (Sounds::HasInstance()) Sounds::Instance()->PlayNow(name, delay);
  });
}

void Sounds::PlayNow(SoundNames name, float delay) {
  const engine::ClipPtr* clip = Database ? Database->FindClip(name) : nullptr;
  engine::AudioSource* source = Source.Get();
  if (!clip || !source) {
    const auto i = static_cast<size_t>(name);
    // The bit per member limits the warning to one, however often the sound is asked for. The
    // range check comes first because bitset::test throws on an index past its end.
    if (i < kSoundNameCount && !missingLogged_.test(i)) {
      missingLogged_.set(i);
      engine::Log::Warning("sounds: no clip \"", SoundNameText(name), "\"; it plays nothing");
    }
    return;
  }
  source->PlayOneShot(*clip);
  // Reached only after a clip was handed to the source, so listeners hear nothing of missing
  // sounds.
  Played().Raise(name, delay);
}

Halden::PingPongSound& Sounds::GetPingPong(SoundNames name) {
  // The map's transparent comparison accepts the string_view directly, so no temporary string is
  // built.
  auto it = pingPongs_.find(SoundNameText(name));
  Halden::PingPongSound* sound = it == pingPongs_.end() ? nullptr : it->second.Get();
  if (!sound)
    throw Halden::KeyNotFoundError("sounds: no ping-pong sound \"" + std::string(SoundNameText(name)) + "\"");
  return *sound;
}

void Sounds::PlayPingPong(SoundNames name, float duration) { GetPingPong(name).Play(duration); }

void Sounds::SetVolume(float volume) {
  if (engine::AudioSource* source = Source.Get()) source->SetVolume(volume);
}

void Sounds::OnDestroyed() {
  // The settings event outlives this object, so the handler has to be removed here.
  Unsubscribe();
  MonoSingleton::OnDestroyed();
}

void Vibration::VibrateOnce() { Vibrated().Raise(); }

engine::Event<>& Vibration::Vibrated() {
  static engine::Event<> event;
  return event;
}

}  // namespace Korvane
