/*
 * Compares a short text of the save's experience and coins, held in the player preferences, with
 * the loaded save to decide whether the tutorial's done mark stands. MarkDone writes that text,
 * ConfirmWin erases it and Reconcile reads it back, so the save must be loaded before any
 * comparison. An empty text counts as no note throughout.
 */
#include "data/save/tutorial_record.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "data/save/save_data.h"
#include "engine/io/log.h"
#include "framework/prefs/local_settings.h"
#include "framework/prefs/player_prefs.h"

namespace Korvane {

using Halden::LocalSettings;
using Halden::PlayerPrefTools;
using Halden::TutorialProgress;

namespace {

std::string Note() { return std::to_string(SaveData::Exp()) + " " + std::to_string(SaveData::Coin()); }

// The experience and coins a note holds; nothing when it is not a note of ours.
std::optional<std::pair<int32_t, int32_t>> ReadNote(const std::string& text) {
  const size_t space = text.find(' ');
  if (space == std::string::npos) return std::nullopt;
  int32_t exp = 0, coin = 0;
  const char* end = text.data() + text.size();
  auto [p1, e1] = std::from_chars(text.data(), text.data() + space, exp);
  auto [p2, e2] = std::from_chars(text.data() + space + 1, end, coin);
  // Each number must fill its whole part: "120 50" gives {120, 50}, while "120 50x", a doubled
  // space or an int32 overflow gives nothing.
  if (e1 != std::errc() || p1 != text.data() + space || e2 != std::errc() || p2 != end) return std::nullopt;
  return std::pair{exp, coin};
}

void ClearNote() {
  PlayerPrefTools::SetString(TutorialRecord::WIN_PENDING_KEY, "");
  PlayerPrefTools::Save();
}

}  // namespace

void TutorialRecord::MarkDone() {
  // Set before the mark, so the flush that comes with the mark carries the note too.
  PlayerPrefTools::SetString(WIN_PENDING_KEY, Note());
  LocalSettings::SetTutorialProgress(TutorialProgress::CompleteTutorialLevel1, true);
}

void TutorialRecord::ConfirmWin() {
  if (PlayerPrefTools::GetString(WIN_PENDING_KEY, "").empty()) return;
  ClearNote();
}

bool TutorialRecord::Reconcile() {
  const std::string note = PlayerPrefTools::GetString(WIN_PENDING_KEY, "");
  if (note.empty()) return false;
  const auto before = ReadNote(note);
  if (!before) {
    engine::Log::Warning("stored settings: ", WIN_PENDING_KEY, " \"", note, "\" is not a note of the tutorial's win; dropped");
    ClearNote();
    return false;
  }
  const bool unchanged = SaveData::Exp() == before->first && SaveData::Coin() == before->second;
  // A change in either number counts as a saved win: note "120 50" against a save of 120 and 80
  // keeps the mark. Without a mark there is nothing to undo.
  if (!unchanged || !LocalSettings::IsTutorialLevel1Completed()) {
    ClearNote();
    return false;
  }
  engine::Log::Warning("the tutorial was marked done but its win never reached the save; the tutorial comes again");
  PlayerPrefTools::SetString(WIN_PENDING_KEY, "");
  LocalSettings::SetTutorialProgress(TutorialProgress::None, true);
  return true;
}

}  // namespace Korvane
