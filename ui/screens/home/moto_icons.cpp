/*
 * Serves motor icons from a sprite database that is loaded on first demand. A request made before
 * the database is there joins waiting_, and one load serves the whole queue, since requests that
 * arrive while it runs start no other. OnDatabaseLoaded then settles the queue through Answer.
 */
#include "ui/screens/home/moto_icons.h"

#include "engine/assets/catalog.h"
#include "engine/io/log.h"

namespace Korvane {

void MotoIcons::LoadIconAsync(std::string_view iconName, Box box) {
  if (Database) {
    Answer(std::string(iconName), box);
    return;
  }
  waiting_.emplace_back(std::string(iconName), std::move(box));
  if (handle_.IsValid() && !handle_.IsDone()) return;
  // A finished handle without a database is a failed load: let it go and load again.
  if (handle_.IsValid()) handle_.Release();
  handle_ = engine::AssetCatalog::Current().LoadAssetAsync<SpriteDatabase>(kMotoIconDatabaseAddress);
  engine::Ref<MotoIcons> self(this);
  const uint64_t id = handle_.Id();
  // The callback carries a Ref and the load's id, so a completion that comes after this object is
  // gone, or for a handle since replaced, is ignored.
  handle_.OnCompleted([self, id](const engine::AssetHandle<SpriteDatabase>& h) {
    MotoIcons* icons = self.Get();
    if (icons && icons->handle_.Id() == id) icons->OnDatabaseLoaded(h);
  });
}

void MotoIcons::OnDatabaseLoaded(const engine::AssetHandle<SpriteDatabase>& handle) {
  // The queue is emptied before anything is answered, so a failed load leaves no stale request
  // behind.
  std::vector<std::pair<std::string, Box>> waiting = std::exchange(waiting_, {});
  if (!handle.Succeeded() || !handle.Result()) {
    engine::Log::Warning("motor icons: the icon database did not load: ", handle.Error());
    return;
  }
  Database = handle.Result();
  for (const auto& request : waiting) Answer(request.first, request.second);
}

void MotoIcons::Answer(const std::string& name, const Box& box) const {
  if (!box) return;
  const engine::SpriteRef* sprite = Database->Get(name);
  box->Invoke(sprite ? *sprite : nullptr);
}

void MotoIcons::OnDestroyed() {
  Database = nullptr;
  waiting_.clear();
  if (handle_.IsValid()) handle_.Release();
}

}  // namespace Korvane
