#pragma once
// The in-process cloud archive: the facade's archive operations on channels whose SDK has no
// archive of its own, answered from a key/value archive kept on the device. Nothing leaves the
// device.
//
// Life of the archive:
//   StartServer   reads the stored-settings entry (ArchiveTexts::LocalArchiveKey) into Cloud;
//                 an entry that cannot be read leaves the archive empty and is first copied
//                 under ArchiveTexts::LocalArchiveUnreadableKey (and flushed) with a warning,
//                 so the next save never destroys the only copy
//   GetData       answers at once: the stored item, or version 0 and the shared default text
//                 for a key never set (an answer, not a failure)
//   SetData       replaces the item (versions are not compared), then writes the whole archive
//                 to the stored settings and flushes them
//   GetKeys       every key with its version, in the archive's order: the stored entry's
//                 order, then keys in the order they were first set
//   UploadSync    writes and flushes again; nothing is uploaded and no sync event is raised
// The stored text is one JSON object: {"<key>":{"Key":…,"Version":…,"Content":…}, …}.
// Every operation completes before it returns; fail is never called.

#include <cstdint>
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
  void SetData(const std::string& key, int64_t version, const std::string& content);
  void GetKeys(std::function<void(const CloudArchiveGetKeysResult&)> success,
               std::function<void(const std::string&)> fail);
  void UploadSync();

  LocalHostCloudArchive Cloud;

 private:
  void Save();
  bool started_ = false;
};

}  // namespace Orvex
