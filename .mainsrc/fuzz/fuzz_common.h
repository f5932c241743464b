#pragma once
// What every fuzz target shares: a machine brought up in the order start-up uses,
// on SDL's dummy video driver, inside a scratch working directory (capture files
// land there) with a files directory of awkward entries; and a reader that hands
// out the fuzzer's bytes, giving zeros once they run out.
#include <cstddef>
#include <cstdint>
#include <string>

extern std::string fuzz_scratch_directory;

// Once per process; later calls do nothing.
void fuzz_start_machine();

struct fuzz_input {
    const uint8_t *data;
    size_t size;
    size_t at;
};

bool fuzz_more(const fuzz_input &in);
uint8_t fuzz_byte(fuzz_input &in);
uint16_t fuzz_word(fuzz_input &in);
uint32_t fuzz_long(fuzz_input &in);
