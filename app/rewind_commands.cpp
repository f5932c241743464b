// rewind, back and the rewind hotkey.
#include "app/rewind_commands.h"
#include <cstdlib>
#include "app/command_words.h"
#include "app/debug_commands.h"
#include "app/state_commands.h"
#include "console/console.h"
#include "debug/debugger.h"
#include "state/rewind.h"
#include "text/cp866.h"

namespace {

// A whole decimal number from least to most, or false.
bool whole_in(const std::string &word, long long least, long long most, long long &value) {
    char *end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return !word.empty() && *end == '\0' && value >= least && value <= most;
}

void go_back(int64_t seconds) {
    const int64_t gone = rewind_seconds(seconds);
    if (gone <= 0) {
        console_command_failed();
        console_print("%s", cp866("назад идти некуда\n"));
        return;
    }
    shell_machine_went_back();
    console_print(cp866("машина на %.1f с назад\n"), double(gone) / MACHINE_CLOCK_HZ);
}

}  // namespace

void command_rewind(const console_args &args) {
    long long seconds = REWIND_DEFAULT_SECONDS;
    if (args.size() > 1 || (args.size() == 1 && !whole_in(args[0], 1, REWIND_WINDOW_SECONDS, seconds)))
        return print_usage("rewind");
    go_back(seconds);
}

void command_back(const console_args &args) {
    long long count = 1;
    if (args.size() > 1 || (args.size() == 1 && !whole_in(args[0], 1, INT64_MAX, count))) return print_usage("back");
    if (!debugger.paused) {
        console_command_failed();
        console_print("%s", cp866("back - только когда машина остановлена (pause)\n"));
        return;
    }
    if (!rewind_instructions(count)) {
        console_command_failed();
        console_print(cp866("так далеко назад не помню: не больше %lld команд\n"),
                      static_cast<long long>(rewind_instructions_held()));
        return;
    }
    shell_machine_went_back();
    debugger.last_stop = debugger_stop{};
    debugger.last_stop.kind = DEBUG_STOP_STEP;
    debugger.stop_pending = true;
    shell_show_stop();
}

void rewind_key() { go_back(REWIND_DEFAULT_SECONDS); }
