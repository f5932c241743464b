// Host keys into the line editor's keys.
#include "app/console_keys.h"

namespace {

struct host_console_key {
    SDLKey sym;
    console_key key;
};
constexpr host_console_key host_keys[] = {
    {SDLK_RETURN, console_key::enter},    {SDLK_KP_ENTER, console_key::enter},
    {SDLK_BACKSPACE, console_key::backspace}, {SDLK_DELETE, console_key::erase},
    {SDLK_LEFT, console_key::left},       {SDLK_RIGHT, console_key::right},
    {SDLK_HOME, console_key::home},       {SDLK_END, console_key::end},
    {SDLK_UP, console_key::up},           {SDLK_DOWN, console_key::down},
    {SDLK_PAGEUP, console_key::page_up},  {SDLK_PAGEDOWN, console_key::page_down},
    {SDLK_TAB, console_key::tab},         {SDLK_ESCAPE, console_key::escape},
};

// Without Num Lock the keypad is the cursor block.
constexpr host_console_key keypad_keys[] = {
    {SDLK_KP4, console_key::left}, {SDLK_KP6, console_key::right},   {SDLK_KP8, console_key::up},
    {SDLK_KP2, console_key::down}, {SDLK_KP7, console_key::home},    {SDLK_KP1, console_key::end},
    {SDLK_KP9, console_key::page_up}, {SDLK_KP3, console_key::page_down}, {SDLK_KP_PERIOD, console_key::erase},
};

}  // namespace

console_key console_key_for(SDLKey sym, SDLMod mod) {
    if (!(mod & KMOD_NUM))
        for (const host_console_key &key : keypad_keys)
            if (key.sym == sym) return key.key;
    for (const host_console_key &key : host_keys)
        if (key.sym == sym) return key.key;
    return console_key::other;
}

void console_host_key_down(SDLKey sym, SDLMod mod, uint16_t unicode) {
    console_key_down(console_key_for(sym, mod), (mod & KMOD_SHIFT) != 0, unicode);
}
