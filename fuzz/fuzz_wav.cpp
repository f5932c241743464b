// Any bytes as a WAV recording of the tape, then played into the input line and
// along with a program-file reading of the same bytes. Besides the sanitizers,
// every signal made is checked for what the player relies on: edges strictly
// ascending, none past the end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "tape/tape_media.h"
#include "tape/tape_player.h"
#include "tape/tape_signal.h"
#include "tape/wav.h"

namespace {

void check(const tape_signal &signal) {
    for (size_t k = 0; k < signal.edges.size(); k++) {
        if (signal.edges[k] < 0 || signal.edges[k] >= signal.length) abort();
        if (k > 0 && signal.edges[k] <= signal.edges[k - 1]) abort();
    }
}

// The player asked at times spread over the tape, and once back in time.
void ask_over(int64_t length) {
    const int64_t start = tape_player.start_cycle;
    for (int64_t step = 0; step <= 64; step++) tape_player_level(start + length * step / 64);
    tape_player_level(start + length / 3);
    tape_player_stop();
}

void play(tape_signal signal) {
    const int64_t length = signal.length;
    tape_player_start(std::move(signal), 1000);
    ask_over(length);
}

// The same bytes as the player makes its signal from them while it plays.
void play_as_file(const char *name, const std::string &file) {
    const tape_media media = tape_media_from_file(name, file);
    if (!tape_media_ok(media)) return;
    tape_player_start(media, 1000);
    ask_over(tape_player.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string file(reinterpret_cast<const char *>(data), size);
    wav_recording recording = tape_wav_decode(file);
    if (recording.error == wav_error::none) {
        check(recording.signal);
        play(std::move(recording.signal));
    } else if (!recording.signal.edges.empty() || recording.signal.length != 0) {
        abort();
    }
    play_as_file("fuzz.wav", file);
    play_as_file("fuzz.rk", file);
    tape_file_result program = tape_file_bytes(file);
    if (program.error == tape_file_error::none && program.bytes.size() < 70000) {
        tape_signal signal = tape_encode_bytes(program.bytes);
        check(signal);
        play(std::move(signal));
    }
    return 0;
}
