/*
 * Checks that the loaded tables hold the rows and values that the game's constants and
 * enumerations count on. CheckRuleRequirements runs its checks one after another and gathers a
 * sentence for each failure instead of stopping at the first, so an empty result means that none
 * was found. The helper templates read a table and append to the caller's list.
 */
#include "data/rules/content_requirements.h"

#include <set>

#include "data/rules/constant_names.h"
#include "data/rules/game_config.h"

namespace Korvane {

using namespace Halden::Excel2Json::Export;

namespace {

template <typename Row>
std::set<int32_t> IdsOf(const Table<Row>& table) {
  std::set<int32_t> ids;
  for (const Row& row : table.Data) ids.insert(row.Id);
  return ids;
}

template <typename Row>
void RequireRow(const Table<Row>& table, int32_t id, const char* why,
                std::vector<std::string>& problems) {
  if (!table.Has(TableColumns::Id, id))
    problems.push_back(std::string(table.TableName()) + ": no row " + std::to_string(id) + " (" +
                       why + ")");
}

// The rows of an enumeration table are exactly the values first..last.
template <typename Row>
void RequireExactly(const Table<Row>& table, int32_t first, int32_t last,
                    std::vector<std::string>& problems) {
  // Both bounds are included: 0 and 4 demand the five ids 0, 1, 2, 3 and 4, and an extra id fails
  // just as a missing one does. Sets drop order and repeats, so neither is judged here.
  std::set<int32_t> want;
  for (int32_t v = first; v <= last; ++v) want.insert(v);
  if (IdsOf(table) != want)
    problems.push_back(std::string(table.TableName()) + ": the rows must be the enumeration's " +
                       std::to_string(first) + ".." + std::to_string(last));
}

}  // namespace

std::vector<std::string> CheckRuleRequirements(const AllTables& t) {
  std::vector<std::string> problems;
  RequireExactly(t.angleType, 1, 6, problems);
  RequireExactly(t.bonusType, 1, 3, problems);
  RequireExactly(t.difficultyType, 0, 4, problems);
  RequireExactly(t.effectType, 1, 3, problems);
  RequireExactly(t.grade, 1, 5, problems);
  RequireExactly(t.proto, 1, 4, problems);
  RequireExactly(t.rewardType, 1, 5, problems);
  RequireExactly(t.sceneStyle, 1, 4, problems);
  RequireExactly(t.toneStyle, 1, 2, problems);
  RequireExactly(t.unlcokCondition, 1, 4, problems);
  RequireExactly(t.vfxType, 1, 2, problems);
  RequireExactly(t.vfx, FxNames::First, FxNames::Last, problems);
  RequireExactly(t.tone, 1, 7, problems);

  RequireRow(t.moto, GameConfig::DEFAULT_UNLOCK_MOTO_ID, "the bike every player starts with",
             problems);
  // The row is looked up only when present; RequireRow has already reported a missing one.
  if (t.moto.Has(TableColumns::Id, GameConfig::DEFAULT_UNLOCK_MOTO_ID) &&
      !t.moto(TableColumns::Id, GameConfig::DEFAULT_UNLOCK_MOTO_ID).IsValid)
    problems.push_back("moto: the starting bike must be on offer (IsValid)");
  RequireRow(t.role, GameConfig::FirstRoleID, "the rider every player starts with", problems);
  RequireRow(t.pet, GameConfig::RecommendPet, "the recommended pet", problems);
  RequireRow(t.TutorialLevel, GameConfig::TutDefaultLevelId, "the default tutorial level",
             problems);
  for (int32_t id : {BossIDs::boss1, BossIDs::boss2, BossIDs::boss3})
    RequireRow(t.boss, id, "a boss id the game names", problems);
  for (int32_t id : {static_cast<int32_t>(AppChannel::Tez), static_cast<int32_t>(AppChannel::Google)})
    RequireRow(t.channelSetting, id, "a build channel", problems);

  // Levels 1..MAX_EXP_LEVEL in order, each spanning some experience.
  const auto& exp = t.exp.Data;
  // The count is compared first, then entry i must have Id i + 1, so exp[0] is level 1 and a gap,
  // a repeat or a swap fails. The first bad entry ends the loop, and one message covers the whole
  // table.
  bool levelsOk = static_cast<int32_t>(exp.size()) == GameConfig::MAX_EXP_LEVEL;
  for (size_t i = 0; levelsOk && i < exp.size(); ++i)
    levelsOk = exp[i].Id == static_cast<int32_t>(i) + 1 && exp[i].UpExp > 0;
  if (!levelsOk)
    problems.push_back("exp: needs the levels 1.." + std::to_string(GameConfig::MAX_EXP_LEVEL) +
                       " in order, each with UpExp above 0");

  // These rows are skipped when absent, as the 1..7 check on tone has already reported them.
  for (int32_t id : {1, 6}) {
    if (t.tone.Has(TableColumns::Id, id) &&
        t.tone(TableColumns::Id, id).XOffsetStyle.XValue.empty())
      problems.push_back("tone row " + std::to_string(id) + ": the layout needs its lane offsets");
  }
  // An empty table passes; each id below 1 gets a message of its own.
  for (const auto& r : t.levelReward.Data)
    if (r.Id < 1) problems.push_back("levelReward row " + std::to_string(r.Id) + ": levels count from 1");
  return problems;
}

}  // namespace Korvane
