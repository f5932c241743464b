// The option table and its parser. Every value is checked here, with nothing
// opened but a look at the named files, so that a mistake costs no window.
#include "app/command_line.h"
#include <memory>
#include "state/state_file.h"
#include "text/cp866.h"
#include <sys/stat.h>
#include <cstdlib>
#include "app/commands.h"
#include "storage/files.h"

#ifndef RADIOLA_VERSION
#define RADIOLA_VERSION "unknown"
#endif

launch_options launch;

namespace {

constexpr const char *PROGRAM_NAME = "radiola";
constexpr int MIN_ZOOM_OPTION = 1;
constexpr int MAX_ZOOM_OPTION = 4;
constexpr int MAX_ALPHA_OPTION = 255;
constexpr uint32_t MAX_ADDRESS = 0xFFFF;
constexpr int USAGE_NAME_FIELD = 24;  // option and value are left-aligned in this many columns

// The whole word as a decimal number in min..max, or false.
bool whole_number_in(const std::string &word, int min, int max, int &value) {
    if (word.empty() || word.size() > 9) return false;
    for (const char c : word)
        if (c < '0' || c > '9') return false;
    const int parsed = std::atoi(word.c_str());
    if (parsed < min || parsed > max) return false;
    value = parsed;
    return true;
}

// A word of a fixed list, as the index into it, or false.
template <size_t N>
bool one_of(const std::string &word, const char *const (&words)[N], size_t &index) {
    for (size_t i = 0; i < N; i++)
        if (word == words[i]) {
            index = i;
            return true;
        }
    return false;
}

bool is_directory(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string apply_help(const std::string &, launch_options &o) {
    o.help = true;
    return "";
}

std::string apply_version(const std::string &, launch_options &o) {
    o.version = true;
    return "";
}

std::string apply_speed(const std::string &value, launch_options &o) {
    static const char *const words[] = {"real", "max"};
    static const pacing_mode modes[] = {PACING_REAL, PACING_MAX};
    size_t index;
    if (!one_of(value, words, index)) return "expected real or max";
    o.speed = modes[index];
    o.speed_given = true;
    return "";
}

std::string apply_zoom(const std::string &value, launch_options &o) {
    return whole_number_in(value, MIN_ZOOM_OPTION, MAX_ZOOM_OPTION, o.zoom) ? "" : "expected 1 to 4";
}

std::string apply_memory(const std::string &value, launch_options &o) {
    static const char *const words[] = {"16", "32"};
    size_t index;
    if (!one_of(value, words, index)) return "expected 16 or 32";
    o.memory = std::atoi(words[index]);
    return "";
}

std::string apply_cpu(const std::string &value, launch_options &o) {
    return cpu_model_from_name(value.c_str(), o.cpu) ? "" : "expected settled or 8080";
}

std::string apply_screen(const std::string &value, launch_options &o) {
    return screen_model_named(value.c_str(), o.screen) ? "" : "expected plain or 8275";
}

std::string apply_sound(const std::string &value, launch_options &o) {
    static const char *const words[] = {"off", "on"};
    size_t index;
    if (!one_of(value, words, index)) return "expected on or off";
    o.sound = index == 1;
    return "";
}

std::string apply_alpha(const std::string &value, launch_options &o) {
    return whole_number_in(value, 0, MAX_ALPHA_OPTION, o.alpha) ? "" : "expected 0 to 255";
}

std::string apply_files(const std::string &value, launch_options &o) {
    if (!is_directory(value)) return "no such directory";
    o.files = value;
    return "";
}

std::string apply_go(const std::string &value, launch_options &o) {
    uint32_t address;
    if (!parse_hex_word(value, MAX_ADDRESS, address)) return "expected a hexadecimal address 0 to FFFF";
    o.go = int(address);
    return "";
}

// The file read whole into text, or why it cannot be.
std::string read_whole(const std::string &path, std::string &text) {
    static const struct {
        file_refusal refusal;
        const char *why;
    } reasons[] = {
        {file_refusal::missing, "no such file"},          {file_refusal::not_regular, "not a regular file"},
        {file_refusal::empty, "the file is empty"},        {file_refusal::too_large, "the file is over 1 MB"},
        {file_refusal::unreadable, "the file cannot be read"},
    };
    file_read_result read = file_read(path, COMMAND_LINE_FILE_LIMIT);
    for (const auto &r : reasons)
        if (r.refusal == read.refusal) return r.why;
    text = std::move(read.bytes);
    return "";
}

std::string apply_type(const std::string &value, launch_options &o) {
    o.type = value;
    return read_whole(value, o.type_text);
}

// The state file read and checked whole now, put in place at start-up.
std::string apply_state(const std::string &value, launch_options &o) {
    file_read_result read = file_read(value, STATE_FILE_LIMIT);
    if (read.refusal != file_refusal::none)
        return cp866_to_utf8(file_refusal_text(read.refusal, int64_t(STATE_FILE_LIMIT)));
    auto scratch = std::make_unique<machine_value>();
    const std::string why = state_decode(read.bytes, *scratch);
    if (!why.empty()) return cp866_to_utf8(why);
    o.state = value;
    o.state_bytes = std::move(read.bytes);
    return "";
}

std::string apply_script(const std::string &value, launch_options &o) {
    o.script = value;
    return read_whole(value, o.script_text);
}

std::string apply_headless(const std::string &, launch_options &o) {
    o.headless = true;
    return "";
}

const command_line_option *find_option(const std::string &name) {
    for (const command_line_option *option = command_line_options; option->name; option++)
        if (name == option->name) return option;
    return nullptr;
}

command_line_result bad(const std::string &why) {
    return {COMMAND_LINE_BAD, std::string(PROGRAM_NAME) + ": " + why + "\n"};
}

}  // namespace

const command_line_option command_line_options[] = {
    {"--help", nullptr, "show this help and leave (-h too)", apply_help},
    {"--version", nullptr, "show the version and leave", apply_version},
    {"--speed", "real|max", "run at the machine's own speed (the default) or as fast as the host can",
     apply_speed},
    {"--zoom", "N", "the window's zoom, 1 to 4", apply_zoom},
    {"--memory", "16|32", "the machine's memory in kilobytes (32 unless told)", apply_memory},
    {"--cpu", "settled|8080", "the processor as the machine's software knows it (the default), or the 8080's data sheet",
     apply_cpu},
    {"--screen", "plain|8275", "every screen byte a glyph (the default), or read as the 8275 reads them",
     apply_screen},
    {"--sound", "on|off", "the speaker heard or not (on unless told)", apply_sound},
    {"--alpha", "N", "the console's opacity, 0 (clear) to 255 (solid)", apply_alpha},
    {"--files", "DIR", "the files directory (unless told, 'files' beside the program)", apply_files},
    {"--go", "ADDR", "start the loaded program at ADDR (hex) once the monitor is up", apply_go},
    {"--type", "FILE", "type a UTF-8 text file on the machine's keyboard", apply_type},
    {"--state", "FILE", "start from a state file saved by the console's state save or Alt+S", apply_state},
    {"--script", "FILE", "run console commands and script lines from FILE, one a line", apply_script},
    {"--headless", nullptr, "no window and no sound device, max speed, console output on standard output",
     apply_headless},
    {nullptr, nullptr, nullptr, nullptr},
};

command_line_result command_line_parse(const std::vector<std::string> &args, launch_options &options) {
    bool options_ended = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &arg = args[i];
        const bool is_option = !options_ended && arg.size() > 1 && arg[0] == '-';
        if (!is_option) {
            if (!options.program.empty())
                return bad("one program file only, not both '" + options.program + "' and '" + arg + "'");
            options.program = arg;
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const command_line_option *option = find_option(name == "-h" ? "--help" : name);
        if (!option) return bad("unknown option '" + name + "' (radiola --help lists them)");
        std::string value;
        if (!option->value) {
            if (equals != std::string::npos) return bad(name + " takes no value");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return bad(name + " needs a value (" + option->name + " " + option->value + ")");
        }
        const std::string why = option->apply(value, options);
        if (!why.empty()) return bad(name + " '" + value + "': " + why);
    }
    if (options.headless && !options.speed_given) options.speed = PACING_MAX;
    if (options.help) return {COMMAND_LINE_DONE, command_line_usage()};
    if (options.version) return {COMMAND_LINE_DONE, command_line_version() + "\n"};
    return {COMMAND_LINE_RUN, ""};
}

std::string command_line_usage() {
    std::string text = std::string("Usage: ") + PROGRAM_NAME + " [OPTION]... [PROGRAM]\n" +
                       "A Radio-86RK home computer. PROGRAM (a tape file of the machine, .rk and the like)\n"
                       "is loaded at start.\n\nOptions:\n";
    for (const command_line_option *option = command_line_options; option->name; option++) {
        std::string left = std::string("  ") + option->name;
        if (option->value) left += std::string(" ") + option->value;
        // Two spaces at least before the help, however long the name and value.
        if (left.size() + 2 <= USAGE_NAME_FIELD) left.resize(USAGE_NAME_FIELD, ' ');
        else left += "  ";
        text += left + option->help + "\n";
    }
    text += "\nThe manual: man radiola.\n";
    return text;
}

std::string command_line_version() { return std::string(PROGRAM_NAME) + " " + RADIOLA_VERSION; }
