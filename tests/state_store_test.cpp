// Save states on disk through the console: names, the quick slot, loading the
// newest, a bad file that leaves the machine alone, and writes that fail (an
// injected writer; a real full and read-only disk in a child's own mount
// namespace, skipped where none can be mounted). Nothing half-written stays.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "console/commands.h"
#include "console_support.h"
#include "scratch_files.h"
#include "small_disk.h"
#include "disk/file_write.h"
#include "machine/machine.h"
#include "machine/machine_value.h"
#include "state/machine_compare.h"
#include "state/state_file.h"
#include "state/state_store.h"
#include "storage/files.h"
#include "text/cp866.h"

namespace fs = std::filesystem;

namespace {

int failing_errno = 0;
long failing_writer(int, const void *, size_t) {
    errno = failing_errno;
    return -1;
}

bool printed(const std::string &utf8) {
    for (const std::string &row : console_all_rows())
        if (row.find(cp866(utf8.c_str())) != std::string::npos) return true;
    return false;
}

std::vector<std::string> names_in(const fs::path &directory) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytes_of(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StateStore : public ::testing::Test, protected scratch_files {
protected:
    void SetUp() override {
        reset_console_grid();
        make("state-store");
        the_machine = machine_value{};
        machine_start_up(32);
        machine_run(400000);
    }
    void TearDown() override { remove(); }
};

TEST_F(StateStore, NamesTimedExplicitAndTheQuickSlot) {
    // Two saves within one second of the host clock; a slow build can cross into the
    // next second between them, so such a pair is tried again.
    std::vector<std::string> names;
    for (int attempt = 0; attempt < 5; attempt++) {
        fs::remove_all(directory);
        fs::create_directory(directory);
        console_execute("state save");
        console_execute("state save");
        names = names_in(directory);
        ASSERT_EQ(names.size(), 2u) << "a timed name never overwrites";
        const std::string stem = names[1].substr(0, names[1].size() - 4);
        if (names[0].rfind(stem, 0) == 0) break;
    }
    EXPECT_EQ(names[1].rfind("state-", 0), 0u);
    EXPECT_EQ(names[0].substr(names[1].size() - 4, 6), "-2.rks") << "a second within the second";

    console_execute("state save mine");
    ASSERT_TRUE(fs::exists(directory / "mine.rks"));
    EXPECT_TRUE(printed("Состояние сохранено в файл 'mine.rks', " + std::to_string(fs::file_size(directory / "mine.rks")) + " байт"));
    const std::string first = bytes_of(directory / "mine.rks");
    the_machine.cpu.A ^= 0xFF;
    reset_console_grid();
    console_execute("state save mine.rks");
    EXPECT_TRUE(console_last_command_failed());
    EXPECT_TRUE(printed("Невозможно записать файл 'mine.rks': такой файл уже есть"));
    EXPECT_EQ(bytes_of(directory / "mine.rks"), first) << "the old file is unharmed";

    state_save_quick();
    const std::string quick = bytes_of(directory / STATE_QUICK_NAME);
    the_machine.cpu.A ^= 0xFF;
    state_save_quick();
    EXPECT_NE(bytes_of(directory / STATE_QUICK_NAME), quick) << "the quick slot replaces its own file";
    EXPECT_EQ(names_in(directory).size(), 4u) << "and leaves nothing beside it";
}

TEST_F(StateStore, LoadTakesTheNamedOrTheNewestAndBadFilesChangeNothing) {
    console_execute("state save old");
    the_machine.ram[0x100] = 0x11;
    console_execute("state save new");
    fs::last_write_time(directory / "old.rks", fs::last_write_time(directory / "new.rks") - std::chrono::hours(1));

    the_machine.ram[0x100] = 0x22;
    console_execute("state load");
    EXPECT_EQ(the_machine.ram[0x100], 0x11) << "the newest";
    console_execute("state load old");
    EXPECT_EQ(the_machine.ram[0x100], 0x00) << "the extension may be left off";
    EXPECT_TRUE(printed("Состояние загружено из файла 'old.rks'"));

    std::string spoiled = bytes_of(directory / "new.rks");
    spoiled[spoiled.size() / 2] ^= 1;
    std::ofstream(directory / "bad.rks", std::ios::binary) << spoiled;
    auto before = std::make_unique<machine_value>(the_machine);
    for (const char *line : {"state load bad.rks", "state load no-such", "state load"}) {
        reset_console_grid();
        console_execute(line);
        EXPECT_TRUE(console_last_command_failed()) << line;
        EXPECT_EQ(machine_differences(the_machine, *before), std::vector<std::string>{}) << line;
    }
    EXPECT_TRUE(printed("Невозможно загрузить файл 'bad.rks': "));
    EXPECT_TRUE(printed("контрольная сумма"));

    for (const char *line : {"state bogus", "state save a b"}) {
        reset_console_grid();
        console_execute(line);
        EXPECT_TRUE(console_last_command_failed()) << line;
        EXPECT_TRUE(printed("state [ save")) << line << ": the usage line";
    }
}

TEST_F(StateStore, AFailedWriteLeavesNoFileAndTheOldOneWhole) {
    state_save_quick();
    const std::string quick = bytes_of(directory / STATE_QUICK_NAME);
    the_machine.cpu.A ^= 0xFF;
    for (int error : {ENOSPC, EIO, EDQUOT}) {
        failing_errno = error;
        file_write = failing_writer;
        reset_console_grid();
        console_execute("state save broken");
        state_outcome outcome = state_save_quick();
        file_write = saved_writer;
        EXPECT_TRUE(printed(std::string("Невозможно записать файл 'broken.rks': ") + cp866_to_utf8(utf8_to_cp866(std::strerror(error)))));
        EXPECT_EQ(outcome.error, error);
        EXPECT_EQ(names_in(directory), std::vector<std::string>{STATE_QUICK_NAME}) << "nothing half-written";
        EXPECT_EQ(bytes_of(directory / STATE_QUICK_NAME), quick) << "the quick slot as it was";
    }
}

// On a real disk: too small for a state, then read-only.
TEST_F(StateStore, AFullAndAReadOnlyDiskLeaveNothing) {
    const std::string where = (directory / "small").string();
    fs::create_directory(where);
    const int failed = run_on_small_disk(where, [&] {
        files_directory = where;
        int bits = 0;
        if (state_save("full", 0).error != ENOSPC || !fs::is_empty(where)) bits |= 1;
        small_disk_read_only(where);
        if (state_save_quick().error != EROFS || !fs::is_empty(where)) bits |= 2;
        return bits;
    });
    if (failed == SMALL_DISK_UNAVAILABLE) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(failed, 0) << "bits: 1 full disk, 2 read-only";
}

}  // namespace
