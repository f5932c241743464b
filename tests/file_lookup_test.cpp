// The look-up rule for files named in the console: the files directory first,
// then the current directory, the same for load, tape play, type, the listing and
// Tab completion.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "app/typing.h"
#include "bus/bus.h"
#include "console/commands.h"
#include "console/line_editor.h"
#include "console_support.h"
#include "machine/key_queue.h"
#include "storage/file_lookup.h"
#include "tape/tape_player.h"
#include "text/cp866.h"

namespace fs = std::filesystem;

namespace {

// A one-byte program at 1234h holding value.
std::string program(char value) { return std::string("\x12\x34\x12\x34", 4) + value; }

class FileLookup : public testing::Test {
protected:
    void SetUp() override {
        reset_console_editor();
        started_in = fs::current_path();
        fs::remove_all("lookup");
        fs::create_directories("lookup/files");
        fs::create_directories("lookup/current");
        files_directory = fs::absolute("lookup/files").string();
        fs::current_path("lookup/current");
    }
    void TearDown() override {
        typing_stop();
        tape_player_stop();
        key_queue_clear();
        fs::current_path(started_in);
        fs::remove_all("lookup");
    }
    static void put(const fs::path &where, const std::string &bytes) {
        std::ofstream(where, std::ios::binary) << bytes;
    }
    static fs::path in_files(const std::string &utf8) { return fs::path(files_directory) / utf8; }
    fs::path started_in;
};

// Which copy load takes, by where the name is; spaces and Cyrillic alike.
TEST_F(FileLookup, LoadTakesTheFilesDirectoryFirstThenTheCurrentOne) {
    const struct {
        const char *utf8;
        bool in_files, in_current;
        char loaded;  // 0: nothing loads
    } cases[] = {
        {"both.rk", true, true, 'F'},
        {"files only.rk", true, false, 'F'},
        {"здесь.rk", false, true, 'C'},
        {"с пробелом и кириллицей.rk", false, true, 'C'},
        {"nowhere.rk", false, false, 0},
    };
    for (const auto &c : cases) {
        if (c.in_files) put(in_files(c.utf8), program('F'));
        if (c.in_current) put(c.utf8, program('C'));
        ram[0x1234] = 0;
        reset_console_grid();
        console_execute("load " + utf8_to_cp866(c.utf8));
        EXPECT_EQ(ram[0x1234], uint8_t(c.loaded)) << c.utf8;
        const found_file found = files_find(utf8_to_cp866(c.utf8));
        EXPECT_EQ(found.exists, c.loaded != 0) << c.utf8;
        EXPECT_EQ(found.folder, c.loaded == 'C' ? file_folder::current : file_folder::files) << c.utf8;
    }
    EXPECT_EQ(files_find("nowhere.rk").path, files_directory + "/nowhere.rk") << "said where it was looked for";
}

// Every reader by name follows the rule, directory parts and absolute names too.
TEST_F(FileLookup, EveryCommandReadingANameFindsTheCurrentDirectory) {
    put("tape.rk", program('T'));
    put("text.txt", "D F800\n");
    fs::create_directory("sub");
    put("sub/deep.rk", program('D'));
    console_execute("tape play tape.rk");
    EXPECT_TRUE(tape_player.loaded);
    console_execute("type text.txt");
    EXPECT_TRUE(typing.active);
    console_execute("load sub/deep.rk");
    EXPECT_EQ(ram[0x1234], 'D');
    console_execute("load " + fs::absolute("tape.rk").string());
    EXPECT_EQ(ram[0x1234], 'T');
}

TEST_F(FileLookup, ListingShowsWhichFolderAnEntryIsIn) {
    put(in_files("a.rk"), "x");
    put(in_files("both.rk"), "x");
    put("both.rk", "x");
    put("mine.rk", "x");
    reset_console_grid();
    console_execute("ls");
    EXPECT_EQ(console_row_trimmed(0), cp866("в каталоге файлов:"));
    EXPECT_NE(console_row_trimmed(1).find("a.rk"), std::string::npos);
    EXPECT_NE(console_row_trimmed(1).find("both.rk"), std::string::npos);
    EXPECT_EQ(console_row_trimmed(2), cp866("в текущем каталоге:"));
    EXPECT_EQ(console_row_trimmed(3), "mine.rk") << "a name in both is listed once, where the rule finds it";
    reset_console_grid();
    fs::remove("mine.rk");
    console_execute("ls");
    EXPECT_EQ(console_row_trimmed(1), "") << "the files directory alone: its plain listing";
    EXPECT_EQ(console_row_trimmed(0).find(':'), std::string::npos);
}

TEST_F(FileLookup, TabCompletesFromBothFolders) {
    put(in_files("game1.rk"), "x");
    put("game2.rk", "x");
    put("game1.rk", "x");
    EXPECT_EQ(files_completions("game"), (std::vector<std::string>{"game1.rk", "game2.rk"}));
    EXPECT_EQ(console_complete("load game2").candidates, std::vector<std::string>{"game2.rk"});
}

}  // namespace
