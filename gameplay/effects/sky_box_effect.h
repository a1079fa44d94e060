#pragma once
// The sky box of a level: two sky materials the climax passages swap between. Initialize puts
// the first one in the scene's render settings; the swap itself comes with the effects' own
// code.

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace Korvane {

class SkyBoxEffect final : public engine::Component {
 public:
  void Initialize(engine::MaterialRef a, engine::MaterialRef b);
  const engine::MaterialRef& MaterialA() const { return a_; }
  const engine::MaterialRef& MaterialB() const { return b_; }

 private:
  engine::MaterialRef a_;
  engine::MaterialRef b_;
};

}  // namespace Korvane
