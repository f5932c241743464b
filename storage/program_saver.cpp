// Program files written from memory.
#include "storage/program_saver.h"
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include "disk/file_write.h"
#include "tape/tape_signal.h"

namespace {

constexpr char SEPARATORS[] = "/\\";
constexpr mode_t FILE_MODE = 0644;
constexpr unsigned ADDRESS_TOP = 0xFFFF;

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
                        unsigned start, unsigned end, int *why) {
    if (name.empty() || name.find_first_of(SEPARATORS) != std::string::npos) return save_error::bad_name;
    if (start > ADDRESS_TOP || end > ADDRESS_TOP) return save_error::bad_address;
    if (end < start) return save_error::end_below_start;
    const std::string path = directory + "/" + name;
    // O_EXCL makes "does it exist" and "create it" one step, so nothing is overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_MODE);
    if (fd < 0 && errno == EEXIST) return save_error::exists;
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        const std::string bytes = program_file_bytes(memory, start, end);
        // fsync brings out a full disk that the writes themselves did not report.
        if (!file_write_all(fd, bytes.data(), bytes.size()) || fsync(fd) != 0) error = errno;
        if (close(fd) != 0 && error == 0) error = errno;
        if (error != 0) unlink(path.c_str());
    }
    if (error == 0) return save_error::none;
    if (why) *why = error;
    return save_error::cannot_write;
}
