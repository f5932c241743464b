#pragma once
// The command line: options, each one row of a table, and at most one program
// file. Parsing checks every value and opens nothing but the files --type and
// --script name (read whole, through the one file reader), so a mistake ends the
// program (status 2, one line on standard error) before any window opens;
// start_up then applies what was asked for, each setting at its own moment.
// Options take their value as the next argument or after '=' (--zoom 2,
// --zoom=2); "--" ends the options, so a program file may begin with '-'.
#include <string>
#include <vector>
#include "app/pacing.h"
#include "cpu/cpu.h"
#include "machine/video_ports.h"

constexpr int EXIT_BAD_COMMAND_LINE = 2;  // the status of an unknown option or a bad value
constexpr int NO_START_ADDRESS = -1;      // launch_options::go when --go is not given
constexpr size_t COMMAND_LINE_FILE_LIMIT = 1024 * 1024;  // --type and --script files, far above any

// What the command line asked for; the defaults are the program's own.
struct launch_options {
    bool help = false;                     // --help: the usage, then leave
    bool version = false;                  // --version: the version, then leave
    pacing_mode speed = PACING_REAL;       // --speed real|max; a headless run's is max unless told
    bool speed_given = false;
    int zoom = 0;                          // --zoom 1..4; 0 leaves the window's own choice
    int memory = 32;                       // --memory 16|32
    screen_model screen = SCREEN_PLAIN;    // --screen plain|8275
    cpu_model cpu = CPU_SETTLED;           // --cpu settled|8080
    bool sound = true;                     // --sound on|off
    int alpha = -1;                        // --alpha 0..255; -1 leaves the console's own
    std::string files;                     // --files DIR; empty: beside the executable
    int go = NO_START_ADDRESS;             // --go ADDR: G ADDR typed once the monitor is up
    std::string type;                      // --type FILE: typed on the machine's keyboard
    std::string type_text;                 // its UTF-8 text, read while parsing
    std::string state;                     // --state FILE: the machine as it was saved
    std::string state_bytes;               // its bytes, checked while parsing
    std::string script;                    // --script FILE: console commands run in order
    std::string script_text;               // its lines, read while parsing
    bool headless = false;                 // --headless: no window, no sound device
    std::string program;                   // the one argument that is no option; empty: none
};

// As parsed at start-up.
extern launch_options launch;

// One row of the option table. apply checks the value and stores it; it returns
// empty, or why the value is refused ("expected 1 to 4").
struct command_line_option {
    const char *name;   // "--zoom"
    const char *value;  // the value's form in the usage ("N"); null for an option without one
    const char *help;   // its line in the usage
    std::string (*apply)(const std::string &value, launch_options &options);
};

// Ends with a null name.
extern const command_line_option command_line_options[];

enum command_line_outcome {
    COMMAND_LINE_RUN,   // start the program with the options
    COMMAND_LINE_DONE,  // --help or --version: text goes to standard output, status 0
    COMMAND_LINE_BAD,   // text is the one line for standard error, status 2
};

struct command_line_result {
    command_line_outcome outcome;
    std::string text;  // newline-terminated; empty for COMMAND_LINE_RUN
};

// The arguments after the program's name, into options (which start as given).
command_line_result command_line_parse(const std::vector<std::string> &args, launch_options &options);

// The usage text --help prints, one line per option from the table.
std::string command_line_usage();

// "radiola VERSION".
std::string command_line_version();
