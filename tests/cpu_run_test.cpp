// cpu_run against single steps: the same machine driven twice from the same start,
// once in runs with random budgets and breakpoints and once by cpu_step with the
// stopping rule spelled out, must stop at the same places with the same registers,
// cycle totals, memory and speaker edges; in both processor models, and with the
// debug hooks set (watches, the check, the trace) as well as without.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "firmware_support.h"
#include "cpu/cpu_core.h"
#include "cpu/cpu_debug.h"
#include "cpu/speaker.h"

namespace {

// What a run left behind.
struct stop_record {
    cpu_state registers;
    cpu_stop_reason reason;
    int64_t spent;
    uint64_t memory_hash;
    std::vector<speaker_edge> edges;
    cpu_access access;       // with CPU_STOP_WATCH
    uint64_t traced;         // the addresses the trace saw since the last stop
};

// The debug hooks of a checked drive: a few watches, a check that stops now and
// then on the machine's own state, a trace that hashes every address it sees.
uint64_t trace_hash;
void hash_trace(uint16_t pc) { trace_hash = (trace_hash ^ pc ^ uint64_t(cpu.A) << 16) * 1099511628211ull; }
bool check_registers() { return (cpu.HL & 0x3F) == 0x15 && (cpu.F & FLAG_CY); }

void set_debug_hooks(bool on, const std::vector<std::pair<uint16_t, uint8_t>> &watches) {
    std::fill(std::begin(cpu_watch_map), std::end(cpu_watch_map), 0);
    if (on)
        for (const auto &[address, kind] : watches) cpu_watch_map[address] = kind;
    cpu_set_instruction_check(on ? check_registers : nullptr);
    cpu_set_trace(on ? hash_trace : nullptr);
    cpu_debug_changed();
    trace_hash = 0;
}

// A machine key going down or up once the machine's time has reached cycle.
struct key_event {
    int64_t cycle;
    bool pressed;
    machine_key key;
};

uint64_t hash_memory() {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : ram) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

std::vector<speaker_edge> take_all_edges() {
    std::vector<speaker_edge> edges(SPEAKER_LOG_CAPACITY);
    edges.resize(size_t(speaker_take_edges(edges.data(), SPEAKER_LOG_CAPACITY)));
    return edges;
}

// cpu_run's contract, one cpu_step at a time.
int64_t run_by_steps(int64_t budget, const std::vector<uint8_t> &breakpoints, cpu_stop_reason &reason) {
    const int64_t start = cpu.cycles;
    cpu_stop_requested = false;
    cpu_watch_hit = false;
    reason = CPU_STOP_BUDGET;
    const bool checked = cpu_debug_active();
    for (bool first = true; cpu.cycles - start < budget; first = false) {
        // A halted processor executes nothing, so nothing is checked either.
        if (!first && !cpu.halted && breakpoints[cpu.PC]) {
            reason = CPU_STOP_BREAKPOINT;
            break;
        }
        if (!first && !cpu.halted && checked && check_registers()) {
            reason = CPU_STOP_CHECK;
            break;
        }
        cpu_step();
        if (cpu_watch_hit) {
            reason = CPU_STOP_WATCH;
            break;
        }
        if (cpu_stop_requested) {
            reason = CPU_STOP_REQUESTED;
            break;
        }
    }
    return cpu.cycles - start;
}

struct scenario {
    std::function<void()> start;   // puts the machine in its first state
    int64_t until;                 // runs go on until the machine's time reaches this
    std::vector<key_event> keys;   // applied between runs
    std::vector<std::pair<uint16_t, uint8_t>> watches;  // for the checked drives
};

// Which variant a drive runs in.
struct variant {
    cpu_model model;
    bool checked;
};
constexpr variant all_variants[] = {{CPU_SETTLED, false}, {CPU_SETTLED, true}, {CPU_8080, false}, {CPU_8080, true}};

// Drives a scenario through runs (by_steps false) or single steps; every random
// choice comes from seed and from the machine's own state, so two correct drives
// make the same choices.
std::vector<stop_record> drive(const scenario &s, variant v, bool by_steps, uint32_t seed) {
    s.start();
    cpu_set_model(v.model);
    set_debug_hooks(v.checked, s.watches);
    speaker_reset();
    cpu_clear_breakpoints();
    std::vector<uint8_t> breakpoints(0x10000, 0);
    std::mt19937 random(seed);
    std::vector<stop_record> records;
    size_t next_key = 0;
    while (cpu.cycles < s.until && records.size() < 50000) {
        // Budgets of a few instructions, of a few hundred and of whole slices.
        const int64_t limits[] = {40, 2000, 60000};
        const int64_t budget = int64_t(random() % limits[random() % 3]);
        stop_record record;
        if (by_steps) {
            record.spent = run_by_steps(budget, breakpoints, record.reason);
        } else {
            record.spent = cpu_run(budget);
            record.reason = cpu_last_stop;
        }
        record.registers = cpu;
        record.memory_hash = hash_memory();
        record.edges = take_all_edges();
        record.access = record.reason == CPU_STOP_WATCH ? cpu_watch_access : cpu_access{};
        record.traced = trace_hash;
        trace_hash = 0;
        records.push_back(record);

        // Breakpoints where the machine is now (so that loops come back to them)
        // or a little ahead; now and then all go.
        const uint32_t choice = random() % 8;
        if (choice == 0) {
            std::fill(breakpoints.begin(), breakpoints.end(), 0);
            cpu_clear_breakpoints();
        } else if (choice <= 2) {
            const uint16_t at = uint16_t(cpu.PC + random() % 24 * (choice - 1));
            breakpoints[at] = 1;
            cpu_set_breakpoint(at, true);
        }
        for (; next_key < s.keys.size() && s.keys[next_key].cycle <= cpu.cycles; next_key++) {
            const key_event &event = s.keys[next_key];
            if (event.pressed) keyboard_press(event.key);
            else keyboard_release(event.key);
        }
    }
    cpu_clear_breakpoints();
    set_debug_hooks(false, {});
    cpu_set_model(CPU_SETTLED);
    return records;
}

void expect_same_drives(const scenario &s, variant v, uint32_t seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", model " << cpu_model_name(v.model)
                                    << (v.checked ? ", checked" : ""));
    const std::vector<stop_record> runs = drive(s, v, false, seed);
    const std::vector<stop_record> steps = drive(s, v, true, seed);
    int breakpoint_stops = 0, watch_stops = 0, check_stops = 0;
    for (size_t i = 0; i < std::min(runs.size(), steps.size()); i++) {
        const stop_record &got = runs[i], &want = steps[i];
        SCOPED_TRACE(testing::Message() << "run " << i << " of " << runs.size());
        ASSERT_EQ(got.registers.cycles, want.registers.cycles);
        ASSERT_EQ(got.spent, want.spent);
        ASSERT_EQ(got.reason, want.reason);
        ASSERT_EQ(got.registers.PC, want.registers.PC);
        ASSERT_EQ(got.registers.PSW, want.registers.PSW);
        ASSERT_EQ(got.registers.BC, want.registers.BC);
        ASSERT_EQ(got.registers.DE, want.registers.DE);
        ASSERT_EQ(got.registers.HL, want.registers.HL);
        ASSERT_EQ(got.registers.SP, want.registers.SP);
        ASSERT_EQ(got.registers.interrupts_enabled, want.registers.interrupts_enabled);
        ASSERT_EQ(got.registers.halted, want.registers.halted);
        ASSERT_EQ(got.registers.instructions, want.registers.instructions);
        ASSERT_EQ(got.memory_hash, want.memory_hash);
        ASSERT_EQ(got.traced, want.traced);
        ASSERT_EQ(got.access.address, want.access.address);
        ASSERT_EQ(got.access.instruction, want.access.instruction);
        ASSERT_EQ(got.access.value, want.access.value);
        ASSERT_EQ(got.access.old_value, want.access.old_value);
        ASSERT_EQ(got.access.kind, want.access.kind);
        ASSERT_EQ(got.edges.size(), want.edges.size());
        for (size_t e = 0; e < got.edges.size(); e++) {
            ASSERT_EQ(got.edges[e].cycle, want.edges[e].cycle);
            ASSERT_EQ(got.edges[e].level, want.edges[e].level);
        }
        breakpoint_stops += got.reason == CPU_STOP_BREAKPOINT;
        watch_stops += got.reason == CPU_STOP_WATCH;
        check_stops += got.reason == CPU_STOP_CHECK;
    }
    ASSERT_EQ(runs.size(), steps.size());
    EXPECT_GT(breakpoint_stops, 10) << "the drive hardly met its breakpoints";
    if (v.checked) {
        EXPECT_GT(watch_stops, 5) << "the drive hardly met its watches";
        EXPECT_GT(check_stops, 10) << "the drive hardly met its check";
    }
}

// A little assembler for the programs below.
struct program {
    uint16_t origin;
    std::vector<uint8_t> bytes;
    uint16_t here() const { return uint16_t(origin + bytes.size()); }
    void op(std::initializer_list<uint8_t> code) { bytes.insert(bytes.end(), code); }
    void op_word(uint8_t opcode, uint16_t word) { op({opcode, uint8_t(word), uint8_t(word >> 8)}); }
    void load() const { std::copy(bytes.begin(), bytes.end(), ram + origin); }
};

// Nested loops over memory, calls and conditional returns, stack traffic, device
// reads and writes (keyboard, display controller, DMA), tones on EI/DI, then HLT.
program busy_program() {
    program p{0x0100, {}};
    p.op_word(0x31, 0x7000);             // LXI SP,7000h
    p.op({0x16, 0x40});                  // MVI D,40h
    const uint16_t outer = p.here();
    p.op({0xD5});                        // PUSH D
    p.op_word(0x11, 0x57FF);             // LXI D,57FFh (F with bits 3 and 5 set)
    p.op({0xD5, 0xF1, 0xC6, 0x01});      // PUSH D; POP PSW; ADI 1
    p.op({0xF5, 0xD1, 0x7B});            // PUSH PSW; POP D; MOV A,E
    p.op_word(0x32, 0x3000);             // STA 3000h
    p.op({0xD1});                        // POP D
    p.op_word(0x21, 0x2000);             // LXI H,2000h
    p.op({0x0E, 0x00});                  // MVI C,0 (256 rounds)
    const uint16_t inner = p.here();
    p.op({0x7E, 0x81, 0x77, 0x23});      // MOV A,M; ADD C; MOV M,A; INX H
    p.op({0xA9, 0x27, 0x1F});            // XRA C; DAA; RAR
    const size_t call_site = p.bytes.size() + 1;
    p.op_word(0xCD, 0);                  // CALL subroutine
    p.op({0x0D});                        // DCR C
    p.op_word(0xC2, inner);              // JNZ inner
    p.op_word(0x3A, 0x8001);             // LDA 8001h (keyboard return lines)
    p.op_word(0x3A, 0xC001);             // LDA C001h (display status)
    p.op({0x3E, 0x80});                  // MVI A,80h
    p.op_word(0x32, 0xC001);             // STA C001h (display command)
    p.op({0x06, 0x20});                  // MVI B,20h
    const uint16_t tone = p.here();
    p.op({0xFB, 0x00, 0xF3, 0x05});      // EI; NOP; DI; DCR B
    p.op_word(0xC2, tone);               // JNZ tone
    p.op({0x15});                        // DCR D
    p.op_word(0xC2, outer);              // JNZ outer
    p.op({0xFB, 0x76});                  // EI; HLT (the level stays high)
    const uint16_t subroutine = p.here();
    p.op({0xC5, 0xE5, 0x09, 0x7C});      // PUSH B; PUSH H; DAD B; MOV A,H
    p.op({0xE1, 0xC1});                  // POP H; POP B
    p.op({0xE6, 0x01, 0xC8});            // ANI 1; RZ (taken half the time)
    p.op_word(0xDC, subroutine + 12);    // CC the RET below
    p.op({0xC9});                        // RET
    p.bytes[call_site] = uint8_t(subroutine);
    p.bytes[call_site + 1] = uint8_t(subroutine >> 8);
    return p;
}

scenario own_program_scenario() {
    scenario s;
    s.start = [] {
        bus_reset();
        keyboard_reset();
        cpu = cpu_state{};
        busy_program().load();
        cpu.PC = 0x0100;
    };
    s.until = 3000000;  // the program halts after about 2 million cycles
    // The stored result, the display command, the keyboard's return lines.
    s.watches = {{0x3000, CPU_WATCH_WRITE}, {0xC001, CPU_WATCH_WRITE}, {0x8001, CPU_WATCH_READ}};
    return s;
}

TEST(CpuRun, OwnProgramMatchesSingleSteps) {
    for (variant v : all_variants) {
        for (uint32_t seed : {1u, 2u, 3u}) expect_same_drives(own_program_scenario(), v, seed);
        // Back in the settled model, a halted 8080 stands on its HLT.
        EXPECT_EQ(ram[cpu.PC], 0x76) << "the program ran to its HLT";
    }
}

// A loop counted at the top of plain memory: the DCR before 7FFFh, the JNZ at
// 7FFFh with its target in the scan select (8000h) and the keyboard's return lines
// (8001h), which a key changes. Its jumps land in the ROM's addresses, where the
// seconds counter is fetched at FFFEh and PC wraps to 0, to a read of the return
// lines, an INX H (for the check) and a jump back; a fall through fetches port C
// at 8002h, whose FFh is RST 7, and 0038h jumps to 0 again. АР2 held (scan line 0)
// moves the target to FBFEh.
TEST(CpuRun, LoopsAtTheEdgeOfTheDevicesMatchSingleSteps) {
    scenario s;
    s.start = [] {
        bus_reset();
        keyboard_reset();
        cpu = cpu_state{};
        const uint8_t at_zero[] = {0x3A, 0x01, 0x80, 0x23, 0xC3, 0xFE, 0x7F};  // LDA 8001h; INX H; JMP 7FFEh
        std::copy(std::begin(at_zero), std::end(at_zero), ram);
        const uint8_t restart_7[] = {0xC3, 0x00, 0x00};  // JMP 0
        std::copy(std::begin(restart_7), std::end(restart_7), ram + 0x38);
        ram[0x7FFE] = 0x05;                               // DCR B
        ram[0x7FFF] = 0xC2;                               // JNZ (8001h)(8000h)
        ram[KEYBOARD_SCAN] = 0xFE;
        cpu.SP = 0x7000;
        cpu.BC = 0x0300;
        cpu.F = FLAG_CY;  // which nothing here clears
        cpu.PC = 0x7FFE;
        bus_devices.timer_base = bus_devices.host_seconds;  // FFFEh fetched as 00h, NOP
    };
    s.until = 400000;
    constexpr machine_key ap2 = {0, 0x04, 0};
    s.keys = {{100000, true, ap2}, {250000, false, ap2}};
    s.watches = {{0x8001, CPU_WATCH_READ}, {0x6FFE, CPU_WATCH_WRITE}};
    for (variant v : all_variants)
        for (uint32_t seed : {6u, 7u}) expect_same_drives(s, v, seed);
}

// The monitor from its cold start, then directives typed on the keyboard.
TEST(CpuRun, MonitorBootAndDirectivesMatchSingleSteps) {
    scenario s;
    s.start = [] {
        tape.auto_mode = false;
        tape.recording = false;
        tape.buffer.clear();
        cpu = cpu_state{};  // the start-up leaves most registers as they were
        machine_start_up(32);
        machine_run(0);  // the requested reset, and nothing else
        for (int i = 0; i < 0x40; i++) ram[0x300 + i] = uint8_t(i * 3);
    };
    int64_t at = 8000000;  // the cold start is long over
    auto type = [&](const std::string &keys) {
        for (char c : keys) {
            s.keys.push_back({at, true, firmware::key_for(c)});
            s.keys.push_back({at + 300000, false, firmware::key_for(c)});
            at += 600000;
        }
    };
    type("D300,31F\r");
    type("F400,43F,A5\r");
    type("C300,30F,400\r");
    s.until = at + 4000000;
    // A byte the dump and the compare read, the fill's first byte, a screen position.
    s.watches = {{0x0301, CPU_WATCH_READ}, {0x0400, CPU_WATCH_WRITE | CPU_WATCH_READ}, {0x7800, CPU_WATCH_WRITE}};
    for (variant v : all_variants) {
        expect_same_drives(s, v, 7);
        using namespace firmware;
        std::string screen;
        for (int row = 0; row < TEXT_ROWS; row++) screen += text_row(row) + "\n";
        EXPECT_NE(screen.find("0310 30 33 36"), std::string::npos) << screen;
        EXPECT_NE(screen.find("0300 00 A5"), std::string::npos) << screen;
    }
}

class CpuRunEdges : public testing::Test {
protected:
    void SetUp() override {
        std::memset(ram, 0, sizeof ram);
        cpu = cpu_state{};
        cpu.PC = 0x0100;
        speaker_reset();
        cpu_clear_breakpoints();
    }
    void TearDown() override { cpu_clear_breakpoints(); }
};

TEST_F(CpuRunEdges, BudgetsBreakpointsAndHalt) {
    const uint8_t code[] = {0x00, 0x00, 0x3E, 0x01, 0x76};  // NOP; NOP; MVI A,1; HLT
    std::copy(std::begin(code), std::end(code), ram + 0x0100);
    cpu.cycles = 1000;

    EXPECT_EQ(cpu_run(0), 0) << "a budget of 0 runs nothing";
    EXPECT_EQ(cpu_run(-5), 0);
    EXPECT_EQ(cpu.PC, 0x0100);

    EXPECT_EQ(cpu_run(5), 8) << "the instruction that crosses the budget finishes";
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BUDGET);
    EXPECT_EQ(cpu.PC, 0x0102);
    EXPECT_EQ(cpu.cycles, 1008) << "time goes on from where it was";

    cpu_set_breakpoint(0x0104, true);
    EXPECT_EQ(cpu_run(1000), 7);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BREAKPOINT);
    EXPECT_EQ(cpu.PC, 0x0104);
    EXPECT_EQ(cpu.A, 1);

    // Resumed from the breakpoint, the HLT comes back to it every time.
    EXPECT_EQ(cpu_run(1000), 4);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BREAKPOINT);
    cpu_set_breakpoint(0x0104, false);
    EXPECT_EQ(cpu_run(1000), 1000) << "a halted machine spends its budget";
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BUDGET);
    EXPECT_EQ(cpu.PC, 0x0104);

    // Setting a breakpoint twice and clearing it once leaves none.
    cpu_set_breakpoint(0x0104, true);
    cpu_set_breakpoint(0x0104, true);
    cpu_set_breakpoint(0x0104, false);
    EXPECT_EQ(cpu_run(8), 8);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BUDGET);
}

// EI; DI; JMP back: edges at the end of each EI and DI, and a full log ends the
// run right after the instruction that filled it.
TEST_F(CpuRunEdges, AFullSpeakerLogEndsTheRun) {
    const uint8_t code[] = {0xFB, 0xF3, 0xC3, 0x00, 0x01};
    std::copy(std::begin(code), std::end(code), ram + 0x0100);
    cpu.cycles = 50;
    const int64_t spent = cpu_run(1000000);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_REQUESTED);
    ASSERT_EQ(speaker_edge_count, SPEAKER_LOG_CAPACITY);
    // Each round is 18 cycles with two edges; the last edge is a DI.
    EXPECT_EQ(spent, int64_t(SPEAKER_LOG_CAPACITY / 2) * 18 - 10);
    EXPECT_EQ(cpu.PC, 0x0102);
    for (int i = 0; i < SPEAKER_LOG_CAPACITY; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(speaker_edges[i].level, i % 2 == 0 ? 1 : 0);
        ASSERT_EQ(speaker_edges[i].cycle, 50 + i / 2 * 18 + (i % 2 == 0 ? 4 : 8));
    }

    // Taken in two parts, oldest first; the next run goes on recording.
    std::vector<speaker_edge> first(10);
    EXPECT_EQ(speaker_take_edges(first.data(), 10), 10);
    EXPECT_EQ(first[9].cycle, 50 + 4 * 18 + 8);
    EXPECT_EQ(speaker_edge_count, SPEAKER_LOG_CAPACITY - 10);
    EXPECT_EQ(speaker_edges[0].cycle, 50 + 5 * 18 + 4);
    std::vector<speaker_edge> rest(SPEAKER_LOG_CAPACITY);
    EXPECT_EQ(speaker_take_edges(rest.data(), SPEAKER_LOG_CAPACITY), SPEAKER_LOG_CAPACITY - 10);
    EXPECT_EQ(speaker_edge_count, 0);
    EXPECT_EQ(cpu_run(36), 36);
    EXPECT_EQ(cpu_last_stop, CPU_STOP_BUDGET);
    EXPECT_EQ(speaker_edge_count, 4);
}

TEST_F(CpuRunEdges, OnlyAChangeOfLevelIsAnEdge) {
    const uint8_t code[] = {0xFB, 0xFB, 0xF3, 0xF3, 0x76};  // EI; EI; DI; DI; HLT
    std::copy(std::begin(code), std::end(code), ram + 0x0100);
    cpu_run(16);
    ASSERT_EQ(speaker_edge_count, 2);
    EXPECT_EQ(speaker_edges[0].cycle, 4);
    EXPECT_EQ(speaker_edges[1].cycle, 12);
    EXPECT_EQ(cpu.interrupts_enabled, 0);
}


// The run keeps its register pairs in wider host words; each must still wrap at
// 16 bits, or DAD's carry comes out wrong and a breakpoint is looked up past the
// end of its map. Every case ends in a JMP to itself at `end`.
TEST_F(CpuRunEdges, RegisterPairsWrapAtSixteenBits) {
    struct wrap_case {
        const char *what;
        std::vector<uint8_t> code;  // at 0100h
        uint16_t end, hl, sp;
        bool carry;
    };
    const wrap_case cases[] = {
        {"DCX H from 0, then DAD H carries", {0x21, 0x00, 0x00, 0x2B, 0x29, 0xC3, 0x05, 0x01}, 0x0105, 0xFFFE, 0x0000, true},
        {"INX H from FFFF, then DAD B does not", {0x21, 0xFF, 0xFF, 0x23, 0x09, 0xC3, 0x05, 0x01}, 0x0105, 0x0000, 0x0000, false},
        {"INX SP and POP past FFFF", {0x31, 0xFF, 0xFF, 0x33, 0x31, 0xFE, 0xFF, 0xC1, 0x3B, 0x3B, 0x3B, 0xC3, 0x0B, 0x01},
         0x010B, 0x0000, 0xFFFD, false},
        {"PUSH from SP 0001 wraps", {0x31, 0x01, 0x00, 0xC5, 0xC3, 0x04, 0x01}, 0x0104, 0x0000, 0xFFFF, false},
        {"PCHL to FFFF from a wrapped HL", {0x21, 0x00, 0x00, 0x2B, 0xE9}, 0x0000, 0xFFFF, 0x0000, false},
    };
    enum { PLAIN, BREAKPOINT, CHECKED };
    for (cpu_model model : {CPU_SETTLED, CPU_8080})
        for (int kind : {PLAIN, BREAKPOINT, CHECKED})
            for (const wrap_case &c : cases) {
                SCOPED_TRACE(std::string(c.what) + (model == CPU_8080 ? ", 8080" : ", settled") + ", kind " +
                             std::to_string(kind));
                SetUp();
                std::copy(c.code.begin(), c.code.end(), ram + 0x0100);
                const uint8_t loop_at_zero[] = {0xC3, 0x00, 0x00};
                std::copy(std::begin(loop_at_zero), std::end(loop_at_zero), ram);
                cpu_set_model(model);
                if (kind == BREAKPOINT) cpu_set_breakpoint(c.end, true);
                set_debug_hooks(kind == CHECKED, {});
                cpu_run(400);
                set_debug_hooks(false, {});
                EXPECT_EQ(cpu.PC, c.end);
                EXPECT_EQ(cpu.HL, c.hl);
                EXPECT_EQ(cpu.SP, c.sp);
                EXPECT_EQ((cpu.F & FLAG_CY) != 0, c.carry);
            }
    cpu_set_model(CPU_SETTLED);
}

}  // namespace
