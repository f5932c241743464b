// The line editor echoes into the console grid, so the console cursor is the input
// position. History is a ring with one index shared by storing and recalling.
#include "console/line_editor.h"
#include <algorithm>
#include "console/commands.h"
#include "console/console.h"

std::string console_line;
std::string console_history[HISTORY_SIZE];
int history_index;

namespace {

constexpr int ERASE_BACK = 0x08;
constexpr int LINE_FEED = 0x0A;

void prompt_with_line() { console_print(">%s", console_line.c_str()); }

void run_line() {
    console_put_char(LINE_FEED);
    console_execute(console_line);
    console_history[history_index] = console_line;
    console_line.clear();
    console_print(">");
    history_index = (history_index + 1) % HISTORY_SIZE;
}

void erase_last() {
    if (console_line.empty()) return;  // the prompt stays
    console_put_char(ERASE_BACK);
    console_line.pop_back();
}

// Only the cursor row is cleared: the tail of a longer line that wrapped stays.
void recall(int step) {
    history_index = (history_index + step + HISTORY_SIZE) % HISTORY_SIZE;
    console_line = console_history[history_index];
    console_column = 0;
    console_clear_to_end_of_line();
    prompt_with_line();
}

size_t common_prefix_length(const std::vector<std::string> &names, size_t from) {
    size_t p = from;
    for (;; ++p) {
        for (const std::string &name : names)
            if (name.size() <= p || name[p] != names[0][p]) return p;
    }
}

void complete() {
    const std::vector<std::string> candidates = console_complete(console_line);
    if (candidates.empty()) return;
    if (candidates.size() == 1) {
        console_line = candidates[0];
        console_print("\r");
        prompt_with_line();
        return;
    }
    const size_t common = common_prefix_length(candidates, console_line.size());
    if (common > console_line.size()) {
        console_line = candidates[0].substr(0, common);
        console_print("\r");
        prompt_with_line();
        return;
    }
    console_print("\n");
    for (const std::string &name : candidates) console_print("%s ", name.c_str());
    console_print("\n");
    prompt_with_line();
}

}  // namespace

void console_start() {
    std::fill(std::begin(console_history), std::end(console_history), std::string());
    history_index = 0;
    console_print(">");
}

void console_key_down(SDLKey sym, uint16_t unicode) {
    switch (sym) {
    case SDLK_RETURN: run_line(); break;
    case SDLK_BACKSPACE: erase_last(); break;
    case SDLK_TAB: complete(); break;
    case SDLK_UP: recall(-1); break;
    case SDLK_DOWN: recall(+1); break;
    default:
        if (unicode == 0) break;  // arrows, function and modifier keys
        console_put_char(unicode);
        console_line += char(uint8_t(unicode));
        break;
    }
}

std::vector<std::string> console_complete(const std::string &line) {
    std::vector<std::string> names;
    for (const console_command *command = console_commands; command->name; ++command) {
        const std::string name = command->name;
        if (name.compare(0, line.size(), line) == 0 && name.size() >= line.size()) names.push_back(name);
    }
    return names;
}
