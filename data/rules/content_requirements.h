#pragma once
// What the game rules need of the tables beyond well-formed links: the rows the code names by
// id (the starting bike, the first rider, the recommended pet, the default tutorial level,
// the effect and tone rows, the boss ids), an experience row for every player level, and
// enumeration tables whose rows are exactly their enumeration's values.

#include <string>
#include <vector>

#include "data/tables/all_tables.h"

namespace Korvane {

// One message per unmet requirement; empty when the tables serve the rules.
std::vector<std::string> CheckRuleRequirements(const Halden::Excel2Json::Export::AllTables& tables);

}  // namespace Korvane
