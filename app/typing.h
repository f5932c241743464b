#pragma once
// `type name`: a UTF-8 text file from the files directory typed on the machine's
// keyboard through the key queue, one character at a time, each key held and let
// go in machine time, so nothing is lost at any speed. Line breaks are ВК. A
// Cyrillic letter typed while the machine is in Latin (or a Latin one in Cyrillic)
// gets СС with it, which gives the other alphabet's letter, so the machine's
// alphabet is never changed and is as it was at the end. Characters the machine's
// keyboard cannot type are left out and counted in the closing message.
//
// While it types, the window caption shows how far it got; Escape (taken from the
// machine while typing) or `type stop` ends it after the key being typed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct typing_state {
    bool active;                 // a text is being typed
    std::string name;            // the file's name as given
    std::vector<uint8_t> codes;  // the machine codes still to come from index next
    size_t next;                 // codes handed to the key queue so far
    int skipped;                 // characters of the file no key types
};

extern typing_state typing;

// Reads name by the look-up rule (storage/file_lookup.h), at most 1 MB, and starts
// typing it (a text being typed is stopped
// first). The console says what happens; false when the file cannot be read.
bool typing_start(const std::string &name);

// Starts typing a UTF-8 text shown as name (a text being typed is stopped first).
void typing_start_text(const std::string &name, const std::string &utf8);

// Ends typing after the key being typed; the console says how far it got.
void typing_stop();

// Each pass of the run loop: when the key queue has played everything, the next
// character goes in; after the last one the console says it is done.
void typing_feed();

// ", type: n/m" for the caption while typing, else empty.
std::string typing_progress();
