#pragma once
// Small tool classes: file digests, per-purpose id counters, levelled log lines, the
// packaged-folder lister and the editor's source-format hook.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "framework/singleton/errors.h"
#include "framework/singleton/interfaces.h"

namespace Halden {

class MD5Code {
 public:
  // The lower-case hexadecimal MD5 of the file's bytes; MD5Error (fixed text, then the cause)
  // when the file cannot be read.
  static std::string GetMD5HashFromFile(const std::filesystem::path& fileName);
};

class MD5Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ids per purpose, each counting from 0.
class IDCreator : public engine::Component, public IBuildBind<> {
 public:
  enum class UseFor : int32_t {
    None = 0,
    Unit = 1,
    SkillInstance = 2,
    SpawnPoint = 3,
    Buff = 4,
    TriggerEffectElement = 5,
  };

  IDCreator();
  // The purpose's current id, then the counter moves on (KeyNotFoundError for a value
  // outside the enumeration).
  int GetId(UseFor useFor);
  void OnBuildBindSuccess() override {}

  std::map<UseFor, int> IdDictionary;
};

class DebugLogger {
 public:
  enum class LogLevel : int32_t { Normal = 0, Success = 1, Warn = 2, Error = 3 };

  // Routine lines of the game: silent.
  static void Log(const std::string& message);
  // One information line with the level's prefix; nothing for a value outside the levels.
  static void Log(const std::string& message, LogLevel level);
};

class AndroidAssetLister {
 public:
  // The names in a folder of the application's packaged content. Only the Android build
  // lists through the platform bridge; everywhere else the answer is empty.
  static std::vector<std::string> List(const std::string& path);
};

class SourceFormatTool {
 public:
  static std::string GetRootPath();
  static const std::string& BAT_PATH();
  // An editor hook: does nothing in the running game, and `complete` is not called.
  static void Format(const std::string& fileOrDirPath, std::function<void()> complete);

  class ExitHandler {
   public:
    explicit ExitHandler(std::function<void()> onExit) : OnExit(std::move(onExit)) {}
    // Calls OnExit once, when set.
    void Invoke() {
      auto exit = std::move(OnExit);
      OnExit = nullptr;
      if (exit) exit();
    }
    void Clear() { OnExit = nullptr; }
    std::function<void()> OnExit;
  };
};

}  // namespace Halden
