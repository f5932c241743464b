#pragma once
// What the player can be given: the bytes of a file made into a signal. A WAV
// recording (a name ending in ".wav", or bytes that start "RIFF") is read as sound;
// anything else is a capture or a program file (tape/tape_signal.h).
#include <cstdint>
#include <string>
#include "tape/tape_signal.h"
#include "tape/wav.h"

enum class tape_media_kind { capture, program, recording };

struct tape_media {
    tape_media_kind kind = tape_media_kind::capture;
    tape_file_error file_error = tape_file_error::none;  // why a capture or program file cannot play
    wav_error sound_error = wav_error::none;             // why a recording cannot
    tape_signal signal;                                  // what plays, when neither error is set
    unsigned start = 0, end = 0;                         // a program file's addresses
    wav_recording sound;                                 // a recording's format and speed (its signal moved out)
};

// Whether the file is to be read as a WAV recording.
bool tape_media_is_wav(const std::string &name, const std::string &bytes);

// The signal of the file called name (only its ending is looked at) holding bytes.
tape_media tape_media_from_file(const std::string &name, const std::string &bytes);

// Whether it can be played.
inline bool tape_media_ok(const tape_media &media) {
    return media.file_error == tape_file_error::none && media.sound_error == wav_error::none;
}
