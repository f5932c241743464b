// Files that cannot be written say why: save and screenshot window on a full
// disk and a read-only one, through an injected writer and on a real small tmpfs
// (mounted in a mount namespace of a child process, so nothing stays mounted;
// skipped where the test may not mount one). Nothing half-written stays.
#include <gtest/gtest.h>
#include "scratch_files.h"
#include "small_disk.h"
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include "console/commands.h"
#include "console_support.h"
#include "disk/file_write.h"
#include "display_fixture.h"
#include "storage/files.h"
#include "text/cp866.h"

namespace fs = std::filesystem;

namespace {

int failing_errno = 0;
long failing_writer(int, const void *, size_t) {
    errno = failing_errno;
    return -1;
}

std::string first_row() {
    return console_row_trimmed(0) + (console_row_text(0).back() != ' ' ? console_row_trimmed(1) : "");
}

class WriteErrors : public DisplayTest, protected scratch_files {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        reset_console_grid();
        make("write-errors");
    }
    void TearDown() override { remove(); }
};

TEST_F(WriteErrors, SaveSaysWhyTheWriteFailed) {
    const struct {
        int error;
        const char *says;
    } cases[] = {
        {ENOSPC, "нет места на диске"},
        {EDQUOT, "превышена квота диска"},
        {EIO, "ошибка ввода-вывода"},
    };
    for (const auto &c : cases) {
        reset_console_grid();
        failing_errno = c.error;
        file_write = failing_writer;
        console_execute("save p.rk 0 FF");
        file_write = saved_writer;
        EXPECT_EQ(first_row(), cp866((std::string("Невозможно записать файл 'p.rk': ") + c.says).c_str()));
        EXPECT_FALSE(fs::exists(directory / "p.rk")) << c.says << ": nothing half-written";
    }
}

// On a real disk: full, then read-only. The child reports by its exit status.
TEST_F(WriteErrors, AFullAndAReadOnlyDiskAreSaidSo) {
    const std::string where = (directory / "small").string();
    fs::create_directory(where);
    const int result = run_on_small_disk(where, [&] {
        if (chdir(where.c_str()) != 0) return SMALL_DISK_UNAVAILABLE;
        files_directory = where;
        // A frame that does not compress: its PNG is larger than a stdio buffer, so
        // the full disk shows inside libpng's writing, not only at the close.
        uint8_t *pixels = static_cast<uint8_t *>(display_surface->pixels);
        for (int i = 0; i < display_surface->h * display_surface->pitch; i++) pixels[i] = uint8_t(i * 2654435761u >> 13);
        std::ofstream("ballast", std::ios::binary) << std::string(64 * 1024, 'b');
        const struct {
            const char *line;
            const char *file;
        } commands[] = {{"save p.rk 0 FFF", "p.rk"}, {"screenshot window shot", "shot.png"}};
        int failed = 0, bit = 1;
        for (const char *says : {"нет места на диске", "диск только для чтения"}) {
            if (bit == 4) small_disk_read_only(where);
            for (const auto &c : commands) {
                reset_console_grid();
                console_execute(c.line);
                const std::string expected = std::string("Невозможно записать файл '") + c.file + "': " + says;
                if (first_row() != cp866(expected.c_str()) || fs::exists(c.file)) failed |= bit;
                bit <<= 1;
            }
        }
        return failed;
    });
    if (result == SMALL_DISK_UNAVAILABLE) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(result, 0) << "bits: 1 save full, 2 screenshot full, 4 save read-only, 8 screenshot read-only";
}

}  // namespace
