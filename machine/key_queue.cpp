// The key queue: one change of the matrix per hold time, in the order they came.
#include "machine/key_queue.h"
#include <algorithm>
#include "cpu/cpu.h"
#include "machine/devices.h"

namespace {

constexpr uint8_t HIGHEST_TYPED_CODE = 0x7F;

constexpr machine_key position(int scan, int return_line, uint8_t lines = 0) {
    return {uint8_t(scan), uint8_t(1 << return_line), lines};
}

// Codes with a key of their own on scan lines 0 and 1 (the rest of 00h-1Fh is УС
// with a letter position).
struct special_code {
    uint8_t code;
    machine_key key;
};
constexpr special_code special_codes[] = {
    {0x0C, position(0, 0)},  // ↖ home
    {0x1F, position(0, 1)},  // СТР
    {0x1B, position(0, 2)},  // АР2
    {0x09, position(1, 0)},  // ТАБ
    {0x0A, position(1, 1)},  // ПС
    {0x0D, position(1, 2)},  // ВК
    {0x7F, position(1, 3)},  // ЗБ
    {0x08, position(1, 4)},  // ←
    {0x19, position(1, 5)},  // ↑
    {0x18, position(1, 6)},  // →
    {0x1A, position(1, 7)},  // ↓
};

constexpr int DIGIT_FIRST_SCAN = 2;   // 30h-3Bh and , - . / on scan lines 2-3
constexpr int LETTER_FIRST_SCAN = 4;  // 40h-5Eh on scan lines 4-7
constexpr int SIGN_POSITIONS = 12;    // 3Ch-3Fh sit where , - . / do
constexpr uint8_t SHIFT_FLIP = 0x10;  // what СС changes in a digit or sign code

machine_key digit_position(int p, uint8_t lines = 0) {
    return position(DIGIT_FIRST_SCAN + p / 8, p % 8, lines);
}

machine_key letter_position(int p, uint8_t lines = 0) {
    return position(LETTER_FIRST_SCAN + p / 8, p % 8, lines);
}

// The keys that make the monitor's keyboard routine return code, the inverse of
// how it decodes the matrix; false for codes no key gives.
bool keys_for_code(uint8_t code, machine_key &key, key_alphabet &alphabet) {
    alphabet = key_alphabet::either;
    for (const special_code &special : special_codes) {
        if (special.code != code) continue;
        key = special.key;
        return true;
    }
    if (code < 0x20) key = letter_position(code, LINE_CONTROL);     // УС turns 40h-5Fh into 00h-1Fh
    else if (code == ' ') key = position(7, 7);
    else if (code == '_') key = digit_position(0, LINE_SHIFT);      // СС with 0
    else if (code >= 0x2C && code <= 0x2F) key = digit_position(code - 0x2C + SIGN_POSITIONS);
    else if (code >= 0x3C && code <= 0x3F) key = digit_position(code - 0x3C + SIGN_POSITIONS, LINE_SHIFT);
    else if (code >= 0x30 && code <= 0x3B) key = digit_position(code - 0x30);
    else if (code < 0x30) key = digit_position((code ^ SHIFT_FLIP) - 0x30, LINE_SHIFT);
    else if (code < 0x60) {
        key = letter_position(code - 0x40);
        alphabet = key_alphabet::latin;
    } else if (code < HIGHEST_TYPED_CODE) {
        key = letter_position(code - 0x60);
        alphabet = key_alphabet::cyrillic;
    } else {
        return false;
    }
    return true;
}

void schedule() {
    key_queue.due = key_queue.waiting.empty() ? KEY_QUEUE_IDLE : key_queue.last_change + KEY_HOLD_CYCLES;
}

std::vector<machine_key>::iterator find_down(machine_key key) {
    return std::find_if(key_queue.down.begin(), key_queue.down.end(),
                        [&](const machine_key &down) { return keyboard_same_key(down, key); });
}

void enqueue(machine_key key, bool down, key_alphabet alphabet) {
    key_queue.waiting.push_back({key, down, alphabet});
    schedule();
}

void queue_press(machine_key key, key_alphabet alphabet) {
    if (find_down(key) != key_queue.down.end()) return;
    key_queue.down.push_back(key);
    enqueue(key, true, alphabet);
}

// A letter for an alphabet gets СС exactly when the machine is in the other one.
machine_key as_played(const key_queue_event &event) {
    machine_key key = event.key;
    if (event.alphabet == key_alphabet::either) return key;
    const bool cyrillic_now = bus_devices.rus_lat_indicator != 0;
    const bool wants_cyrillic = event.alphabet == key_alphabet::cyrillic;
    key.lines = uint8_t((key.lines & ~LINE_SHIFT) | (cyrillic_now != wants_cyrillic ? LINE_SHIFT : 0));
    return key;
}

void queue_release(machine_key key) {
    auto found = find_down(key);
    if (found == key_queue.down.end()) return;
    key_queue.down.erase(found);
    enqueue(key, false, key_alphabet::either);
}

void record(key_queue_op op, machine_key key = {}, key_alphabet alphabet = key_alphabet::either, uint8_t code = 0) {
    if (key_queue_record) key_queue_record({cpu.instructions, op, key, alphabet, code});
}

}  // namespace

key_queue_recorder key_queue_record;

void key_queue_replay(const key_queue_call &call) {
    const key_queue_recorder recorder = key_queue_record;
    key_queue_record = nullptr;
    switch (call.op) {
    case key_queue_op::press: key_queue_press(call.key, call.alphabet); break;
    case key_queue_op::release: key_queue_release(call.key); break;
    case key_queue_op::type: key_queue_type(call.code); break;
    case key_queue_op::release_all: key_queue_release_all(); break;
    case key_queue_op::clear: key_queue_clear(); break;
    }
    key_queue_record = recorder;
}

void key_queue_press(machine_key key, key_alphabet alphabet) {
    record(key_queue_op::press, key, alphabet);
    queue_press(key, alphabet);
}

void key_queue_release(machine_key key) {
    record(key_queue_op::release, key);
    queue_release(key);
}

bool key_queue_type(uint8_t code) {
    machine_key key;
    key_alphabet alphabet;
    if (!keys_for_code(code, key, alphabet)) return false;
    record(key_queue_op::type, key, alphabet, code);
    // A key already held by the user would swallow the press; let it go first.
    queue_release(key);
    queue_press(key, alphabet);
    queue_release(key);
    return true;
}

void key_queue_release_all() {
    record(key_queue_op::release_all);
    const std::vector<machine_key> down = key_queue.down;
    for (const machine_key &key : down) queue_release(key);
}

void key_queue_clear() {
    record(key_queue_op::clear);
    key_queue_forget();
}

void key_queue_forget() {
    key_queue.waiting.clear();
    key_queue.down.clear();
    key_queue.last_change = -KEY_HOLD_CYCLES;
    schedule();
}

bool key_queue_empty() { return key_queue.waiting.empty(); }

bool key_queue_busy() { return !key_queue.waiting.empty() || !key_queue.down.empty(); }

void key_queue_play(int64_t now) {
    if (now < key_queue.last_change) key_queue.last_change = now;
    if (!key_queue.waiting.empty() && now >= key_queue.last_change + KEY_HOLD_CYCLES) {
        const key_queue_event event = key_queue.waiting.front();
        key_queue.waiting.pop_front();
        if (event.down) keyboard_press(as_played(event));
        else keyboard_release(event.key);
        key_queue.last_change = now;
    }
    schedule();
}
