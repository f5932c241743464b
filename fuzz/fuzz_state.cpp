// Any bytes as a state file, as they come and with their CRC made right so that
// the reader's section and field checks are reached. Besides the sanitizers: a
// file the reader takes must write back as exactly the same bytes, so nothing
// it let through was bent into another value.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include "state/state_file.h"

namespace {

void read_and_check(const std::string &file) {
    auto scratch = std::make_unique<machine_value>();
    if (state_decode(file, *scratch).empty() && state_encode(*scratch) != file) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string file(reinterpret_cast<const char *>(data), size);
    read_and_check(file);
    if (size >= STATE_CRC_SIZE) {
        const size_t body = size - STATE_CRC_SIZE;
        const uint32_t crc = state_crc32(file.data(), body);
        for (size_t i = 0; i < STATE_CRC_SIZE; i++) file[body + i] = char(crc >> (8 * i));
        read_and_check(file);
    }
    return 0;
}
