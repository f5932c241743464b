// The console commands. Numbers are read like sscanf does: a word that does not
// start like a number leaves the value as it was.
#include "app/commands.h"
#include "app/shell.h"
#include "asm/symbolic_disasm.h"
#include "asm/symbols.h"
#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "audio/sound.h"
#include "console/console.h"
#include "display/console_layer.h"
#include "text/cp866.h"
#include "cpu/disasm.h"
#include "machine/monitor.h"
#include "storage/file_lookup.h"
#include "storage/files.h"
#include "storage/program_loader.h"

namespace {

constexpr int ADDRESS_MASK = 0xFFFF;
constexpr int MAX_BACK_STEP = 3;    // the longest instruction

void parse_decimal(const std::string &word, int &value) { std::sscanf(word.c_str(), "%d", &value); }

// Hexadecimal with an optional sign, so "-5" gives -5.
void parse_hex(const std::string &word, int &value) {
    // %x reads a minus sign by wrapping: "-5" is stored as FFFFFFFB, and the conversion to int
    // makes that -5. The separate variable keeps value untouched when nothing matches.
    unsigned parsed;
    if (std::sscanf(word.c_str(), "%x", &parsed) == 1) value = int(parsed);
}

// The earliest start within three bytes whose instruction reaches address.
int previous_instruction(int address) {
    // Tries the farthest start first. For address 0100 it looks at 00FD, then 00FE, and settles
    // for 00FF, since an instruction has at least one byte. Near zero p goes negative; only the
    // length lookup masks it, so the caller must mask the result.
    for (int p = address - MAX_BACK_STEP; p < address - 1; ++p)
        if (p + instruction_length(p & ADDRESS_MASK) >= address) return p;
    return address - 1;
}

// Each back step depends on the address alone, so within 65536 steps the walk meets
// an address again and from there goes round a cycle; whole laps of it change
// nothing. A count of millions (up to 80000000h) thus costs at most two laps.
int step_back(int address, uint32_t steps) {
    // Cannot be mistaken for a stored step, because step stays below steps and so below
    // UINT32_MAX.
    constexpr uint32_t NOT_REACHED = UINT32_MAX;
    std::vector<uint32_t> reached_at(ADDRESS_MASK + 1, NOT_REACHED);
    address &= ADDRESS_MASK;
    bool lapped = false;
    for (uint32_t step = 0; step < steps; ++step) {
        if (!lapped && reached_at[address] != NOT_REACHED) {
            // The lap length is the distance between the two visits. With 1000 steps wanted and an
            // address met at step 10 and again at step 14, the lap is 4, and 986 % 4 = 2 steps
            // remain, so steps becomes 16.
            steps = step + (steps - step) % (step - reached_at[address]);
            lapped = true;
            // With no remainder the walk is already at its goal; the loop condition is not tested
            // again before the body takes another step.
            if (step == steps) break;
        }
        reached_at[address] = step;
        address = previous_instruction(address) & ADDRESS_MASK;
    }
    return address;
}

// The whole word as a decimal number, or false. Numbers too large for a long long
// come back as its limits, so that they clamp like any other.
bool parse_whole_number(const std::string &word, long long &value) {
    // strtoll leaves end at the first character it did not use: at the start of the word when
    // there were no digits, at the 'x' for "12x". Both are refused, though value has been
    // overwritten by then.
    char *end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return end != word.c_str() && *end == '\0';
}

}  // namespace


void command_memory(const console_args &args) {
    if (!args.empty()) {
        // Starts from the current mode, so a word that is not a number leaves that mode to be
        // checked and loaded again.
        int mode = machine.memory_mode;
        parse_decimal(args[0], mode);
        if (mode == 16 || mode == 32)
            load_monitor(mode);
        else
            console_print(cp866("неверный режим памяти (%d)"), mode);
    }
    console_print("memory %d\n", machine.memory_mode);
}

void command_clear(const console_args &) { console_clear(); }

// Only raises the request flag; the reset itself is not carried out here.
void command_reset(const console_args &) { machine.reset_requested = 1; }

void command_alpha(const console_args &args) {
    if (!args.empty()) {
        long long wanted;
        if (!parse_whole_number(args[0], wanted)) {
            print_usage("alpha");
            return;
        }
        // Clamped while still a long long, so a huge number cannot wrap into the range when
        // narrowed: 300 becomes 255 and -1 becomes 0, each with a message.
        const int alpha = int(std::clamp<long long>(wanted, 0, SDL_ALPHA_OPAQUE));
        if (alpha != wanted) console_print(cp866("%s вне 0-255, взято %d\n"), args[0].c_str(), alpha);
        console_set_alpha(alpha);
    }
    console_print("alpha %d\n", console.alpha);
}

void command_disasm(const console_args &args) {
    int count = DISASM_DEFAULT_COUNT;
    uint16_t address;
    if (args.size() >= 1 && parse_address(args[0], address)) shell.disasm_address = address;
    if (args.size() >= 2) parse_hex(args[1], count);
    if (count < 0) {
        const uint32_t steps = 0u - uint32_t(count);  // also right for the most negative count
        shell.disasm_address = step_back(shell.disasm_address, steps);
        count = int(std::min<uint32_t>(steps, uint32_t(console.rows)));
    }
    // One listing never scrolls more than a screenful, a label's own line counted.
    count = std::min(count, console.rows);
    int rows = 0;
    for (int i = 0; i < count; ++i) {
        const std::string *label = symbols_name_at(uint16_t(shell.disasm_address));
        if (label && rows + 2 > console.rows) break;
        if (label) {
            console_print("%s:\n", label->c_str());
            ++rows;
        }
        std::string line;
        const int length = disassemble_symbolic(line, shell.disasm_address);
        shell.disasm_address = (shell.disasm_address + length) & ADDRESS_MASK;
        console_print("%s\n", line.c_str());
        ++rows;
    }
}


// The files directory's names as the original listing has them; when the current
// directory adds names of its own, each group stands under the folder it is in.
void command_ls(const console_args &args) {
    const std::string prefix = args.empty() ? "" : args[0];
    const std::vector<std::string> in_files = files_names(file_folder::files, prefix);
    std::vector<std::string> in_current;
    if (!files_folders_are_one())
        for (const std::string &name : files_names(file_folder::current, prefix))
            if (std::find(in_files.begin(), in_files.end(), name) == in_files.end()) in_current.push_back(name);
    if (in_current.empty()) {
        console_print_columns(in_files);
        return;
    }
    if (!in_files.empty()) {
        console_print("%s", cp866("в каталоге файлов:\n"));
        console_print_columns(in_files);
    }
    console_print("%s", cp866("в текущем каталоге:\n"));
    console_print_columns(in_current);
}

void command_load(const console_args &args) {
    if (args.empty()) {
        print_usage("load");
        return;
    }
    // The name may hold directory parts of its own: the user opens what they name.
    if (!load_program(files_find(args[0]).path.c_str())) console_command_failed();
}

void command_sound(const console_args &args) {
    if (!args_count_ok(args, 0, 1, "sound")) return;
    if (!args.empty()) {
        const int on = word_among(args[0], {"off", "on"}, "sound");
        if (on < 0) return;
        sound.enabled = on == 1;
    }
    console_print("sound %s\n", sound.enabled ? "on" : "off");
    if (sound.enabled && !sound.why_silent.empty())
        console_print(cp866("но звука нет: %s\n"), sound.why_silent.c_str());
}

void command_speed(const console_args &args) {
    static const pacing_mode modes[] = {PACING_REAL, PACING_MAX};
    if (!args_count_ok(args, 0, 1, "speed")) return;
    if (!args.empty()) {
        const int mode = word_among(args[0], {"real", "max"}, "speed");
        if (mode < 0) return;
        run_loop_set_mode(modes[mode]);
    }
    console_print("speed %s, %.1f%%\n", run_state.pacing.mode == PACING_REAL ? "real" : "max", double(run_state.speed));
}
