// Tape bytes from memory or from a file, a window at a time.
#include "tape/tape_source.h"
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

tape_source::~tape_source() {
    if (fd >= 0) close(fd);
}

tape_source_ref tape_source_holding(std::string bytes) {
    auto source = std::make_shared<tape_source>();
    source->size = int64_t(bytes.size());
    source->held = std::move(bytes);
    return source;
}

tape_source_ref tape_source_reading(int fd, int64_t size) {
    auto source = std::make_shared<tape_source>();
    source->fd = fd;
    source->size = size;
    return source;
}

bool tape_source_fill(const tape_source &source, int64_t offset) {
    if (offset < 0 || offset >= source.size) return false;
    const size_t wanted = size_t(std::min<int64_t>(int64_t(TAPE_SOURCE_WINDOW), source.size - offset));
    source.window.resize(wanted);
    size_t got = 0;
    while (got < wanted) {
        const ssize_t n = pread(source.fd, source.window.data() + got, wanted - got, off_t(offset) + off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    source.window.resize(got);
    source.window_at = offset;
    return got > 0;
}

size_t tape_source_read(const tape_source &source, int64_t offset, uint8_t *out, size_t count) {
    size_t done = 0;
    while (done < count) {
        const int64_t at = offset + int64_t(done);
        if (at >= source.size) break;
        if (source.fd < 0) {
            const size_t n = size_t(std::min<int64_t>(int64_t(count - done), source.size - at));
            std::memcpy(out + done, source.held.data() + at, n);
            done += n;
            continue;
        }
        const int64_t within = at - source.window_at;
        if (within < 0 || within >= int64_t(source.window.size())) {
            if (!tape_source_fill(source, at)) break;
            continue;
        }
        const size_t n = std::min(count - done, source.window.size() - size_t(within));
        std::memcpy(out + done, source.window.data() + within, n);
        done += n;
    }
    return done;
}
