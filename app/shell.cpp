// Placeholder.
#include "app/shell.h"
bool dispatch_event(const SDL_Event &) { return true; }
