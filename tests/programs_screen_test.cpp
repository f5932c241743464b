// The codes program read as the 8275 reads it: every name beside its sample, the
// rows aligned although transparent codes take no cell, nothing after the end of
// the screen.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "display/screen.h"
#include "display/screen_text.h"
#include "firmware_support.h"
#include "storage/program_loader.h"

using namespace firmware;

namespace {

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

TEST(CodesProgram, ItsFirstPageReadsAsItsNamesInThe8275Model) {
    boot();
    load_program((std::string(RADIOLA_PROGRAMS_DIR) + "/codes.rk").c_str());
    type("G 800\r");
    run(SETTLE_STEPS);
    video_set_screen_model(SCREEN_8275);
    const std::vector<std::string> lines = lines_of(screen_text(screen_current_view()));
    video_set_screen_model(SCREEN_PLAIN);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "THE 8275 CODES: TRANSPARENT FIELD ATTRIBUTES (93H)");
    EXPECT_EQ(lines[3], "80  NO ATTRIBUTE           SAMPLE TEXT  AFTER");
    EXPECT_EQ(lines[4], "90  REVERSE                 SAMPLE TEXT   AFTER");
    EXPECT_EQ(lines[10], "8C  GPA 0 AND 1: NO EFFECT SAMPLE TEXT  AFTER");
    EXPECT_EQ(lines[12], "C0-EF  CHARACTER ATTRIBUTES: A B C D");
    EXPECT_EQ(lines[13], "F0  END OF ROW: SHOWN");
    EXPECT_EQ(lines[17], "F1  END OF ROW, DMA STOP: SHOWN");
    EXPECT_EQ(lines[18], "F2  END OF SCREEN: SHOWN");
    for (int row = 19; row < 25; ++row) EXPECT_EQ(lines[row], "") << row;
    // The plain model shows every byte: the codes as glyphs, the rows beyond the end.
    const std::vector<std::string> plain = lines_of(screen_text(screen_current_view()));
    EXPECT_EQ(plain[4], "90  REVERSE                ─ SAMPLE TEXT    AFTER");
    EXPECT_EQ(plain[20], "THIS ROW LIES BEYOND THE END OF THE SCREEN");
}

}  // namespace
