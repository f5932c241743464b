// Files into tapes for the player.
#include "tape/tape_media.h"
#include <algorithm>
#include <cctype>
#include <deque>
#include <utility>

namespace {

constexpr char WAV_ENDING[] = ".wav";
constexpr char RIFF_TAG[] = "RIFF";
// The most of a file a program file can use: a sync byte, the header, a whole
// block and the trailer.
constexpr size_t HEAD_LIMIT = 1 + 4 + 0x10000 + 5;
// How much of a recording is searched for its first leader when it starts: some
// ten seconds of CD-quality sound, a few milliseconds of work.
constexpr int64_t LEADER_SEARCH_FRAMES = 500000;

bool ends_with_ignoring_case(const std::string &text, const std::string &ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - long(ending.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

void open_recording(tape_media &media, const tape_source_ref &file) {
    media.kind = tape_media_kind::recording;
    media.sound_error = tape_wav_read_format(*file, media.format);
    if (media.sound_error != wav_error::none) return;
    media.source = file;
    wav_format head = media.format;
    head.frames = std::min(head.frames, LEADER_SEARCH_FRAMES);
    wav_decoder decoder;
    wav_decoder_start(decoder, *file, head);
    std::deque<int64_t> edges;
    wav_decoder_run(decoder, *file, INT64_MAX, edges);
    media.speed = wav_leader_speed(edges);
}

}  // namespace

bool tape_media_is_wav(const std::string &name, const std::string &head) {
    return ends_with_ignoring_case(name, WAV_ENDING) || head.compare(0, 4, RIFF_TAG) == 0;
}

tape_media tape_media_of(const std::string &name, const tape_source_ref &file) {
    tape_media media;
    std::string head(size_t(std::min<int64_t>(file->size, int64_t(HEAD_LIMIT))), '\0');
    head.resize(tape_source_read(*file, 0, reinterpret_cast<uint8_t *>(head.data()), head.size()));
    if (tape_media_is_wav(name, head)) {
        open_recording(media, file);
        return media;
    }
    tape_file_result tape = tape_file_bytes(head);
    media.kind = tape.capture ? tape_media_kind::capture : tape_media_kind::program;
    media.file_error = tape.error;
    media.start = tape.start;
    media.end = tape.end;
    if (tape.error != tape_file_error::none) return media;
    // A capture plays from the file itself; a program file's block is small.
    media.source = tape.capture ? file : tape_source_holding(std::string(tape.bytes.begin(), tape.bytes.end()));
    return media;
}

tape_media tape_media_from_file(const std::string &name, const std::string &bytes) {
    return tape_media_of(name, tape_source_holding(bytes));
}
