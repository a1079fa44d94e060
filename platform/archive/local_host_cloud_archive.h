#pragma once
// The in-process cloud archive: the facade's archive operations on channels whose SDK has no
// archive of its own, answered from a key/value archive kept on the device. Nothing leaves the
// device.
//
// Life of the archive:
//   StartServer   reads the archive's file (ArchiveTexts::LocalArchiveFileName in the data
//                 folder, at most LocalArchiveMaxBytes, a regular file only) into Cloud; a
//                 file that cannot be read leaves the archive empty and is moved aside whole
//                 ("cloud_archive.json.corrupt-<stamp>") with a warning that names what is
//                 wrong but never quotes the file. Without a file, the entry older builds kept
//                 in the stored settings is moved into the file and out of the settings
//   GetData       answers at once: the stored item, or version 0 and the shared default text
//                 for a key never set (an answer, not a failure)
//   SetData       replaces the item (versions are not compared), then writes the whole archive
//                 to its file atomically; an entry that would take the file past its bound is
//                 refused with an error and the archive keeps what it held
//   GetKeys       every key with its version, in the archive's order: the stored entry's
//                 order, then keys in the order they were first set
//   UploadSync    writes and flushes again; nothing is uploaded and no sync event is raised
// The stored text is one JSON object: {"<key>":{"Key":…,"Version":…,"Content":…}, …}.
// Every operation completes before it returns; fail is never called.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "platform/archive/archive_records.h"

namespace Orvex {

struct DataItem {
  std::string Key;
  int64_t Version = 0;
  OptText Content;
};

class LocalHostCloudArchive {
 public:
  // The archive's items in its order; keys are unique.
  std::vector<DataItem> Data;

  const DataItem* Find(std::string_view key) const;
  // Replaces the item of that key in its place, or adds it at the end.
  void Put(DataItem item);

  std::string ToJson() const;
  // Replaces Data from a stored text: empty or blank text gives an empty archive. Text that is
  // not an archive leaves Data empty and answers false, with what is wrong in `problem`.
  bool FromJson(std::string_view content, std::string* problem = nullptr);
};

class LocalHostCloudArchiveServer : public engine::Component {
 public:
  // The single server, made on first use on a persistent engine object of its own.
  static LocalHostCloudArchiveServer* Instance();
  static bool HasInstance();
  // Forgets the server (tests); the next Instance makes a new one.
  static void SetInstanceNull();

  void StartServer(int autoSyncTime);
  bool Started() const { return started_; }

  void GetData(const std::string& key, std::function<void(const CloudArchiveGetDateResult&)> success,
               std::function<void(const std::string&)> fail);
  // False when the entry was refused (the bound) or the file could not be written.
  bool SetData(const std::string& key, int64_t version, const std::string& content);
  void GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success,
               std::function<void(const std::string&)> fail);
  void UploadSync();

  // The archive's file in the data folder.
  static std::filesystem::path FilePath();

  LocalHostCloudArchive Cloud;

 private:
  static bool ReadBounded(const std::filesystem::path& file, std::string& text, std::string& problem);
  static void KeepAside(const std::filesystem::path& file, const std::string& problem);
  void MoveOutOfSettings();
  bool Write(const std::string& text);
  bool started_ = false;
};

}  // namespace Orvex
