/*
 * Starts the program once inside a fresh scratch directory and deals out fuzz input as
 * little-endian numbers. The dummy SDL drivers are chosen before start-up, so no display or sound
 * device is needed. The readers share the position in fuzz_input and yield zeros once it is used
 * up, so a short input still decodes.
 */
#include "fuzz/fuzz_common.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "app/shell.h"
#include "storage/files.h"

std::string fuzz_scratch_directory;

static void write_whole_file(const std::string &path, const std::string &bytes) {
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) abort();
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// Entries that ls and load meet in real use: a program, an empty file, a directory,
// a dot file, a very long name and a name that is not ASCII.
static void make_files_directory(const std::string &dir) {
    mkdir(dir.c_str(), 0755);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    write_whole_file(dir + "/prog.rk", std::string("\xE6\x10\x00\x10\x03\x3E\x41\xC9\x00\xE6\x00\x00", 12));
    write_whole_file(dir + "/empty.rk", "");
    write_whole_file(dir + "/.hidden", "x");
    write_whole_file(dir + "/" + std::string(120, 'n') + ".rk", std::string("\x20\x00\x20\x00\x55", 5));
    write_whole_file(dir + "/\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.rk", std::string("\x30\x00\x30\x01\x01\x02", 6));
    mkdir((dir + "/sub").c_str(), 0755);
    write_whole_file(dir + "/sub/inner.rk", std::string("\x40\x00\x40\x00\x77", 5));
}

void fuzz_start_machine() {
    // Later calls return at once, so machine state carries over from one input to the next.
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char scratch[] = "/tmp/radiola-fuzz-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) abort();
    fuzz_scratch_directory = scratch;
    char name[] = "fuzz";
    char *arguments[] = {name, nullptr};
    start_up(1, arguments);
    files_directory = fuzz_scratch_directory + "/files";
    make_files_directory(files_directory);
}

bool fuzz_more(const fuzz_input &in) { return in.at < in.size; }

uint8_t fuzz_byte(fuzz_input &in) { return in.at < in.size ? in.data[in.at++] : 0; }

uint16_t fuzz_word(fuzz_input &in) {
    // The low byte is read in its own statement because the operands of | have no fixed order.
    // Bytes 34h 12h give 1234h; a lone 34h gives 0034h.
    uint8_t low = fuzz_byte(in);
    return uint16_t(low | fuzz_byte(in) << 8);
}

uint32_t fuzz_long(fuzz_input &in) {
    uint16_t low = fuzz_word(in);
    return low | uint32_t(fuzz_word(in)) << 16;
}
