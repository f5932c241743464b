// The line editor draws the whole line again from its prompt after every change,
// so an insertion or an erasure inside a line that wraps over several rows needs
// no bookkeeping of its own. The prompt's row is followed through the grid's
// scrolling. History is a ring with one index shared by storing and recalling.
#include "console/line_editor.h"
#include <algorithm>
#include <cstdio>
#include "console/commands.h"
#include "console/console.h"
#include "text/cp866.h"


namespace {

constexpr int LINE_FEED = 0x0A;
constexpr uint16_t CONTROL_H = 0x08;  // Ctrl+H: erase back, as on a terminal
constexpr uint16_t FIRST_PRINTABLE = 0x20;
constexpr uint16_t DELETE_CHARACTER = 0x7F;

// As many characters as fit below the prompt on the grid, so that the prompt never
// scrolls off its top (at most CONSOLE_LINE_MAX).
size_t line_room() {
    const int cells = (console.rows - 1) * console.columns - console.prompt_column - int(console.prompt.size());
    return std::min(CONSOLE_LINE_MAX, size_t(std::max(cells, 0)));
}

int prompt_row_now() {
    return console.prompt_row - int(console.scrolls - console.prompt_scrolls);
}

void remember_cursor() {
    console.drawn_row = console.row;
    console.drawn_column = console.column;
    console.drawn_scrolls = console.scrolls;
}

// The console cursor to the line's cursor. The line is on the grid, which has
// scrolled as far as its end needed, so every cell of it is inside.
void place_cursor() {
    const int cell = console.prompt_column + int(console.prompt.size()) + int(console.cursor);
    console.row = prompt_row_now() + cell / console.columns;
    console.column = cell % console.columns;
    remember_cursor();
}

// The next line's prompt goes at the console cursor.
void begin_line() {
    console.prompt_row = console.row;
    console.prompt_column = console.column;
    console.prompt_scrolls = console.scrolls;
}

// Prompt, line and cursor again; old_length cells of an earlier, longer line are
// blanked.
void redraw(size_t old_length) {
    if (prompt_row_now() < 0 || prompt_row_now() >= console.rows || console.prompt_column >= console.columns) {
        // A grid made smaller under the line: it starts again at the top.
        console.prompt_row = 0;
        console.prompt_column = 0;
        console.prompt_scrolls = console.scrolls;
    }
    console.row = prompt_row_now();
    console.column = console.prompt_column;
    for (const char c : console.prompt) console_put_char(uint8_t(c));
    for (char c : console.line) console_put_char(uint8_t(c));
    for (size_t i = console.line.size(); i < old_length; ++i) console_put_char(' ');
    place_cursor();
}

void new_prompt() {
    begin_line();
    console.cursor = console.line.size();
    redraw(0);
    console.at_prompt = true;
}

// The prompt and the line as drawn, blanked; the cursor at the prompt.
void take_line_off() {
    const int start = prompt_row_now() * console.columns + console.prompt_column;
    const int cells = std::min(int(console.line.size()) + 1, int(console.buffer.size()) - start);
    if (start >= 0 && cells > 0) std::fill_n(console.buffer.begin() + start, cells, ' ');
    if (prompt_row_now() >= 0 && prompt_row_now() < console.rows) {
        console.row = prompt_row_now();
        console.column = console.prompt_column;
    }
}

// Output that came in since the last key (a report from the machine) stands where
// the line was; the line starts again on a row of its own below it.
void follow_output() {
    if (console.row == console.drawn_row && console.column == console.drawn_column &&
        console.scrolls == console.drawn_scrolls)
        return;
    if (console.column != 0) console_put_char(LINE_FEED);
    new_prompt();
}

void set_line(const std::string &line, size_t cursor) {
    const size_t old_length = console.line.size();
    console.line = line.substr(0, line_room());
    console.cursor = std::min(cursor, console.line.size());
    redraw(old_length);
}

void run_line() {
    console.at_prompt = false;
    console.cursor = console.line.size();
    place_cursor();
    console_put_char(LINE_FEED);
    const std::string line = console.line;
    if (console.echo) std::fprintf(console.echo, ">%s\n", cp866_to_utf8(line).c_str());
    console.line.clear();
    if (console.line_taker) console.line_taker(line);
    else console_execute(line);
    console.history[console.history_index] = line;
    console.history_index = (console.history_index + 1) % HISTORY_SIZE;
    new_prompt();
}

void insert(uint8_t byte) {
    if (console.line.size() >= line_room()) return;
    std::string line = console.line;
    line.insert(console.cursor, 1, char(byte));
    set_line(line, console.cursor + 1);
}

void erase_at(size_t at) {
    if (at >= console.line.size()) return;  // the prompt stays
    std::string line = console.line;
    line.erase(at, 1);
    set_line(line, at);
}

void erase_back() {
    if (console.cursor > 0) erase_at(console.cursor - 1);
}

void move_to(size_t cursor) { set_line(console.line, cursor); }

void recall(int step) {
    console.history_index = (console.history_index + step + HISTORY_SIZE) % HISTORY_SIZE;
    set_line(console.history[console.history_index], std::string::npos);
}

size_t common_prefix_length(const std::vector<std::string> &names) {
    size_t p = 0;
    for (;; ++p)
        for (const std::string &name : names)
            if (name.size() <= p || name[p] != names[0][p]) return p;
}

// One candidate is filled in; several are filled up to their common beginning, or
// listed when that adds nothing. The text after the cursor stays after it.
void complete() {
    const std::string head = console.line.substr(0, console.cursor);
    const std::string tail = console.line.substr(console.cursor);
    const console_completion completion = console_complete(head);
    const std::vector<std::string> &candidates = completion.candidates;
    if (candidates.empty()) return;
    const std::string typed = head.substr(completion.from);
    const std::string filled = candidates.size() == 1 ? candidates[0]
                                                      : candidates[0].substr(0, common_prefix_length(candidates));
    if (candidates.size() == 1 || filled.size() > typed.size()) {
        const std::string new_head = head.substr(0, completion.from) + filled;
        set_line(new_head + tail, new_head.size());
        return;
    }
    console.cursor = console.line.size();
    place_cursor();
    console_put_char(LINE_FEED);
    console.at_prompt = false;  // the list goes below the line, which is drawn again after it
    if (completion.file_names) {
        console_print_columns(candidates);
    } else {
        for (const std::string &name : candidates) console_print("%s ", name.c_str());
        console_put_char(LINE_FEED);
    }
    console.cursor = head.size();
    begin_line();
    redraw(0);
    console.at_prompt = true;
}

int page() { return std::max(console.rows - 1, 1); }

// Keys that edit or run the line; they bring the view back to the grid.
struct edit_key {
    console_key key;
    void (*action)();
};
const edit_key edit_keys[] = {
    {console_key::enter, run_line},
    {console_key::backspace, erase_back},
    {console_key::erase, [] { erase_at(console.cursor); }},
    {console_key::left, [] { move_to(console.cursor > 0 ? console.cursor - 1 : 0); }},
    {console_key::right, [] { move_to(console.cursor + 1); }},
    {console_key::home, [] { move_to(0); }},
    {console_key::end, [] { move_to(console.line.size()); }},
    {console_key::up, [] { recall(-1); }},
    {console_key::down, [] { recall(+1); }},
    {console_key::tab, complete},
    {console_key::escape, [] { set_line(std::string(), 0); }},
};

// Keys that move the view over the scrollback and leave the line alone.
struct view_key {
    console_key key;
    bool with_shift;  // only with Shift held (Up and Down alone walk the history)
    int rows;         // back; a page when 0
    int direction;
};
const view_key view_keys[] = {
    {console_key::page_up, false, 0, +1},
    {console_key::page_down, false, 0, -1},
    {console_key::up, true, 1, +1},
    {console_key::down, true, 1, -1},
};

bool move_view(console_key pressed, bool shift) {
    for (const view_key &key : view_keys) {
        if (key.key != pressed || (key.with_shift && !shift)) continue;
        console_scroll_view(key.direction * (key.rows ? key.rows : page()));
        return true;
    }
    return false;
}

// An edit brings the view back to the grid, and the line below any output that
// came in since the last key.
void before_edit() {
    console.view_back = 0;
    follow_output();
}

}  // namespace

void console_start() {
    std::fill(std::begin(console.history), std::end(console.history), std::string());
    console.history_index = 0;
    console.line.clear();
    new_prompt();
}

void console_output_at_prompt(const char *text) {
    console.at_prompt = false;
    take_line_off();
    if (console.column != 0) console_put_char(LINE_FEED);
    for (const char *p = text; *p; ++p) console_put_char(uint8_t(*p));
    if (console.column != 0) console_put_char(LINE_FEED);
    const size_t cursor = console.cursor;
    begin_line();
    console.cursor = cursor;
    redraw(0);
    console.at_prompt = true;
}

void console_run_line(const std::string &line) {
    before_edit();
    set_line(line, std::string::npos);
    run_line();
}

void console_key_down(console_key pressed, bool shift, uint16_t unicode) {
    if (move_view(pressed, shift)) return;
    for (const edit_key &key : edit_keys) {
        if (key.key != pressed) continue;
        before_edit();
        key.action();
        return;
    }
    if (unicode == CONTROL_H) {
        before_edit();
        erase_back();
        return;
    }
    uint8_t byte;
    if (unicode < FIRST_PRINTABLE || unicode == DELETE_CHARACTER || !cp866_from_unicode(unicode, byte)) return;
    before_edit();
    insert(byte);
}

console_completion console_complete(const std::string &head) {
    // After a command that takes a file name, the rest of the line is that name.
    const size_t start = head.find_first_not_of(' ');
    const size_t space = start == std::string::npos ? std::string::npos : head.find(' ', start);
    if (space != std::string::npos) {
        const console_command *command = find_command(head.substr(start, space - start));
        if (command == nullptr || command->file_names == nullptr) return {head.size(), {}, false};
        size_t from = head.find_first_not_of(' ', space);
        if (from == std::string::npos) from = head.size();
        if (command->file_word) {
            // The name comes only after the file word and a space.
            const size_t word_end = head.find(' ', from);
            if (word_end == std::string::npos || head.compare(from, word_end - from, command->file_word) != 0)
                return {head.size(), {}, false};
            from = head.find_first_not_of(' ', word_end);
            if (from == std::string::npos) from = head.size();
        }
        return {from, command->file_names(head.substr(from)), true};
    }
    console_completion completion{0, {}, false};
    for (const console_command *command = console_commands; command->name; ++command) {
        const std::string name = command->name;
        if (name.compare(0, head.size(), head) == 0 && name.size() >= head.size()) completion.candidates.push_back(name);
    }
    return completion;
}
