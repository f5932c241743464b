// The programs shipped in the files directory, loaded as a user loads them and
// started from the monitor, run headless on the core for a fixed machine time.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "firmware_support.h"
#include "storage/program_loader.h"

using namespace firmware;

namespace {

constexpr int64_t CLOCK_HZ = 2000000;
constexpr machine_key KEY_LEFT = {1, 0x10, 0};   // the arrows, scan line 1
constexpr machine_key KEY_UP = {1, 0x20, 0};
constexpr machine_key KEY_RIGHT = {1, 0x40, 0};
constexpr machine_key KEY_DOWN = {1, 0x80, 0};
constexpr machine_key KEY_AP2 = {0, 0x04, 0};    // АР2

std::string program_path(const char *name) { return std::string(RADIOLA_PROGRAMS_DIR) + "/" + name; }

// One change of the interrupt-enable line (the speaker) and when it happened.
struct speaker_change {
    int64_t cycle;
    int level;
};

// Steps the processor for cycles of machine time; the speaker's changes on the way.
std::vector<speaker_change> run_cycles(int64_t cycles) {
    std::vector<speaker_change> changes;
    int64_t now = 0;
    int level = cpu.interrupts_enabled;
    while (now < cycles) {
        auto before = cpu.cycles;
        step();
        now += cpu.cycles - before;
        if (int(cpu.interrupts_enabled) != level) {
            level = cpu.interrupts_enabled;
            changes.push_back({now, level});
        }
    }
    return changes;
}

uint8_t &cell_ref(int row, int column) {
    return ram[SCREEN_32 + (row + FIRST_TEXT_ROW) * BUFFER_COLUMNS + column + FIRST_TEXT_COLUMN];
}
uint8_t cell(int row, int column) { return cell_ref(row, column); }

// Boots, loads the program file and types G with its start address.
void start(const char *name, const std::string &address, int mode = 32) {
    boot(mode);
    load_program(program_path(name).c_str());
    type("G " + address + "\r");
}

// The notes of a run of speaker changes: a note is a stretch of rising edges
// the same period apart; each comes out as its frequency in Hz.
std::vector<double> notes(const std::vector<speaker_change> &changes) {
    std::vector<double> found;
    int64_t last_rise = -1, last_period = 0;
    for (const speaker_change &change : changes) {
        if (change.level != 1) continue;
        if (last_rise >= 0) {
            int64_t period = change.cycle - last_rise;
            if (period != last_period && period < CLOCK_HZ / 200) found.push_back(double(CLOCK_HZ) / period);
            last_period = period;
        }
        last_rise = change.cycle;
    }
    return found;
}

TEST(ShippedPrograms, MusicPlaysTheTuneAtItsPitchesWithItsKeyboardShown) {
    start("music.rk", "100");
    std::vector<speaker_change> changes = run_cycles(3 * CLOCK_HZ);
    // The keyboard's frame, a black key and the title.
    EXPECT_EQ(cell(5, 9), 0x12);
    EXPECT_EQ(cell(13, 54), 0x15);
    EXPECT_EQ(cell(6, 13), 0x7F);
    EXPECT_EQ(text_row(1).substr(9, 11), "KOROBEINIKI");
    // E5 B4 C5 D5 C5 B4 A4 A4 C5 E5: the song's first bar and a half, each note
    // within 0.5 % of its pitch (4 cents is 0.23 %); a short silence parts the A4s.
    const double want[] = {659.26, 493.88, 523.25, 587.33, 523.25, 493.88, 440.00, 440.00, 523.25, 659.26};
    std::vector<double> got = notes(changes);
    ASSERT_GE(got.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); i++)
        EXPECT_NEAR(got[i], want[i], want[i] * 0.005) << "note " << i;
    // The tempo: the first note, a quarter, starts the second 0.4 s later.
    int64_t first = changes.front().cycle, second = 0;
    for (size_t i = 1; i < changes.size() && !second; i++)
        if (changes[i].cycle - changes[i - 1].cycle > CLOCK_HZ / 200) second = changes[i].cycle;
    EXPECT_NEAR(double(second - first) / CLOCK_HZ, 0.4, 0.005);
    // A key ends it: the speaker goes quiet and the monitor's prompt comes back.
    press(KEY_SPACE);
    run(SETTLE_STEPS);
    EXPECT_EQ(cpu.interrupts_enabled, 0);
    EXPECT_EQ(text_row(cursor_row()), "-->");
}

// A key taken by the program's wait for one (F803h), then machine time for the page.
void next_page(double seconds) {
    press(KEY_SPACE);
    run_cycles(int64_t(seconds * CLOCK_HZ));
}

TEST(ShippedPrograms, CharsShowsTheSetTheMosaicAndTheControlCodes) {
    start("chars.rk", "800");
    run_cycles(CLOCK_HZ / 2);
    // The table: 00h, 41h and 7Fh in their cells, the line labels beside them,
    // every other row.
    EXPECT_EQ(text_row(0), "  THE CHARACTER SET: 128 GLYPHS, CODES 00-7F");
    EXPECT_EQ(cell(3, 6), 0x00);
    EXPECT_EQ(cell(11, 9), 0x41);
    EXPECT_EQ(cell(17, 51), 0x7F);
    EXPECT_EQ(text_row(11).substr(0, 4), "  40");
    EXPECT_EQ(text_row(12), "");

    // Two waves of mosaic dots: both lowest points at the top (y 4) light the
    // upper left quarter of their cells in text row 2, and no cell holds more
    // than mosaic codes.
    next_page(2.0);
    EXPECT_EQ(cell(2, 0) & 0x01, 0x01);
    EXPECT_EQ(cell(2, 8) & 0x01, 0x01);
    int dots = 0;
    for (int row = 1; row < 24; row++)
        for (int column = 0; column < 64; column++) {
            uint8_t code = cell(row, column);
            if (code != ' ') {
                EXPECT_LT(code, 0x10) << row << "," << column;
                dots++;
            }
        }
    EXPECT_GT(dots, 128);

    // The frame drawn with ESC Y, the star back where it set out after two laps.
    next_page(9.0);
    EXPECT_EQ(cell(2, 46), 0x12);
    EXPECT_EQ(cell(2, 62), 0x13);
    EXPECT_EQ(cell(10, 46), 0x14);
    EXPECT_EQ(cell(10, 62), 0x15);
    EXPECT_EQ(cell(3, 47), '*');
    EXPECT_EQ(cell(3, 48), ' ');
    EXPECT_EQ(text_row(10).substr(0, 31), "  0C  HOME: THE TOP LEFT CORNER");

    // Line feeds scroll the page away; the last key clears the screen and the
    // monitor's prompt comes back on it.
    next_page(3.0);
    EXPECT_EQ(text_row(21), "  LINE 24");
    EXPECT_EQ(text_row(22), "  LINE 25");
    EXPECT_EQ(text_row(24).substr(0, 22), "  1F CLEARS THE SCREEN");
    press(KEY_SPACE);
    run(SETTLE_STEPS);
    EXPECT_EQ(text_row(0), "");
    EXPECT_EQ(text_row(1), "-->");
    EXPECT_EQ(cursor_row(), 1);
}

// Each page sets the display controller up again: the transparent and the
// non-transparent field attribute mode, then the four cursor formats, then the
// monitor's own set-up. Every row with codes ends in F1h in its buffer's last byte.
TEST(ShippedPrograms, CodesProgramsEachModeAndFormatThenTheMonitorsAgain) {
    start("codes.rk", "800");
    run_cycles(CLOCK_HZ / 2);
    const uint16_t buffer_row_4 = uint16_t(SCREEN_32 + (4 + FIRST_TEXT_ROW) * BUFFER_COLUMNS);
    EXPECT_EQ(machine_video.cursor_format, 0x93);
    EXPECT_EQ(machine_video.row_format, 0x99);
    EXPECT_EQ(machine_video.screen_address, SCREEN_32);
    EXPECT_EQ(text_row(4).substr(0, 28), "90  REVERSE                \x90");
    EXPECT_EQ(ram[buffer_row_4 + BUFFER_COLUMNS - 1], 0xF1);
    EXPECT_EQ(text_row(17).substr(0, 32), "F1  END OF ROW, DMA STOP: SHOWN\xF1");
    for (const int format : {0xD3, 0x83, 0x93, 0xA3, 0xB3}) {
        next_page(0.5);
        EXPECT_EQ(machine_video.cursor_format, format);
    }
    EXPECT_EQ(text_row(2), "B3  UNDERLINE: X");
    EXPECT_EQ(cursor_column(), 15) << "on the X";
    press(KEY_SPACE);
    run(SETTLE_STEPS);
    EXPECT_EQ(machine_video.cursor_format, 0x93);
    EXPECT_EQ(text_row(1), "-->");
}

// Where the snake's head is, by its arrow; rows -1 when there is none.
struct head_at {
    int row = -1, column = -1;
    uint8_t arrow = 0;
};

head_at find_head() {
    head_at head;
    for (int row = 2; row < 24; row++)
        for (int column = 1; column < 63; column++)
            if (cell(row, column) >= 0x1C && cell(row, column) <= 0x1F) head = {row, column, cell(row, column)};
    return head;
}

int count_cells(uint8_t code) {
    int count = 0;
    for (int row = 2; row < 24; row++)
        for (int column = 1; column < 63; column++) count += cell(row, column) == code;
    return count;
}

// Holds an arrow until the snake has turned (at most a move's time).
void hold(machine_key key) {
    keyboard_press(key);
    run_cycles(CLOCK_HZ / 5);
    keyboard_release(key);
}

constexpr uint8_t BODY = 0x7F, STAR = '*', RIGHT = 0x1F, DOWN = 0x1D, UP = 0x1C;

TEST(ShippedPrograms, SnakeIsPlayedWithTheArrowsAtTheMachinesPace) {
    start("snake.rk", "1000");
    run_cycles(CLOCK_HZ / 2);
    // The title: the wall, the name in blocks, the score line.
    EXPECT_EQ(cell(1, 0), 0x12);
    EXPECT_EQ(cell(1, 63), 0x13);
    EXPECT_EQ(cell(24, 0), 0x14);
    EXPECT_EQ(cell(24, 63), 0x15);
    EXPECT_EQ(cell(12, 0), 0x11);
    EXPECT_EQ(cell(4, 18), BODY);
    EXPECT_EQ(text_row(0), "SNAKE                                 SCORE 0000   BEST 0000");

    // Space starts a game: a three-cell snake heading right, one star.
    press(KEY_SPACE);
    head_at head = find_head();
    EXPECT_EQ(head.arrow, RIGHT);
    EXPECT_EQ(head.row, 12);
    EXPECT_EQ(cell(12, head.column - 1), BODY);
    EXPECT_EQ(count_cells(BODY), 2);
    EXPECT_EQ(count_cells(STAR), 1);

    // About 110 ms a move at first: ten moves in 1.1 s of machine time.
    int column = head.column;
    run_cycles(CLOCK_HZ * 11 / 10);
    EXPECT_NEAR(find_head().column - column, 10, 1);

    // An arrow back the way it came is ignored; down turns it.
    hold(KEY_LEFT);
    EXPECT_EQ(find_head().arrow, RIGHT);
    hold(KEY_DOWN);
    head = find_head();
    EXPECT_EQ(head.arrow, DOWN);

    // A star put in its way is eaten: the score goes up, the snake grows by
    // three, a new star appears somewhere.
    for (int row = 2; row < 24; row++)
        for (int column = 1; column < 63; column++)
            if (cell(row, column) == STAR) cell_ref(row, column) = ' ';
    cell_ref(head.row + 2, head.column) = STAR;
    run_cycles(CLOCK_HZ);
    EXPECT_EQ(text_row(0).substr(38, 10), "SCORE 0001");
    EXPECT_EQ(count_cells(BODY), 2 + 3);
    EXPECT_EQ(count_cells(STAR), 1);

    // Two quick turns within one move make a U: right, then up. Both keys go
    // down and up in the 50 ms after a move.
    head = find_head();
    while (find_head().row == head.row) run_cycles(CLOCK_HZ / 1000);
    head = find_head();
    for (machine_key key : {KEY_RIGHT, KEY_UP}) {
        keyboard_press(key);
        run_cycles(CLOCK_HZ / 50);
        keyboard_release(key);
        run_cycles(CLOCK_HZ / 200);
    }
    EXPECT_EQ(find_head().row, head.row) << "a move came between the keys";
    run_cycles(CLOCK_HZ / 4);
    head_at turned = find_head();
    EXPECT_EQ(turned.arrow, UP);
    EXPECT_EQ(turned.column, head.column + 1);
    EXPECT_LT(turned.row, head.row);

    // Left, then down again; heading down it meets the wall: the game is over,
    // the best kept.
    hold(KEY_LEFT);
    hold(KEY_DOWN);
    run_cycles(3 * CLOCK_HZ);
    EXPECT_EQ(text_row(11).substr(21, 22), "\x11      GAME OVER     \x11");
    EXPECT_EQ(text_row(0).substr(38), "SCORE 0001   BEST 0001");

    // Space plays again from a fresh field; АР2 leaves for the monitor.
    press(KEY_SPACE);
    run_cycles(CLOCK_HZ / 10);
    EXPECT_EQ(text_row(0).substr(38), "SCORE 0000   BEST 0001");
    EXPECT_EQ(count_cells(BODY), 2);
    press(KEY_AP2);
    run(SETTLE_STEPS);
    EXPECT_EQ(text_row(0), "");
    EXPECT_EQ(text_row(1), "-->");
    EXPECT_EQ(cursor_row(), 1);
}

TEST(ShippedPrograms, EachFindsTheScreenOfTheSixteenKilobyteMonitorToo) {
    struct program_case {
        const char *file;
        std::string address;
        int row, column;  // a cell the program draws straight into screen memory
        uint8_t code;
    };
    const program_case cases[] = {
        {"snake.rk", "1000", 1, 0, 0x12},
        {"chars.rk", "800", 11, 9, 0x41},
        {"music.rk", "100", 6, 13, 0x7F},
        {"codes.rk", "800", 4, 27, 0x90},
    };
    for (const program_case &c : cases) {
        start(c.file, c.address, 16);
        run_cycles(CLOCK_HZ / 2);
        uint16_t text = uint16_t(SCREEN_16 + FIRST_TEXT_ROW * BUFFER_COLUMNS + FIRST_TEXT_COLUMN);
        EXPECT_EQ(ram[text + c.row * BUFFER_COLUMNS + c.column], c.code) << c.file;
        EXPECT_NE(ram[SCREEN_32 + FIRST_TEXT_ROW * BUFFER_COLUMNS + FIRST_TEXT_COLUMN + c.row * BUFFER_COLUMNS + c.column], c.code) << c.file;
    }
}

}  // namespace
