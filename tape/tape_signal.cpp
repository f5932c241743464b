// Bytes into the machine's phase encoding; program files into whole tape blocks.
#include "tape/tape_signal.h"
#include <algorithm>

namespace {

constexpr size_t HEADER_SIZE = 4;          // start and end address, high byte first
constexpr size_t TRAILER_SIZE = 5;         // 00h 00h E6h, checksum high and low
constexpr uint8_t TRAILER_START[] = {0x00, 0x00, TAPE_SYNC_BYTE};

unsigned big_endian_word(const uint8_t *bytes) { return unsigned(bytes[0]) << 8 | bytes[1]; }

bool starts_with_leader(const std::string &file) {
    if (file.size() < TAPE_LEADER_MIN) return false;
    return std::all_of(file.begin(), file.begin() + TAPE_LEADER_MIN, [](char c) { return c == 0; });
}

}  // namespace

int tape_signal_level(const tape_signal &signal, int64_t t) {
    size_t passed = size_t(std::upper_bound(signal.edges.begin(), signal.edges.end(), t) - signal.edges.begin());
    return signal.initial_level ^ int(passed & 1);
}

tape_signal tape_encode_bytes(const std::vector<uint8_t> &bytes) {
    tape_signal signal;
    signal.bytes = bytes.size();
    signal.length = int64_t(bytes.size()) * TAPE_BYTE_CYCLES;
    int level = signal.initial_level;
    int64_t t = 0;
    for (uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; bit--) {
            int value = byte >> bit & 1;
            for (int half : {value ^ 1, value}) {
                if (half != level) signal.edges.push_back(t);
                level = half;
                t += TAPE_HALF_BIT_CYCLES;
            }
        }
    }
    return signal;
}

uint16_t tape_checksum(const uint8_t *bytes, size_t count) {
    unsigned low = 0, high = 0;
    for (size_t i = 0; i < count; i++) {
        low += bytes[i];
        if (i + 1 < count) high += bytes[i] + (low >> 8);
        low &= 0xFF;
        high &= 0xFF;
    }
    return uint16_t(high << 8 | low);
}

tape_file_result tape_file_bytes(const std::string &file) {
    tape_file_result result;
    if (file.empty()) {
        result.error = tape_file_error::empty;
        return result;
    }
    if (starts_with_leader(file)) {
        result.capture = true;
        result.bytes.assign(file.begin(), file.end());
        return result;
    }
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(file.data());
    size_t size = file.size();
    if (bytes[0] == TAPE_SYNC_BYTE) {
        bytes++;
        size--;
    }
    if (size < HEADER_SIZE) {
        result.error = tape_file_error::short_header;
        return result;
    }
    result.start = big_endian_word(bytes);
    result.end = big_endian_word(bytes + 2);
    if (result.end < result.start) {
        result.error = tape_file_error::end_below_start;
        return result;
    }
    size_t length = result.end - result.start + 1;
    if (size - HEADER_SIZE < length) {
        result.error = tape_file_error::short_block;
        return result;
    }
    const uint8_t *block = bytes + HEADER_SIZE;
    const uint8_t *after = block + length;
    size_t left = size - HEADER_SIZE - length;
    bool has_trailer = left >= TRAILER_SIZE && std::equal(std::begin(TRAILER_START), std::end(TRAILER_START), after);

    std::vector<uint8_t> &out = result.bytes;
    out.assign(TAPE_LEADER_BYTES, 0x00);
    out.push_back(TAPE_SYNC_BYTE);
    out.insert(out.end(), bytes, after);
    if (has_trailer) {
        out.insert(out.end(), after, after + TRAILER_SIZE);
    } else {
        uint16_t sum = tape_checksum(block, length);
        out.insert(out.end(), std::begin(TRAILER_START), std::end(TRAILER_START));
        out.push_back(uint8_t(sum >> 8));
        out.push_back(uint8_t(sum));
    }
    return result;
}
