// The two built-in fonts: the machine's character generator and the console font.
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include "storage/files.h"

namespace {

constexpr int RK_GLYPH_ROWS = 8;
constexpr int CONSOLE_GLYPH_ROWS = 16;
constexpr uint8_t SHOWN_COLUMNS = 0x3F;  // bits 5-0 of a character generator row

std::vector<uint8_t> glyph(const char *font, int code, int rows) {
    const std::string *bytes = file_table_lookup(font);
    if (!bytes || bytes->size() < size_t((code + 1) * rows)) return {};
    return std::vector<uint8_t>(bytes->begin() + code * rows, bytes->begin() + (code + 1) * rows);
}

// Lit pixels of a character generator glyph (its file bytes are inverted).
std::vector<uint8_t> rk_lit(int code) {
    std::vector<uint8_t> rows = glyph("rk_font.bin", code, RK_GLYPH_ROWS);
    for (uint8_t &row : rows) row = uint8_t(~row & SHOWN_COLUMNS);
    return rows;
}

TEST(FontFiles, CharacterGeneratorGlyphs) {
    ASSERT_EQ(file_table_lookup("rk_font.bin")->size(), 2048u);
    EXPECT_EQ(glyph("rk_font.bin", 0x00, RK_GLYPH_ROWS), std::vector<uint8_t>(8, 0xFF)) << "00h blank";
    EXPECT_EQ(rk_lit(0x7F), std::vector<uint8_t>(8, SHOWN_COLUMNS)) << "7Fh solid";
    EXPECT_EQ(rk_lit(0x0F), std::vector<uint8_t>(8, SHOWN_COLUMNS)) << "0Fh all four quarters";
    EXPECT_EQ(rk_lit(0x01), (std::vector<uint8_t>{0x38, 0x38, 0x38, 0x38, 0, 0, 0, 0})) << "upper left";

    std::set<std::vector<uint8_t>> seen;
    for (int code = 0x20; code <= 0x7E; code++) {
        std::vector<uint8_t> lit = rk_lit(code);
        EXPECT_TRUE(seen.insert(lit).second) << std::hex << "glyph " << code << " drawn twice";
        if (code == 0x20) continue;
        // Letters, digits and signs keep off the right column and the bottom row.
        for (uint8_t row : lit) EXPECT_EQ(row & 1, 0) << std::hex << code;
        EXPECT_EQ(lit[7], 0) << std::hex << code;
        EXPECT_NE(*std::max_element(lit.begin(), lit.end()), 0) << std::hex << code << " is blank";
    }
    for (int code = 0; code < 0x80; code++)
        for (int row = 0; row < RK_GLYPH_ROWS; row++)
            EXPECT_EQ(rk_lit(code + 0x80)[row], rk_lit(code)[row] ^ SHOWN_COLUMNS) << std::hex << code;
}

TEST(FontFiles, LineDrawingReachesTheCellEdges) {
    // Horizontal and vertical lines touch both edges so that neighbours join.
    std::vector<uint8_t> horizontal = rk_lit(0x10), vertical = rk_lit(0x11);
    EXPECT_TRUE(std::count(horizontal.begin(), horizontal.end(), SHOWN_COLUMNS) == 1);
    EXPECT_NE(vertical.front(), 0);
    EXPECT_NE(vertical.back(), 0);
    EXPECT_EQ(vertical.front(), vertical.back());
}

TEST(FontFiles, ConsoleFontSymbols) {
    ASSERT_EQ(file_table_lookup("console_font.bin")->size(), 4096u);
    EXPECT_EQ(glyph("console_font.bin", 0x00, CONSOLE_GLYPH_ROWS), std::vector<uint8_t>(16, 0));
    // 04h: a diamond, every row one run of pixels centred on one column,
    // widening to the middle and narrowing again.
    std::vector<uint8_t> diamond = glyph("console_font.bin", 0x04, CONSOLE_GLYPH_ROWS);
    std::vector<int> widths;
    for (uint8_t row : diamond) {
        if (!row) continue;
        int width = __builtin_popcount(row);
        EXPECT_EQ(row, ((1 << width) - 1) << (3 - width / 2)) << std::hex << int(row);
        widths.push_back(width);
    }
    ASSERT_GE(widths.size(), 5u);
    auto widest = std::max_element(widths.begin(), widths.end());
    EXPECT_TRUE(std::is_sorted(widths.begin(), widest + 1));
    EXPECT_TRUE(std::is_sorted(widths.rbegin(), std::vector<int>::reverse_iterator(widest)));
    EXPECT_EQ(widths.front(), 1);
    EXPECT_EQ(widths.back(), 1);
    // 18h points up, 19h is the same arrow upside down.
    std::vector<uint8_t> up = glyph("console_font.bin", 0x18, CONSOLE_GLYPH_ROWS);
    std::vector<uint8_t> down = glyph("console_font.bin", 0x19, CONSOLE_GLYPH_ROWS);
    EXPECT_EQ(std::vector<uint8_t>(up.rbegin(), up.rend()), down);
    auto first = std::find_if(up.begin(), up.end(), [](uint8_t row) { return row != 0; });
    ASSERT_NE(first, up.end());
    EXPECT_EQ(__builtin_popcount(*first), 1) << "the point is at the top";
    EXPECT_GT(__builtin_popcount(*(first + 2)), 1) << "the head widens below it";
}

}  // namespace
