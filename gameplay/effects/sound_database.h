#pragma once
// The sound effects of the application's core resources: a list of clips, each named by the
// name text of its SoundNames member. The lookup by member is built on first use from the list
// in order, so a later clip of the same name replaces an earlier one; clips whose names are no
// member's are never looked up.

#include <memory>
#include <string>
#include <array>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "gameplay/effects/sound_names.h"
#include "gameplay/songs/object_database.h"

namespace Korvane {

class SoundDatabase : public IUpdateDatabase {
 public:
  std::string Name;    // the database asset's name
  std::string Folder;  // where an authoring scan reads the clips from
  std::vector<engine::ClipPtr> Clips;

  void UpdateDatabase() override {}

  // The clip of the member; Halden::KeyNotFoundError when the database has none.
  const engine::ClipPtr& GetClip(SoundNames name) const;
  // The same, or null.
  const engine::ClipPtr* FindClip(SoundNames name) const;

 private:
  void Build() const;
  mutable bool built_ = false;
  // By member value: a lookup allocates nothing (sounds play during a level).
  mutable std::array<engine::ClipPtr, kSoundNameCount> byMember_;
};

}  // namespace Korvane
