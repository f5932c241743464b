// state, state save, state load, and the quick slot's keys.
#include "app/state_commands.h"
#include <ctime>
#include "app/command_words.h"
#include "app/debug_commands.h"
#include "console/console.h"
#include "cpu/cpu_debug.h"
#include "display/screen.h"
#include "app/shell.h"
#include "app/typing.h"
#include "state/rewind.h"
#include "state/state_store.h"
#include "text/cp866.h"

namespace {

void say_saved(const state_outcome &saved) {
    if (saved.failure.empty()) {
        console_print(cp866("Состояние сохранено в файл '%s', %zu байт\n"), saved.name.c_str(), saved.size);
        return;
    }
    console_command_failed();
    console_print(cp866("Невозможно записать файл '%s': %s\n"), saved.name.c_str(), saved.failure.c_str());
}

void say_loaded(const state_outcome &loaded) {
    if (loaded.failure.empty()) {
        shell_machine_replaced();
        console_print(cp866("Состояние загружено из файла '%s'\n"), loaded.name.c_str());
        return;
    }
    console_command_failed();
    if (loaded.name.empty()) console_print(cp866("Невозможно загрузить состояние: %s\n"), loaded.failure.c_str());
    else console_print(cp866("Невозможно загрузить файл '%s': %s\n"), loaded.name.c_str(), loaded.failure.c_str());
}

void list_states() {
    const std::vector<state_listing> listing = state_list();
    if (listing.empty()) {
        console_print("%s", cp866("состояний в каталоге файлов нет\n"));
        return;
    }
    for (const state_listing &state : listing) {
        char when[32];
        struct tm local {};
        localtime_r(&state.modified, &local);
        std::strftime(when, sizeof when, "%Y.%m.%d %H:%M:%S", &local);
        console_print("%s  %s  %zu\n", when, state.name.c_str(), state.size);
    }
}

}  // namespace

void command_state(const console_args &args) {
    if (args.empty()) return list_states();
    const std::string name = args.size() > 1 ? args[1] : std::string();
    if (args.size() > 2 || (args[0] != "save" && args[0] != "load")) return print_usage("state");
    if (args[0] == "save") say_saved(state_save(name, std::time(nullptr)));
    else say_loaded(state_load(name));
}

void state_quick_save_key() {
    const state_outcome saved = state_save_quick();
    say_saved(saved);
    if (!saved.failure.empty()) shell_open_console();
}

void state_quick_load_key() {
    const state_outcome loaded = state_load_quick();
    say_loaded(loaded);
    if (!loaded.failure.empty()) shell_open_console();
}

void shell_machine_replaced() {
    rewind_reset();
    shell_machine_went_back();
}

void shell_machine_went_back() {
    typing_stop();
    pacing_start(run_state.pacing, run_state.pacing.mode);
    screen_invalidate();
}
