#pragma once
// The tutorial's "done" mark and its reward, kept in agreement after any kill.
//
// The mark lives in the stored settings and the reward in the save: two files, written 1.5 s
// apart (the end cut-scene marks the tutorial done, the win is settled after its delay). A
// process killed in between would leave a player marked done with no reward, and the tutorial
// would never come back. So the mark is written with a note of what the save held then (its
// experience and coins); the win's settlement clears the note once the save holds the win; and
// a start that finds the note with the save unchanged takes the mark back.
//
//   end cut-scene   MarkDone()      mark + note flushed to the settings
//   win settlement  (save written)  ConfirmWin(): the note cleared
//   start-up        Reconcile()     a note with the save unchanged: the mark is undone

#include <string>

namespace Korvane {

class TutorialRecord {
 public:
  // The stored-settings key of the note: "<experience> <coins>" of the save before the win.
  static constexpr const char* WIN_PENDING_KEY = "TUTORIAL_WIN_PENDING";

  // Marks the first tutorial level done and flushes the settings, with the note.
  static void MarkDone();
  // The save now holds the tutorial's win: the note goes (flushed). Nothing without a note.
  static void ConfirmWin();
  // Once the save is loaded at start: a note whose win never reached the save undoes the mark
  // (flushed, logged) and returns true; a win that did reach it only clears the note.
  static bool Reconcile();
};

}  // namespace Korvane
