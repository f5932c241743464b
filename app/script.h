#pragma once
// --script: console commands from a file, one a line, run in order as if typed,
// and the lines only a script has:
//   wait SECONDS               machine time passes (a decimal number, 0.5 too)
//   wait-for TEXT [SECONDS]    until the machine's screen shows TEXT (10 s unless told);
//                              quote TEXT ("...") when it ends in a number
//   expect TEXT                the screen shows TEXT now
//   keys TEXT                  typed on the machine's keyboard through the key queue:
//                              \n is ВК (Return), \t ТАБ, \\ a backslash, \" a quote;
//                              quoted ("...") when it begins or ends with a space
//   console show|hide          the console over the window, as ` shows and hides it
//   quit [STATUS]              ends the program with STATUS (0 unless told)
// Blank lines and lines whose first character is '#' are skipped. The screen is the
// machine's text area as `copy` writes it (UTF-8). Time is machine time, so a
// script runs the same at any speed of the host. A failing line (an unknown
// command, a wait-for that runs out, an expect that does not hold, a bad number,
// a wait while the machine is paused) puts "NAME:LINE: why" on standard error and
// ends the program with status 1. It leaves out: variables, loops, conditions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t SCRIPT_WAIT_FOR_CYCLES = 20000000;  // wait-for's time unless told: 10 s
constexpr int64_t SCRIPT_LOOK_CYCLES = 100000;        // wait-for looks at the screen every 50 ms
constexpr int SCRIPT_FAILED = 1;                      // the exit status of a failing line

enum class script_wait : uint8_t { none, time, text };

struct script_state {
    bool active = false;             // lines remain, or one waits
    std::string name;                // the file as given, for messages
    std::vector<std::string> lines;  // UTF-8, without line ends
    size_t next = 0;                 // the next line to run
    script_wait waiting = script_wait::none;
    int64_t until = 0;               // machine time a wait ends, or a wait-for fails
    int64_t next_look = 0;           // machine time of wait-for's next look at the screen
    std::string text;                // what wait-for waits to see
    bool quit = false;               // the program is to end (quit, the end in a headless run, a failure)
    int exit_status = 0;             // with this status
    bool quit_at_end = false;        // the end of the script ends the program (a headless run)
};

extern script_state script;

// Starts the script of the file name holding text (UTF-8 lines ending in \n or
// \r\n); its first line runs at the next script_step.
void script_start(const std::string &name, const std::string &text, bool quit_at_end);

// Runs lines until one waits or the script ends; after every slice of machine time
// and every pass of the loop. Nothing runs while a reset is requested, so keys
// typed after `reset` reach the restarted monitor.
void script_step();

// budget cut so that a slice ends when the wait that is running does (at least 1).
int64_t script_budget(int64_t budget);

// The screen's text shows text (UTF-8).
bool script_screen_shows(const std::string &text);
