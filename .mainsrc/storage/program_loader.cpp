// Program files into memory, with a report of what was loaded or why not.
#include "storage/program_loader.h"
#include <algorithm>
#include <cstdint>
#include <string>
#include "text/report.h"
#include "text/cp866.h"
#include "bus/bus.h"
#include "storage/files.h"

namespace {

constexpr uint8_t SYNC_BYTE = 0xE6;  // the tape leader's sync byte, kept by some copies
constexpr size_t HEADER_SIZE = 4;    // start and end address, high byte first

unsigned big_endian_word(const uint8_t *bytes) { return unsigned(bytes[0]) << 8 | bytes[1]; }

std::string display_name(const std::string &path) {
    size_t separator = path_last_separator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

void load_program(const char *path) {
    std::string file = read_file(path);
    if (file.empty()) {
        report(cp866("Невозможно загрузить файл '%s'\n"), path);
        return;
    }
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(file.data());
    size_t size = file.size();
    if (bytes[0] == SYNC_BYTE) {
        bytes++;
        size--;
    }
    // The size is counted without the sync byte: a file of E6h 00h 12h is reported as 00000002.
    if (size < HEADER_SIZE) {
        report(cp866("Неверный заголовок файла: %08X\n"), unsigned(size));
        return;
    }
    unsigned start = big_endian_word(bytes);
    unsigned end = big_endian_word(bytes + 2);
    if (end < start) {
        report(cp866("Неверный конечный адрес: %08X\n"), end);
        return;
    }
    // The end is inclusive, so 0100h to 01FFh is 256 bytes and an end equal to the start is one
    // byte. 0000h to FFFFh gives 65536, which a 16-bit type could not hold.
    unsigned length = end - start + 1;
    // size is at least HEADER_SIZE here, so the subtraction cannot wrap below zero.
    if (size - HEADER_SIZE < length) {
        report(cp866("Неверная длина файла: %08X\n"), length);
        return;
    }
    report(cp866("Файл           : %s\nНачальный адрес: %04X\nКонечный адрес : %04X\n"),
                  display_name(path).c_str(), start, end);
    // Everything has been checked by now, so ram is written whole or not at all. The last byte
    // lands at ram[end], and end is at most FFFFh.
    std::copy(bytes + HEADER_SIZE, bytes + HEADER_SIZE + length, ram + start);
}
