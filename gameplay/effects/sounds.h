#pragma once
// The game's short sound effects, played by SoundNames member, and its ping-pong sounds, which
// bounce back and forth inside a stretch of their clip while a score counts up. One object for
// the whole run: it survives scene loads, and so do delayed one-shots already scheduled.
//
//   Initialize(database)  once at start-up, with the core resources' sound database; logs every
//                         member the database has no clip for (a content error)
//   Play(name, 0)         plays the clip once on the one-shot source now: one-shots overlap,
//                         none cuts another
//   Play(name, delay)     the same after `delay` seconds of scaled time (paused games wait);
//                         the clip is looked up when the time comes
// A member without a clip plays nothing and is logged once. The player's sound volume reaches
// the one-shot source only; the ping-pong sources keep full volume.
//
// Vibration is the device's one short buzz, announced so a headless run can see it.

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/components/ping_pong_sound.h"
#include "framework/singleton/singletons.h"
#include "gameplay/effects/sound_database.h"
#include "gameplay/effects/sound_names.h"

namespace Korvane {

class Sounds final : public Halden::MonoSingleton<Sounds> {
 public:
  // A sound that plays back and forth between Left and Right (fractions of its clip).
  struct PingPongSoundSetting {
    SoundNames SoundName;
    float Left;
    float Right;
    float Pitch;
    PingPongSoundSetting(SoundNames soundName, float left, float right, float pitch)
        : SoundName(soundName), Left(left), Right(right), Pitch(pitch) {}
  };
  // The ping-pong sounds of the game, fixed at start.
  static const std::vector<PingPongSoundSetting>& PingPongSettings();

  // One-shots that may overlap before playing one more allocates.
  static constexpr size_t kOverlappingOneShots = 32;

  engine::Ref<engine::AudioSource> Source;  // every one-shot plays on it
  std::shared_ptr<const SoundDatabase> Database;

  void Initialize(std::shared_ptr<const SoundDatabase> database);
  void Play(SoundNames name, float delay);
  // Halden::KeyNotFoundError for a member without a ping-pong setting.
  void PlayPingPong(SoundNames name, float duration);
  Halden::PingPongSound& GetPingPong(SoundNames name);
  // The one-shot source's volume (0…1).
  void SetVolume(float volume);

  // Raised whenever a one-shot starts to sound, with the delay it was asked with.
  static engine::Event<SoundNames, float>& Played();

 protected:
  void Init() override;
  void OnDestroyed() override;

 private:
  void PlayNow(SoundNames name, float delay);
  void Unsubscribe();

  std::map<std::string, engine::Ref<Halden::PingPongSound>, std::less<>> pingPongs_;
  std::vector<engine::Ref<engine::Component>> pingPongParts_;  // sources and components made
  uint64_t volumeSubscription_ = 0;
  std::bitset<kSoundNameCount> missingLogged_;
};

class Vibration {
 public:
  // One short vibration of the device.
  static void VibrateOnce();
  static engine::Event<>& Vibrated();
};

}  // namespace Korvane
