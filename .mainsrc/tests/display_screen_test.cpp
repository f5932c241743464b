// The screen renderer against the pixels of the display surface.
#include "tests/display_fixture.h"

namespace {

void fill_screen_bytes(uint16_t address, int count, uint8_t first) {
    for (int i = 0; i < count; ++i) ram[uint16_t(address + i)] = uint8_t(first + i);
}

bool cursor_line_at(int x, int y, uint32_t colour) {
    for (int i = 0; i < CELL_WIDTH; ++i)
        if (pixel(x + i, y) != colour) return false;
    return true;
}

}  // namespace

TEST_F(DisplayTest, FirstDrawShowsEveryCellAtTheInitialOrigin) {
    fill_screen_bytes(0x76D0, 78 * 30, 0);
    screen_draw_cells();
    EXPECT_EQ(screen_renderer.origin_x, 22);
    EXPECT_EQ(screen_renderer.origin_y, 42);
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 78; ++column)
            ASSERT_TRUE(cell_shows(column, row, (row * 78 + column) & 0x7F)) << column << "," << row;
    // Pixel row 9 of a cell and the border stay black.
    EXPECT_EQ(pixel(22, 42 + 9), BLACK);
    EXPECT_EQ(pixel(21, 42 + 7), BLACK);
    EXPECT_EQ(pixel(22 + 78 * 6, 42 + 7), BLACK);
}

TEST_F(DisplayTest, CodesAboveSeventyFShowTheirLowSevenBits) {
    ram[0x76D0] = 0xC1;
    ram[0x76D1] = 0x41;
    ram[0x76D2] = 0x00;
    ram[0x76D3] = 0xFF;
    screen_draw_cells();
    EXPECT_TRUE(cell_shows(0, 0, 0x41));
    EXPECT_TRUE(cell_shows(1, 0, 0x41));
    EXPECT_TRUE(cell_shows(2, 0, 0x00));
    EXPECT_TRUE(cell_shows(3, 0, 0x7F));
}

TEST_F(DisplayTest, OnlyChangedCellsAreRedrawn) {
    screen_draw_cells();
    mark_cell(5, 3);
    mark_cell(6, 3);
    ram[0x76D0 + 3 * 78 + 6] = 'X';
    screen_draw_cells();
    EXPECT_TRUE(cell_marked(5, 3));
    EXPECT_TRUE(cell_shows(6, 3, 'X'));

    // Moving the video memory redraws only where the new region differs.
    std::fill(ram + 0x1000, ram + 0x1000 + 78 * 30, 0);
    ram[0x1000 + 3 * 78 + 6] = 'X';
    ram[0x1000 + 10] = 'Q';
    mark_cell(6, 3);
    screen_set_video_memory(0x1000);
    screen_draw_cells();
    EXPECT_TRUE(cell_marked(6, 3));
    EXPECT_TRUE(cell_shows(10, 0, 'Q'));
    EXPECT_TRUE(cell_shows(7, 0, 0));
}

TEST_F(DisplayTest, InvalidateRedrawsEveryCell) {
    screen_draw_cells();
    mark_cell(0, 0);
    mark_cell(77, 29);
    screen_invalidate();
    screen_draw_cells();
    EXPECT_TRUE(cell_shows(0, 0, 0));
    EXPECT_TRUE(cell_shows(77, 29, 0));
}

TEST_F(DisplayTest, UnderTheConsoleEveryFrameRedrawsEveryCell) {
    console_visible = true;
    screen_draw_cells();
    mark_cell(4, 4);
    screen_draw_cells();
    EXPECT_TRUE(cell_shows(4, 4, 0));
    console_visible = false;
}

TEST_F(DisplayTest, CellsPastTheEndOfMemoryWrapToZero) {
    ram[0xFFFF] = 'A';
    ram[0x0000] = 'B';
    ram[0x0001] = 'C';
    screen_set_video_memory(0xFFFF);
    screen_draw_cells();
    EXPECT_TRUE(cell_shows(0, 0, 'A'));
    EXPECT_TRUE(cell_shows(1, 0, 'B'));
    EXPECT_TRUE(cell_shows(2, 0, 'C'));
}

TEST_F(DisplayTest, GeometryIsClampedAndCentred) {
    struct {
        int columns, rows, want_columns, want_rows, origin_x, origin_y;
    } cases[] = {
        {0, 0, 1, 1, 253, 187},       {-5, 200, 1, 38, 253, 2}, {200, 100, 85, 38, 1, 2},
        {64, 25, 64, 25, 64, 67},     {78, 30, 78, 30, 22, 42},
    };
    for (const auto &c : cases) {
        screen_set_geometry(c.columns, c.rows);
        EXPECT_EQ(screen_columns(), c.want_columns) << c.columns << "x" << c.rows;
        EXPECT_EQ(screen_rows(), c.want_rows) << c.columns << "x" << c.rows;
        EXPECT_EQ(screen_renderer.origin_x, c.origin_x) << c.columns << "x" << c.rows;
        EXPECT_EQ(screen_renderer.origin_y, c.origin_y) << c.columns << "x" << c.rows;
    }
}

TEST_F(DisplayTest, NewGeometryClearsTheWindowAndRedrawsAtTheNewOrigin) {
    fill_screen_bytes(0x76D0, 64 * 25, 0x20);
    screen_draw_cells();
    screen_set_geometry(78, 30);  // unchanged: no clearing, nothing redrawn
    mark_cell(0, 0);
    screen_set_geometry(78, 30);
    EXPECT_TRUE(cell_marked(0, 0));
    screen_draw_cells();
    EXPECT_TRUE(cell_marked(0, 0));

    screen_set_geometry(64, 25);
    EXPECT_EQ(pixel(22, 42), BLACK);  // the old cell (0, 0) is gone
    screen_draw_cells();
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 64; ++column)
            ASSERT_TRUE(cell_shows(column, row, (0x20 + row * 64 + column) & 0x7F)) << column << "," << row;
    EXPECT_EQ(screen_renderer.origin_x, 64);
    EXPECT_EQ(screen_renderer.origin_y, 67);
}

TEST_F(DisplayTest, CursorSetterCorrectsOutOfRangeCells) {
    struct {
        int column, row, want_column, want_row;
    } cases[] = {{-1, -1, 77, 29}, {90, 5, 0, 5}, {5, 30, 5, 0}, {255, 255, 0, 0}, {77, 29, 77, 29}};
    for (const auto &c : cases) {
        screen_set_cursor(c.column, c.row);
        EXPECT_EQ(screen_renderer.cursor_column, c.want_column) << c.column << "," << c.row;
        EXPECT_EQ(screen_renderer.cursor_row, c.want_row) << c.column << "," << c.row;
    }
}

TEST_F(DisplayTest, CursorMovesAndBlinksInPixelRowEight) {
    screen_set_cursor(3, 2);
    const int x = 22 + 3 * 6, y = 42 + 2 * 10 + 8;
    EXPECT_TRUE(cursor_line_at(x, y, GREY));
    screen_set_cursor(4, 2);
    EXPECT_TRUE(cursor_line_at(x, y, BLACK));  // erased at the old cell
    EXPECT_TRUE(cursor_line_at(x + 6, y, GREY));

    // A glyph copy never touches the cursor line.
    ram[0x76D0 + 2 * 78 + 4] = 0x7F;
    screen_draw_cells();
    EXPECT_TRUE(cursor_line_at(x + 6, y, GREY));

    screen_blink_cursor(149);  // not more than 149 ms since tick 0
    EXPECT_TRUE(cursor_line_at(x + 6, y, GREY));
    screen_blink_cursor(150);
    EXPECT_TRUE(cursor_line_at(x + 6, y, BLACK));
    EXPECT_FALSE(screen_renderer.cursor_blink_phase);
    screen_blink_cursor(299);
    EXPECT_TRUE(cursor_line_at(x + 6, y, BLACK));
    screen_blink_cursor(300);
    EXPECT_TRUE(cursor_line_at(x + 6, y, GREY));

    // A hidden cursor moves hidden; the tick difference is signed across wrap-around.
    screen_renderer.cursor_ticks = 0xFFFFFFF0u;
    screen_blink_cursor(0x90);  // 160 ms later
    EXPECT_FALSE(screen_renderer.cursor_blink_phase);
    screen_set_cursor(0, 0);
    EXPECT_TRUE(cursor_line_at(22, 50, BLACK));
}

TEST_F(DisplayTest, ShrinkingLeavesTheCursorOutsideTheGrid) {
    screen_set_cursor(70, 28);
    screen_set_geometry(64, 25);
    EXPECT_EQ(screen_renderer.cursor_column, 70);
    EXPECT_EQ(screen_renderer.cursor_row, 28);
    EXPECT_TRUE(cursor_line_at(64 + 70 * 6, 67 + 28 * 10 + 8, GREY));
    EXPECT_EQ(pixel(22 + 70 * 6, 42 + 28 * 10 + 8), BLACK);

    // Far enough outside, the cursor lies beyond the window and is clipped away.
    screen_set_geometry(85, 38);
    screen_set_cursor(84, 37);
    screen_set_geometry(1, 1);
    screen_blink_cursor(1000);
    EXPECT_EQ(screen_renderer.cursor_rect.x, 253 + 84 * 6);
}

// The firmware runs the monitor with no window open: the setters only record.
TEST(ScreenWithoutWindow, SettersRecordStateAndDrawNothing) {
    SDL_Surface *saved = display_surface;
    display_surface = nullptr;
    screen_init(0x76D0);
    screen_set_video_memory(0x36D0);
    screen_set_geometry(64, 25);
    screen_set_cursor(-1, 3);
    screen_invalidate();
    screen_draw_cells();
    screen_blink_cursor(1000);
    EXPECT_EQ(screen_renderer.video_memory, 0x36D0);
    EXPECT_EQ(screen_columns(), 64);
    EXPECT_EQ(screen_rows(), 25);
    EXPECT_EQ(screen_renderer.cursor_column, 63);
    EXPECT_EQ(screen_renderer.cursor_row, 3);
    display_surface = saved;
    screen_init(0x76D0);
}
