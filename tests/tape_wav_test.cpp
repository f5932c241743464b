// WAV files of the tape line: written at 44,100 Hz 8-bit mono, read from what
// decks and sound cards make, refused with the reason when they cannot be read.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "tape/wav.h"
#include "tape_support.h"

namespace {

using bytes = std::vector<uint8_t>;
using tape_test::put_le;
using tape_test::wav_header;

uint32_t le(const std::string &file, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; i--) value = value << 8 | uint8_t(file[at + size_t(i)]);
    return value;
}

// A block as the monitor writes it, with a sync byte inside the data.
bytes block(int size, int seed) {
    bytes out(TAPE_LEADER_BYTES, 0x00);
    out.push_back(TAPE_SYNC_BYTE);
    for (int i = 0; i < size; i++) out.push_back(uint8_t(i * seed + (i >> 2)));
    out[TAPE_LEADER_BYTES + 3] = TAPE_SYNC_BYTE;
    return out;
}

bytes after_sync(const bytes &b) { return bytes(b.begin() + TAPE_LEADER_BYTES + 1, b.end()); }

TEST(TapeWav, WritesPcm44100Hz8BitMono) {
    tape_signal signal;
    signal.edges = {1000};
    signal.length = 2000;  // 1000 cycles high, then 1000 low
    const std::string file = tape_wav_encode(signal);
    const uint32_t samples = 45;  // 0 to 2000 cycles at 45.35 a sample, centred on the cycle times
    ASSERT_EQ(file.size(), 44 + samples + 1) << "the data chunk padded to an even size";
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(le(file, 4, 4), file.size() - 8);
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
    const uint32_t format[] = {16, 1, 1, 44100, 44100, 1, 8};  // size, PCM, mono, rates, align, bits
    const int widths[] = {4, 2, 2, 4, 4, 2, 2};
    for (size_t i = 0, at = 16; i < 7; at += size_t(widths[i]), i++) EXPECT_EQ(le(file, at, widths[i]), format[i]) << i;
    EXPECT_EQ(file.substr(36, 4), "data");
    EXPECT_EQ(le(file, 40, 4), samples);
    // Sample 22 stands for 997.7 cycles, the middle of 975.0 to 1020.4: half high.
    for (size_t n = 0; n < 22; n++) EXPECT_EQ(uint8_t(file[44 + n]), WAV_OUT_HIGH) << n;
    EXPECT_EQ(uint8_t(file[44 + 22]), (WAV_OUT_HIGH + WAV_OUT_LOW) / 2 + 8);
    for (size_t n = 23; n < samples; n++) EXPECT_EQ(uint8_t(file[44 + n]), WAV_OUT_LOW) << n;
}

TEST(TapeWav, WhatIsWrittenReadsBackWithItsTiming) {
    const tape_signal signal = tape_test::written_by_monitor(block(64, 37));
    wav_recording recording = tape_wav_decode(tape_wav_encode(signal));
    ASSERT_EQ(recording.error, wav_error::none);
    EXPECT_EQ(recording.rate, WAV_OUT_RATE);
    EXPECT_EQ(recording.channels, 1);
    EXPECT_EQ(recording.bits, 8);
    EXPECT_NEAR(recording.speed, 1, 0.001);
    const std::vector<int64_t> &edges = recording.signal.edges;
    ASSERT_EQ(edges.size(), signal.edges.size());
    for (size_t k = 1; k < edges.size(); k++)
        ASSERT_NEAR(double(edges[k] - edges[k - 1]), double(signal.edges[k] - signal.edges[k - 1]), 20) << k;
    EXPECT_NEAR(double(recording.signal.length), double(signal.length), 0.001 * double(signal.length));
}

// Files play at 556 cycles a half-bit, a little faster than the monitor writes.
TEST(TapeWav, TheMonitorsPaceIsTheMeasure) {
    wav_recording recording = tape_wav_decode(tape_wav_encode(tape_encode_bytes(block(64, 37))));
    EXPECT_NEAR(recording.speed, double(TAPE_MONITOR_LEADER_BYTE_CYCLES) / TAPE_BYTE_CYCLES, 0.001);
}

TEST(TapeWav, RecordingsOfAnyFormAndSpeedGiveTheBytes) {
    const bytes tape = block(200, 73);
    const tape_signal signal = tape_test::written_by_monitor(tape);
    const tape_test::recording_form forms[] = {
        // rate, bits, channels, amplitude, offset, hiss
        {8000, 16, 2, 0.3, 0.15, 0.04},
        {11025, 8, 1, 0.5, -0.2, 0.1},
        {22050, 16, 1, 0.05, 0.01, 0.005},  // recorded very quietly
        {44100, 8, 2, 0.45, 0.3, 0.1},
        {96000, 16, 2, 0.9, 0, 0.2},
        {192000, 8, 1, 0.4, 0, 0.05},
    };
    for (tape_test::recording_form form : forms) {
        for (double speed : {0.75, 1.0, 1.25}) {
            form.speed = speed;
            SCOPED_TRACE(testing::Message() << form.rate << " Hz, " << form.bits << " bits, " << form.channels
                                            << " channels, speed " << speed);
            wav_recording recording = tape_wav_decode(tape_test::recorded_wav(signal, form));
            ASSERT_EQ(recording.error, wav_error::none);
            EXPECT_NEAR(recording.speed, speed, 0.01 * speed);
            EXPECT_EQ(tape_test::read_after_sync(recording.signal, recording.speed), after_sync(tape));
            EXPECT_NEAR(double(recording.signal.length), double(signal.length) / speed, 0.001 * double(signal.length))
                << "the recording's own timing";
        }
    }
}

TEST(TapeWav, HissMakesNoEdges) {
    std::string data;
    for (int n = 0; n < 44100; n++) data += char(128 + 20 + (n * 7919 % 7) - 3);  // DC offset, hiss of three steps
    wav_recording recording = tape_wav_decode(wav_header(44100, 8, 1, uint32_t(data.size())) + data);
    ASSERT_EQ(recording.error, wav_error::none);
    EXPECT_TRUE(recording.signal.edges.empty()) << recording.signal.edges.size();
    EXPECT_EQ(recording.signal.length, MACHINE_CLOCK_HZ) << "one second";
    EXPECT_EQ(recording.speed, 1) << "no leader, no speed found";
}

TEST(TapeWav, ClicksInTheSignalAreDropped) {
    const bytes tape = block(64, 29);
    std::string file = tape_test::recorded_wav(tape_encode_bytes(tape), {44100, 8, 1, 0.4, 0, 0.02, 1});
    for (size_t at = 44 + 5000; at < file.size(); at += 997) file[at] = char(uint8_t(file[at]) > 128 ? 0 : 255);
    const tape_signal signal = tape_wav_decode(file).signal;
    EXPECT_EQ(signal.edges.size(), tape_encode_bytes(tape).edges.size());
    EXPECT_EQ(tape_test::read_after_sync(signal), after_sync(tape));
}

TEST(TapeWav, OtherChunksAndTheExtensibleFormatAreFine) {
    const std::string wav = tape_wav_encode(tape_encode_bytes(block(8, 5)));
    std::string format = wav.substr(12, 24), data = wav.substr(36);
    // An odd-sized chunk (padded) before the format, the format as WAVE_FORMAT_EXTENSIBLE.
    std::string extensible = "fmt ";
    put_le(extensible, 40, 4);
    extensible += format.substr(8, 2) == std::string("\x01\x00", 2) ? std::string("\xFE\xFF", 2) : "";
    extensible += format.substr(10, 14);
    put_le(extensible, 22, 2);
    put_le(extensible, 8, 2);  // valid bits
    put_le(extensible, 4, 4);  // channel mask
    extensible += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    std::string file = "RIFF____WAVELIST";
    put_le(file, 3, 4);
    file += "abc";
    file += '\0';
    file += extensible + data;
    wav_recording recording = tape_wav_decode(file);
    ASSERT_EQ(recording.error, wav_error::none);
    EXPECT_EQ(tape_test::read_after_sync(recording.signal), after_sync(block(8, 5)));
}

// count empty chunks of no interest, as a file of junk might hold them.
std::string junk_chunks(int count) {
    std::string chunks;
    for (int i = 0; i < count; i++) chunks += std::string("junk\0\0\0\0", 8);
    return chunks;
}

TEST(TapeWav, UnreadableFilesSayWhy) {
    const std::string good = wav_header(8000, 8, 1, 4) + "\x80\x90\x70\x80";
    auto with = [&](size_t at, uint32_t value, int size) {
        std::string file = good;
        for (int i = 0; i < size; i++) file[at + size_t(i)] = char(value >> (8 * i));
        return file;
    };
    struct {
        const char *what;
        std::string file;
        wav_error error;
    } cases[] = {
        {"empty", "", wav_error::not_riff},
        {"short", "RIFF", wav_error::not_riff},
        {"a program file", std::string("\xE6\x00\x00\x00\x03\x01\x02\x03\x04\x05\x06\x07", 12), wav_error::not_riff},
        {"another RIFF form", with(8, 0x20495641, 4), wav_error::not_wave},  // "AVI "
        {"a chunk past the end", with(40, 5, 4), wav_error::bad_sizes},
        {"a huge chunk", with(16, 0xFFFFFFF0, 4), wav_error::bad_sizes},
        {"a format chunk too short", with(16, 12, 4), wav_error::bad_sizes},
        {"block size against the format", with(32, 2, 2), wav_error::bad_sizes},
        {"no format chunk", with(12, 0x20746D66 ^ 0x20, 4), wav_error::no_format},
        {"floating point", with(20, 3, 2), wav_error::not_pcm},
        {"A-law", with(20, 6, 2), wav_error::not_pcm},
        {"extensible but not PCM", with(20, 0xFFFE, 2), wav_error::not_pcm},
        {"no channels", with(22, 0, 2), wav_error::bad_channels},
        {"six channels", with(22, 6, 2), wav_error::bad_channels},
        {"24 bits", with(34, 24, 2), wav_error::bad_bits},
        {"7,999 Hz", with(24, 7999, 4), wav_error::bad_rate},
        {"192,001 Hz", with(24, 192001, 4), wav_error::bad_rate},
        {"no data chunk", with(36, 0x61746164 ^ 0x20, 4), wav_error::no_data},
        {"no samples", wav_header(8000, 16, 2, 3) + "abc", wav_error::no_data},
        {"countless chunks before the sound", good.substr(0, 12) + junk_chunks(100) + good.substr(12), wav_error::bad_sizes},
    };
    for (auto &c : cases) EXPECT_EQ(tape_wav_decode(c.file).error, c.error) << c.what;
    EXPECT_EQ(tape_wav_decode(good).error, wav_error::none);
}

}  // namespace
