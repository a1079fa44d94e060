#pragma once
// The pet that rides beside the motorbike, as far as the level build needs it: which pet it is
// and at what level. Its behaviours come with the pet's own code.
//
// PetBuilder makes one from the pet table's template asynchronously.

#include <cstdint>
#include <functional>

#include "engine/assets/handle.h"
#include "engine/core/component.h"
#include "framework/singleton/interfaces.h"

namespace Korvane {

class Pet final : public engine::Component, public Halden::IBuildBind<> {
 public:
  int32_t PetId = -1;
  int32_t Level = 1;

  void OnBuildBindSuccess() override {}
  void Initialize(int32_t petId, int32_t level) {
    PetId = petId;
    Level = level;
  }
  // The pet's behaviours start with the run (they come with the pet's own code).
  void InitializeBehaviour() {}
  void EnableBehaviour() { behaving_ = true; }
  bool IsBehaving() const { return behaving_; }

 private:
  bool behaving_ = false;
};

class PetBuilder {
 public:
  // Instantiates the pet table row's template (no parent) and binds a Pet to it; the callback
  // gets the pet on a later frame. `handle` receives the instantiation's handle (the caller
  // keeps it); a failed instantiation never calls back: the handle says why. A pet id without a
  // table row is Halden::KeyNotFoundError.
  static void BuildPetAsync(int32_t petId, int32_t level, std::function<void(Pet*)> callback,
                            engine::InstanceHandle& handle);
};

}  // namespace Korvane
