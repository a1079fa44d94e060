#pragma once
// Sounds for tests: a database with a short silent clip for every SoundNames member, handed to
// the sound player, so the code under test plays its one-shots as in the game.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "gameplay/effects/sound_database.h"
#include "gameplay/effects/sounds.h"

namespace effects_test {

// A clip of `seconds` of silence named `name`.
inline engine::ClipPtr SilentClip(std::string name, double seconds = 0.1) {
  const auto frames = static_cast<size_t>(seconds * 8000.0);
  return engine::AudioClip::FromSamples(std::move(name), std::vector<float>(frames, 0.f), 1, 8000);
}

// A database holding one clip per member, each named by its member's text.
inline std::shared_ptr<Korvane::SoundDatabase> FullSoundDatabase(double seconds = 0.1) {
  auto db = std::make_shared<Korvane::SoundDatabase>();
  db->Name = "TestSounds";
  for (std::string_view name : Korvane::kSoundNameTexts) db->Clips.push_back(SilentClip(std::string(name), seconds));
  return db;
}

inline void InitializeTestSounds() { Korvane::Sounds::Instance()->Initialize(FullSoundDatabase()); }

}  // namespace effects_test
