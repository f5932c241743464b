// Start-up surprises are seen: what start-up reports (a monitor image of another
// size, a program file on the command line that does not load) goes to standard
// error as well as to the console, which the window hides.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include "app/shell.h"
#include "bus/bus.h"
#include "console/console.h"
#include "text/cp866.h"

namespace {

std::string console_text() {
    return cp866_to_utf8(std::string(console.buffer.begin(), console.buffer.end()));
}

bool holds(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(StartUp, SurprisesGoToStandardErrorAndTheConsole) {
    std::string image(100, '\0');
    for (size_t i = 0; i < image.size(); i++) image[i] = char(i * 3 + 1);
    std::ofstream("mon32.bin", std::ios::binary) << image;
    std::ofstream("good.rk", std::ios::binary) << std::string("\x40\x00\x40\x01\xAA\xBB", 6);
    const std::string monitor_line = "Файл 'mon32.bin': 100 байт вместо 2048, помещён в FF9Ch-FFFFh\n";
    struct {
        const char *program;
        bool said_on_stderr;  // the loader's report
        const char *report;
    } cases[] = {
        {"no-such.rk", true, "Невозможно загрузить файл 'no-such.rk'\n"},
        {"good.rk", false, "Файл           : good.rk"},
    };
    for (const auto &c : cases) {
        char name[] = "radiola";
        std::string program = c.program;
        char *argv[] = {name, &program[0], nullptr};
        testing::internal::CaptureStderr();
        start_up(2, argv);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(reinterpret_cast<char *>(ram + 0xFF9C), 100), image);
        EXPECT_TRUE(holds(said, monitor_line)) << said;
        EXPECT_TRUE(holds(console_text(), monitor_line.substr(0, monitor_line.size() - 1))) << console_text();
        EXPECT_EQ(holds(said, c.report), c.said_on_stderr) << said;
        EXPECT_TRUE(holds(console_text(), std::string(c.report).substr(0, 20))) << console_text();
    }
    std::remove("mon32.bin");
    std::remove("good.rk");
}

}  // namespace
