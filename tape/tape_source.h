#pragma once
// The bytes a tape is played from: held in memory (a program file made into a
// tape block), or read from the open file as the tape plays, a window at a time,
// so that a file of any size costs the same memory. One source is shared by every
// copy of the player's state (a copy of the machine) and never copied itself. A
// file that shrinks while it plays ends where it now ends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr size_t TAPE_SOURCE_WINDOW = 64 * 1024;  // bytes of a file held at a time

struct tape_source {
    std::string held;  // the bytes, when the source holds them
    int fd = -1;       // else the file they are read from, closed with the source
    int64_t size = 0;  // bytes in the source
    mutable std::vector<uint8_t> window;  // the file's bytes from window_at on
    mutable int64_t window_at = 0;

    tape_source() = default;
    tape_source(const tape_source &) = delete;
    tape_source &operator=(const tape_source &) = delete;
    ~tape_source();
};

using tape_source_ref = std::shared_ptr<const tape_source>;

// A source holding bytes.
tape_source_ref tape_source_holding(std::string bytes);

// A source reading size bytes of the open file fd, which it now owns.
tape_source_ref tape_source_reading(int fd, int64_t size);

// Up to count bytes from offset into out; fewer past the end (or where a file
// could not be read). The number given.
size_t tape_source_read(const tape_source &source, int64_t offset, uint8_t *out, size_t count);

// The window holding offset, read when it does not; false past what can be read.
bool tape_source_fill(const tape_source &source, int64_t offset);

// The byte at offset, -1 past the end.
inline int tape_source_byte(const tape_source &source, int64_t offset) {
    if (offset < 0 || offset >= source.size) return -1;
    if (source.fd < 0) return uint8_t(source.held[size_t(offset)]);
    const int64_t within = offset - source.window_at;
    if (within >= 0 && within < int64_t(source.window.size())) return source.window[size_t(within)];
    if (!tape_source_fill(source, offset)) return -1;
    return source.window[size_t(offset - source.window_at)];
}
