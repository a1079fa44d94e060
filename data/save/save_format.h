#pragma once
// The save as the data file stores it: an object graph in the binary record format of
// engine/serial, rooted at the version's class ("SaveDataV10" ... "SaveDataV16") whose members
// carry the field names, with the records as classes of their own and the dictionaries as
// the platform's generic hash dictionary. Also the save as JSON, for inspection.
//
// The reader accepts only the save classes and records (from any library, so that files of
// earlier builds load), the Boolean, Int32, Int64 and Single primitives, strings and the
// dictionaries of those; it looks members up by name, so their order does not matter.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/save/save_texts.h"
#include "data/save/save_versions.h"
#include "engine/io/json.h"
#include "engine/serial/reader.h"

namespace Korvane {

// Bytes that are not a save: not the record format, a class or member the save does not
// have, a value of the wrong type. The message names what and, for the format, where.
class SaveFormatError : public engine::FormatError {
 public:
  using engine::FormatError::FormatError;
};

// A stored save this build cannot take: its version is newer than the current one. Not a
// damaged save: whoever meets it leaves the files as they are.
class SaveVersionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The version a stream's root class names ("SaveDataV17" names 17), when the stream opens with
// a class of that name pattern; read before anything else, so that a save of a newer build is
// told apart from a damaged one whatever else it holds.
std::optional<int32_t> StoredClassVersion(std::string_view bytes);

// The stream of a save object of any version (no zero tail).
std::string WriteSaveBytes(const BaseSaveData& data,
                           std::string_view library = SaveTexts::SaveLibrary);
// The save object a stream holds, of the version its root class names. Bytes after the end
// record must be zero. SaveVersionError when the root class is of a version newer than this
// build's; SaveFormatError for anything else.
std::unique_ptr<BaseSaveData> ReadSaveBytes(std::string_view bytes);
// The reader's settings for save files.
engine::serial::ReadOptions SaveReadOptions();

// {"Class": "SaveDataV16", "Coin": ..., ...}: every field of the object's version, the
// dictionaries as objects keyed by their keys in stored order.
engine::OrderedJson SaveToJson(const BaseSaveData& data);

}  // namespace Korvane
