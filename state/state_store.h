#pragma once
// State files on disk, in the files directory: the machine saved whole and
// atomically (disk/file_write.h), and loaded only when every check passed, so a
// bad file never changes the machine. Names come as the console keeps them
// (CP866) and are UTF-8 on disk.
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>
#include "machine/machine_value.h"

constexpr const char *STATE_EXTENSION = ".rks";      // a state file's name ends so
constexpr const char *STATE_QUICK_NAME = "quick.rks";  // the quick slot's file

// What a save or a load did: the file's name as shown (CP866), its size, and
// why it failed (CP866 words, empty when it did not).
struct state_outcome {
    std::string name;
    size_t size = 0;
    std::string failure;
    int error = 0;  // the errno value of a failed write, 0 otherwise
};

// "state-YYYY.MM.DD-hh.mm.ss.rks" for a local time.
std::string state_timed_name(const struct tm &local);

// The machine into the files directory as name (STATE_EXTENSION added when
// missing). explicit_name: a name that exists is refused; else a timed name of
// now, never one that exists (-2, -3 ... added). The quick slot is replaced.
state_outcome state_save(const std::string &name, time_t now);
state_outcome state_save_quick();

// The file named by the look-up rule (storage/file_lookup.h; STATE_EXTENSION
// tried too when the name lacks it), checked whole, then made the machine; the
// newest state file of the files directory when name is empty.
state_outcome state_load(const std::string &name);
state_outcome state_load_quick();

// A state file's bytes checked into a scratch value, then put in place: a capture
// being recorded is written out first, so nothing of it is lost. "" or why not.
std::string state_load_bytes(const std::string &bytes);

struct state_listing {
    std::string name;  // CP866
    size_t size;
    time_t modified;
    long modified_ns;  // within that second, so that saves a moment apart are told apart
};

// The state files of the files directory, newest first.
std::vector<state_listing> state_list();
