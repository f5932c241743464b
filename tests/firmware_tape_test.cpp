// The monitor's tape reader fed a signal on the input line (bit 4 of 8002h), and
// its warm start at F86Ch. The feeder answers the reads of 8002h from the machine
// time the processor has run, as a tape moving under the head would.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "firmware_support.h"

using namespace firmware;

namespace {

constexpr uint16_t WARM_START = 0xF86C;
constexpr uint8_t TAPE_IN = 0x10;        // port C bit 4
constexpr uint8_t TAPE_OUT = 0x01;       // bit 0 of a write to 8002h
constexpr int64_t HALF_BIT = 556;        // cycles, as a player of program files sends them
constexpr uint16_t BLOCK_START = 0x0300;
constexpr uint16_t BLOCK_END = 0x03FF;

// The level flips at each edge (cycles from the start); 1 before the first.
struct line_signal {
    std::vector<int64_t> edges;
    int64_t length = 0;
};

// The machine's phase encoding: each bit as its complement, then itself.
line_signal encode(const std::vector<uint8_t> &bytes, double half) {
    line_signal signal;
    int level = 1;
    int64_t half_count = 0;
    for (uint8_t byte : bytes)
        for (int bit = 7; bit >= 0; bit--) {
            int value = (byte >> bit) & 1;
            for (int wanted : {value ^ 1, value}) {
                if (wanted != level) signal.edges.push_back(int64_t(half_count * half));
                level = wanted;
                half_count++;
            }
        }
    signal.length = int64_t(half_count * half);
    return signal;
}

// The same signal run faster or slower: every time multiplied by factor.
line_signal stretched(const line_signal &signal, double factor) {
    line_signal out;
    for (int64_t edge : signal.edges) out.edges.push_back(int64_t(edge * factor));
    out.length = int64_t(signal.length * factor);
    return out;
}

// Steps the processor with the signal on the input line from now on, until pc is
// reached or the signal has played out and settle more cycles have passed.
bool play(const line_signal &signal, uint16_t pc, int64_t settle = 2000000) {
    int64_t now = 0;
    size_t next = 0;
    int level = 1;
    bool reached = false;
    while (now < signal.length + settle) {
        reached = cpu.PC == pc;
        if (reached) break;
        while (next < signal.edges.size() && signal.edges[next] <= now) {
            level ^= 1;
            next++;
        }
        keyboard_matrix.port_c = uint8_t((keyboard_matrix.port_c & ~TAPE_IN) | (level ? TAPE_IN : 0));
        auto before = cpu.cycles;
        step();
        now += cpu.cycles - before;
    }
    keyboard_matrix.port_c |= TAPE_IN;  // the tape stops: the line rests high
    return reached;
}

// The monitor's own writing of a block by the O directive (typed, Return held
// down as the recording starts), as the line's edges in the cycles it wrote
// them; the rows O printed.
line_signal record_output(const std::string &line, std::vector<std::string> &shown) {
    int first = cursor_row() + 1;
    type(line);
    line_signal signal;
    int level = 1;
    int64_t now = 0;
    ram[KEYBOARD_PORT_C] = TAPE_OUT;
    keyboard_press(KEY_RETURN);
    for (long steps = 0; steps < KEY_STEPS || cpu.PC != WARM_START; steps++) {
        if (steps == KEY_STEPS) keyboard_release(KEY_RETURN);
        auto before = cpu.cycles;
        step();
        now += cpu.cycles - before;
        int written = ram[KEYBOARD_PORT_C] & TAPE_OUT;
        if (written != level) signal.edges.push_back(now);
        level = written;
    }
    signal.length = now;
    run(SETTLE_STEPS / 10);
    for (int row = first; row < cursor_row(); row++) shown.push_back(text_row(row));
    return signal;
}

uint16_t checksum(const std::vector<uint8_t> &bytes) {
    uint8_t low = 0, high = 0;
    for (size_t i = 0; i < bytes.size(); i++) {
        unsigned sum = low + bytes[i];
        low = uint8_t(sum);
        if (i + 1 < bytes.size()) high = uint8_t(high + bytes[i] + (sum >> 8));
    }
    return uint16_t(high << 8 | low);
}

// What F827h writes for the bytes at start: leader, sync, addresses, bytes, trailer.
std::vector<uint8_t> block(uint16_t start, const std::vector<uint8_t> &bytes, uint16_t sum) {
    std::vector<uint8_t> tape(256, 0x00);
    uint16_t end = uint16_t(start + bytes.size() - 1);
    for (uint8_t b : {uint8_t(0xE6), uint8_t(start >> 8), uint8_t(start), uint8_t(end >> 8), uint8_t(end)})
        tape.push_back(b);
    tape.insert(tape.end(), bytes.begin(), bytes.end());
    for (uint8_t b : {uint8_t(0x00), uint8_t(0x00), uint8_t(0xE6), uint8_t(sum >> 8), uint8_t(sum)})
        tape.push_back(b);
    return tape;
}

// Every byte value once, the sync byte and runs of 00h and FFh among them.
std::vector<uint8_t> pattern() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i <= BLOCK_END - BLOCK_START; i++) bytes.push_back(uint8_t(i * 7 + (i >> 4)));
    return bytes;
}

std::string hex4(unsigned value) {
    char text[8];
    snprintf(text, sizeof text, "%04X", value);
    return text;
}

class MonitorTapeIn : public testing::Test {
protected:
    void SetUp() override { boot(); }
    void TearDown() override { keyboard_matrix.port_c |= TAPE_IN; }

    // Types the I line, then plays signal; the rows printed before the next prompt.
    static std::vector<std::string> read_block(const std::string &line, const line_signal &signal) {
        int first = cursor_row() + 1;
        type(line + "\r");
        EXPECT_TRUE(play(signal, WARM_START)) << line << ": no prompt after the tape";
        run(SETTLE_STEPS / 10);
        std::vector<std::string> rows;
        for (int row = first; row < cursor_row(); row++) rows.push_back(text_row(row));
        EXPECT_EQ(text_row(cursor_row()), "-->");
        return rows;
    }
};

TEST_F(MonitorTapeIn, ReadsWhatOWroteAtItsOwnPaceAndAQuarterEitherWay) {
    const std::vector<uint8_t> bytes = pattern();
    const uint16_t sum = checksum(bytes);
    std::copy(bytes.begin(), bytes.end(), &ram[BLOCK_START]);
    std::vector<std::string> shown;
    const line_signal written = record_output("O 300,3FF", shown);
    EXPECT_EQ(shown, std::vector<std::string>{hex4(sum)});
    boot();
    const line_signal uniform = encode(block(BLOCK_START, bytes, sum), HALF_BIT);
    struct speed_case {
        const char *signal;
        double factor;  // of every time: above 1 a slow tape
        uint16_t offset;
    };
    const speed_case cases[] = {
        {"written", 1.0, 0},    {"written", 0.75, 0},  {"written", 1.25, 0},
        {"uniform", 1.0, 0},    {"uniform", 0.75, 0},  {"uniform", 1.25, 0x1000},
    };
    for (const speed_case &c : cases) {
        const line_signal &signal = std::string(c.signal) == "written" ? written : uniform;
        std::fill(&ram[BLOCK_START], &ram[BLOCK_END + 1], 0);
        std::fill(&ram[BLOCK_START + c.offset], &ram[BLOCK_END + c.offset + 1], 0);
        std::string line = c.offset ? "I " + hex4(c.offset) : "I";
        std::vector<std::string> shown = read_block(line, stretched(signal, c.factor));
        std::string what = std::string(c.signal) + " x" + std::to_string(c.factor);
        EXPECT_EQ(shown, std::vector<std::string>{hex4(BLOCK_START + c.offset) + " " +
                                                  hex4(BLOCK_END + c.offset) + " " + hex4(sum)})
            << what;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), &ram[BLOCK_START + c.offset])) << what;
    }
}

TEST_F(MonitorTapeIn, AChangedByteShowsBothChecksumsAndAQuestionMark) {
    std::vector<uint8_t> bytes = pattern();
    const uint16_t sum = checksum(bytes);
    bytes[0x40] ^= 0x08;
    const uint16_t got = checksum(bytes);
    std::vector<std::string> shown = read_block("I", encode(block(BLOCK_START, bytes, sum), HALF_BIT));
    EXPECT_EQ(shown, std::vector<std::string>{"0300 03FF " + hex4(sum) + " " + hex4(got) + "?"});
    EXPECT_EQ(ram[BLOCK_START + 0x40], bytes[0x40]);
}

TEST_F(MonitorTapeIn, TheSyncByteIsFoundFromAnyPointOfTheLeader) {
    // A short leader that starts part way into a bit, 10 ms into the tape; the
    // line rested low before the tape started, so the first change the reader
    // sees is no half-bit's edge.
    keyboard_matrix.port_c &= uint8_t(~TAPE_IN);
    const std::vector<uint8_t> bytes = {0x12, 0xE6, 0x00};
    std::vector<uint8_t> tape = block(0x2000, bytes, checksum(bytes));
    tape.erase(tape.begin(), tape.begin() + 240);
    line_signal signal = encode(tape, HALF_BIT);
    signal.edges.erase(signal.edges.begin(), signal.edges.begin() + 2);
    for (int64_t &edge : signal.edges) edge += 20000;
    signal.length += 20000;
    EXPECT_EQ(read_block("I", signal), std::vector<std::string>{"2000 2002 " + hex4(checksum(bytes))});
    EXPECT_EQ(std::vector<uint8_t>(&ram[0x2000], &ram[0x2003]), bytes);
}

// LXI SP,F900h (the ROM: a push there goes nowhere); JMP F86Ch
const std::vector<uint8_t> WILD_RETURN = {0x31, 0x00, 0xF9, 0xC3, 0x6C, 0xF8};

TEST(MonitorWarmStart, AProgramWithAWildStackReturnsToThePromptWithTheScreenKept) {
    for (int mode : {16, 32}) {
        boot(mode);
        uint16_t screen = mode == 32 ? SCREEN_32 : SCREEN_16;
        std::copy(WILD_RETURN.begin(), WILD_RETURN.end(), &ram[0x200]);
        ram[0x210] = 0x77;  // a byte past the program, where a stop goes
        int row = ram[CURSOR_ROW - (mode == 32 ? 0 : 0x4000)];
        type("G 200,210\r");
        run(SETTLE_STEPS);
        EXPECT_EQ(text_row(0, screen).substr(0, 6), "\x72\x61\x64\x69\x6F-") << mode;
        EXPECT_EQ(text_row(row, screen), "-->G 200,210") << mode;
        EXPECT_EQ(text_row(row + 1, screen), "-->") << mode;
        EXPECT_EQ(cpu.SP & 0xFF00, (screen - 0xD0) & 0xFF00) << mode << ": the monitor's stack";
        EXPECT_EQ(ram[0x210], 0x77) << mode << ": the unreached stop is taken out";
    }
    // The monitor goes on as usual.
    ram[0x300] = 0x5A;
    EXPECT_EQ(command("D 300,300"), std::vector<std::string>{"0300 5A"});
}

}  // namespace
