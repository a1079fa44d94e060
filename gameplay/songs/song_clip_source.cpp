/*
 * Settles where a song's audio comes from. The constructor turns one song record into a preview
 * offset, a remote address and a cache path, then lets a packaged clip, if the tables hold one,
 * replace the remote file as the source. GetSourceType works out its answer at each call, because
 * it depends on a load queue and a remote limit that can change after construction.
 */
#include "gameplay/songs/song_clip_source.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "data/services/game_services.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "framework/extensions/string_extension.h"
#include "framework/utils/invariant_number.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane {

namespace fs = std::filesystem;
using Halden::Excel2Json::Export::TableExtension;
using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TableLocalClip;

namespace {

// A channel not listed here counts as a home channel and keeps its remote addresses unchanged.
bool OverseasChannel() {
  switch (DataServices::BuildChannel()) {
    case AppChannel::Google:
    case AppChannel::IOSOverseas:
    case AppChannel::PavliGoogle:
    case AppChannel::IOS_VOSK_Sea:
      return true;
    default:
      return false;
  }
}

float PreviewSeconds(const MusicInfo& info) {
  if (info.ex_listen.empty()) return 0.f;
  // "12500" gives 12.5 seconds. Negative values and NaN both fail the comparison and fall through
  // to the warning.
  if (auto ms = Halden::InvariantNumber::ParseDouble(info.ex_listen); ms && *ms >= 0.0)
    return static_cast<float>(*ms * 0.001);
  engine::Log::Warning("song ", info.musicId, ": ex_listen '", info.ex_listen,
                       "' is not a time in milliseconds; the preview starts at 0");
  return 0.f;
}

}  // namespace

std::string SongClipSource::RewriteRemotePath(std::string_view address) {
  return Halden::ReplaceAll(address, SongTexts::HomeRemoteText, SongTexts::OverseasRemoteText);
}

fs::path SongClipSource::CachePathFor(std::string_view musicId, std::string_view musicFile) {
  std::string name = engine::SafeFileName(musicId);
  // Only an id that SafeFileName altered gets the suffix, taken from the raw id; other ids keep
  // their plain name.
  if (name != musicId) name += "-" + engine::digest::Md5Hex(musicId).substr(0, 8);
  std::string ext = fs::path(FileNameOf(musicFile)).extension().string();
  // Lowercased before the lookup, so ".MP3" and ".mp3" name the same cache file.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto& known = SongTexts::CacheExtensions;
  if (std::find(std::begin(known), std::end(known), ext) == std::end(known))
    ext = std::string(SongTexts::DefaultCacheExtension);
  return engine::Paths::PersistentFolder() / std::string(SongTexts::CacheFolder) / (name + ext);
}

// CachePath is built from the record's own address, not the rewritten one, so the channel does not
// affect it.
SongClipSource::SongClipSource(const MusicInfo& info)
    : MusicId(info.musicId),
      PreviewStart(PreviewSeconds(info)),
      RemoteFile(OverseasChannel() ? RewriteRemotePath(info.musicFile) : info.musicFile),
      CachePath(CachePathFor(info.musicId, info.musicFile)) {
  if (!TableHelper::IsLoaded()) return;
  const TableLocalClip* match = nullptr;
  if (TableExtension::HasLocalClip(TableHelper::AllTables(), FileNameOf(info.musicFile),
                                   GameConfig::LocalMusicClipBundlesState, match)) {
    SourceType = ClipSourceType::Local;
    LoadPath = match->LoadPath;
  }
}

// With a limit of 2 and two other songs queued, a Local song answers Http, while a queued one
// stays Local. A negative limit means no limit.
ClipSourceType SongClipSource::GetSourceType() const {
  if (SourceType != ClipSourceType::Local || !ABTest::HasInstance()) return SourceType;
  const int32_t cap = ABTest::Instance().rc_local_max_level_num;
  if (cap < 0) return SourceType;
  const auto& queue = GameConfig::LocalClipLoadQueue();
  const bool queued = std::find(queue.begin(), queue.end(), MusicId) != queue.end();
  if (queue.size() >= static_cast<size_t>(cap) && !queued) return ClipSourceType::Http;
  return SourceType;
}

// The error_code overload makes a file system error read as "no cache file" instead of throwing.
bool SongClipSource::HasCacheFile() const {
  std::error_code ec;
  return fs::is_regular_file(CachePath, ec);
}

}  // namespace Korvane
