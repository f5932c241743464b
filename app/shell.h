#pragma once
// The run loop and host input dispatch.
#include <cstdint>
#include "SDL.h"

// Handles one host event; returns false when the program is to end.
bool dispatch_event(const SDL_Event &event);
