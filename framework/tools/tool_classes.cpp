/*
 * Small separate helpers: file hashing, id counters, prefixed logging, an asset lister that
 * returns nothing, and the paths of a formatting script. Hashing, logging and the script paths
 * take their fixed strings from FrameworkTexts.
 */
#include "framework/tools/tool_classes.h"

#include <fstream>

#include "engine/io/digest.h"
#include "engine/io/log.h"
#include "framework/singleton/errors.h"
#include "framework/utils/framework_texts.h"

namespace Halden {

std::string MD5Code::GetMD5HashFromFile(const std::filesystem::path& fileName) {
  try {
    // Binary mode hashes the bytes as stored, with no newline translation.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open \"" + fileName.string() + "\"");
    const auto digest = engine::digest::Md5(in);
    // Checked after hashing, because a read error also ends the input, and the digest of a partly
    // read file would otherwise be returned as the result.
    if (in.bad()) throw std::runtime_error("cannot read \"" + fileName.string() + "\"");
    return engine::digest::Hex(digest);
  } catch (const std::exception& e) {
    // Open, read and digest errors all leave as MD5Error, with the original message behind the
    // prefix.
    throw MD5Error(std::string(FrameworkTexts::kMd5Failed) + e.what());
  }
}

IDCreator::IDCreator() {
  // Gives each value from 0 through TriggerEffectElement a counter; one placed after it in the
  // enum would get none, and GetId would throw for it.
  for (int v = 0; v <= static_cast<int>(UseFor::TriggerEffectElement); ++v)
    IdDictionary[static_cast<UseFor>(v)] = 0;
}

int IDCreator::GetId(UseFor useFor) {
  auto it = IdDictionary.find(useFor);
  if (it == IdDictionary.end())
    throw KeyNotFoundError("no id counter for " + std::to_string(static_cast<int>(useFor)));
  // Returns the count before raising it, so each use gets 0, 1, 2 and so on, independently of the
  // others.
  return it->second++;
}

void DebugLogger::Log(const std::string&) {}

void DebugLogger::Log(const std::string& message, LogLevel level) {
  std::string_view prefix;
  switch (level) {
    case LogLevel::Normal: prefix = FrameworkTexts::kLogNormalPrefix; break;
    case LogLevel::Success: prefix = FrameworkTexts::kLogSuccessPrefix; break;
    case LogLevel::Warn: prefix = FrameworkTexts::kLogWarnPrefix; break;
    case LogLevel::Error: prefix = FrameworkTexts::kLogErrorPrefix; break;
    // An unknown level writes nothing. The known ones all go out through Log::Info and differ only
    // in their prefix.
    default: return;
  }
  engine::Log::Info(prefix, message, FrameworkTexts::kLogSuffix);
}

std::vector<std::string> AndroidAssetLister::List(const std::string&) {
  // This build runs on Linux: the Android bridge is never reached.
  return {};
}

std::string SourceFormatTool::GetRootPath() {
  std::error_code ec;
  const std::string primary(FrameworkTexts::kFormatRootPrimary);
  // With the error code, a missing or unreadable path yields false instead of an exception. The
  // fallback is returned without being checked.
  if (std::filesystem::is_directory(primary, ec)) return primary;
  return std::string(FrameworkTexts::kFormatRootFallback);
}

const std::string& SourceFormatTool::BAT_PATH() {
  // Worked out on the first call and then kept, so a root directory that appears later is not
  // noticed.
  static const std::string path = GetRootPath() + std::string(FrameworkTexts::kFormatScript);
  return path;
}

void SourceFormatTool::Format(const std::string&, std::function<void()>) {}

}  // namespace Halden
