// Files that are not what a loader expects: a FIFO, a device, links to devices, a
// directory, links that lead nowhere, a file that never ends and one far longer
// than anything usable. Every reader must answer at once, keep its memory
// bounded and say why; none may wait for a FIFO's writer or read a device dry.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "bus/bus.h"
#include "console/commands.h"
#include "app/shell.h"
#include "display/console_layer.h"
#include "console_support.h"
#include "display_fixture.h"
#include "report_catcher.h"
#include "machine/monitor.h"
#include "storage/files.h"
#include "storage/program_loader.h"
#include "text/cp866.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned WATCHDOG_SECONDS = 20;  // a reader that blocks ends the test run here

enum bad_kind { FIFO, DEVICE, DEVICE_LINK, ENDLESS_LINK, DIRECTORY, DANGLING_LINK, LINK_LOOP, HUGE_SPARSE, EMPTY, MISSING };

struct bad_file {
    const char *what;
    bad_kind kind;
    const char *says;  // the reason the readers give ("" for the loader's plain message)
    bool monitor_says;  // the monitor's loader reports it (it passes over what is not there)
};

const char *const NOT_REGULAR = "это не обычный файл";
const bad_file bad_files[] = {
    {"a FIFO", FIFO, NOT_REGULAR, true},
    {"/dev/zero itself", DEVICE, NOT_REGULAR, true},
    {"a link to /dev/null", DEVICE_LINK, NOT_REGULAR, true},
    {"a link to /dev/zero", ENDLESS_LINK, NOT_REGULAR, true},
    {"a directory", DIRECTORY, NOT_REGULAR, true},
    {"a link to nothing", DANGLING_LINK, "нет такого файла", false},
    {"a link to itself", LINK_LOOP, "файл не читается", false},
    {"a sparse file of 1 GB of zeros", HUGE_SPARSE, "больше", true},
    {"an empty file", EMPTY, "файл пуст", false},
    {"no file at all", MISSING, "нет такого файла", false},
};

// Every command that reads a file by name, what it says before the reason, and
// whether a missing or empty file keeps the loader's plain message.
const struct {
    const char *command;
    const char *says;
    bool plain_when_missing;
} readers[] = {
    {"load", "Невозможно загрузить файл", true},
    {"tape play", "Невозможно проиграть файл", false},
    {"type", "Невозможно прочитать файл", false},
};

bool plain_message(bad_kind kind) { return kind == DANGLING_LINK || kind == EMPTY || kind == MISSING; }

// The bad file of this kind at path (DEVICE ignores path: it is /dev/zero).
std::string make_bad_file(bad_kind kind, const std::string &path) {
    fs::remove_all(path);
    switch (kind) {
    case FIFO: EXPECT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case DEVICE: return "/dev/zero";
    case DEVICE_LINK: fs::create_symlink("/dev/null", path); break;
    case ENDLESS_LINK: fs::create_symlink("/dev/zero", path); break;
    case DIRECTORY: fs::create_directory(path); break;
    case DANGLING_LINK: fs::create_symlink("no-such-target", path); break;
    case LINK_LOOP: fs::create_symlink(fs::path(path).filename(), path); break;
    case EMPTY: std::ofstream(path).flush(); break;
    case MISSING: break;
    case HUGE_SPARSE: {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, off_t(1) << 30), 0);
        close(fd);
        break;
    }
    }
    return path;
}

std::string console_text() {
    std::string text;
    for (int row = 0; row <= console.row && row < console.rows; ++row) text += console_row_trimmed(row);
    return text;
}

// Every test here would hang, not fail, on a reader that waits; the alarm turns
// that into a failure of the run.
class BadFiles : public testing::Test {
protected:
    void SetUp() override {
        alarm(WATCHDOG_SECONDS);
        reset_console_grid();
        for (size_t i = 0; i < sizeof ram; ++i) ram[i] = uint8_t(i * 7 + 3);
    }
    void TearDown() override {
        alarm(0);
        for (const char *name : {"mon32.bin", "bad"}) fs::remove_all(name);
        fs::remove_all("bad-files");
    }
    static std::vector<uint8_t> memory() { return std::vector<uint8_t>(ram, ram + sizeof ram); }
};

TEST_F(BadFiles, ProgramLoaderRefusesThemAtOnceAndSaysWhy) {
    for (const bad_file &bad : bad_files) {
        SetUp();
        const std::string path = make_bad_file(bad.kind, "bad");
        const std::vector<uint8_t> before = memory();
        load_program(path.c_str());
        const std::string why = plain_message(bad.kind) ? "" : std::string(": ") + bad.says;
        EXPECT_EQ(console_text().rfind(cp866(("Невозможно загрузить файл '" + path + "'" + why).c_str()), 0), 0u)
            << bad.what << ": " << console_text();
        EXPECT_EQ(memory(), before) << bad.what;
    }
}

// Each command answers at once with the reason; the alarm catches one that waits.
TEST_F(BadFiles, EveryCommandReadingANameRefusesThemAndSaysWhy) {
    fs::create_directory("bad-files");
    files_directory = fs::absolute("bad-files").string();
    for (const auto &reader : readers) {
        for (const bad_file &bad : bad_files) {
            SetUp();
            // The device itself by its absolute name; the rest inside the files directory.
            const std::string path = make_bad_file(bad.kind, files_directory + "/bad");
            const std::string typed = bad.kind == DEVICE ? path : "bad";
            const std::vector<uint8_t> before = memory();
            console_execute(std::string(reader.command) + " " + typed);
            const bool plain = reader.plain_when_missing && plain_message(bad.kind);
            const std::string name = reader.plain_when_missing ? path : typed;
            const std::string expected = std::string(reader.says) + " '" + name + "'" + (plain ? "" : std::string(": ") + bad.says);
            EXPECT_EQ(console_text().rfind(cp866(expected.c_str()), 0), 0u)
                << reader.command << ", " << bad.what << ": " << console_text();
            EXPECT_EQ(memory(), before) << bad.what;
        }
    }
}

// A monitor image that is not a regular file, or is longer than the address
// space, gives way to the built-in one, and is reported; one that is not there at
// all is passed over silently.
TEST_F(BadFiles, MonitorImageGivesWayToTheBuiltInOne) {
    const std::string builtin = *file_table_lookup("mon32.bin");
    for (const bad_file &bad : bad_files) {
        if (bad.kind == DEVICE) continue;
        SetUp();
        make_bad_file(bad.kind, "mon32.bin");
        report_catcher reports;
        load_monitor(32);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(ram + 0xF800), 2048), builtin) << bad.what;
        const bool silent = !bad.monitor_says;
        const std::string why = bad.kind == HUGE_SPARSE ? " длиннее 65536 байт" : " не является обычным файлом";
        EXPECT_EQ(reports.text(), silent ? "" : "Файл 'mon32.bin'" + why + ", взят встроенный монитор\n") << bad.what;
    }
}

TEST_F(BadFiles, ReaderStopsOneBytePastTheLimit) {
    make_bad_file(HUGE_SPARSE, "bad");
    const file_contents huge = read_file_limited("bad", 1000);
    EXPECT_EQ(huge.outcome, FILE_TOO_LONG);
    EXPECT_EQ(huge.bytes, std::string(1000, '\0'));
    EXPECT_EQ(read_file("bad"), "") << "past read_file's bound";
    const std::string bytes(40000, 'x');  // more than one read's chunk
    std::ofstream("bad", std::ios::binary) << bytes;
    const file_contents exact = read_file_limited("bad", bytes.size());
    EXPECT_EQ(exact.outcome, FILE_READ);
    EXPECT_EQ(exact.bytes, bytes);
    const file_contents short_by_one = read_file_limited("bad", bytes.size() - 1);
    EXPECT_EQ(short_by_one.outcome, FILE_TOO_LONG);
    EXPECT_EQ(short_by_one.bytes, bytes.substr(0, bytes.size() - 1));
}

class BadFontFiles : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        alarm(WATCHDOG_SECONDS);
        reset_console_grid();
    }
    void TearDown() override {
        alarm(0);
        for (const char *name : {"rk_font.bmp", "console_font.bmp"}) fs::remove_all(name);
        install_test_font();
    }
};

TEST_F(BadFontFiles, FontsGiveWayToTheBuiltInOnes) {
    struct {
        const char *name;
        void (*load)();
        SDL_Surface *const *surface;
        int builtin_height;
    } fonts[] = {
        {"rk_font.bmp", load_screen_font, &screen_font, 8 * 256},
        {"console_font.bmp", console_load_font, &console_layer.glyphs, 16 * 256},
    };
    for (const auto &font : fonts) {
        for (const bad_file &bad : bad_files) {
            if (bad.kind == DEVICE || bad.kind == EMPTY || bad.kind == MISSING) continue;
            reset_console_grid();
            make_bad_file(bad.kind, font.name);
            report_catcher reports;
            font.load();
            fs::remove_all(font.name);
            ASSERT_NE(*font.surface, nullptr);
            EXPECT_EQ((*font.surface)->h, font.builtin_height) << font.name << ", " << bad.what;
            const bool silent = !bad.monitor_says;
            EXPECT_EQ(reports.text().rfind(std::string("Файл '") + font.name + "' не принят: ", 0) == 0, !silent)
                << font.name << ", " << bad.what << ": " << reports.text();
        }
    }
}

}  // namespace
