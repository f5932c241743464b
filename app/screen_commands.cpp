// The console commands of the window and the screen: zoom, screenshot, copy, screen.
#include <ctime>
#include <string>
#include "app/screen_files.h"
#include "app/commands.h"
#include "console/console.h"
#include "text/cp866.h"
#include "display/video.h"
#include "display/zoom.h"
#include "machine/video_ports.h"

namespace {

const std::string &first_or_empty(const console_args &args) {
    static const std::string none;
    return args.empty() ? none : args[0];
}

}  // namespace

void command_zoom(const console_args &args) {
    if (!args_count_ok(args, 0, 1, "zoom")) return;
    if (!args.empty()) {
        // One digit and nothing else: "2x" or "10" are not zooms.
        const std::string &word = args[0];
        if (word.size() != 1 || word[0] < '0' + MIN_ZOOM || word[0] > '0' + MAX_ZOOM) {
            print_usage("zoom");
            return;
        }
        set_window_zoom(word[0] - '0');
    }
    if (full_screen)
        console_print(cp866("zoom %d (в полноэкранном режиме %d)\n"), window_zoom, display_zoom);
    else
        console_print("zoom %d\n", window_zoom);
}

// "screenshot window [ name ]": the window with the console, for showing the emulator itself.
void command_screenshot(const console_args &args) {
    if (!args.empty() && args[0] == "window") {
        if (!args_count_ok(args, 1, 2, "screenshot")) return;
        window_screenshot_save(args.size() > 1 ? args[1] : std::string(), std::time(nullptr));
        return;
    }
    if (!args_count_ok(args, 0, 1, "screenshot")) return;
    screenshot_save(first_or_empty(args), std::time(nullptr));
}

void command_copy(const console_args &args) {
    if (!args_count_ok(args, 0, 1, "copy")) return;
    screen_text_save(first_or_empty(args), std::time(nullptr));
}

void command_screen(const console_args &args) {
    if (!args_count_ok(args, 0, 1, "screen")) return;
    screen_model model = video_screen_model();
    if (!args.empty() && !screen_model_named(args[0].c_str(), model)) {
        print_usage("screen");
        return;
    }
    video_set_screen_model(model);
    console_print("screen %s\n", screen_model_name(model));
}
