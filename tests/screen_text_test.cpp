// The screen as UTF-8 text, from screen memory and from the monitor itself.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "display/crt_cells.h"
#include "display/screen_text.h"
#include "firmware_support.h"

namespace {

constexpr uint16_t SCREEN = 0x76D0;

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the text ends in a line feed";
    return lines;
}

// The monitor's 78 x 30 buffer, spaces throughout, with bytes put at text cells.
class ScreenText : public testing::Test {
protected:
    void SetUp() override {
        std::memset(memory, 0, sizeof memory);
        std::memset(memory + SCREEN, ' ', 78 * 30);
    }
    void put(int row, int column, const std::string &bytes) {
        std::memcpy(memory + SCREEN + (row + 3) * 78 + column + 8, bytes.data(), bytes.size());
    }
    screen_view view(screen_model model = SCREEN_PLAIN) const {
        return {memory, SCREEN, 78, 30, 0, 0, model, INITIAL_CRT_ROW_FORMAT, INITIAL_CRT_CURSOR_FORMAT, 0};
    }
    uint8_t memory[0x10000];
};

}  // namespace

TEST_F(ScreenText, CyrillicAndGraphicsBecomeTheirUnicodeCharacters) {
    put(0, 0, "\x72\x61\x64\x69\x6F-86\x72\x6B");            // РАДИО-86РК
    put(1, 0, "\x12\x10\x18\x10\x13");                        // ┌─┬─┐
    put(2, 0, "\x11\x60\x11\x7E\x11  ");                      // │Ю│Ч│ and two spaces
    put(3, 0, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x7F", 16));
    put(4, 0, "\x1B\x1C\x1D\x1E\x1F\x14\x15\x16\x17\x19\x1A");
    put(5, 2, "HI, \xC8\xC5\xCC\xCC\xCF");                   // 80h-FFh read by their low bits
    put(6, 63, "\x7C");                                       // the last column
    put(24, 0, std::string("A\0B", 3));                       // 00h is a blank, kept inside a line
    // Outside the text area: the margins are not part of the text.
    memory[SCREEN] = 'X';
    memory[SCREEN + 3 * 78 + 7] = 'X';
    memory[SCREEN + 3 * 78 + 72] = 'X';
    memory[SCREEN + 28 * 78 + 8] = 'X';

    const std::vector<std::string> lines = lines_of(screen_text(view()));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "РАДИО-86РК");
    EXPECT_EQ(lines[1], "┌─┬─┐");
    EXPECT_EQ(lines[2], "│Ю│Ч│");
    EXPECT_EQ(lines[3], "▘▝▀▖▌▞▛▗▚▐▜▄▙▟██");
    EXPECT_EQ(lines[4], "▒▲▼◄►└┘├┤┴┼");
    EXPECT_EQ(lines[5], "  HI, HELLO");
    EXPECT_EQ(lines[6], std::string(63, ' ') + "Э");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[24], "A B");
}

// In the 8275 model the text is what the controller shows: a transparent field
// code takes no cell (its row reads on), character attribute codes and what the
// end codes blank are spaces, a blinking field that is off in this frame is text.
TEST(ScreenText8275, TheTextHasNoCodes) {
    static uint8_t memory[0x10000];
    const std::string stream = std::string("\x90REV\x80 \x82" "BLINK\x80" "1234567") +  // 16 cells
                               "A\xC5" "B\xF0" "HIDDENxxxxxx" +                          // 16 cells
                               "ROW\xF1" + "LAST\xF2" + "GONE";
    std::memset(memory, ' ', sizeof memory);
    std::memcpy(memory + 0x1000, stream.data(), stream.size());
    screen_view view = {memory, 0x1000, 16, 5, 0, 0, SCREEN_8275, INITIAL_CRT_ROW_FORMAT, INITIAL_CRT_CURSOR_FORMAT,
                        FIELD_BLINK_FRAMES};  // blinking fields are off in this frame
    EXPECT_EQ(screen_text(view), "REV BLINK1234567\nA B\nROW\nLAST\n\n");
    view.model = SCREEN_PLAIN;
    EXPECT_EQ(lines_of(screen_text(view))[0].substr(0, 6), "─REV") << "plain: every byte a glyph";
}

TEST_F(ScreenText, EveryCyrillicCodeIsItsCapital) {
    std::string codes;
    for (int code = 0x60; code <= 0x7E; ++code) codes += char(code);
    put(0, 0, codes);
    std::string expected;
    for (const std::string &letter : firmware::cyrillic_order()) expected += letter;
    EXPECT_EQ(lines_of(screen_text(view()))[0], expected);
}

TEST(ScreenTextArea, TheMonitorsMarginsOnlyOnItsBuffer) {
    struct row {
        int columns, rows;
        text_area area;
    };
    const row table[] = {
        {78, 30, {8, 3, 64, 25}},
        {85, 38, {8, 3, 64, 25}},
        {64, 25, {0, 0, 64, 25}},  // a program's own screen without margins
        {77, 30, {0, 0, 77, 30}},
        {1, 1, {0, 0, 1, 1}},
    };
    for (const row &r : table) {
        const text_area a = screen_text_area(r.columns, r.rows);
        EXPECT_EQ(a.column, r.area.column) << r.columns << "x" << r.rows;
        EXPECT_EQ(a.row, r.area.row) << r.columns << "x" << r.rows;
        EXPECT_EQ(a.columns, r.area.columns) << r.columns << "x" << r.rows;
        EXPECT_EQ(a.rows, r.area.rows) << r.columns << "x" << r.rows;
    }
}

TEST(ScreenTextGrid, ASmallGridIsReadWholeAndWrapsPastTheTopOfMemory) {
    static uint8_t memory[0x10000];
    std::memset(memory, ' ', sizeof memory);
    const uint16_t address = 0xFFFC;  // row 0 is FFFCh-FFFFh, row 1 0000h-0003h
    std::memcpy(memory + 0xFFFC, "AB  ", 4);
    std::memcpy(memory, "\x61\x62\x63 ", 4);
    EXPECT_EQ(screen_text({memory, address, 4, 2, 0, 0, SCREEN_PLAIN, 0, 0, 0}), "AB\nАБЦ\n");
}

// What the monitor shows after its cold start, read as the user would copy it.
TEST(ScreenTextMonitor, TheColdStartReadsAsTheMachineShowsIt) {
    firmware::boot();
    const std::vector<std::string> lines = lines_of(screen_text(screen_current_view()));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "РАДИО-86РК");
    EXPECT_EQ(lines[1], "-->");
    for (size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
}
