// Console lines of any content through console_execute, with the files directory
// of fuzz_start_machine for ls and load.
#include <string>
#include "console/commands.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start_machine();
    console_execute(std::string(reinterpret_cast<const char *>(data), size));
    return 0;
}
