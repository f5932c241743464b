// The debugger's console commands, and how its stops are shown: the console opens
// by itself with why the machine stopped and the instruction at PC.
#include "app/debug_commands.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include "app/commands.h"
#include "app/shell.h"
#include "asm/symbolic_disasm.h"
#include "asm/symbols.h"
#include "bus/bus.h"
#include "console/console.h"
#include "cpu/cpu.h"
#include "cpu/cpu_debug.h"
#include "cpu/disasm.h"
#include "app/screen_files.h"
#include "debug/debugger.h"
#include "debug/trace.h"
#include "state/rewind.h"
#include "machine/keyboard.h"
#include "display/screen.h"
#include "display/screen_text.h"
#include "text/cp866.h"

namespace {

constexpr uint32_t BYTE_MAX = 0xFF;
constexpr uint32_t MEMORY_SIZE = 0x10000;
constexpr uint32_t MEM_DEFAULT_COUNT = 0x80;  // eight rows
constexpr uint32_t MEM_ROW = 16;
constexpr uint32_t MEM_GROUP = 4;             // bytes between two spaces of a row
constexpr uint32_t HISTORY_DEFAULT_COUNT = 0x10;
constexpr size_t HISTORY_ROW = 8;             // addresses a row of `history` shows

// The character a machine code shows on the screen, as a console cell: the
// console's CP866 glyph for the same letter, sign or line, or "." where there is
// none (or where the console would take the byte as a control).
uint8_t screen_code_cell(uint8_t code) {
    const char *utf8 = screen_code_utf8(uint8_t(code & 0x7F));
    const unsigned char *text = reinterpret_cast<const unsigned char *>(cp866(utf8));
    const uint8_t cell = text[0];
    if (cell == '?' && code != '?') return '.';
    if (cell == 0x08 || cell == 0x0A || cell == 0x0D || cell == 0x00 || text[1] != 0) return '.';
    return cell;
}

// "F809" or, near a symbol, "F809 PRINT+3": how a stop names an address.
std::string address_text(uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", address);
    const std::string name = symbols_describe(address);
    return name.empty() ? text : std::string(text) + " " + name;
}

void print_pc_line() {
    std::string line;
    disassemble_symbolic(line, cpu.PC);
    console_print("%s\n", line.c_str());
}

struct register_name {
    const char *name;
    uint8_t *byte;    // an 8-bit register, or
    uint16_t *word;   // a pair
};

const register_name registers[] = {
    {"A", &cpu.A, nullptr},   {"F", &cpu.F, nullptr},   {"B", &cpu.B, nullptr},   {"C", &cpu.C, nullptr},
    {"D", &cpu.D, nullptr},   {"E", &cpu.E, nullptr},   {"H", &cpu.H, nullptr},   {"L", &cpu.L, nullptr},
    {"AF", nullptr, &cpu.PSW}, {"BC", nullptr, &cpu.BC}, {"DE", nullptr, &cpu.DE}, {"HL", nullptr, &cpu.HL},
    {"SP", nullptr, &cpu.SP}, {"PC", nullptr, &cpu.PC},
};

const register_name *find_register(std::string name) {
    for (char &c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const register_name &known : registers)
        if (name == known.name) return &known;
    return nullptr;
}

struct flag_name {
    const char *name;
    uint8_t bit;
};
constexpr flag_name flag_names[] = {
    {"S", FLAG_S}, {"Z", FLAG_Z}, {"AC", FLAG_AC}, {"P", FLAG_P}, {"CY", FLAG_CY}};

struct pair_field {
    const char *name;
    uint16_t cpu_state::*pair;
};
constexpr pair_field pair_fields[] = {{"PC", &cpu_state::PC}, {"SP", &cpu_state::SP}, {"AF", &cpu_state::PSW},
                                      {"BC", &cpu_state::BC}, {"DE", &cpu_state::DE}, {"HL", &cpu_state::HL}};

// "*" after a value that changed since the machine last went on from a stop,
// nothing before it ever has.
const char *mark(bool changed) { return changed && debugger.has_marks_base ? "*" : ""; }

void print_registers() {
    const cpu_state &base = debugger.marks_base;
    const char *separator = "";
    for (const pair_field &field : pair_fields) {
        console_print("%s%s=%04X%s", separator, field.name, unsigned(cpu.*field.pair),
                      mark(cpu.*field.pair != base.*field.pair));
        separator = " ";
    }
    console_print("\n");
    for (const flag_name &flag : flag_names)
        console_print("%s=%d%s ", flag.name, (cpu.F & flag.bit) ? 1 : 0, mark(((cpu.F ^ base.F) & flag.bit) != 0));
    // The default processor as the line has always been; the 8080 model says so.
    console_print("EI=%d%s%s%s\n", cpu.interrupts_enabled ? 1 : 0,
                  mark((cpu.interrupts_enabled != 0) != (base.interrupts_enabled != 0)),
                  cpu.model == CPU_8080 ? " CPU=8080" : "", cpu.halted ? " HALT" : "");
}

// On one line, or one a line when any has a condition.
void list_breakpoints() {
    if (debugger.breakpoints.empty()) {
        console_print("%s", cp866("точек останова нет\n"));
        return;
    }
    const bool any_condition = std::any_of(debugger.breakpoints.begin(), debugger.breakpoints.end(),
                                           [](const debugger_breakpoint &b) { return b.conditional; });
    console_print("%s", cp866("точки останова:"));
    for (const debugger_breakpoint &b : debugger.breakpoints) {
        console_print(any_condition ? "\n  %04X" : " %04X", b.address);
        if (b.conditional) console_print(" if %s", b.condition.text.c_str());
    }
    console_print("\n");
}

void list_watches() {
    if (debugger.watches.empty()) {
        console_print("%s", cp866("наблюдений нет\n"));
        return;
    }
    console_print("%s", cp866("наблюдение:"));
    for (const debugger_watch &watch : debugger.watches) {
        console_print(watch.reads ? " r:%04X" : " %04X", watch.start);
        if (watch.count > 1) console_print("-%04X", unsigned(watch.start + watch.count - 1));
    }
    console_print("\n");
}

// "-addr": the address after the sign.
bool parse_removal(const std::string &word, uint32_t &address) {
    uint16_t parsed;
    if (word.size() < 2 || word[0] != '-' || !parse_address(word.substr(1), parsed)) return false;
    address = parsed;
    return true;
}

// An address word (a symbol or hexadecimal) as the wider value the commands keep.
bool parse_address_word(const std::string &word, uint32_t &address) {
    uint16_t parsed;
    if (!parse_address(word, parsed)) return false;
    address = parsed;
    return true;
}

// A condition's fault: where it lies, and the condition with a mark under that
// place when the two lines fit the console.
void print_condition_error(const std::string &text, const condition_error &error) {
    console_print(cp866("условие, знак %d: %s\n"), error.position + 1, error.message.c_str());
    if (int(text.size()) + 1 > console.columns) return;
    console_print("%s\n%s^\n", text.c_str(), std::string(size_t(error.position), ' ').c_str());
}

}  // namespace

// Keys held on the machine when the console takes the keyboard would never see
// their release: they all come up.
void shell_open_console() {
    if (console.visible) return;
    console.visible = true;
    keyboard_reset();
    screen_invalidate();
}

void shell_show_stop() {
    int error;
    std::string path;
    uint64_t lines;
    if (trace_take_failure(error, path, lines)) {
        shell_open_console();
        console_print(cp866("Трасса %s прервана: ошибка записи (%s), строк в файле: %llu\n"),
                      utf8_to_cp866(path).c_str(), std::strerror(error), static_cast<unsigned long long>(lines));
    }
    debugger_stop stop;
    if (!debugger_take_stop(stop)) return;
    shell_open_console();
    switch (stop.kind) {
    case DEBUG_STOP_PAUSE: console_print("%s", cp866("машина остановлена\n")); break;
    case DEBUG_STOP_BREAKPOINT:
        console_print(cp866("точка останова %s\n"), address_text(stop.address).c_str());
        break;
    case DEBUG_STOP_WATCH:
        if (stop.read)
            console_print(cp866("чтение из %s: %02X"), address_text(stop.address).c_str(), stop.new_value);
        else
            console_print(cp866("запись в %s: %02X -> %02X"), address_text(stop.address).c_str(), stop.old_value,
                          stop.new_value);
        console_print(cp866(", команда %s\n"), address_text(stop.instruction).c_str());
        break;
    case DEBUG_STOP_GO: console_print(cp866("достигнут адрес %s\n"), address_text(stop.address).c_str()); break;
    case DEBUG_STOP_OUT: console_print("%s", cp866("возврат из подпрограммы\n")); break;
    case DEBUG_STOP_STEP: break;
    }
    shell.disasm_address = cpu.PC;
    print_pc_line();
}

void command_pause(const console_args &args) {
    if (!args_count_ok(args, 0, 0, "pause")) return;
    if (debugger.paused) {
        console_print("%s", cp866("машина уже остановлена\n"));
        print_pc_line();
        return;
    }
    debugger_pause();
    shell_show_stop();
}

void command_cont(const console_args &args) {
    if (!args_count_ok(args, 0, 0, "cont")) return;
    debugger_continue();
    console_print("%s", cp866("машина работает\n"));
}

void command_step(const console_args &args) {
    uint32_t count = 1;
    if (args.size() > 1 || (!args.empty() && (!parse_hex_word(args[0], DEBUGGER_MAX_STEPS, count) || count == 0))) {
        print_usage("step");
        return;
    }
    debugger_step(int(count));
    shell_show_stop();
}

void command_over(const console_args &args) {
    if (!args_count_ok(args, 0, 0, "over")) return;
    debugger_over();
    shell_show_stop();
}

void command_out(const console_args &args) {
    if (!args_count_ok(args, 0, 0, "out")) return;
    debugger_out();
    console_print("%s", cp866("машина работает до возврата из подпрограммы\n"));
}

void command_go(const console_args &args) {
    uint32_t address;
    if (args.size() != 1 || !parse_address_word(args[0], address)) {
        print_usage("go");
        return;
    }
    debugger_go(uint16_t(address));
    console_print(cp866("машина работает до %s\n"), address_text(uint16_t(address)).c_str());
}

namespace {

enum add_result {
    ADDED,         // the list is shown
    BAD_WORDS,     // the usage line
    REFUSED,       // the reason was said; nothing changed
};

// What break and watch have in common: a list shown, cleared, one entry removed by
// its address, or one added from the arguments.
struct address_list {
    const char *command;
    void (*show)();
    void (*clear)();
    bool (*remove)(uint16_t address);
    const char *missing;                          // CP866, with the address
    add_result (*add)(const console_args &args, uint32_t address);
};

void edit_address_list(const address_list &list, const console_args &args) {
    uint32_t address;
    const bool one_word = args.size() == 1;
    if (args.empty()) {
        // Only shown.
    } else if (args[0] == "clear" && one_word) {
        list.clear();
    } else if (one_word && parse_removal(args[0], address)) {
        if (!list.remove(uint16_t(address))) {
            console_print(list.missing, unsigned(address));
            console_command_failed();
        }
    } else if (!parse_address_word(args[0], address)) {
        print_usage(list.command);
        return;
    } else {
        switch (list.add(args, address)) {
        case ADDED: break;
        case BAD_WORDS: print_usage(list.command); return;
        case REFUSED: return;
        }
    }
    list.show();
}

// addr [ if condition ]: the condition is the rest of the line.
add_result add_breakpoint(const console_args &args, uint32_t address) {
    if (args.size() == 1) {
        debugger_set_breakpoint(uint16_t(address));
        return ADDED;
    }
    if (args[1] != "if" || args.size() < 3) return BAD_WORDS;
    std::string text;
    for (size_t i = 2; i < args.size(); ++i) text += (i > 2 ? " " : "") + args[i];
    debugger_condition condition;
    condition_error error;
    if (!condition_parse(text, condition, error)) {
        print_condition_error(text, error);
        console_command_failed();
        return REFUSED;
    }
    debugger_set_breakpoint(uint16_t(address), &condition);
    return ADDED;
}

// addr [ count ], after the "r" of a read watch when reads.
add_result add_watch_of(const console_args &args, size_t first, uint32_t address, bool reads) {
    uint32_t count = 1;
    if (args.size() > first + 2) return BAD_WORDS;
    if (args.size() > first + 1 && (!parse_hex_word(args[first + 1], MEMORY_SIZE - address, count) || count == 0))
        return BAD_WORDS;
    debugger_add_watch(uint16_t(address), count, reads);
    return ADDED;
}

add_result add_watch(const console_args &args, uint32_t address) { return add_watch_of(args, 0, address, false); }

const address_list breakpoint_list = {"break", list_breakpoints, debugger_clear_breakpoints,
                                      debugger_remove_breakpoint, cp866("точки останова %04X нет\n"),
                                      add_breakpoint};
const address_list watch_list = {"watch", list_watches, debugger_clear_watches, debugger_remove_watch,
                                 cp866("наблюдения за %04X нет\n"), add_watch};

}  // namespace

void command_break(const console_args &args) { edit_address_list(breakpoint_list, args); }

void command_watch(const console_args &args) {
    if (args.size() < 2 || args[0] != "r") {
        edit_address_list(watch_list, args);
        return;
    }
    uint32_t address;
    if (!parse_address_word(args[1], address) || add_watch_of(args, 1, address, true) != ADDED) {
        print_usage("watch");
        return;
    }
    list_watches();
}

void command_history(const console_args &args) {
    uint32_t count = HISTORY_DEFAULT_COUNT;
    if (args.size() > 1 || (!args.empty() && (!parse_hex_word(args[0], REWIND_HISTORY_SIZE, count) || count == 0))) {
        print_usage("history");
        return;
    }
    std::vector<uint16_t> addresses(count);
    addresses.resize(size_t(rewind_history(addresses.data(), int(count))));
    if (addresses.empty()) {
        console_print("%s", cp866("история пуста\n"));
        return;
    }
    for (size_t i = 0; i < addresses.size(); ++i)
        console_print("%04X%s", addresses[i], (i + 1) % HISTORY_ROW == 0 || i + 1 == addresses.size() ? "\n" : " ");
}

namespace {

int start_trace(const char *path) { return trace_start(path); }

void print_trace_state() {
    if (!trace_running()) {
        console_print("%s", cp866("трасса не ведётся\n"));
        return;
    }
    console_print(cp866("трасса в %s, строк: %llu\n"), utf8_to_cp866(trace.path).c_str(),
                  static_cast<unsigned long long>(trace.lines));
}

}  // namespace

void shell_finish_trace() {
    if (!trace_running()) return;
    const std::string path = trace.path;
    uint64_t lines;
    if (const int error = trace_stop(lines))
        std::fprintf(stderr, "The trace %s could not be written whole (%s); it holds %llu lines\n", path.c_str(),
                     std::strerror(error), static_cast<unsigned long long>(lines));
}

void command_trace(const console_args &args) {
    if (args.empty()) {
        print_trace_state();
    } else if (args[0] == "on" && args.size() <= 2) {
        if (trace_running()) {  // one at a time
            print_trace_state();
            console_command_failed();
            return;
        }
        user_file_save("trace", ".txt", args.size() == 2 ? args[1] : "", std::time(nullptr), start_trace,
                       cp866("Трасса: %s\n"));
    } else if (args[0] == "off" && args.size() == 1) {
        if (!trace_running()) {
            print_trace_state();
            console_command_failed();
            return;
        }
        const std::string shown = utf8_to_cp866(trace.path);
        uint64_t lines;
        const int error = trace_stop(lines);
        if (error != 0)
            console_print(cp866("Трасса %s: ошибка записи (%s), строк в файле: %llu\n"), shown.c_str(),
                          std::strerror(error), static_cast<unsigned long long>(lines));
        else
            console_print(cp866("Трасса %s: строк %llu\n"), shown.c_str(), static_cast<unsigned long long>(lines));
    } else {
        print_usage("trace");
    }
}

void command_regs(const console_args &args) {
    if (args.empty()) {
        print_registers();
        return;
    }
    const register_name *reg = find_register(args[0]);
    uint32_t value;
    const bool parsed = reg && args.size() == 2 &&
                        (reg->byte ? parse_hex_word(args[1], BYTE_MAX, value) : parse_address_word(args[1], value));
    if (!parsed) {
        print_usage("regs");
        return;
    }
    if (reg->byte) *reg->byte = uint8_t(value);
    else *reg->word = uint16_t(value);
    print_registers();
}

void command_cpu(const console_args &args) {
    cpu_model model = cpu_get_model();
    if (args.size() > 1 || (!args.empty() && !cpu_model_from_name(args[0].c_str(), model))) {
        print_usage("cpu");
        return;
    }
    cpu_set_model(model);
    console_print("cpu %s\n", cpu_model_name(model));
}

void command_mem(const console_args &args) {
    uint32_t address, count = MEM_DEFAULT_COUNT;
    if (args.empty() || args.size() > 2 || !parse_address_word(args[0], address) ||
        (args.size() > 1 && (!parse_hex_word(args[1], MEMORY_SIZE, count) || count == 0))) {
        print_usage("mem");
        return;
    }
    // A listing never scrolls more than a screenful, as disasm's does.
    count = std::min<uint32_t>(count, uint32_t(console.rows) * MEM_ROW);
    for (uint32_t row = 0; row < count; row += MEM_ROW) {
        const uint32_t in_row = std::min(MEM_ROW, count - row);
        const uint16_t start = uint16_t(address + row);
        std::string hex, cells;
        char text[4];
        for (uint32_t i = 0; i < MEM_ROW; ++i) {
            if (i % MEM_GROUP == 0) hex += ' ';
            if (i < in_row) {
                const uint8_t byte = ram[uint16_t(start + i)];
                std::snprintf(text, sizeof text, "%02X", byte);
                hex += text;
                cells += char(screen_code_cell(byte));
            } else {
                hex += "  ";
            }
        }
        console_print("%04X%s %s\n", start, hex.c_str(), cells.c_str());
    }
}

void command_poke(const console_args &args) {
    uint32_t address, value;
    if (args.size() < 2 || !parse_address_word(args[0], address)) {
        print_usage("poke");
        return;
    }
    std::vector<uint8_t> bytes;
    for (size_t i = 1; i < args.size(); ++i) {
        if (!parse_hex_word(args[i], BYTE_MAX, value)) {
            print_usage("poke");
            return;
        }
        bytes.push_back(uint8_t(value));
    }
    // Straight into memory, ROM area and device addresses included, as a load does.
    for (size_t i = 0; i < bytes.size(); ++i) ram[uint16_t(address + i)] = bytes[i];
    console_print(cp866("записано байт: %d с %04X\n"), int(bytes.size()), unsigned(address));
}
