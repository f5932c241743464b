// The command interpreter: one table walked from the top, the first exact name wins.
// The table itself is the shell's (app/commands.cpp).
#include "console/commands.h"
#include "console/console.h"
#include "text/cp866.h"

std::string &trim_spaces(std::string &text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

const console_command *find_command(const std::string &name) {
    for (const console_command *command = console_commands; command->name; ++command)
        if (name == command->name) return command;
    return nullptr;
}

namespace {

bool last_command_failed;

}  // namespace

void console_command_failed() { last_command_failed = true; }

bool console_last_command_failed() { return last_command_failed; }

void (*console_after_command)();

void console_execute(const std::string &line) {
    last_command_failed = false;
    std::string text = line;
    trim_spaces(text);
    if (text.empty()) return;

    const size_t space = text.find(' ');
    const std::string word = text.substr(0, space);
    const console_command *command = find_command(word);
    console_args args;
    std::string rest = space == std::string::npos ? std::string() : text.substr(space + 1);
    trim_spaces(rest);
    const size_t after_word = rest.find(' ');
    const bool file_follows_word = command && command->file_names && command->file_word &&
                                   after_word != std::string::npos && rest.compare(0, after_word, command->file_word) == 0;
    if (file_follows_word) {
        std::string name = rest.substr(after_word + 1);
        args = {command->file_word, trim_spaces(name)};
    } else if (!rest.empty() && command && command->file_names && !command->file_word) {
        args.push_back(rest);
    } else {
        for (size_t start = 0; start < rest.size();) {
            size_t end = rest.find(' ', start);
            if (end == std::string::npos) end = rest.size();
            if (end > start) args.push_back(rest.substr(start, end - start));
            start = end + 1;
        }
    }

    if (command) {
        command->handler(args);
        if (console_after_command) console_after_command();
        return;
    }
    console_command_failed();
    console_print(cp866("что такое \"%s\"?\n"), word.c_str());
}

void command_help(const console_args &args) {
    if (args.empty()) {
        for (const console_command *command = console_commands; command->name; ++command) {
            // A name as long as the field or longer is still followed by one space.
            const size_t length = std::string(command->name).size();
            const std::string padding(length < size_t(COMMAND_NAME_FIELD) ? COMMAND_NAME_FIELD - length : 1, ' ');
            console_print("%s%s - %s\n", command->name, padding.c_str(), command->help);
        }
        for (const console_hotkey &hotkey : console_hotkeys) {
            const size_t length = std::string(hotkey.keys).size();
            const std::string padding(length < HOTKEY_NAME_FIELD ? HOTKEY_NAME_FIELD - length : 0, ' ');
            console_print("%s%s - %s\n", hotkey.keys, padding.c_str(), hotkey.help);
        }
        return;
    }
    if (const console_command *command = find_command(args[0])) {
        console_print("%s\n", command->usage ? command->usage : command->help);
        return;
    }
    console_print("%s", cp866("неизвестная команда\n"));
}
