// The save as the game reads it: the record stream with the save's classes, the record layer
// (every field of the version its root class names), the upgrade to the current version and
// the JSON view. What reads must write and read back to the same object.
#include <cstdlib>

#include "data/save/save_format.h"
#include "data/save/save_storage.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Korvane;
  fuzz_support::LoadBundledTables();
  std::unique_ptr<BaseSaveData> save;
  try {
    save = ReadSaveBytes(fuzz_support::Text(data, size));
  } catch (const SaveFormatError&) {
    return 0;
  } catch (const SaveVersionError&) {
    return 0;
  }
  const std::string again = WriteSaveBytes(*save);
  if (WriteSaveBytes(*ReadSaveBytes(again)) != again) std::abort();
  (void)SaveToJson(*save).dump();
  const SaveDataVersion from = save->GetSaveVersion();
  try {
    SaveDataUpgrade upgrade(from, std::move(save), SaveDataConfig::TargetVersion);
    (void)SaveToJson(*upgrade.Upgrade()).dump();
  } catch (const std::out_of_range&) {
    // A record naming a row the tables do not have (a role without its skin): the upgrade
    // refuses it like a damaged save.
  } catch (const std::runtime_error&) {
  }
  return 0;
}
