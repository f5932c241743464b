// Program files of any content through load_program. Besides the sanitizers, the
// memory after each load is checked against what the file format allows: a refused
// file changes nothing, an accepted one changes exactly its block.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "fuzz/fuzz_common.h"
#include "bus/bus.h"
#include "storage/program_loader.h"

static uint8_t expected[0x10000];

static void expect_load(const uint8_t *data, size_t size) {
    if (size > 0 && data[0] == 0xE6) data++, size--;
    if (size < 4) return;
    unsigned start = data[0] << 8 | data[1];
    unsigned end = data[2] << 8 | data[3];
    if (end < start) return;
    unsigned length = end - start + 1;
    if (size - 4 < length) return;
    memcpy(expected + start, data + 4, length);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start_machine();
    for (size_t i = 0; i < sizeof ram; i++) ram[i] = uint8_t(i * 7 + 3);
    memcpy(expected, ram, sizeof ram);
    FILE *file = fopen("program.rk", "wb");
    if (file == nullptr) abort();
    fwrite(data, 1, size, file);
    fclose(file);
    load_program("program.rk");
    expect_load(data, size);
    if (memcmp(expected, ram, sizeof ram) != 0) abort();

    // The same bytes as a path that does not exist: the failure report must carry
    // the name verbatim, whatever '%' or separators it holds.
    std::string path(reinterpret_cast<const char *>(data), size < 300 ? size : 300);
    path = "missing/" + path.substr(0, path.find('\0'));
    load_program(path.c_str());
    if (memcmp(expected, ram, sizeof ram) != 0) abort();
    return 0;
}
