// The 8275 model against the pixels: screen memories of each kind of code, in both
// field attribute modes, across row ends, in the last row, with the cursor on an
// attribute, drawn into the window and into the screenshot picture.
#include <array>
#include <string>
#include "cpu/cpu.h"
#include "display/crt_cells.h"
#include "display/picture.h"
#include "console/commands.h"
#include "tests/console_support.h"
#include "text/cp866.h"
#include "tests/display_fixture.h"

namespace {

constexpr uint16_t SCREEN = 0x1000;
constexpr int COLUMNS = 8;
constexpr int ROWS = 3;
constexpr uint8_t FILLER = '-';  // memory past the case's bytes

constexpr uint8_t ROWS_10_LINE_9 = 0x99;    // the monitor's row format
constexpr uint8_t TRANSPARENT = 0x93;       // offset counter, transparent, blinking underline cursor
constexpr uint8_t NON_TRANSPARENT = 0xD3;   // the same with non-transparent codes
constexpr uint8_t BLINKING_BLOCK = 0x83;    // transparent, blinking reverse block cursor
constexpr uint8_t STEADY_BLOCK = 0xA3;
constexpr uint8_t STEADY_UNDERLINE = 0xB3;

// Frames of machine time: which of the two blinks are on.
constexpr int64_t BOTH_ON = 0;
constexpr int64_t FIELD_ON_CURSOR_OFF = CURSOR_BLINK_FRAMES;
constexpr int64_t FIELD_OFF_CURSOR_ON = FIELD_BLINK_FRAMES;

// A picture row: text is the glyph per cell ('.' none), looks per cell ' ' plain,
// 'R' reverse, 'U' underline, 'B' both.
struct expected_row {
    const char *text;
    const char *looks;
};

struct crt_case {
    const char *name;
    uint8_t row_format, cursor_format;
    int64_t frame;
    int cursor_column, cursor_row;
    std::string memory;
    std::array<expected_row, ROWS> picture;
    int underline_row = 8;  // where the case's formats put the underline
};

const std::string codes_17 = std::string(16, '\x90') + "\x80" "A";

const crt_case cases[] = {
    {"a transparent code takes no cell and its field runs on to the end of the frame", ROWS_10_LINE_9, TRANSPARENT,
     FIELD_ON_CURSOR_OFF, 0, 0, "AB\x90" "CDEFGHI",
     {{{"ABCDEFGH", "  RRRRRR"}, {"I-------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}}}},
    {"a non-transparent code is a blank of its own field", ROWS_10_LINE_9, NON_TRANSPARENT, FIELD_ON_CURSOR_OFF, 0, 0,
     "AB\x90" "CDEFGHI", {{{"AB.CDEFG", "  RRRRRR"}, {"HI------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}}}},
    {"underline, reverse, both; GPA and highlight change nothing; blink on", ROWS_10_LINE_9, TRANSPARENT,
     FIELD_ON_CURSOR_OFF, 0, 0, "\xA0" "AB\xB0" "C\x80" "D\x8D" "E\x82" "FG\x81" "H",
     {{{"ABCDEFGH", "UUB     "}, {"--------", "        "}, {"--------", "        "}}}},
    {"blink off hides dots and underline, not reverse", ROWS_10_LINE_9, TRANSPARENT, FIELD_OFF_CURSOR_ON, 7, 2,
     "A\x82" "B\xA2" "C\xB2" "D\x80" "E",
     {{{"A...E---", "   R    "}, {"--------", "        "}, {"--------", "       U"}}}},
    {"character attribute codes and undefined codes are blanks of their field", ROWS_10_LINE_9, TRANSPARENT,
     FIELD_ON_CURSOR_OFF, 0, 0, "A\xC0" "B\x90\xEF\xF5" "C",
     {{{"A.B..C--", "   RRRRR"}, {"--------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}}}},
    {"end of row blanks the rest, whose bytes and codes are still read", ROWS_10_LINE_9, TRANSPARENT,
     FIELD_ON_CURSOR_OFF, 0, 0, "AB\xF0" "CD\x90" "EF-XY",
     {{{"AB......", "        "}, {"XY------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}}}},
    {"end of row with DMA stop: the next row starts after it", ROWS_10_LINE_9, TRANSPARENT, FIELD_ON_CURSOR_OFF, 0, 0,
     "AB\xF1" "CD", {{{"AB......", "        "}, {"CD------", "        "}, {"--------", "        "}}}},
    {"end of row with DMA stop in non-transparent mode, a field across it", ROWS_10_LINE_9, NON_TRANSPARENT,
     FIELD_ON_CURSOR_OFF, 0, 0, "\xA0" "AB\xF1" "CD",
     {{{".AB.....", "UUU     "}, {"CD------", "UUUUUUUU"}, {"--------", "UUUUUUUU"}}}},
    {"end of screen blanks the rest of the frame", ROWS_10_LINE_9, TRANSPARENT, FIELD_ON_CURSOR_OFF, 0, 0,
     "ABCDEFGHIJ\xF2" "KL", {{{"ABCDEFGH", "        "}, {"IJ......", "        "}, {"........", "        "}}}},
    {"end of screen with DMA stop in the last row", ROWS_10_LINE_9, NON_TRANSPARENT, FIELD_ON_CURSOR_OFF, 0, 0,
     "ABCDEFGHIJKLMNOPQR\x90" "S\xF3" "T",
     {{{"ABCDEFGH", "        "}, {"IJKLMNOP", "        "}, {"QR.S....", "  RR    "}}}},
    {"a field code in the last cell of a row holds in the next", ROWS_10_LINE_9, NON_TRANSPARENT, FIELD_ON_CURSOR_OFF,
     0, 0, "ABCDEFG\xA0" "H", {{{"ABCDEFG.", "       U"}, {"H-------", "UUUUUUUU"}, {"--------", "UUUUUUUU"}}}},
    {"the underline cursor on a non-transparent code's blank", ROWS_10_LINE_9, NON_TRANSPARENT, BOTH_ON, 2, 0,
     "AB\x90" "C", {{{"AB.C----", "  BRRRRR"}, {"--------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}}}},
    {"the underline cursor where a transparent code was", ROWS_10_LINE_9, TRANSPARENT, BOTH_ON, 2, 0, "AB\x90" "CD",
     {{{"ABCD----", "  BRRRRR"}, {"--------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}}}},
    {"the underline cursor blinked off", ROWS_10_LINE_9, TRANSPARENT, FIELD_ON_CURSOR_OFF, 1, 1, "",
     {{{"--------", "        "}, {"--------", "        "}, {"--------", "        "}}}},
    {"the block cursor reverses, a reverse field back", ROWS_10_LINE_9, BLINKING_BLOCK, BOTH_ON, 3, 0, "AB\x90" "CDE",
     {{{"ABCDE---", "  R RRRR"}, {"--------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}}}},
    {"the block cursor blinked off", ROWS_10_LINE_9, BLINKING_BLOCK, FIELD_ON_CURSOR_OFF, 1, 0, "AB",
     {{{"AB------", "        "}, {"--------", "        "}, {"--------", "        "}}}},
    {"a steady block cursor does not blink", ROWS_10_LINE_9, STEADY_BLOCK, FIELD_ON_CURSOR_OFF, 1, 0, "AB",
     {{{"AB------", " R      "}, {"--------", "        "}, {"--------", "        "}}}},
    {"a steady underline cursor in the last cell", ROWS_10_LINE_9, STEADY_UNDERLINE, FIELD_ON_CURSOR_OFF, 7, 2, "",
     {{{"--------", "        "}, {"--------", "        "}, {"--------", "       U"}}}},
    {"the cursor shows on a blanked cell", ROWS_10_LINE_9, STEADY_UNDERLINE, FIELD_ON_CURSOR_OFF, 4, 0, "A\xF0",
     {{{"A.......", "    U   "}, {"--------", "        "}, {"--------", "        "}}}},
    {"without the offset counter the underline is line 9", ROWS_10_LINE_9, 0x33, FIELD_ON_CURSOR_OFF, 0, 0, "\xA0" "A",
     {{{"A-------", "UUUUUUUU"}, {"--------", "UUUUUUUU"}, {"--------", "UUUUUUUU"}}}, 9},
    {"underline on line 7 with the offset counter lies over the glyph's row 6", 0x79, STEADY_UNDERLINE,
     FIELD_ON_CURSOR_OFF, 0, 0, "A", {{{"A-------", "U       "}, {"--------", "        "}, {"--------", "        "}}}, 6},
    {"an underline line beyond the row's lines is never drawn", 0x95, STEADY_UNDERLINE, FIELD_ON_CURSOR_OFF, 0, 0,
     "A", {{{"A-------", "U       "}, {"--------", "        "}, {"--------", "        "}}}, -1},
    {"a row holds 16 transparent codes; the 17th is a blank that changes nothing", ROWS_10_LINE_9, TRANSPARENT,
     FIELD_ON_CURSOR_OFF, 0, 0, codes_17, {{{".A------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}, {"--------", "RRRRRRRR"}}}},
};

// A cell's 6 x 10 pixels as the case expects them, line by line.
uint8_t expected_bits(char text, char look, int line, int underline_row) {
    uint8_t bits = (text != '.' && line < 8) ? test_glyph_row(uint8_t(text), line) : 0;
    if ((look == 'U' || look == 'B') && line == underline_row) bits = 0x3F;
    if (look == 'R' || look == 'B') bits ^= 0x3F;
    return bits;
}

uint32_t picture_pixel(const picture &image, int x, int y) {
    const uint8_t *p = &image.rgb[(size_t(y) * image.width + x) * PICTURE_BYTES_PER_PIXEL];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The first pixel of the cell that differs from the case, as text, or empty.
template <typename pixel_at>
std::string cell_mismatch(const crt_case &c, int column, int row, pixel_at at) {
    const int x0 = screen_renderer.origin_x + CELL_WIDTH * column;
    const int y0 = screen_renderer.origin_y + CELL_HEIGHT * row;
    const expected_row &want = c.picture[row];
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        const uint8_t bits = expected_bits(want.text[column], want.looks[column], line, c.underline_row);
        for (int x = 0; x < CELL_WIDTH; ++x)
            if (at(x0 + x, y0 + line) != ((bits & (0x20 >> x)) ? GREY : BLACK))
                return "cell " + std::to_string(column) + "," + std::to_string(row) + " line " + std::to_string(line);
    }
    return "";
}

class CrtDisplay : public DisplayTest {
protected:
    void TearDown() override {
        video_ports_reset();
        machine_video.model = SCREEN_PLAIN;
        cpu.cycles = 0;
    }

    void show(const crt_case &c) {
        std::fill(ram + SCREEN, ram + SCREEN + 0x100, FILLER);
        std::copy(c.memory.begin(), c.memory.end(), ram + SCREEN);
        machine_video.model = SCREEN_8275;
        machine_video.screen_address = SCREEN;
        machine_video.columns = COLUMNS;
        machine_video.rows = ROWS;
        machine_video.row_format = c.row_format;
        machine_video.cursor_format = c.cursor_format;
        machine_video.cursor_column = c.cursor_column;
        machine_video.cursor_row = c.cursor_row;
        cpu.cycles = c.frame * CRT_FRAME_CYCLES;
        screen_follow_machine();
        screen_draw_cells();
    }
};

TEST_F(CrtDisplay, EachCaseIsDrawnPixelForPixelInTheWindowAndTheScreenshot) {
    for (const crt_case &c : cases) {
        show(c);
        const picture shot = picture_of_current_screen();
        for (int row = 0; row < ROWS; ++row)
            for (int column = 0; column < COLUMNS; ++column) {
                EXPECT_EQ(cell_mismatch(c, column, row, pixel), "") << "window: " << c.name;
                EXPECT_EQ(cell_mismatch(c, column, row, [&](int x, int y) { return picture_pixel(shot, x, y); }), "")
                    << "screenshot: " << c.name;
            }
    }
}

// The cache holds each cell's look: a blink phase or a cursor move redraws just
// the cells it changes, an unchanged frame nothing.
TEST_F(CrtDisplay, OnlyCellsThatChangeLookAreRedrawn) {
    const crt_case &blink = cases[3];
    show(blink);
    mark_cell(0, 0);
    mark_cell(1, 0);
    mark_cell(2, 0);
    cpu.cycles = (FIELD_BLINK_FRAMES - 1) * CRT_FRAME_CYCLES;  // a frame earlier: the field shows again
    screen_follow_machine();
    screen_draw_cells();
    EXPECT_TRUE(cell_marked(0, 0)) << "plain text keeps its pixels";
    EXPECT_TRUE(cell_shows(1, 0, 'B')) << "the blinking cell came back";
    EXPECT_TRUE(cell_shows(2, 0, 'C'));
    mark_cell(7, 2);
    screen_draw_cells();
    EXPECT_TRUE(cell_marked(7, 2)) << "nothing changed, nothing drawn";
}

// Changing the model clears the window: nothing the 8275 drew below a glyph (an
// underline, a reversed cell) is left when the plain model takes over.
TEST_F(CrtDisplay, SwitchingModelsRedrawsEverything) {
    show(cases[0]);
    machine_video.model = SCREEN_PLAIN;
    screen_follow_machine();
    screen_draw_cells();
    const int x0 = screen_renderer.origin_x + CELL_WIDTH * 3;
    const int y0 = screen_renderer.origin_y;
    EXPECT_TRUE(cell_shows(3, 0, 'C'));
    EXPECT_EQ(pixel(x0, y0 + 9), BLACK) << "a reversed cell's last line is gone";
    EXPECT_TRUE(cell_shows(2, 0, 0x10)) << "plain: the code is the glyph of its low bits";
}

TEST_F(CrtDisplay, TheScreenCommandSetsOrShowsTheModel) {
    const struct {
        const char *line;
        screen_model model;
        const char *answer;
    } table[] = {
        {"screen", SCREEN_PLAIN, "screen plain"},
        {"screen 8275", SCREEN_8275, "screen 8275"},
        {"screen", SCREEN_8275, "screen 8275"},
        {"screen plain", SCREEN_PLAIN, "screen plain"},
    };
    reset_console_grid();
    for (const auto &c : table) {
        console_clear();
        console_execute(c.line);
        EXPECT_EQ(video_screen_model(), c.model) << c.line;
        EXPECT_EQ(console_row_trimmed(0), cp866(c.answer)) << c.line;
    }
}

}  // namespace
