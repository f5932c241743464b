// The command line as a table: every option with a good value lands in the
// options, and every mistake is one line naming the option, refused before
// anything opens.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "app/command_line.h"
#include "machine/machine.h"
#include "state/state_file.h"

namespace {

bool holds(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

struct good_case {
    std::vector<std::string> args;
    std::function<bool(const launch_options &)> check;
};

TEST(CommandLine, GoodValuesLandInTheOptions) {
    std::ofstream("cli text.txt") << "hello\n";
    machine_start_up(32);
    const std::string state = state_encode(the_machine);
    std::ofstream("cli state.rks", std::ios::binary) << state;
    const good_case cases[] = {
        {{}, [](const launch_options &o) { return o.program.empty() && o.speed == PACING_REAL && o.memory == 32; }},
        {{"--speed", "max"}, [](const launch_options &o) { return o.speed == PACING_MAX; }},
        {{"--speed=real"}, [](const launch_options &o) { return o.speed == PACING_REAL; }},
        {{"--zoom", "1"}, [](const launch_options &o) { return o.zoom == 1; }},
        {{"--zoom=4"}, [](const launch_options &o) { return o.zoom == 4; }},
        {{"--memory", "16"}, [](const launch_options &o) { return o.memory == 16; }},
        {{"--sound", "off"}, [](const launch_options &o) { return !o.sound; }},
        {{"--screen", "8275"}, [](const launch_options &o) { return o.screen == SCREEN_8275; }},
        {{"--screen=plain"}, [](const launch_options &o) { return o.screen == SCREEN_PLAIN; }},
        {{"--cpu", "8080"}, [](const launch_options &o) { return o.cpu == CPU_8080; }},
        {{"--cpu=settled"}, [](const launch_options &o) { return o.cpu == CPU_SETTLED; }},
        {{"--alpha", "0"}, [](const launch_options &o) { return o.alpha == 0; }},
        {{"--alpha", "255"}, [](const launch_options &o) { return o.alpha == 255; }},
        {{"--files", "."}, [](const launch_options &o) { return o.files == "."; }},
        {{"--go", "ffff"}, [](const launch_options &o) { return o.go == 0xFFFF; }},
        {{"--go", "0"}, [](const launch_options &o) { return o.go == 0; }},
        {{"--type", "cli text.txt"},
         [](const launch_options &o) { return o.type == "cli text.txt" && o.type_text == "hello\n"; }},
        {{"--script", "cli text.txt"}, [](const launch_options &o) { return o.script_text == "hello\n"; }},
        {{"--state", "cli state.rks"},
         [&](const launch_options &o) { return o.state == "cli state.rks" && o.state_bytes == state; }},
        {{"--headless"}, [](const launch_options &o) { return o.headless && o.speed == PACING_MAX; }},
        {{"--speed", "real", "--headless"}, [](const launch_options &o) { return o.headless && o.speed == PACING_REAL; }},
        {{"game.rk"}, [](const launch_options &o) { return o.program == "game.rk"; }},
        {{"--zoom", "2", "игра.rk", "--sound=on"},
         [](const launch_options &o) { return o.program == "игра.rk" && o.zoom == 2 && o.sound; }},
        {{"--", "-odd.rk"}, [](const launch_options &o) { return o.program == "-odd.rk"; }},
        {{"-"}, [](const launch_options &o) { return o.program == "-"; }},
    };
    for (const good_case &c : cases) {
        launch_options options;
        const command_line_result result = command_line_parse(c.args, options);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(result.outcome, COMMAND_LINE_RUN) << shown << ": " << result.text;
        EXPECT_TRUE(c.check(options)) << shown;
    }
    std::remove("cli text.txt");
    std::remove("cli state.rks");
}

TEST(CommandLine, MistakesAreOneLineNamingWhatIsWrong) {
    std::ofstream("cli empty.txt").close();
    std::ofstream("cli not state.txt") << "hello\n";
    const struct {
        std::vector<std::string> args;
        const char *said;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--zoom=9"}, "--zoom '9': expected 1 to 4"},
        {{"--zoom", "0"}, "--zoom '0'"},
        {{"--zoom", "2x"}, "--zoom '2x'"},
        {{"--zoom", ""}, "--zoom ''"},
        {{"--zoom"}, "--zoom needs a value"},
        {{"--speed", "fast"}, "--speed 'fast': expected real or max"},
        {{"--memory", "64"}, "--memory '64': expected 16 or 32"},
        {{"--sound", "yes"}, "--sound 'yes'"},
        {{"--screen", "8276"}, "--screen '8276': expected plain or 8275"},
        {{"--cpu", "z80"}, "--cpu 'z80': expected settled or 8080"},
        {{"--alpha", "256"}, "--alpha '256'"},
        {{"--alpha", "-1"}, "--alpha '-1'"},
        {{"--go", "10000"}, "--go '10000'"},
        {{"--go", "0x100"}, "--go '0x100'"},
        {{"--files", "no-such-dir"}, "--files 'no-such-dir': no such directory"},
        {{"--type", "no-such.txt"}, "--type 'no-such.txt': no such file"},
        {{"--type", "."}, "--type '.': not a regular file"},
        {{"--script", "no-such-script.txt"}, "--script 'no-such-script.txt': no such file"},
        {{"--script", "cli empty.txt"}, "--script 'cli empty.txt': the file is empty"},
        {{"--state", "cli empty.txt"}, "--state 'cli empty.txt': "},
        {{"--state", "cli not state.txt"}, "--state 'cli not state.txt': это не файл состояния машины"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--help=yes"}, "--help takes no value"},
        {{"a.rk", "b.rk"}, "one program file only, not both 'a.rk' and 'b.rk'"},
        {{"--zoom", "2", "--help", "--memory", "8"}, "--memory '8'"},
    };
    for (const auto &c : cases) {
        launch_options options;
        const command_line_result result = command_line_parse(c.args, options);
        EXPECT_EQ(result.outcome, COMMAND_LINE_BAD) << c.said;
        EXPECT_TRUE(holds(result.text, std::string("radiola: ") + c.said)) << result.text;
        EXPECT_EQ(result.text.find('\n'), result.text.size() - 1) << result.text;
    }
    std::remove("cli empty.txt");
    std::remove("cli not state.txt");
}

TEST(CommandLine, HelpListsEveryOptionAndVersionNamesTheProgram) {
    for (const char *help : {"--help", "-h"}) {
        launch_options options;
        const command_line_result result = command_line_parse({"--zoom", "2", help}, options);
        EXPECT_EQ(result.outcome, COMMAND_LINE_DONE);
        for (const command_line_option *option = command_line_options; option->name; option++)
            EXPECT_TRUE(holds(result.text, option->name)) << option->name;
    }
    launch_options options;
    const command_line_result result = command_line_parse({"--version"}, options);
    EXPECT_EQ(result.outcome, COMMAND_LINE_DONE);
    EXPECT_EQ(result.text.rfind("radiola ", 0), 0u) << result.text;
}

}  // namespace
