// Program files and tape captures into memory, with a report of what was loaded
// or why not.
#include "storage/program_loader.h"
#include "tape/tape_signal.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include "bus/bus.h"
#include "storage/files.h"
#include "text/cp866.h"
#include "text/report.h"

namespace {

constexpr uint8_t SYNC_BYTE = 0xE6;     // the tape leader's sync byte, kept by some copies
constexpr uint8_t LEADER_BYTE = 0x00;   // what the machine sends before the sync byte
constexpr size_t HEADER_SIZE = 4;       // start and end address, high byte first
constexpr size_t BLOCK_LIMIT = 0x10000;  // the whole address space
// Fewer zeros than this before an E6h are a program header (start 0000h, end
// 00E6h is "00 00 00 E6"); the machine's own leader is 256 bytes.
constexpr size_t LEADER_MIN = 4;
constexpr size_t LEADER_LIMIT = 0x10000;  // a longer run of zeros is refused
constexpr uint8_t TRAILER[] = {0x00, 0x00, SYNC_BYTE};  // then the checksum, high byte first
constexpr size_t TRAILER_SIZE = sizeof TRAILER + 2;
// The most any file can use: a leader, the sync byte, the header, a whole block,
// the trailer.
constexpr size_t PROGRAM_FILE_LIMIT = LEADER_LIMIT + 1 + HEADER_SIZE + BLOCK_LIMIT + TRAILER_SIZE;

unsigned big_endian_word(const uint8_t *bytes) { return unsigned(bytes[0]) << 8 | bytes[1]; }

// File names on disk are UTF-8; the console shows CP866.
std::string display_name(const std::string &path) {
    size_t separator = path_last_separator(path);
    return utf8_to_cp866(separator == std::string::npos ? path : path.substr(separator + 1));
}

// The checksum in a trailer right after the block, compared with the block's own.
void check_trailer(const uint8_t *block, unsigned length, const uint8_t *after, size_t after_size) {
    if (after_size < TRAILER_SIZE || std::memcmp(after, TRAILER, sizeof TRAILER) != 0) return;
    const unsigned stored = big_endian_word(after + sizeof TRAILER);
    const unsigned computed = tape_checksum(block, length);
    if (stored != computed)
        report(cp866("Контрольная сумма не совпадает: в файле %04X, у данных %04X\n"), stored, computed);
}

}  // namespace

bool load_program(const char *path) {
    // Names on disk are UTF-8; the console shows CP866.
    const std::string shown = utf8_to_cp866(path);
    const file_read_result file = file_read(path, PROGRAM_FILE_LIMIT);
    // A missing or empty file keeps the loader's plain message; anything else says why.
    if (file.refusal == file_refusal::missing || file.refusal == file_refusal::empty) {
        report(cp866("Невозможно загрузить файл '%s'\n"), shown.c_str());
        return false;
    }
    if (file.refusal != file_refusal::none) {
        report(cp866("Невозможно загрузить файл '%s': %s\n"), shown.c_str(),
               file_refusal_text(file.refusal, PROGRAM_FILE_LIMIT).c_str());
        return false;
    }
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(file.bytes.data());
    size_t size = file.bytes.size();
    const size_t leader = size_t(std::find_if(bytes, bytes + size, [](uint8_t b) { return b != LEADER_BYTE; }) - bytes);
    if (leader == size) {
        report(cp866("Невозможно загрузить файл '%s': в нём только байты 00h\n"), shown.c_str());
        return false;
    }
    if (leader > LEADER_LIMIT) {
        report(cp866("Невозможно загрузить файл '%s': ракорд длиннее %zu байт\n"), shown.c_str(), LEADER_LIMIT);
        return false;
    }
    // A capture's leader goes with its sync byte; the header follows either way.
    const size_t skipped = leader >= LEADER_MIN && bytes[leader] == SYNC_BYTE ? leader + 1
                           : bytes[0] == SYNC_BYTE                          ? 1
                                                                            : 0;
    bytes += skipped;
    size -= skipped;
    if (size < HEADER_SIZE) {
        report(cp866("Неверный заголовок файла: %08X\n"), unsigned(size));
        return false;
    }
    unsigned start = big_endian_word(bytes);
    unsigned end = big_endian_word(bytes + 2);
    if (end < start) {
        report(cp866("Неверный конечный адрес: %08X\n"), end);
        return false;
    }
    unsigned length = end - start + 1;
    if (size - HEADER_SIZE < length) {
        report(cp866("Неверная длина файла: %08X\n"), length);
        return false;
    }
    report(cp866("Файл           : %s\nНачальный адрес: %04X\nКонечный адрес : %04X\n"),
                  display_name(path).c_str(), start, end);
    const uint8_t *block = bytes + HEADER_SIZE;
    check_trailer(block, length, block + length, size - HEADER_SIZE - length);
    std::copy(block, block + length, ram + start);
    return true;
}
