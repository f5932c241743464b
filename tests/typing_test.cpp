// `type`: text files typed into the built-in monitor through the key queue.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include "app/commands.h"
#include "app/shell.h"
#include "app/typing.h"
#include "firmware_support.h"
#include "machine/devices.h"
#include "machine/key_queue.h"
#include "storage/files.h"
#include "tests/console_support.h"
#include "text/cp866.h"

using namespace firmware;
namespace fs = std::filesystem;

namespace {

constexpr long TYPING_BUDGET = 400000;  // passes of 1000 cycles: 200 s of machine time
constexpr machine_key KEY_RUS_LAT = {0, 0, LINE_ALPHABET};

// The run loop's share: the feed, then a slice of the machine; until the text is done.
bool type_to_the_end() {
    for (long i = 0; i < TYPING_BUDGET && typing.active; ++i) {
        typing_feed();
        machine_run(1000);
    }
    run(SETTLE_STEPS);
    return !typing.active;
}

// The console rows from the first, trailing blanks dropped, up to an empty one.
std::vector<std::string> console_lines() {
    std::vector<std::string> lines;
    for (int row = 0; row < console.rows && !console_row_trimmed(row).empty(); ++row)
        lines.push_back(console_row_trimmed(row));
    return lines;
}

class Typing : public testing::Test {
protected:
    void SetUp() override {
        directory = fs::absolute("typing-files");
        fs::create_directories(directory);
        files_directory = directory.string();
        reset_console_grid();
        typing = typing_state{};
        boot();
        key_queue_clear();
    }
    void TearDown() override {
        typing = typing_state{};
        fs::remove_all(directory);
    }
    void write(const std::string &name, const std::string &text) {
        std::ofstream(directory / name, std::ios::binary) << text;
    }
    fs::path directory;
};

}  // namespace

// Lower case, CRLF and a letter the machine has not: the directives run as typed by hand.
TEST_F(Typing, MonitorDirectivesRunAsIfTypedByHand) {
    write("fill.txt", "f 5000,500f,a5\r\nd 5000,500f\r\nё");
    console_execute("type fill.txt");
    ASSERT_TRUE(type_to_the_end());
    for (uint16_t a = 0x5000; a <= 0x500F; ++a) ASSERT_EQ(ram[a], 0xA5) << a;
    EXPECT_EQ(text_row(1), "-->F 5000,500F,A5");
    EXPECT_EQ(text_row(2), "-->D 5000,500F");
    EXPECT_EQ(text_row(3), "5000 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5");
    EXPECT_EQ(text_row(4), "-->");
    const std::vector<std::string> said = console_lines();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0], cp866("Набираю 'fill.txt': 27 символов; стоп: Escape, type stop"));
    EXPECT_EQ(said[1], cp866("Набран 'fill.txt': 27 из 27"));
    EXPECT_EQ(said[2], cp866("Пропущено символов, которых нет на клавиатуре РК: 1"));
}

// In either alphabet the letters arrive as written, and the alphabet stays.
TEST_F(Typing, BothAlphabetsArriveInEitherModeAndTheModeStays) {
    write("mixed.txt", "Привет, RK-86!");
    const std::string echoed = "-->\x70\x72\x69\x77\x65\x74, RK-86!";  // ПРИВЕТ in the machine's codes
    for (bool cyrillic : {false, true}) {
        SCOPED_TRACE(cyrillic);
        boot();
        key_queue_clear();
        if (cyrillic) {
            key_queue_press(KEY_RUS_LAT);
            key_queue_release(KEY_RUS_LAT);
            while (!key_queue_empty()) step();
            run(KEY_STEPS);
        }
        ASSERT_EQ(bus_devices.rus_lat_indicator != 0, cyrillic);
        ASSERT_TRUE(typing_start("mixed.txt"));
        ASSERT_TRUE(type_to_the_end());
        EXPECT_EQ(text_row(1), echoed);
        EXPECT_EQ(bus_devices.rus_lat_indicator != 0, cyrillic);
    }
}

TEST_F(Typing, StopAndEscapeEndItAfterTheKeyBeingTyped) {
    write("long.txt", std::string(200, '7'));
    ASSERT_TRUE(typing_start("long.txt"));
    for (int i = 0; i < 20000; ++i) {
        typing_feed();
        machine_run(100);
    }
    ASSERT_TRUE(typing.active);
    EXPECT_EQ(typing_progress().substr(0, 8), ", type: ");
    reset_console_grid();
    console_execute("type stop");
    EXPECT_FALSE(typing.active);
    EXPECT_EQ(typing_progress(), "");
    const std::string said = console_row_trimmed(0);
    EXPECT_EQ(said.substr(0, std::string(cp866("Набор 'long.txt' остановлен: ")).size()),
              cp866("Набор 'long.txt' остановлен: "));
    type_to_the_end();
    const std::string row = text_row(1);
    EXPECT_GT(row.size(), 3u);
    EXPECT_LT(row.size(), 3u + 200) << "nothing more is typed";

    // Escape while typing stops it and never reaches the machine.
    boot();
    key_queue_clear();
    ASSERT_TRUE(typing_start("long.txt"));
    SDL_Event e = {};
    e.type = e.key.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(dispatch_event(e));
    EXPECT_FALSE(typing.active);
    type_to_the_end();
    EXPECT_EQ(text_row(1), "-->7") << "the key being typed, and no escape after it";
}

TEST_F(Typing, MissingAndEmptyFilesAreRefused) {
    write("empty.txt", "");
    console_execute("type empty.txt");
    EXPECT_FALSE(typing.active);
    console_execute("type missing.txt");
    EXPECT_FALSE(typing.active);
    console_execute("type");
    console_execute("type stop");
    // Rows joined: the long path wraps.
    std::string said;
    for (const std::string &row : console_lines()) said += row.size() == 64 ? row : row + "\n";
    EXPECT_EQ(said, std::string(cp866("Невозможно прочитать файл 'empty.txt': файл пуст\n")) +
                        cp866("Невозможно прочитать файл 'missing.txt': нет такого файла\n") +
                        cp866("type имя файла | type stop\n") + cp866("Ничего не набирается\n"));
}
