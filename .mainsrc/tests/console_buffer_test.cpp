// The console grid: wrap, scroll, erase, overwrite and the print buffer limit.
#include <gtest/gtest.h>
#include <string>
#include "console/console.h"
#include "text/cp866.h"
#include "console_support.h"

namespace {

// Each test starts from a blank 64 x 24 grid with the cursor home, since the grid and cursor are
// globals that the previous test has changed.
class ConsoleBuffer : public testing::Test {
protected:
    void SetUp() override { reset_console_grid(); }

    static std::string row_text(int row) { return console_row_text(row); }

    // Fills row 0 with A, row 1 with B and so on to X in row 23, so a test can tell which row
    // moved where. It writes the cells directly, so nothing scrolls, and it leaves the cursor on
    // the last row: tests set their own position afterwards.
    static void fill_rows() {
        for (int row = 0; row < console_rows; ++row) {
            console_row = row;
            console_column = 0;
            for (int c = 0; c < console_columns; ++c) console_buffer[row * console_columns + c] = uint8_t('A' + row);
        }
    }
};

const std::string blank_row(64, ' ');

TEST_F(ConsoleBuffer, FreshGridIsBlank) {
    EXPECT_EQ(console_buffer, std::vector<uint8_t>(64 * 24, ' '));
}

TEST_F(ConsoleBuffer, WrapsRightAfterTheLastCellOfARow) {
    console_print("%s", std::string(64, 'x').c_str());
    EXPECT_EQ(console_row, 1);
    EXPECT_EQ(console_column, 0);
    // The wrap has already moved the cursor to row 1, so the line feed goes on to row 2 and row 1
    // stays blank.
    console_print("\nz");
    EXPECT_EQ(row_text(0), std::string(64, 'x'));
    EXPECT_EQ(row_text(1), blank_row);
    EXPECT_EQ(row_text(2), "z" + std::string(63, ' '));
    EXPECT_EQ(console_row, 2);
    EXPECT_EQ(console_column, 1);
}

TEST_F(ConsoleBuffer, LineFeedOnTheLastRowScrolls) {
    fill_rows();
    console_row = 23;
    console_column = 10;
    console_put_char('\n');
    EXPECT_EQ(row_text(0), std::string(64, 'B'));  // the former top row is gone
    // X was in row 23 before the scroll.
    EXPECT_EQ(row_text(22), std::string(64, 'X'));
    EXPECT_EQ(row_text(23), blank_row);
    EXPECT_EQ(console_row, 23);
    EXPECT_EQ(console_column, 0);
}

TEST_F(ConsoleBuffer, WritingTheLastCellScrolls) {
    console_row = 23;
    console_column = 63;
    // The wrap happens as soon as the cell is filled, and there is no row below, so the q moves up
    // to row 22 at once.
    console_put_char('q');
    EXPECT_EQ(row_text(22), std::string(63, ' ') + "q");
    EXPECT_EQ(console_row, 23);
    EXPECT_EQ(console_column, 0);
}

TEST_F(ConsoleBuffer, BackspaceAtHomeBlanksTheCellAndStays) {
    console_buffer[0] = 'a';
    console_put_char(0x08);
    EXPECT_EQ(console_buffer[0], ' ');
    EXPECT_EQ(console_row, 0);
    EXPECT_EQ(console_column, 0);
}

TEST_F(ConsoleBuffer, BackspaceAtColumnZeroGoesToTheEndOfThePreviousRow) {
    fill_rows();
    console_row = 5;
    console_column = 0;
    console_put_char(0x08);
    EXPECT_EQ(console_row, 4);
    EXPECT_EQ(console_column, 63);
    // Only the cell the cursor steps back onto is blanked; the row it came from keeps its F in
    // column 0.
    EXPECT_EQ(row_text(4), std::string(63, 'E') + " ");
    EXPECT_EQ(row_text(5), std::string(64, 'F'));
}

TEST_F(ConsoleBuffer, CarriageReturnOverwritesFromColumnZero) {
    console_print("abcdef\rXY");
    // The return moves the cursor without erasing: X and Y replace a and b, and the rest stays.
    EXPECT_EQ(row_text(0).substr(0, 7), "XYcdef ");
    EXPECT_EQ(console_column, 2);
}

TEST_F(ConsoleBuffer, OtherControlCodesAreGlyphs) {
    console_print("\t\x1b");
    EXPECT_EQ(console_buffer[0], 0x09);
    EXPECT_EQ(console_buffer[1], 0x1B);
    EXPECT_EQ(console_column, 2);
}

TEST_F(ConsoleBuffer, Cp866TextLandsAsItsBytes) {
    console_print("%s", cp866("неизвестная команда\n"));
    // The line feed moves the cursor but fills no cell, so the expected text goes without it.
    const std::string expected = cp866("неизвестная команда");
    EXPECT_EQ(row_text(0).substr(0, expected.size()), expected);
    EXPECT_EQ(uint8_t(console_buffer[0]), 0xAD);  // н
    EXPECT_EQ(console_row, 1);
    EXPECT_EQ(console_column, 0);
}

TEST_F(ConsoleBuffer, GeometryChangeBlanksButKeepsTheCursor) {
    console_print("hello\nworld");
    console_set_geometry(64, 24);
    EXPECT_EQ(console_buffer, std::vector<uint8_t>(64 * 24, ' '));
    EXPECT_EQ(console_row, 1);
    EXPECT_EQ(console_column, 5);
}

TEST_F(ConsoleBuffer, SmallerGeometryKeepsTheCursorInside) {
    console_row = 23;
    console_column = 63;
    console_set_geometry(10, 5);
    EXPECT_EQ(console_row, 4);
    EXPECT_EQ(console_column, 9);
    // The a fills the last cell, row 4 column 9, which scrolls the grid and puts the cursor at
    // column 0; the b then leaves it at column 1.
    console_print("ab");  // must stay inside the smaller grid
    EXPECT_EQ(console_row, 4);
    EXPECT_EQ(console_column, 1);
}

TEST_F(ConsoleBuffer, ClearToEndOfLineKeepsTheCursorAndOtherRows) {
    console_print("first\nsecond line");
    // Puts the cursor on the o of "second". That cell is erased too, so only "sec" is left.
    console_column = 3;
    console_clear_to_end_of_line();
    EXPECT_EQ(row_text(0).substr(0, 6), "first ");
    EXPECT_EQ(row_text(1), "sec" + std::string(61, ' '));
    EXPECT_EQ(console_column, 3);
}

TEST_F(ConsoleBuffer, ClearBlanksAndHomes) {
    console_print("text\nmore");
    console_clear();
    EXPECT_EQ(console_buffer, std::vector<uint8_t>(64 * 24, ' '));
    EXPECT_EQ(console_row, 0);
    EXPECT_EQ(console_column, 0);
}

// One call produces at most 10239 characters; the rest is dropped, never written
// past the formatting buffer.
TEST_F(ConsoleBuffer, PrintIsCutAtItsBuffer) {
    // 200 rows hold 12800 cells, so the cut text does not scroll and a character's index in the
    // text is also its index in the grid.
    console_set_geometry(64, 200);
    std::string long_text(20000, 'a');
    // b is the last character that fits and c the first one dropped. The 10239 characters fill 159
    // rows and 63 cells of the next, so the cursor ends at row 159, column 63.
    long_text[10238] = 'b';
    long_text[10239] = 'c';
    console_print("%s", long_text.c_str());
    const int written = CONSOLE_PRINT_BUFFER - 1;
    EXPECT_EQ(console_row, written / 64);
    EXPECT_EQ(console_column, written % 64);
    EXPECT_EQ(console_buffer[written - 1], 'b');
    EXPECT_EQ(console_buffer[written], ' ');
}

}  // namespace
