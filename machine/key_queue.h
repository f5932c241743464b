#pragma once
// Keys on their way into the keyboard matrix, played by machine time. A press and
// its release that reach us together (a quick tap, a loaded host, a burst of
// typing, a text typed for the user) must each last long enough on the matrix for
// the machine's own keyboard routine to see them, so every change waits until the
// last one has stood for KEY_HOLD_CYCLES: a key is down at least that long, and up
// at least that long before the next one goes down. Nothing queued is dropped;
// only a press of a key that is already down (or on its way down) is, since that
// is the host's key repeat and the machine repeats held keys itself.
//
// It knows no host and no clock: callers give it machine keys, and machine time
// (clock cycles) when it is to play.
#include <cstdint>
#include "cpu/cpu.h"  // MACHINE_CLOCK_HZ
#include <deque>
#include <limits>
#include <vector>
#include "machine/keyboard.h"

constexpr int64_t KEY_HOLD_CYCLES = MACHINE_CLOCK_HZ * 60 / 1000;  // 60 ms
constexpr int64_t KEY_QUEUE_IDLE = std::numeric_limits<int64_t>::max();  // due: nothing waits

// Which alphabet a typed character needs; the shift line is added at play time
// when the machine is in the other one (it flips only when РУС/ЛАТ is played).
enum class key_alphabet : uint8_t { either, latin, cyrillic };

struct key_queue_event {
    machine_key key;
    bool down;
    key_alphabet alphabet;  // for a press of a letter position typed as a character
};

struct key_queue_state {
    std::deque<key_queue_event> waiting;  // oldest first
    std::vector<machine_key> down;        // keys down once everything waiting has played
    int64_t last_change = -KEY_HOLD_CYCLES;  // machine time the queue last changed the matrix
    int64_t due = KEY_QUEUE_IDLE;            // when the next event plays; KEY_QUEUE_IDLE if none
};

extern key_queue_state &key_queue;  // the_machine.key_queue (machine/machine_value.h)

// A call from outside the machine (a host key, a text typed), as the recorder is
// told it with the machine's instruction count: a run from an earlier snapshot
// replays the same calls at the same instructions (state/rewind.h).
enum class key_queue_op : uint8_t { press, release, type, release_all, clear };
struct key_queue_call {
    int64_t instruction;  // cpu.instructions when it came
    key_queue_op op;
    machine_key key;         // press, release
    key_alphabet alphabet;   // press
    uint8_t code;            // type
};
using key_queue_recorder = void (*)(const key_queue_call &call);
extern key_queue_recorder key_queue_record;  // nullptr: nobody listens

// The call carried out as it was recorded.
void key_queue_replay(const key_queue_call &call);

// Queues a press of key (dropped if that key is down or queued to go down), or its
// release (dropped if it is up or queued to go up). Keys are told apart by position.
// A letter pressed for an alphabet gets the shift line when it plays in the other.
void key_queue_press(machine_key key, key_alphabet alphabet = key_alphabet::either);
void key_queue_release(machine_key key);

// Queues a press and a release of the keys that type the machine character code
// (00h-7Fh: what the monitor's F803h returns). False, and nothing queued, for codes
// no key types.
bool key_queue_type(uint8_t code);

// Queues a release of every key that is down or on its way down, after what waits.
void key_queue_release_all();

// Forgets everything waiting and every key down (the matrix itself is reset by
// keyboard_reset); the next event plays at once. key_queue_forget is the same
// done by the machine itself (its reset), which no recorder hears.
void key_queue_clear();
void key_queue_forget();

// Nothing waits to be played.
bool key_queue_empty();

// A key is down on the matrix or waits to be played: the machine is being typed at.
bool key_queue_busy();

// Plays the next event if its time has come. Machine time that went back (a counter
// restarted) restarts the current hold from now.
void key_queue_play(int64_t now);

// Cheap enough for every instruction: plays when an event is due.
inline void key_queue_run(int64_t now) {
    if (now >= key_queue.due || now < key_queue.last_change) key_queue_play(now);
}
