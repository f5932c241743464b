// asm, a and sym: the core's assembler and symbol table reached from the console.
#include "app/asm_commands.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "app/command_words.h"
#include "app/shell.h"
#include "asm/assembler.h"
#include "asm/symbols.h"
#include "bus/bus.h"
#include "console/console.h"
#include "storage/file_lookup.h"
#include "storage/files.h"
#include "storage/program_saver.h"
#include "text/cp866.h"

namespace {

constexpr uint32_t MEMORY_SIZE = 0x10000;

struct line_assembler_state {
    bool active = false;
    uint16_t address = 0;  // where the next line goes
};

line_assembler_state line_assembler;

// Texts from a source (names, its own words) as the console shows them.
std::string shown(const std::string &text) { return utf8_to_cp866(text); }

// The symbols of an assembly that are addresses (0 .. FFFFh), for the debugger.
std::vector<symbol> debugger_symbols(const std::vector<asm_symbol> &list) {
    std::vector<symbol> kept;
    for (const asm_symbol &s : list)
        if (s.value >= 0 && s.value < int64_t(MEMORY_SIZE)) kept.push_back({s.name, uint16_t(s.value)});
    return kept;
}

// An .include by the same look-up rule as the source itself.
bool read_include(const std::string &name, std::string &text, std::string &why) {
    const named_read read = files_read(utf8_to_cp866(name), ASM_SOURCE_LIMIT);
    if (read.read.refusal != file_refusal::none) {
        why = cp866_to_utf8(file_refusal_text(read.read.refusal, ASM_SOURCE_LIMIT));
        return false;
    }
    text = read.read.bytes;
    return true;
}

// The source's name and the program file's: the whole argument when such a file
// is found, else the name up to its last space and out after it.
void split_name_and_out(const std::string &argument, std::string &name, std::string &out) {
    name = argument;
    out.clear();
    if (files_find(argument).exists) return;
    const size_t space = argument.rfind(' ');
    if (space == std::string::npos) return;
    name = argument.substr(0, space);
    out = argument.substr(space + 1);
    trim_spaces(name);
}

void write_program_file(const std::string &out, const asm_result &result) {
    std::vector<uint8_t> image(MEMORY_SIZE, 0);
    for (const asm_piece &piece : result.pieces)
        for (size_t i = 0; i < piece.bytes.size(); ++i) image[(piece.address + i) & 0xFFFF] = piece.bytes[i];
    switch (save_program(files_directory, cp866_to_utf8(out), image.data(), result.lowest, result.highest)) {
    case save_error::none:
        console_print(cp866("записан файл '%s': %04X-%04X\n"), out.c_str(), unsigned(result.lowest),
                      unsigned(result.highest));
        break;
    case save_error::bad_name: console_print(cp866("имя \"%s\" выходит за каталог файлов\n"), out.c_str()); break;
    case save_error::exists: console_print(cp866("файл '%s' уже есть\n"), out.c_str()); break;
    default: console_print(cp866("Невозможно записать файл '%s'\n"), out.c_str()); break;
    }
}

void show_prompt_address() {
    char prompt[8];
    std::snprintf(prompt, sizeof prompt, "%04X>", line_assembler.address);
    console.prompt = prompt;
}

std::map<std::string, int64_t> known_names() {
    std::map<std::string, int64_t> names;
    for (const auto &[name, value] : symbols.by_name) names[name] = value;
    return names;
}

void take_assembler_line(const std::string &typed) {
    std::string line = typed;
    if (trim_spaces(line).empty()) {
        line_assembler_stop();
        return;
    }
    const asm_line_result r = assemble_line(cp866_to_utf8(typed), line_assembler.address, known_names());
    if (!r.ok) {
        console_print(cp866("ошибка: %s\n"), shown(r.message).c_str());
        return;
    }
    for (size_t i = 0; i < r.bytes.size(); ++i) ram[uint16_t(r.address + i)] = r.bytes[i];
    if (!r.defined.empty()) {
        std::vector<symbol> list;
        for (const auto &[name, value] : symbols.by_name) list.push_back({name, value});
        for (const symbol &s : debugger_symbols(r.defined)) list.push_back(s);
        symbols_set(list);
    }
    if (!r.bytes.empty()) {
        std::string hex;
        char byte[4];
        for (const uint8_t b : r.bytes) {
            std::snprintf(byte, sizeof byte, " %02X", b);
            hex += byte;
        }
        console_print("%04X:%s\n", r.address, hex.c_str());
    }
    line_assembler.address = r.next_address;
    show_prompt_address();
}

void list_symbols() {
    if (symbols.by_address.empty()) {
        console_print("%s", cp866("символов нет\n"));
        return;
    }
    std::vector<std::pair<uint16_t, std::string>> sorted;
    for (const auto &[name, value] : symbols.by_name) sorted.push_back({value, name});
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> cells;
    for (const auto &[value, name] : sorted) {
        char text[8];
        std::snprintf(text, sizeof text, "%04X ", value);
        cells.push_back(text + name);
    }
    console_print_columns(cells);
    console_print(cp866("символов: %d\n"), int(sorted.size()));
}

void load_symbols(const std::string &name) {
    const named_read read = files_read(name, ASM_SOURCE_LIMIT);
    if (read.read.refusal != file_refusal::none) {
        console_print(cp866("Невозможно прочитать файл '%s': %s\n"), name.c_str(),
                      file_refusal_text(read.read.refusal, ASM_SOURCE_LIMIT).c_str());
        return;
    }
    const std::vector<symbol> found = symbols_from_listing(read.read.bytes);
    if (found.empty()) {
        console_print(cp866("в файле '%s' нет символов\n"), name.c_str());
        return;
    }
    symbols_set(found);
    console_print(cp866("символов: %d из '%s'\n"), int(found.size()), name.c_str());
}

}  // namespace

void command_asm(const console_args &args) {
    if (args.empty()) {
        print_usage("asm");
        return;
    }
    std::string name, out;
    split_name_and_out(args[0], name, out);
    const named_read read = files_read(name, ASM_SOURCE_LIMIT);
    if (read.read.refusal != file_refusal::none) {
        console_print(cp866("Невозможно прочитать файл '%s': %s\n"), name.c_str(),
                      file_refusal_text(read.read.refusal, ASM_SOURCE_LIMIT).c_str());
        return;
    }
    const asm_result result = assemble(read.read.bytes, cp866_to_utf8(name), read_include);
    if (!result.errors.empty()) {
        for (const asm_error &e : result.errors)
            console_print("%s:%d: %s\n", shown(e.file).c_str(), e.line, shown(e.message).c_str());
        console_print(cp866("ошибок: %d, ничего не загружено\n"), int(result.errors.size()));
        return;
    }
    for (const asm_piece &piece : result.pieces)
        for (size_t i = 0; i < piece.bytes.size(); ++i) ram[uint16_t(piece.address + i)] = piece.bytes[i];
    const std::vector<symbol> kept = debugger_symbols(result.symbols);
    symbols_set(kept);
    if (result.byte_count == 0) {
        console_print(cp866("'%s': байтов нет, символов: %d\n"), name.c_str(), int(kept.size()));
        return;
    }
    shell.disasm_address = int(result.lowest);
    console_print(cp866("'%s': %04X-%04X, символов: %d\n"), name.c_str(), unsigned(result.lowest),
                  unsigned(result.highest), int(kept.size()));
    if (!out.empty()) write_program_file(out, result);
}

void command_a(const console_args &args) {
    uint16_t address;
    if (args.size() != 1 || !parse_address(args[0], address)) {
        print_usage("a");
        return;
    }
    line_assembler.active = true;
    line_assembler.address = address;
    console.line_taker = take_assembler_line;
    show_prompt_address();
    console_print("%s", cp866("пустая строка заканчивает ввод\n"));
}

void command_sym(const console_args &args) {
    if (args.empty()) {
        list_symbols();
    } else if (args.size() == 1 && args[0] == "clear") {
        symbols_clear();
        console_print("%s", cp866("символы удалены\n"));
    } else if (args.size() == 2 && args[0] == "load") {
        load_symbols(args[1]);
    } else {
        print_usage("sym");
    }
}

bool line_assembler_active() { return line_assembler.active; }

void line_assembler_stop() {
    line_assembler.active = false;
    console.line_taker = nullptr;
    console.prompt = ">";
}
