#pragma once
// What the player can be given: a file made into a tape. A WAV recording (a name
// ending in ".wav", or a file that starts "RIFF") is read as sound, as it plays;
// anything else is a capture, played from the file as it is, or a program file,
// made into the machine's tape block (tape/tape_signal.h). Only the head of a file
// is read here, however large it is.
#include <cstdint>
#include <string>
#include "tape/tape_signal.h"
#include "tape/tape_source.h"
#include "tape/wav.h"

enum class tape_media_kind { capture, program, recording };

struct tape_media {
    tape_media_kind kind = tape_media_kind::capture;
    tape_file_error file_error = tape_file_error::none;  // why a capture or program file cannot play
    wav_error sound_error = wav_error::none;             // why a recording cannot
    tape_source_ref source;  // what plays, when neither error is set: the tape's bytes or the recording
    unsigned start = 0, end = 0;  // a program file's addresses
    wav_format format;            // a recording's
    double speed = 1;             // how fast a recording's first leader ran (1.25: 25 % fast)
};

// Whether the file is to be read as a WAV recording (head: its first bytes).
bool tape_media_is_wav(const std::string &name, const std::string &head);

// The tape of the file called name (only its ending is looked at) in file.
tape_media tape_media_of(const std::string &name, const tape_source_ref &file);

// The same for a file's bytes in memory.
tape_media tape_media_from_file(const std::string &name, const std::string &bytes);

// Whether it can be played.
inline bool tape_media_ok(const tape_media &media) {
    return media.file_error == tape_file_error::none && media.sound_error == wav_error::none;
}
