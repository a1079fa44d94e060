/*
 * Each function fills a zeroed SDL_Event for one input and passes it to Push, which queues it and
 * turns a refusal into error text.
 */
#include "engine/desktop/synthetic_events.h"

#include <SDL.h>

namespace engine::desktop {
namespace {

bool Push(SDL_Event e, std::string& error) {
  // SDL_PushEvent returns 1 only when the event was queued; 0 (filtered out) and negative values
  // (failure) both count as refused.
  if (SDL_PushEvent(&e) == 1) return true;
  error = std::string("SDL's queue refused an event: ") + SDL_GetError();
  return false;
}

}  // namespace

bool PushMouseButton(bool down, Vec2 at, std::string& error) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The cast drops the fraction, so 12.9 lands on pixel 12.
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  return Push(e, error);
}

bool PushMouseMotion(Vec2 at, Vec2 rel, std::string& error) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // The held-button mask makes the motion read as a drag rather than a hover.
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = static_cast<int>(at.x);
  e.motion.y = static_cast<int>(at.y);
  e.motion.xrel = static_cast<int>(rel.x);
  e.motion.yrel = static_cast<int>(rel.y);
  return Push(e, error);
}

bool PushKey(SyntheticKey key, bool down, std::string& error) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  // Anything but Space is sent as Escape, so a new SyntheticKey needs its own case here.
  e.key.keysym.sym = key == SyntheticKey::Space ? SDLK_SPACE : SDLK_ESCAPE;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return Push(e, error);
}

bool PushFocus(bool gained, std::string& error) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return Push(e, error);
}

}  // namespace engine::desktop
