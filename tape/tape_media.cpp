// Files into signals for the player.
#include "tape/tape_media.h"
#include <algorithm>
#include <cctype>
#include <utility>

namespace {

constexpr char WAV_ENDING[] = ".wav";
constexpr char RIFF_TAG[] = "RIFF";

bool ends_with_ignoring_case(const std::string &text, const std::string &ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - long(ending.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

}  // namespace

bool tape_media_is_wav(const std::string &name, const std::string &bytes) {
    return ends_with_ignoring_case(name, WAV_ENDING) || bytes.compare(0, 4, RIFF_TAG) == 0;
}

tape_media tape_media_from_file(const std::string &name, const std::string &bytes) {
    tape_media media;
    if (tape_media_is_wav(name, bytes)) {
        media.kind = tape_media_kind::recording;
        media.sound = tape_wav_decode(bytes);
        media.sound_error = media.sound.error;
        media.signal = std::move(media.sound.signal);
        media.sound.signal = tape_signal();
        return media;
    }
    tape_file_result file = tape_file_bytes(bytes);
    media.kind = file.capture ? tape_media_kind::capture : tape_media_kind::program;
    media.file_error = file.error;
    media.start = file.start;
    media.end = file.end;
    if (file.error == tape_file_error::none) media.signal = tape_encode_bytes(file.bytes);
    return media;
}
