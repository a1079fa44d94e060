/*
 * Resolves sound members to clips through an array indexed by member value. Both lookups go
 * through FindClip, which fills the array once; GetClip turns its null into an exception.
 */
#include "gameplay/effects/sound_database.h"

#include "framework/singleton/errors.h"

namespace Korvane {

// Clips has to be filled before the first lookup, because later changes to the list are not picked
// up.
void SoundDatabase::Build() const {
  if (built_) return;
  byMember_ = {};
  for (const engine::ClipPtr& clip : Clips) {
    if (!clip) continue;
    if (auto member = ParseSoundName(clip->Name()))
      byMember_[static_cast<size_t>(*member)] = clip;
  }
  built_ = true;
}

const engine::ClipPtr* SoundDatabase::FindClip(SoundNames name) const {
  Build();
  // A negative value wraps to a huge index, so the one bound check rejects it too.
  const auto i = static_cast<size_t>(name);
  if (i >= kSoundNameCount || !byMember_[i]) return nullptr;
  return &byMember_[i];
}

const engine::ClipPtr& SoundDatabase::GetClip(SoundNames name) const {
  if (const engine::ClipPtr* clip = FindClip(name)) return *clip;
  throw Halden::KeyNotFoundError((Name.empty() ? std::string("the sound database") : Name) +
                                 " has no clip named \"" + std::string(SoundNameText(name)) + "\"");
}

}  // namespace Korvane
