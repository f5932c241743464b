// The snapshot ring and the record of calls from outside.
#include "state/rewind.h"
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>
#include "cpu/cpu_core.h"
#include "machine/devices.h"
#include "machine/key_queue.h"
#include "machine/machine_value.h"
#include "machine/monitor.h"
#include "tape/capture_files.h"

namespace {

struct snapshot {
    machine_value machine;
    uint64_t next_call;  // serial of the first call recorded after it
};

// A call from outside, recorded: the key queue's, or the host seconds told.
struct recorded_call {
    uint64_t serial;
    int64_t instruction;
    bool seconds;          // else a key queue call
    time_t host_seconds;
    key_queue_call key;
};

struct rewind_state {
    std::vector<std::unique_ptr<snapshot>> slots;  // REWIND_SNAPSHOTS, made once
    int oldest = 0, count = 0;
    int64_t last_regular = 0;  // machine time of the last snapshot after a slice
    std::deque<recorded_call> calls;
    uint64_t next_serial = 0;
} ring;

snapshot &slot(int age_from_oldest) { return *ring.slots[(ring.oldest + age_from_oldest) % REWIND_SNAPSHOTS]; }

// Memory a snapshot holds: the value and what its containers hold (a WAV capture's
// level changes can be megabytes).
size_t resident(const machine_value &m) {
    return sizeof(snapshot) + m.key_queue.waiting.size() * sizeof(key_queue_event) + m.tape.buffer.capacity() +
           (m.tape_wav_capture.pending.changes.capacity() + m.tape_wav_capture.kept.changes.capacity()) *
               sizeof(int64_t) +
           m.tape.file_name.capacity() + m.tape_wav_capture.kept_name.capacity();
}

void drop_oldest();

snapshot &newest() { return slot(ring.count - 1); }

void drop_calls_before(uint64_t serial) {
    while (!ring.calls.empty() && ring.calls.front().serial < serial) ring.calls.pop_front();
}

void take() {
    if (ring.slots.empty())
        for (int i = 0; i < REWIND_SNAPSHOTS; i++) ring.slots.push_back(std::make_unique<snapshot>());
    if (ring.count > 0 && newest().machine.cpu.instructions == cpu.instructions) {
        newest().machine = the_machine;
        newest().next_call = ring.next_serial;
        return;
    }
    if (ring.count == REWIND_SNAPSHOTS) drop_oldest();
    ring.count++;
    newest().machine = the_machine;
    newest().next_call = ring.next_serial;
    // Large snapshots (a long WAV capture) shorten the minute rather than pass the bound.
    size_t total = 0;
    for (int i = 0; i < ring.count; i++) total += resident(slot(i).machine);
    while (total > REWIND_MEMORY_LIMIT && ring.count > 1) {
        total -= resident(slot(0).machine);
        drop_oldest();
    }
}

void drop_oldest() {
    // The slot keeps its memory for reuse; a large one is let go.
    if (resident(slot(0).machine) > REWIND_MEMORY_LIMIT / REWIND_SNAPSHOTS) slot(0).machine = machine_value{};
    ring.oldest = (ring.oldest + 1) % REWIND_SNAPSHOTS;
    ring.count--;
    drop_calls_before(slot(0).next_call);
}

void record_key_call(const key_queue_call &call) {
    ring.calls.push_back({ring.next_serial++, call.instruction, false, 0, call});
}

// Later snapshots and calls than the newest held are forgotten.
void forget_after(int kept) {
    ring.count = kept;
    const uint64_t after = newest().next_call;
    while (!ring.calls.empty() && ring.calls.back().serial >= after) ring.calls.pop_back();
    ring.next_serial = after;
    ring.last_regular = newest().machine.cpu.cycles;
}

void replay(const recorded_call &call) {
    if (call.seconds) bus_devices.host_seconds = call.host_seconds;
    else key_queue_replay(call.key);
}

// The machine from the snapshot at age, run forward instruction by instruction
// with what was recorded until target instructions have been executed;
// before_each sees every instruction's address. The run forward is the
// machine's alone: no watch, check or trace of the debugger sees it again, and
// the calls it is given are not recorded twice. It never goes past the machine
// time it starts from (a halted 8080 executes nothing while time goes on).
// Returns the first call after the instruction arrived at.
template <class F> std::deque<recorded_call>::iterator run_forward(int age, int64_t target, F before_each) {
    const int64_t until = cpu.cycles;
    the_machine = slot(age).machine;
    const uint64_t from = slot(age).next_call;
    const bool checks = cpu_core::debug_checks_on;
    cpu_core::debug_checks_on = false;
    const key_queue_recorder recorder = key_queue_record;
    key_queue_record = nullptr;
    auto call = std::find_if(ring.calls.begin(), ring.calls.end(),
                             [&](const recorded_call &c) { return c.serial >= from; });
    auto replay_due = [&] {
        for (; call != ring.calls.end() && call->instruction <= cpu.instructions; ++call) replay(*call);
    };
    while (cpu.instructions < target && cpu.cycles <= until) {
        replay_due();
        if (machine.reset_requested) machine_reset();
        key_queue_run(cpu.cycles);
        if (!cpu.halted) before_each(cpu.PC);
        cpu_step();
    }
    replay_due();
    cpu_core::debug_checks_on = checks;
    key_queue_record = recorder;
    return call;
}

}  // namespace

void rewind_reset() {
    key_queue_record = record_key_call;
    ring.count = 0;
    ring.calls.clear();
    take();
    ring.last_regular = cpu.cycles;
}

void rewind_after_slice() {
    if (cpu.cycles - ring.last_regular < REWIND_INTERVAL && ring.count > 0) return;
    ring.last_regular = cpu.cycles;
    take();
}

void rewind_snapshot() { take(); }

void rewind_tell_seconds(time_t now) {
    if (bus_devices.host_seconds == now) return;
    bus_devices.host_seconds = now;
    ring.calls.push_back({ring.next_serial++, cpu.instructions, true, now, {}});
}

int64_t rewind_seconds(int64_t seconds) {
    if (ring.count == 0) return 0;
    const int64_t now = cpu.cycles;
    const int64_t target = now - seconds * MACHINE_CLOCK_HZ;
    int kept = ring.count;
    while (kept > 1 && slot(kept - 1).machine.cpu.cycles > target) kept--;
    forget_after(kept);
    const std::vector<uint8_t> captured = tape.buffer;
    the_machine = newest().machine;
    tape_files_put_back(captured);
    return now - cpu.cycles;
}

bool rewind_instructions(int64_t count) {
    if (ring.count == 0 || count <= 0 || count > rewind_instructions_held()) return false;
    const int64_t target = cpu.instructions - count;
    while (ring.count > 1 && newest().machine.cpu.instructions > target) ring.count--;
    const uint64_t from = newest().next_call;
    const std::vector<uint8_t> captured = tape.buffer;
    auto call = run_forward(ring.count - 1, target, [](uint16_t) {});
    tape_files_put_back(captured);
    // What came after the instruction arrived at is gone with it.
    ring.calls.erase(call, ring.calls.end());
    ring.next_serial = ring.calls.empty() ? from : std::max(from, ring.calls.back().serial + 1);
    ring.last_regular = cpu.cycles;
    take();
    return true;
}

int64_t rewind_instructions_held() {
    return ring.count == 0 ? 0 : cpu.instructions - slot(0).machine.cpu.instructions;
}

int rewind_history(uint16_t *out, int count) {
    count = std::min(count, REWIND_HISTORY_SIZE);
    const int64_t now = cpu.instructions;
    if (ring.count == 0 || count <= 0 || slot(0).machine.cpu.instructions > now) return 0;
    int age = ring.count - 1;
    while (age > 0 && slot(age).machine.cpu.instructions > now - count) age--;
    // Everything a step can touch outside the machine value goes back too.
    const machine_value kept = the_machine;
    const bool stop_requested = cpu_stop_requested, watch_hit = cpu_watch_hit;
    const uint16_t last_instruction = cpu_last_instruction;
    std::vector<uint16_t> addresses(static_cast<size_t>(count));
    int64_t seen = 0;
    run_forward(age, now, [&](uint16_t pc) { addresses[size_t(seen++ % count)] = pc; });
    the_machine = kept;
    cpu_stop_requested = stop_requested, cpu_watch_hit = watch_hit;
    cpu_last_instruction = last_instruction;
    const int n = int(std::min<int64_t>(seen, count));
    for (int i = 0; i < n; i++) out[i] = addresses[size_t((seen - n + i) % count)];
    return n;
}

rewind_figures rewind_measure() {
    rewind_figures figures{ring.count, ring.count ? slot(0).machine.cpu.cycles : -1, ring.calls.size(), 0};
    for (int i = 0; i < ring.count; i++) figures.resident_bytes += resident(slot(i).machine);
    figures.resident_bytes += ring.calls.size() * sizeof(recorded_call);
    return figures;
}
