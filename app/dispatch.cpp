// Host events: the program's hotkeys first, then the emulated keyboard, or the
// console's line editor while the console is shown.
#include "app/host_keys.h"
#include <ctime>
#include "app/screen_files.h"
#include "app/shell.h"
#include "app/typing.h"
#include "console/console.h"
#include "display/console_layer.h"
#include "console/line_editor.h"
#include "display/screen.h"
#include "display/video.h"
#include "cpu/cpu.h"
#include "machine/monitor.h"
#include "tape/tape.h"

namespace {

// What happens to a key event after its hotkey has acted.
enum class then_do { go_on, consume, quit };

void lower_alpha() { console_set_alpha(console.alpha - 1); }
void raise_alpha() { console_set_alpha(console.alpha + 1); }

void toggle_console() {
    console.visible = !console.visible;
    screen_invalidate();
    // The next frame redraws only the screen cells; the border must lose the layer now.
    if (!console.visible) console_draw_background();
}

void request_reset() { machine.reset_requested = 1; }

void toggle_tape() {
    if (tape.recording) tape_stop_recording();
    else tape_start_recording(cpu.cycles);
}

void release_screen() { screen_release_cache(); }

template <int zoom>
void zoom_window() { set_window_zoom(zoom); }

void take_screenshot() { screenshot_save("", std::time(nullptr)); }

struct hotkey {
    SDLKey sym;
    int mods;           // one of these must be held; 0: none needed
    bool on_release;    // acts on the release too
    void (*action)();
    then_do then;
};

// In the order they are tried; each key appears once.
constexpr hotkey hotkeys[] = {
    {SDLK_RETURN, KMOD_LALT | KMOD_RALT, false, toggle_full_screen, then_do::go_on},
    {SDLK_LEFT, KMOD_LCTRL | KMOD_RCTRL, false, lower_alpha, then_do::consume},
    {SDLK_BACKQUOTE, 0, false, toggle_console, then_do::consume},
    {SDLK_RIGHT, KMOD_LCTRL | KMOD_RCTRL, false, raise_alpha, then_do::consume},
    {SDLK_F11, 0, false, request_reset, then_do::go_on},
    {SDLK_F8, 0, false, toggle_tape, then_do::go_on},
    {SDLK_F10, 0, true, release_screen, then_do::quit},
    {SDLK_1, KMOD_LALT | KMOD_RALT, false, zoom_window<1>, then_do::consume},
    {SDLK_2, KMOD_LALT | KMOD_RALT, false, zoom_window<2>, then_do::consume},
    {SDLK_3, KMOD_LALT | KMOD_RALT, false, zoom_window<3>, then_do::consume},
    {SDLK_4, KMOD_LALT | KMOD_RALT, false, zoom_window<4>, then_do::consume},
    {SDLK_PRINT, 0, false, take_screenshot, then_do::consume},
};

const hotkey *find_hotkey(const SDL_KeyboardEvent &key) {
    const bool pressed = key.type == SDL_KEYDOWN;
    for (const hotkey &h : hotkeys) {
        if (h.sym != key.keysym.sym || (!pressed && !h.on_release)) continue;
        if (h.mods != 0 && (key.keysym.mod & h.mods) == 0) continue;
        return &h;
    }
    return nullptr;
}

bool dispatch_key(const SDL_KeyboardEvent &key) {
    const bool pressed = key.type == SDL_KEYDOWN;
    // While a text is typed, Escape stops it instead of reaching the machine.
    if (pressed && typing.active && key.keysym.sym == SDLK_ESCAPE) {
        typing_stop();
        return true;
    }
    if (const hotkey *h = find_hotkey(key)) {
        h->action();
        if (h->then == then_do::quit) return false;
        if (h->then == then_do::consume) return true;
    }
    if (!console.visible) host_key_event(pressed, key.keysym.sym);
    else if (pressed) console_key_down(key.keysym.sym, key.keysym.mod, key.keysym.unicode);
    return true;
}

}  // namespace

bool dispatch_event(const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return dispatch_key(event.key);
    default: return true;
    }
}
