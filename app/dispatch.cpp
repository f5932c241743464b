// Host events: the program's hotkeys first, then the emulated keyboard, or the
// console's line editor while the console is shown.
#include "app/host_keys.h"
#include "app/console_keys.h"
#include <ctime>
#include "app/screen_files.h"
#include "app/shell.h"
#include "app/rewind_commands.h"
#include "app/state_commands.h"
#include "state/rewind.h"
#include "app/typing.h"
#include "console/commands.h"
#include "console/console.h"
#include "display/console_layer.h"
#include "console/line_editor.h"
#include "display/screen.h"
#include "display/video.h"
#include "cpu/cpu.h"
#include "machine/monitor.h"
#include "tape/tape.h"
#include "text/cp866.h"

namespace {

// What happens to a key event after its hotkey has acted.
enum class then_do { go_on, consume, quit };

void lower_alpha() { console_set_alpha(console.alpha - 1); }
void raise_alpha() { console_set_alpha(console.alpha + 1); }

}  // namespace

void shell_toggle_console() {
    console.visible = !console.visible;
    // Keys held into the console would stay down on the machine for ever.
    if (console.visible) host_keys_release_all();
    screen_invalidate();
    // The next frame redraws only the screen cells; the border must lose the layer now.
    if (!console.visible) console_draw_background();
}

namespace {

void request_reset() { machine.reset_requested = 1; }

void toggle_tape() {
    if (tape.recording) tape_stop_recording();
    else tape_start_recording(cpu.cycles);
}

void release_screen() { screen_release_cache(); }

template <int zoom>
void zoom_window() { set_window_zoom(zoom); }

void take_screenshot() { screenshot_save("", std::time(nullptr)); }

void toggle_speed() {
    run_loop_set_mode(run_state.pacing.mode == PACING_REAL ? PACING_MAX : PACING_REAL);
}

struct hotkey {
    SDLKey sym;
    int mods;           // one of these must be held; 0: none needed
    int without;        // none of these may be held
    bool on_release;    // acts on the release too
    bool repeats;       // the host's key repeat acts again; else once per press
    void (*action)();
    then_do then;
    const char *keys;   // as `?` lists it; null: not listed (the row before speaks for it)
    const char *help;   // CP866
};

constexpr int ALT = KMOD_LALT | KMOD_RALT;
constexpr int CTRL = KMOD_LCTRL | KMOD_RCTRL;

// In the order they are tried and listed; each key appears once. Alt+Return is the
// window's, so it reaches neither the machine nor the console; Shift+` types ~.
const hotkey hotkeys[] = {
    {SDLK_RETURN, ALT, 0, false, false, toggle_full_screen, then_do::consume, "Alt+Return",
     cp866("окно или полный экран")},
    {SDLK_BACKQUOTE, 0, KMOD_SHIFT, false, false, shell_toggle_console, then_do::consume, "`",
     cp866("показать или скрыть консоль")},
    {SDLK_LEFT, CTRL, 0, false, true, lower_alpha, then_do::consume, "Ctrl+Left", cp866("консоль прозрачнее")},
    {SDLK_RIGHT, CTRL, 0, false, true, raise_alpha, then_do::consume, "Ctrl+Right", cp866("консоль плотнее")},
    {SDLK_F8, 0, 0, false, false, toggle_tape, then_do::go_on, "F8", cp866("начать или закончить запись ленты")},
    {SDLK_F10, 0, 0, true, false, release_screen, then_do::quit, "F10", cp866("выход")},
    {SDLK_F11, 0, 0, false, false, request_reset, then_do::go_on, "F11", cp866("сброс (RESET) машины")},
    {SDLK_1, ALT, 0, false, false, zoom_window<1>, then_do::consume, "Alt+1..Alt+4", cp866("увеличение окна")},
    {SDLK_2, ALT, 0, false, false, zoom_window<2>, then_do::consume, nullptr, nullptr},
    {SDLK_3, ALT, 0, false, false, zoom_window<3>, then_do::consume, nullptr, nullptr},
    {SDLK_4, ALT, 0, false, false, zoom_window<4>, then_do::consume, nullptr, nullptr},
    {SDLK_PRINT, 0, 0, false, false, take_screenshot, then_do::consume, "Print Screen", cp866("снимок экрана")},
    {SDLK_F12, 0, 0, false, false, toggle_speed, then_do::consume, "F12", cp866("реальная или наибольшая скорость")},
    {SDLK_s, ALT, 0, false, false, state_quick_save_key, then_do::consume, "Alt+S", cp866("сохранить состояние (быстрый слот)")},
    {SDLK_l, ALT, 0, false, false, state_quick_load_key, then_do::consume, "Alt+L", cp866("загрузить быстрый слот")},
    {SDLK_r, ALT, 0, false, true, rewind_key, then_do::consume, "Alt+R", cp866("назад на 5 секунд")},
};

const hotkey *find_hotkey(const SDL_KeyboardEvent &key) {
    const bool pressed = key.type == SDL_KEYDOWN;
    for (const hotkey &h : hotkeys) {
        if (h.sym != key.keysym.sym || (!pressed && !h.on_release)) continue;
        if (h.mods != 0 && (key.keysym.mod & h.mods) == 0) continue;
        if (key.keysym.mod & h.without) continue;
        return &h;
    }
    return nullptr;
}

std::vector<console_hotkey> listed_hotkeys() {
    std::vector<console_hotkey> listed;
    for (const hotkey &h : hotkeys)
        if (h.keys) listed.push_back({h.keys, h.help});
    return listed;
}

bool dispatch_key(const SDL_KeyboardEvent &key) {
    const bool pressed = key.type == SDL_KEYDOWN;
    const bool new_press = host_key_note(pressed, key.keysym.sym);
    // While a text is typed, Escape stops it instead of reaching the machine.
    if (pressed && typing.active && key.keysym.sym == SDLK_ESCAPE) {
        typing_stop();
        return true;
    }
    if (const hotkey *h = find_hotkey(key)) {
        if (!pressed || new_press || h->repeats) {
            h->action();
            rewind_snapshot();  // a hotkey may have changed the machine from outside
        }
        if (h->then == then_do::quit) return false;
        if (h->then == then_do::consume) return true;
    }
    // While the console is shown, releases still reach the machine: a key held when
    // it opened has been let go there, and nothing may stay down.
    if (!console.visible || !pressed) host_key_event(pressed, key.keysym.sym, key.keysym.mod);
    else console_host_key_down(key.keysym.sym, key.keysym.mod, key.keysym.unicode);
    return true;
}

// A window that loses the keyboard hears no more releases: what was held comes up.
void dispatch_focus(const SDL_ActiveEvent &active) {
    if ((active.state & SDL_APPINPUTFOCUS) && !active.gain) host_keys_lost_focus();
}

}  // namespace

const std::vector<console_hotkey> console_hotkeys = listed_hotkeys();

bool dispatch_event(const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return dispatch_key(event.key);
    case SDL_ACTIVEEVENT:
        dispatch_focus(event.active);
        return true;
    default: return true;
    }
}
