// Files for the player: WAV recordings by name or by content, captures, program files.
#include <gtest/gtest.h>
#include <string>
#include "tape/tape_media.h"
#include "tape_support.h"

namespace {

TEST(TapeMedia, EachFileIsReadForWhatItIs) {
    const std::string capture = std::string(TAPE_LEADER_BYTES, '\0') + std::string("\xE6\x01\x00\x01\x00\x42", 6);
    const std::string program("\x01\x00\x01\x01\x42\x43", 6);
    const std::string wav = tape_wav_encode(tape_encode_bytes({0x00, 0xE6, 0x42}));
    struct {
        const char *name;
        std::string bytes;
        tape_media_kind kind;
        bool plays;
    } cases[] = {
        {"game.tap", capture, tape_media_kind::capture, true},
        {"game.rk", program, tape_media_kind::program, true},
        {"game.wav", wav, tape_media_kind::recording, true},
        {"game", wav, tape_media_kind::recording, true},        // RIFF at the start
        {"GAME.WAV", program, tape_media_kind::recording, false},  // named so, and not RIFF
        {"short.rk", std::string("\x01\x00", 2), tape_media_kind::program, false},
    };
    for (auto &c : cases) {
        tape_media media = tape_media_from_file(c.name, c.bytes);
        EXPECT_EQ(media.kind, c.kind) << c.name;
        EXPECT_EQ(tape_media_ok(media), c.plays) << c.name;
        EXPECT_EQ(media.source != nullptr, c.plays) << c.name;
    }
    tape_media played = tape_media_from_file("game.rk", program);
    EXPECT_EQ(played.start, 0x100u);
    EXPECT_EQ(played.end, 0x101u);
    EXPECT_EQ(tape_media_from_file("GAME.WAV", program).sound_error, wav_error::not_riff);
    EXPECT_EQ(tape_media_from_file("short.rk", std::string("\x01\x00", 2)).file_error, tape_file_error::short_header);
    tape_media sound = tape_media_from_file("game.wav", wav);
    EXPECT_EQ(sound.format.rate, WAV_OUT_RATE);
}

}  // namespace
