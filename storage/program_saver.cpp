// Program files written from memory.
#include "storage/program_saver.h"
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include "tape/tape_signal.h"

namespace {

constexpr char SEPARATORS[] = "/\\";
constexpr mode_t FILE_MODE = 0644;
constexpr unsigned ADDRESS_TOP = 0xFFFF;

bool write_all(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

std::string program_file_bytes(const uint8_t *memory, unsigned start, unsigned end) {
    const uint16_t sum = tape_checksum(memory + start, end - start + 1);
    std::string out;
    for (unsigned byte : {unsigned(TAPE_SYNC_BYTE), start >> 8, start & 0xFF, end >> 8, end & 0xFF}) out += char(byte);
    out.append(reinterpret_cast<const char *>(memory + start), end - start + 1);
    for (unsigned byte : {0u, 0u, unsigned(TAPE_SYNC_BYTE), unsigned(sum >> 8), unsigned(sum & 0xFF)}) out += char(byte);
    return out;
}

save_error save_program(const std::string &directory, const std::string &name, const uint8_t *memory,
                        unsigned start, unsigned end) {
    if (name.empty() || name.find_first_of(SEPARATORS) != std::string::npos) return save_error::bad_name;
    if (start > ADDRESS_TOP || end > ADDRESS_TOP) return save_error::bad_address;
    if (end < start) return save_error::end_below_start;
    const std::string path = directory + "/" + name;
    // O_EXCL makes "does it exist" and "create it" one step, so nothing is overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, FILE_MODE);
    if (fd < 0) return errno == EEXIST ? save_error::exists : save_error::cannot_write;
    const bool whole = write_all(fd, program_file_bytes(memory, start, end));
    if (close(fd) == 0 && whole) return save_error::none;
    unlink(path.c_str());
    return save_error::cannot_write;
}
