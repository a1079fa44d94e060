#pragma once
// The reduced UI asset database of the first-level resources: the same databases as the full
// UI database, with a content refresh that does nothing (its contents are fixed).

#include "ui/framework/ui_database.h"

namespace Korvane {

class LoadLevelUIData final : public UIDatabase {
 public:
  void UpdateDatabase() override {}
};

}  // namespace Korvane
