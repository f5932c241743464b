// The script runner: each line is either one of the script's own (a table) or a
// console command, run through the console's line as if typed there.
#include "app/script.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include "app/command_line.h"
#include "app/shell.h"
#include "console/commands.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "cpu/cpu.h"
#include "debug/debugger.h"
#include "display/frame.h"
#include "display/screen_text.h"
#include "machine/key_queue.h"
#include "machine/machine.h"
#include "machine/monitor.h"
#include "text/cp866.h"
#include "text/machine_text.h"

script_state script;

namespace {

constexpr double MAX_WAIT_SECONDS = 1e6;  // far beyond any test, and well inside int64_t cycles
constexpr int MAX_EXIT_STATUS = 255;
constexpr size_t SCREEN_SHAPE_BYTES = 5;  // address, grid and model, kept before the screen's bytes

// Ends the run with status 1, the line named on standard error.
void fail(const std::string &why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%zu: %s\n", script.name.c_str(), script.next, why.c_str());
    script.waiting = script_wait::none;
    script.active = false;
    script.quit = true;
    script.exit_status = SCRIPT_FAILED;
}

// Seconds as a decimal number, 0 .. MAX_WAIT_SECONDS, into cycles; false otherwise.
bool seconds_to_cycles(const std::string &word, int64_t &cycles) {
    if (word.empty()) return false;
    char *end = nullptr;
    const double seconds = std::strtod(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > MAX_WAIT_SECONDS) return false;
    if (word.find_first_not_of("0123456789.") != std::string::npos) return false;  // no signs, exponents, hex
    cycles = int64_t(std::llround(seconds * double(MACHINE_CLOCK_HZ)));
    return true;
}

// A quoted text ("...", with \" and \\) or the whole argument as it is.
bool unquote(const std::string &argument, std::string &text, std::string &rest) {
    if (argument.empty() || argument[0] != '"') {
        text = argument;
        rest.clear();
        return true;
    }
    text.clear();
    for (size_t i = 1; i < argument.size(); i++) {
        const char c = argument[i];
        if (c == '\\' && i + 1 < argument.size()) {
            text += argument[++i];
        } else if (c == '"') {
            rest = argument.substr(i + 1);
            return true;
        } else {
            text += c;
        }
    }
    return false;
}

std::string trimmed(std::string text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

bool paused_fails(const char *what) {
    if (!debugger.paused) return false;
    fail(std::string(what) + ": the machine is paused, and its time stands still");
    return true;
}

void line_wait(const std::string &argument) {
    int64_t cycles;
    if (!seconds_to_cycles(argument, cycles)) return fail("wait: expected seconds, such as 1 or 0.5");
    if (paused_fails("wait")) return;
    script.waiting = script_wait::time;
    script.until = cpu.cycles + cycles;
}

void line_wait_for(const std::string &argument) {
    std::string text, rest;
    if (!unquote(argument, text, rest)) return fail("wait-for: the text's closing quote is missing");
    int64_t cycles = SCRIPT_WAIT_FOR_CYCLES;
    rest = trimmed(rest);
    if (argument[0] != '"') {
        // Unquoted: a last word that is a number, after some text, is the time.
        const size_t space = text.rfind(' ');
        int64_t given;
        if (space != std::string::npos && seconds_to_cycles(text.substr(space + 1), given)) {
            cycles = given;
            text = trimmed(text.substr(0, space));
        }
    } else if (!rest.empty() && !seconds_to_cycles(rest, cycles)) {
        return fail("wait-for: expected seconds after the text, not '" + rest + "'");
    }
    if (text.empty()) return fail("wait-for: no text to wait for");
    if (script_screen_shows(text)) return;
    if (paused_fails("wait-for")) return;
    script.waiting = script_wait::text;
    script.text = text;
    script.until = cpu.cycles + cycles;
    script.next_look = cpu.cycles + SCRIPT_LOOK_CYCLES;
}

void line_expect(const std::string &argument) {
    std::string text, rest;
    if (!unquote(argument, text, rest)) return fail("expect: the text's closing quote is missing");
    if (text.empty()) return fail("expect: no text to look for");
    if (!script_screen_shows(text)) fail("expect: the screen does not show '" + text + "'");
}

void line_keys(const std::string &given) {
    // Quoted, the text may begin or end with spaces; its escapes stay for below.
    std::string argument = given;
    if (!given.empty() && given[0] == '"') {
        size_t end = 1;
        while (end < given.size() && given[end] != '"') end += given[end] == '\\' ? 2 : 1;
        if (end >= given.size()) return fail("keys: the text's closing quote is missing");
        if (!trimmed(given.substr(end + 1)).empty()) return fail("keys: text after the closing quote");
        argument = given.substr(1, end - 1);
    }
    std::string text;
    for (size_t i = 0; i < argument.size(); i++) {
        if (argument[i] != '\\') {
            text += argument[i];
            continue;
        }
        const char escaped = i + 1 < argument.size() ? argument[++i] : '\0';
        static const struct {
            char letter;
            char character;
        } escapes[] = {{'n', '\n'}, {'t', '\t'}, {'\\', '\\'}, {'"', '"'}};
        bool known = false;
        for (const auto &e : escapes)
            if (e.letter == escaped) {
                text += e.character;
                known = true;
            }
        if (!known) return fail(std::string("keys: unknown escape '\\") + escaped + "' (\\n, \\t, \\\\, \\\")");
    }
    const machine_text codes = machine_text_of_utf8(text);
    if (codes.skipped > 0) return fail("keys: the machine's keyboard has no key for some of '" + argument + "'");
    for (const uint8_t code : codes.codes) key_queue_type(code);
}

void line_console(const std::string &argument) {
    if (argument != "show" && argument != "hide") return fail("console: expected show or hide");
    if ((argument == "show") != console.visible) shell_toggle_console();
}

void line_quit(const std::string &argument) {
    int status = 0;
    if (!argument.empty()) {
        char *end = nullptr;
        const long value = std::strtol(argument.c_str(), &end, 10);
        if (*end != '\0' || value < 0 || value > MAX_EXIT_STATUS || argument[0] == '+' || argument[0] == '-')
            return fail("quit: expected a status 0 to 255");
        status = int(value);
    }
    script.active = false;
    script.quit = true;
    script.exit_status = status;
}

struct script_line {
    const char *word;
    void (*run)(const std::string &argument);
};

const script_line script_lines[] = {
    {"wait", line_wait},   {"wait-for", line_wait_for}, {"expect", line_expect},
    {"keys", line_keys},   {"console", line_console}, {"quit", line_quit},
};

void run_console_line(const std::string &line) {
    const std::string console_line = utf8_to_cp866(line);
    const std::string word = console_line.substr(0, console_line.find(' '));
    if (!find_command(word)) return fail("unknown command '" + line.substr(0, line.find(' ')) + "'");
    if (launch.headless) present_frame();  // the window's picture as a window would have it
    std::string answer;
    console.capture = &answer;
    console_run_line(console_line);
    console.capture = nullptr;
    if (!console_last_command_failed()) return;
    // The console's own words say why: its last line.
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    fail(line + ": " + cp866_to_utf8(answer.substr(answer.rfind('\n') + 1)));
}

void run_line(const std::string &raw) {
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') return;
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : trimmed(line.substr(space + 1));
    for (const script_line &known : script_lines)
        if (word == known.word) return known.run(argument);
    run_console_line(line);
}

// Whether the wait that runs is over; a wait-for that runs out fails.
bool wait_over() {
    switch (script.waiting) {
    case script_wait::none: return true;
    case script_wait::time: return cpu.cycles >= script.until;
    case script_wait::text:
        if (cpu.cycles >= script.next_look || cpu.cycles >= script.until) {
            script.next_look = cpu.cycles + SCRIPT_LOOK_CYCLES;
            if (script_screen_shows(script.text)) return true;
            if (cpu.cycles >= script.until) {
                fail("wait-for: the screen did not show '" + script.text + "' in time");
                return false;
            }
        }
        return false;
    }
    return true;
}

}  // namespace

void script_start(const std::string &name, const std::string &text, bool quit_at_end) {
    script = script_state{};
    script.active = true;
    script.name = name;
    script.quit_at_end = quit_at_end;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        script.lines.push_back(line);
        start = end + 1;
    }
}

void script_step() {
    if (!script.active || machine.reset_requested) return;
    if (script.waiting != script_wait::none) {
        if (!wait_over()) {
            // A machine stopped by a breakpoint or a watch would wait forever.
            if (script.active && debugger.paused) fail("the machine stopped while the script waited");
            return;
        }
        script.waiting = script_wait::none;
    }
    while (script.active && script.waiting == script_wait::none && !machine.reset_requested) {
        if (script.next >= script.lines.size()) {
            script.active = false;
            if (script.quit_at_end) script.quit = true;
            return;
        }
        run_line(script.lines[script.next++]);
    }
}

int64_t script_budget(int64_t budget) {
    if (!script.active || script.waiting == script_wait::none) return budget;
    const int64_t due = (script.waiting == script_wait::text ? std::min(script.until, script.next_look) : script.until) - cpu.cycles;
    return std::max<int64_t>(1, std::min(budget, due));
}

bool script_screen_shows(const std::string &text) {
    // The text is made again only when the screen's bytes or its shape changed:
    // a wait-for mostly looks at a screen that stands still.
    static std::vector<uint8_t> seen_bytes;
    static std::string seen_text;
    const screen_view view = screen_current_view();
    // The 8275 model blinks in machine time: its text is always made afresh.
    if (view.model == SCREEN_8275) return screen_text(view).find(text) != std::string::npos;
    const size_t cells = size_t(view.columns) * size_t(view.rows);
    std::vector<uint8_t> bytes(SCREEN_SHAPE_BYTES + cells);
    bytes[0] = uint8_t(view.address >> 8);
    bytes[1] = uint8_t(view.address);
    bytes[2] = uint8_t(view.columns);
    bytes[3] = uint8_t(view.rows);
    bytes[4] = uint8_t(view.model);
    // The screen wraps at FFFFh as the DMA address counter does.
    const size_t before_wrap = std::min(cells, size_t(0x10000) - view.address);
    std::memcpy(&bytes[SCREEN_SHAPE_BYTES], view.memory + view.address, before_wrap);
    std::memcpy(&bytes[SCREEN_SHAPE_BYTES + before_wrap], view.memory, cells - before_wrap);
    if (bytes != seen_bytes) {
        seen_text = screen_text(view);
        seen_bytes = std::move(bytes);
    }
    return seen_text.find(text) != std::string::npos;
}
