/*
 * Answers cover requests from a sprite database that is loaded on demand. LoadCoverAsync either
 * answers at once or queues the handlers in the song's binder and starts a load if none is
 * running; OnDatabaseLoaded then publishes the database and runs the binders. `handle_` keeps the
 * asset that `Database` points into, so the two are dropped together. The asset reader registered
 * here turns a list of sprite names into such a database and has to be registered before the first
 * load.
 */
#include "startup/cover_icons.h"

#include <utility>

#include "data/rules/game_config.h"
#include "engine/assets/catalog.h"
#include "engine/io/log.h"
#include "engine/ui/ui_system.h"
#include "gameplay/songs/music_center.h"

namespace Korvane {

namespace {

// Answers one request from a loaded database.
void Answer(const SpriteDatabase& database, std::string_view key, const CoverIcons::Success& success,
            const CoverIcons::Failed& failed) {
  if (!key.empty() && database.Has(key)) {
    if (success) success(*database.Get(key));
  } else if (failed) {
    failed();
  }
}

}  // namespace

void RegisterSpriteDatabaseAsset(engine::AssetCatalog& catalog) {
  catalog.RegisterDataType<SpriteDatabase>("SpriteDatabase", [](const engine::LoadContext& c) {
    const engine::Json& data = c.Data();
    const engine::Json* names = data.is_object() && data.contains("sprites") ? &data["sprites"] : nullptr;
    // A list of 4096 names is still accepted, one of 4097 is refused.
    if (!names || !names->is_array() || names->size() > 4096)
      throw engine::AssetError(c.Where() + ": \"sprites\" must be a list of sprite names");
    const engine::SpriteCatalog& sprites = engine::UiSystem::Of(c.GetEngine()).Sprites();
    auto db = std::make_shared<SpriteDatabase>(c.Address());
    for (const engine::Json& name : *names) {
      if (!name.is_string()) throw engine::AssetError(c.Where() + ": \"sprites\" must be a list of sprite names");
      engine::SpriteRef sprite = sprites.Find(name.get<std::string>());
      if (!sprite) throw engine::AssetError(c.Where() + ": no sprite \"" + name.get<std::string>() + "\"");
      db->Add(name.get<std::string>(), std::move(sprite));
    }
    return db;
  });
}

void CoverIcons::LoadingEventBinder::AddEvent(Success success, Failed failed) {
  if (success) SuccessEvent.push_back(std::move(success));
  if (failed) FailedEvent.push_back(std::move(failed));
}

void CoverIcons::LoadingEventBinder::Execute(const SpriteDatabase& database) {
  // Both lists are emptied before any handler runs, so a handler that adds to this binder does not
  // disturb the loops below.
  std::vector<Success> successes = std::exchange(SuccessEvent, {});
  std::vector<Failed> failures = std::exchange(FailedEvent, {});
  const std::string key = CoverKey(MusicId);
  if (!key.empty() && database.Has(key)) {
    // A copy, so the handlers get the picture without going back to the database.
    const engine::SpriteRef picture = *database.Get(key);
    for (const Success& s : successes) s(picture);
  } else {
    for (const Failed& f : failures) f();
  }
}

std::string CoverIcons::CoverKey(std::string_view musicId) { return std::string(CoverKeyView(musicId)); }

std::string_view CoverIcons::CoverKeyView(std::string_view musicId) {
  if (!MusicCenter::HasInstance()) return {};
  const MusicCenter& center = *MusicCenter::Instance();
  if (center.ValidMusic.empty()) return {};
  // The file name's stem as a path gives it: after the last '/', before its last dot unless
  // that dot leads the name (or the name is "..").
  std::string_view name = center.GetMusicInfo(musicId).coverFile;
  // "covers/neon.v2.png" becomes "neon.v2.png" here and "neon.v2" after the last dot is cut;
  // ".png" keeps its leading dot and stays whole.
  if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name == "..") return name;
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

bool CoverIcons::FindLoadedCover(std::string_view musicId, engine::SpriteRef& picture) const {
  if (!Database) return false;
  const std::string_view key = CoverKeyView(musicId);
  // A song without a cover still returns true, with a null picture, so the caller can tell it from
  // a database that is not there yet.
  const engine::SpriteRef* found = key.empty() || !Database->Has(key) ? nullptr : Database->Get(key);
  picture = found ? *found : nullptr;
  return true;
}

void CoverIcons::LoadCoverAsync(std::string_view musicId, Success success, Failed failed) {
  if (Database) {
    Answer(*Database, CoverKeyView(musicId), success, failed);
    return;
  }
  LoadingEventBinder* binder = nullptr;
  for (LoadingEventBinder& b : pending_)
    if (b.MusicId == musicId) binder = &b;
  // The pointer is used before the vector can grow again, which could move the binders.
  if (!binder) binder = &pending_.emplace_back(std::string(musicId));
  binder->AddEvent(std::move(success), std::move(failed));
  // A finished handle while `Database` is null means that the last load failed, so this request
  // tries again. Binders left from the failed load are still queued and are answered along with
  // it.
  if (!handle_.IsValid() || handle_.IsDone()) StartLoad();
}

void CoverIcons::StartLoad() {
  // A finished handle here is a failed load: let it go before the next one.
  if (handle_.IsValid()) handle_.Release();
  handle_ = engine::AssetCatalog::Current().LoadAssetAsync<SpriteDatabase>(GameConfig::GetCoverDatabaseLoadPath());
  engine::Ref<CoverIcons> self(this);
  const uint64_t id = handle_.Id();
  handle_.OnCompleted([self, id](const engine::AssetHandle<SpriteDatabase>& h) {
    CoverIcons* icons = self.Get();
    // A completion that belongs to a destroyed object or to a handle since replaced is ignored.
    if (!icons || icons->handle_.Id() != id) return;
    if (!h.Succeeded()) {
      engine::Log::Warning("song covers: the cover database did not load: ", h.Error());
      return;
    }
    icons->OnDatabaseLoaded(h.Result());
  });
}

void CoverIcons::OnDatabaseLoaded(const SpriteDatabase* database) {
  if (!database) return;
  // Published before the binders run, so a handler that asks for another cover is answered inside
  // its call instead of being queued.
  Database = database;
  std::vector<LoadingEventBinder> binders = std::exchange(pending_, {});
  for (LoadingEventBinder& binder : binders) binder.Execute(*database);
}

void CoverIcons::OnDestroyed() {
  // The pointer is cleared before the handle that keeps its asset is released; requests still
  // waiting are dropped without an answer.
  Database = nullptr;
  pending_.clear();
  if (handle_.IsValid()) handle_.Release();
}

}  // namespace Korvane
