// Every word of the commands added beyond the original nine is checked: extra
// words, a missing one, a word the command does not know and a value out of range
// get the command's usage line and change nothing. The original nine keep their
// forgiving parsing: further words are ignored.
#include <gtest/gtest.h>
#include <filesystem>
#include <set>
#include <string>
#include "app/shell.h"
#include "audio/sound.h"
#include "console/commands.h"
#include "console_support.h"
#include "display/video.h"
#include "display_fixture.h"
#include "machine/machine_value.h"
#include "state/machine_compare.h"
#include "storage/files.h"
#include "text/cp866.h"

namespace fs = std::filesystem;

namespace {

// What a command could change: the machine, the settings, the files.
struct everything {
    uint64_t machine;
    bool sound_on;
    int zoom;
    pacing_mode speed;
    std::set<std::string> files;
    bool operator==(const everything &o) const {
        return machine == o.machine && sound_on == o.sound_on && zoom == o.zoom && speed == o.speed && files == o.files;
    }
};

everything now_is() {
    std::set<std::string> files;
    for (const char *directory : {".", files_directory.c_str()})
        for (const auto &entry : fs::directory_iterator(directory)) files.insert(entry.path().string());
    return {machine_hash(the_machine), sound.enabled, window_zoom, run_state.pacing.mode, files};
}

class ConsoleArguments : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        started_in = fs::current_path();
        fs::remove_all("arguments");
        fs::create_directories("arguments/files");
        fs::current_path("arguments");
        files_directory = fs::absolute("files").string();
    }
    void TearDown() override {
        fs::current_path(started_in);
        fs::remove_all("arguments");
    }
    fs::path started_in;
};

TEST_F(ConsoleArguments, NewerCommandsGiveTheirUsageAndChangeNothing) {
    const char *lines[] = {
        "sound maybe", "sound on off", "sound on x",
        "speed fast", "speed real max",
        "zoom 2 3", "zoom 5", "zoom 0", "zoom x", "zoom 22",
        "save a 0 FFFF extra", "save a 0", "save a 0 10000", "save a x 10", "save",
        "screenshot a b", "screenshot window a b", "copy a b",
        "screen 8276", "screen PLAIN", "screen plain 8275",
        "load",
        "break 100 200", "step 5 6", "pause x",
        "out 1", "go", "go 1 2", "go 10000", "break 100 unless A", "break clear 1", "watch r", "watch r 100 0",
        "watch 100 1 2", "trace of", "trace on a b", "trace off 1", "history 0", "history 401", "history 1 2",
    };
    for (const char *line : lines) {
        reset_console_grid();
        const everything before = now_is();
        console_execute(line);
        const std::string name = std::string(line).substr(0, std::string(line).find(' '));
        const std::string usage = find_command(name)->usage;
        const int rows = int(usage.size()) / console.columns + 1;  // a long one wraps
        std::string shown;
        for (int row = 0; row < rows; row++) shown += console_row_text(row);
        EXPECT_EQ(shown.substr(0, usage.size()), usage) << line;
        EXPECT_EQ(console.row, rows) << line << ": the usage line alone";
        EXPECT_TRUE(now_is() == before) << line << " changed something";
    }
}

TEST_F(ConsoleArguments, TheOriginalNineIgnoreFurtherWords) {
    const struct {
        const char *line;
        const char *first_row;
    } cases[] = {
        {"memory 32 extra", "memory 32"},
        {"alpha 128 extra", "alpha 128"},
        {"tape auto nonsense", "tape mode is auto"},
    };
    for (const auto &c : cases) {
        reset_console_grid();
        console_execute(c.line);
        EXPECT_EQ(console_row_trimmed(0).substr(0, std::string(c.first_row).size()), c.first_row) << c.line;
    }
    reset_console_grid();
    console_execute("disasm F800 2 extra");
    EXPECT_EQ(console.row, 2) << "two instructions listed";
}

}  // namespace
