// Host key events with any symbol, modifier state and translated character through
// the real event dispatch, with bursts of emulation in between so that the monitor
// and the console act on what arrives.
#include "SDL.h"
#include "app/shell.h"
#include "fuzz/fuzz_common.h"
#include "machine/machine.h"

constexpr int MAX_INSTRUCTIONS_PER_BURST = 2000;

static void run_instructions(int count) {
    for (int i = 0; i < count; i++) machine_run(1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start_machine();
    fuzz_input in{data, size, 0};
    while (fuzz_more(in)) {
        uint8_t kind = fuzz_byte(in);
        if (kind >= 0xF0) {
            run_instructions(fuzz_byte(in) * MAX_INSTRUCTIONS_PER_BURST / 255);
            continue;
        }
        SDL_Event event{};
        event.type = kind & 1 ? SDL_KEYUP : SDL_KEYDOWN;
        event.key.state = kind & 1 ? SDL_RELEASED : SDL_PRESSED;
        event.key.keysym.sym = SDLKey(fuzz_word(in) % SDLK_LAST);  // SDL sends none past it
        event.key.keysym.mod = SDLMod(fuzz_word(in));
        event.key.keysym.unicode = fuzz_word(in);
        // F10 ends the program, after which nothing may run; quitting is the end-to-end
        // tests' business.
        if (event.key.keysym.sym == SDLK_F10) continue;
        SDL_SetModState(event.key.keysym.mod);
        dispatch_event(event);
    }
    return 0;
}
