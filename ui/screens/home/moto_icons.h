#pragma once
// Motor icons: a picture database of their own, loaded when a screen first asks for a motor
// icon and released with the scene. Requests made while it loads wait and are answered, in
// request order, when it completes; a request made after is answered inside the call. The
// answer goes through the caller's box, so a box cleared meanwhile (its item was recycled)
// drops it. A name the database lacks is logged and answered with no picture. A failed load
// ends the waiting requests without an answer, and the next request loads again.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/handle.h"
#include "engine/ui/sprite.h"
#include "framework/behaviour/action_handler.h"
#include "framework/singleton/singletons.h"
#include "gameplay/songs/object_database.h"

namespace Korvane {

// Where the motor-icon database is in the catalogue.
inline constexpr std::string_view kMotoIconDatabaseAddress = "icons/MotoIconDatabase";

class MotoIcons final : public Halden::MonoSingleton<MotoIcons> {
 public:
  using Box = std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>>;

  // The loaded database; null until the load has completed.
  const SpriteDatabase* Database = nullptr;

  void LoadIconAsync(std::string_view iconName, Box box);
  // The load's completion: stores the database and answers the waiting requests.
  void OnDatabaseLoaded(const engine::AssetHandle<SpriteDatabase>& handle);

  bool IsLoading() const { return handle_.IsValid() && !handle_.IsDone(); }
  size_t WaitingCount() const { return waiting_.size(); }

 protected:
  void OnDestroyed() override;

 private:
  void Answer(const std::string& name, const Box& box) const;

  engine::AssetHandle<SpriteDatabase> handle_;
  std::vector<std::pair<std::string, Box>> waiting_;
};

}  // namespace Korvane
