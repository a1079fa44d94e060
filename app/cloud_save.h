#pragma once
// The player's save in the channel's cloud archive, on the channels whose SDK keeps one (the
// store channel; the in-process archive of the other channels is left alone: it would only be
// a second copy on the same disk).
//
//   after the sign-in   the archive is loaded (the SDK's store merges its local file with the
//                       cloud copy by version); an entry under CloudSave::Key newer than the
//                       version this device last wrote or took is decoded, checked as a save
//                       and taken: the old data file is kept aside as "<name>.replaced-<stamp>"
//                       and the new one written by the save's own atomic write, then the save
//                       is read again. The start-up goes on once the answer came, or after
//                       CloudSave::WaitSeconds (a later answer is not taken)
//   a settled level     (the win or fail notice) on the next frame the data file as it is on
//                       disk goes up under CloudSave::Key with a new, larger version
//
// The version of the last upload or take is the stored setting CloudSave::VersionSetting. A
// cloud entry that cannot be decoded or read as a save is ignored with a warning that does not
// quote it; the local save is never touched then.

#include <cstdint>
#include <functional>
#include <string_view>

namespace tonerun_app {

class CloudSave {
 public:
  static constexpr std::string_view Key = "SAVE_DATA";
  static constexpr std::string_view VersionSetting = "cloud_save.version";
  static constexpr float WaitSeconds = 10.f;

  // Whether the bound channel SDK keeps the cloud archive.
  static bool Available();
  // Loads and merges after a successful sign-in, then calls `done` (once, whatever happens).
  static void AfterSignIn(std::function<void()> done);
  // Uploads the save as it is on disk.
  static void Upload();
  // Listens for the settled levels' notices (once per process).
  static void ListenForSettledLevels();
};

}  // namespace tonerun_app
