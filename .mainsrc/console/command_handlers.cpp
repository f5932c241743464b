// The console commands. Numbers are read like sscanf does: a word that does not
// start like a number leaves the value as it was.
#include "console/command_handlers.h"
#include <dirent.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>
#include "console/console.h"
#include "console/console_render.h"
#include "text/cp866.h"
#include "cpu/disasm.h"
#include "machine/monitor.h"
#include "storage/files.h"
#include "storage/program_loader.h"
#include "tape/tape.h"

int disasm_address;

namespace {

constexpr int ADDRESS_MASK = 0xFFFF;
constexpr int MAX_BACK_STEP = 3;    // the longest instruction
constexpr int DISASM_LINE_SIZE = 32;

void parse_decimal(const std::string &word, int &value) { std::sscanf(word.c_str(), "%d", &value); }

// Hexadecimal with an optional sign, so "-5" gives -5.
void parse_hex(const std::string &word, int &value) {
    unsigned parsed;
    if (std::sscanf(word.c_str(), "%x", &parsed) == 1) value = int(parsed);
}

// The earliest start within three bytes whose instruction reaches address.
int previous_instruction(int address) {
    for (int p = address - MAX_BACK_STEP; p < address - 1; ++p)
        if (p + instruction_length(p & ADDRESS_MASK) >= address) return p;
    return address - 1;
}

// Each back step depends on the address alone, so within 65536 steps the walk meets
// an address again and from there goes round a cycle; whole laps of it change
// nothing. A count of millions (up to 80000000h) thus costs at most two laps.
int step_back(int address, uint32_t steps) {
    constexpr uint32_t NOT_REACHED = UINT32_MAX;
    std::vector<uint32_t> reached_at(ADDRESS_MASK + 1, NOT_REACHED);
    address &= ADDRESS_MASK;
    bool lapped = false;
    for (uint32_t step = 0; step < steps; ++step) {
        if (!lapped && reached_at[address] != NOT_REACHED) {
            steps = step + (steps - step) % (step - reached_at[address]);
            lapped = true;
            if (step == steps) break;
        }
        reached_at[address] = step;
        address = previous_instruction(address) & ADDRESS_MASK;
    }
    return address;
}

std::vector<std::string> directory_names(const std::string &prefix) {
    std::vector<std::string> names;
    DIR *directory = opendir(files_directory.c_str());
    if (directory == nullptr) return names;
    while (const dirent *entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name[0] == '.') continue;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        names.push_back(name);
    }
    closedir(directory);
    return names;
}

}  // namespace

void command_memory(const console_args &args) {
    if (!args.empty()) {
        int mode = memory_mode;
        parse_decimal(args[0], mode);
        if (mode == 16 || mode == 32)
            load_monitor(mode);
        else
            console_print(cp866("неверный режим памяти (%d)"), mode);
    }
    console_print("memory %d\n", memory_mode);
}

void command_clear(const console_args &) { console_clear(); }

void command_reset(const console_args &) { reset_requested = 1; }

void command_alpha(const console_args &args) {
    if (!args.empty()) {
        int alpha = console_alpha;
        parse_decimal(args[0], alpha);
        console_set_alpha(alpha);
    }
    console_print("alpha %d\n", console_alpha);
}

void command_disasm(const console_args &args) {
    int count = DISASM_DEFAULT_COUNT;
    if (args.size() >= 1) parse_hex(args[0], disasm_address);
    if (args.size() >= 2) parse_hex(args[1], count);
    if (count < 0) {
        const uint32_t steps = 0u - uint32_t(count);  // also right for the most negative count
        disasm_address = step_back(disasm_address, steps);
        count = int(std::min<uint32_t>(steps, uint32_t(console_rows)));
    }
    // One listing never scrolls more than a screenful.
    count = std::min(count, console_rows);
    for (int i = 0; i < count; ++i) {
        char line[DISASM_LINE_SIZE];
        const int length = disassemble(line, disasm_address);
        disasm_address = (disasm_address + length) & ADDRESS_MASK;
        console_print("%s\n", line);
    }
}

void command_ls(const console_args &args) {
    const std::vector<std::string> names = directory_names(args.empty() ? std::string() : args[0]);
    if (names.empty()) return;
    size_t longest = 0;
    for (const std::string &name : names) longest = std::max(longest, name.size());

    const int field = int(longest) + 1;
    // A name wider than the console still gets a row of its own.
    const int per_row = std::max(console_columns / field, 1);
    // A row filled to the last column has already wrapped by itself.
    const bool row_wraps_itself = per_row * field == console_columns;
    int in_row = 0;
    for (const std::string &name : names) {
        console_print("%s%s", name.c_str(), std::string(field - name.size(), ' ').c_str());
        if (++in_row == per_row) {
            in_row = 0;
            if (!row_wraps_itself) console_print("\n");
        }
    }
    if (in_row != 0) console_print("\n");
}

void command_load(const console_args &args) {
    if (args.empty()) return;
    load_program((files_directory + "/" + args[0]).c_str());
}

void command_tape(const console_args &args) {
    struct tape_word {
        const char *word;
        bool *flag;
        bool value;
    };
    static const tape_word words[] = {
        {"auto", &tape.auto_mode, true}, {"manual", &tape.auto_mode, false},
        {"on", &tape.recording, true}, {"off", &tape.recording, false},
    };
    for (const std::string &arg : args)
        for (const tape_word &known : words)
            if (arg == known.word) *known.flag = known.value;
    console_print("tape mode is %s, state is %s\n", tape.auto_mode ? "auto" : "manual", tape.recording ? "on" : "off");
}
