#pragma once
// `tonerun game` (and `tonerun` with no command when a display is there): the whole game in a
// desktop window, from the start-up and its loading view to the level it enters (a new
// player's tutorial, else the recommended song), the home screen, the levels chosen there,
// their results and back home, for as long as the player likes. The interface is drawn over the
// level's world and takes the mouse and fingers through the UI's event system; sounds go out
// through the sound device.
//
// A window walk (--script FILE) plays the game through SDL's event queue only, one line each
// ('#' starts a comment):
//   click PATH            a left click at the centre of PATH's rectangle (a screen and field,
//                         Main/m_BtnStart, or an object path); an error when a click there
//                         would not reach PATH (inactive, covered by a popup, not interactable)
//   click-if PATH         the same click when PATH is there and within reach, else nothing
//   click X Y             a left click at that point, in fractions of the game's picture (0 0
//                         its top left)
//   drag X1 Y1 X2 Y2      press at the first point, move to the second in ten steps, release
//   key space|escape      a key pressed and released
//   focus lost|gained     the window loses or regains the focus
//   wait SECONDS          frames for that long
//   until home|level|won|SCREEN [SECONDS]
//                         frames until the home screen is open, a level is being ridden, the
//                         level is won, or the screen (by its type, Setting) is open; 120 s
//                         without SECONDS
//   until hittable PATH [SECONDS]
//                         frames until a click at PATH would reach it
//   until-gone SCREEN [SECONDS]
//                         frames until the screen is hidden
//   screenshot FILE       the picture as it is now, as a PNG
//   rect PATH             prints PATH's rectangle in window pixels (left top width height)
//   text PATH             prints the text PATH shows
// A wait or an until may end in `clicking PATH...`: while it waits, each path is clicked as it
// comes within reach (again only after it went out of reach), the first listed first. So a
// walk closes whatever popups the game queues after a level without knowing how many come:
//   until hittable Main/m_BtnMusic_MultiImageButton 60 clicking GetSkin/m_BtnClose ...
// A walk runs frames of 1/60 s as fast as they go (paced to the real clock while something
// loads) and draws at most 30 of them a real second; it ends the game at its last line. The
// result screen and its popups are the walk's to take, with --autoplay too.

namespace tonerun_app {

class Args;

// Plays the game in a window; without a window (no display, no OpenGL 3.3) it says why in one
// line on stderr and returns 1, or, run as the default command, plays the headless turn
// (`tonerun flow`) with the same arguments.
int RunGameWindow(const Args& args);

}  // namespace tonerun_app
