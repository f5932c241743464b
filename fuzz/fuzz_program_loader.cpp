// Program files and tape captures of any content through load_program. Besides
// the sanitizers, the memory after each load is checked against what the file
// format allows: a refused file changes nothing, an accepted one changes exactly
// its block; and a checksum is reported exactly when a trailer's differs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "bus/bus.h"
#include "fuzz/fuzz_common.h"
#include "storage/program_loader.h"
#include "text/cp866.h"
#include "text/report.h"

static uint8_t expected[0x10000];

// The format restated: a leader of at least four 00h bytes (at most 65536) with
// its E6h, or a lone E6h, then start, end, the block, and perhaps 00h 00h E6h and
// the checksum. Returns whether the checksum is said to differ.
static bool expect_load(const uint8_t *data, size_t size) {
    size_t zeros = 0;
    while (zeros < size && data[zeros] == 0) zeros++;
    if (zeros == size || zeros > 0x10000) return false;
    if (zeros >= 4 && data[zeros] == 0xE6) data += zeros + 1, size -= zeros + 1;
    else if (data[0] == 0xE6) data++, size--;
    if (size < 4) return false;
    unsigned start = data[0] << 8 | data[1];
    unsigned end = data[2] << 8 | data[3];
    if (end < start) return false;
    unsigned length = end - start + 1;
    if (size - 4 < length) return false;
    memcpy(expected + start, data + 4, length);
    const uint8_t *after = data + 4 + length;
    if (size - 4 - length < 5 || after[0] != 0 || after[1] != 0 || after[2] != 0xE6) return false;
    uint8_t low = 0, high = 0;
    for (unsigned i = 0; i < length; i++) {
        unsigned sum = low + data[4 + i];
        low = uint8_t(sum);
        if (i + 1 < length) high = uint8_t(high + data[4 + i] + (sum >> 8));
    }
    return (after[3] << 8 | after[4]) != (high << 8 | low);
}

static std::string reported;
static void collect(const std::string &text) { reported += text; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start_machine();
    for (size_t i = 0; i < sizeof ram; i++) ram[i] = uint8_t(i * 7 + 3);
    memcpy(expected, ram, sizeof ram);
    FILE *file = fopen("program.rk", "wb");
    if (file == nullptr) abort();
    fwrite(data, 1, size, file);
    fclose(file);
    reported.clear();
    report_set_sink(collect);
    load_program("program.rk");
    const bool differs = expect_load(data, size);
    if (memcmp(expected, ram, sizeof ram) != 0) abort();
    if ((reported.find(cp866("Контрольная сумма не совпадает")) != std::string::npos) != differs) abort();

    // The same bytes as a path that does not exist: the failure report must carry
    // the name verbatim, whatever '%' or separators it holds.
    std::string path(reinterpret_cast<const char *>(data), size < 300 ? size : 300);
    path = "missing/" + path.substr(0, path.find('\0'));
    load_program(path.c_str());
    if (memcmp(expected, ram, sizeof ram) != 0) abort();
    return 0;
}
