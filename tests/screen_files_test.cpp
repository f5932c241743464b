// Screenshot and screen-text files: their names, the names users may give, and
// that a taken name is never overwritten.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include "app/screen_files.h"
#include "text/cp866.h"
#include "display/screen.h"
#include "bus/bus.h"
#include "tests/console_support.h"

namespace {

// 2026-12-22 10:04:05 local time.
time_t fixed_time() {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 22;
    local.tm_hour = 10;
    local.tm_min = 4;
    local.tm_sec = 5;
    local.tm_isdst = -1;
    return mktime(&local);
}

std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class ScreenFiles : public testing::Test {
protected:
    void SetUp() override {
        reset_console_grid();
        remove_all();
        screen_init(0x76D0);  // the monitor's 78 x 30 buffer
        std::memset(ram + 0x76D0, ' ', 78 * 30);
    }
    void TearDown() override { remove_all(); }
    void remove_all() {
        for (const char *name : {"screenshot-2026.12.22-10.04.05.png", "screenshot-2026.12.22-10.04.05-2.png",
                                 "screenshot-2026.12.22-10.04.05-3.png", "screen-2026.12.22-10.04.05.txt",
                                 "screen-2026.12.22-10.04.05-2.txt", "mine.png", "mine.txt", "Shot.PNG", "Снимок.png"})
            std::remove(name);
    }
};

}  // namespace

TEST_F(ScreenFiles, TimedNamesNeverOverwriteAndTheConsoleSaysWhich) {
    EXPECT_EQ(screenshot_save("", fixed_time()), "screenshot-2026.12.22-10.04.05.png");
    EXPECT_EQ(console_row_trimmed(0), std::string(cp866("Снимок экрана: ")) + "screenshot-2026.12.22-10.04.05.png");
    const std::string first = contents("screenshot-2026.12.22-10.04.05.png");
    EXPECT_EQ(first.substr(1, 3), "PNG");

    // The same second again: a new name, the first file untouched.
    EXPECT_EQ(screenshot_save("", fixed_time()), "screenshot-2026.12.22-10.04.05-2.png");
    EXPECT_EQ(screenshot_save("", fixed_time()), "screenshot-2026.12.22-10.04.05-3.png");
    EXPECT_EQ(contents("screenshot-2026.12.22-10.04.05.png"), first);

    EXPECT_EQ(screen_text_save("", fixed_time()), "screen-2026.12.22-10.04.05.txt");
    EXPECT_EQ(screen_text_save("", fixed_time()), "screen-2026.12.22-10.04.05-2.txt");
}

TEST_F(ScreenFiles, TheTextFileHoldsTheScreenText) {
    std::memcpy(ram + 0x76D0 + 3 * 78 + 8, "\x72\x61\x64\x69\x6F", 5);
    ASSERT_EQ(screen_text_save("mine.txt", fixed_time()), "mine.txt");
    EXPECT_EQ(contents("mine.txt"), "РАДИО\n" + std::string(24, '\n'));
}

TEST_F(ScreenFiles, AGivenNameIsOneFileHereAndNeverReplaced) {
    EXPECT_EQ(screenshot_save("mine", fixed_time()), "mine.png");  // the extension is added
    EXPECT_EQ(screenshot_save("Shot.PNG", fixed_time()), "Shot.PNG");
    EXPECT_EQ(screenshot_save(cp866("Снимок"), fixed_time()), "Снимок.png") << "typed in CP866, named in UTF-8";
    EXPECT_TRUE(exists("Снимок.png"));
    {
        std::ofstream("mine.txt") << "precious";
    }
    reset_console_grid();
    EXPECT_EQ(screen_text_save("mine.txt", fixed_time()), "");
    EXPECT_EQ(contents("mine.txt"), "precious");
    EXPECT_EQ(console_row_trimmed(0), std::string(cp866("Файл 'mine.txt' уже есть, он остаётся как был")));

    reset_console_grid();
    EXPECT_EQ(screenshot_save("../up.png", fixed_time()), "");
    EXPECT_FALSE(exists("../up.png"));
    EXPECT_EQ(console_row_trimmed(0).substr(0, 15), std::string(cp866("Имя '../up.png'")));
}

TEST(UserFileName, OnlyAPlainNameInTheCurrentDirectory) {
    for (const char *good : {"a", "shot.png", "my-picture_2.PNG", "A.B.C", "~x", "\x91\xAD\xA8\xAC\xAE\xAA"})
        EXPECT_EQ(user_file_name_problem(good), nullptr) << good;
    for (const char *bad : {"", ".", "..", ".hidden.png", "dir/shot.png", "/tmp/x.png", "a\\b", "tab\tname",
                            "\x7F"})
        EXPECT_NE(user_file_name_problem(bad), nullptr) << bad;
}

TEST(TimestampedName, FieldsAreZeroPaddedAndAttemptsCount) {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 9;
    EXPECT_EQ(timestamped_file_name("screen", ".txt", t, 1), "screen-2027.01.02-03.04.09.txt");
    EXPECT_EQ(timestamped_file_name("screenshot", ".png", t, 12), "screenshot-2027.01.02-03.04.09-12.png");
}
