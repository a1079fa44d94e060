#pragma once
// Song covers: one picture database for the main scene, loaded when the first cover is asked
// for and released with the scene. Requests made while it loads wait in one binder per song
// and are answered, in the order of each song's first request, when the load completes; once
// loaded, a request is answered inside the call. A cover is keyed by its song's `coverFile`
// without folder and extension. A failed load answers nobody; the next request loads again.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/handle.h"
#include "engine/ui/sprite.h"
#include "framework/singleton/singletons.h"
#include "gameplay/songs/object_database.h"

namespace engine {
class AssetCatalog;
}

namespace Korvane {

// Reads the picture databases of the covers and the motor icons: {"sprites": ["name", ...]},
// each a sprite of the engine UI's catalogue under its own name. A name the catalogue lacks
// fails the load, naming it.
void RegisterSpriteDatabaseAsset(engine::AssetCatalog& catalog);

class CoverIcons final : public Halden::MonoSingleton<CoverIcons> {
 public:
  using Success = std::function<void(engine::SpriteRef)>;
  using Failed = std::function<void()>;

  // The requests of one song that wait for the database.
  class LoadingEventBinder {
   public:
    explicit LoadingEventBinder(std::string musicId) : MusicId(std::move(musicId)) {}
    // Adds each handler that is present.
    void AddEvent(Success success, Failed failed);
    // Answers every handler (success with the picture when the database has the key, failed
    // otherwise), then forgets them.
    void Execute(const SpriteDatabase& database);

    std::string MusicId;
    std::vector<Success> SuccessEvent;
    std::vector<Failed> FailedEvent;
  };

  // The loaded database; null until a load has completed.
  const SpriteDatabase* Database = nullptr;

  // Either handler may be empty. Exactly one of them is called once per request (none when
  // both are empty), inside the call when the database is loaded.
  void LoadCoverAsync(std::string_view musicId, Success success, Failed failed);

  // Once the database is loaded: true, with `picture` the song's cover or null when it has
  // none; false (picture untouched) while it is not. Makes no request and no copy.
  bool FindLoadedCover(std::string_view musicId, engine::SpriteRef& picture) const;

  // The cover key of a song: its catalogue row's `coverFile` without folder and extension
  // (an unknown id reads the catalogue's first valid song); empty when there is no catalogue.
  static std::string CoverKey(std::string_view musicId);
  // The same key as a view into the catalogue (valid while the catalogue stays).
  static std::string_view CoverKeyView(std::string_view musicId);

  bool IsLoading() const { return handle_.IsValid() && !handle_.IsDone(); }
  size_t PendingCount() const { return pending_.size(); }

 protected:
  void OnDestroyed() override;

 private:
  void StartLoad();
  void OnDatabaseLoaded(const SpriteDatabase* database);

  engine::AssetHandle<SpriteDatabase> handle_;
  // In the order of each song's first request.
  std::vector<LoadingEventBinder> pending_;
};

}  // namespace Korvane
