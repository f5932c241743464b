// The command interpreter: one table walked from the top, the first exact name wins.
#include "console/commands.h"
#include "console/command_handlers.h"
#include "console/console.h"
#include "text/cp866.h"

// A console line is trimmed, split at spaces and run through the handler its first word selects in
// this table; help walks the same table. Both walks stop at the null name, so that entry has to
// stay last.
const console_command console_commands[] = {
    {"memory", command_memory, cp866("режим памяти РК (16/32)"), "memory [ 16 | 32 ]"},
    {"clear", command_clear, cp866("очистить консоль"), "clear"},
    {"reset", command_reset, cp866("выполнить RESET"), cp866("выполнить RESET эмулируемого процессора")},
    {"alpha", command_alpha, cp866("установить прозрачность консоли"), cp866("alpha [ прозрачность ]")},
    {"disasm", command_disasm, cp866("дизассемблер"), cp866("disasm [адрес [ [-]количество ] ] ")},
    {"ls", command_ls, cp866("список файлов"), "ls [ mask ]"},
    {"load", command_load, cp866("загрузить файл"), cp866("load [ имя файла ]")},
    {"tape", command_tape, cp866("управление эмуляцией ленты"), "tape [ manual | auto | on | off] "},
    {"?", command_help, cp866("список команд"), cp866("? [ команда ]")},
    {nullptr, nullptr, nullptr, nullptr},
};

std::string &trim_spaces(std::string &text) {
    // For text of nothing but spaces the search gives npos, so this erase empties it; the next
    // then sees npos + 1, which is 0, and erases nothing.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

const console_command *find_command(const std::string &name) {
    for (const console_command *command = console_commands; command->name; ++command)
        if (name == command->name) return command;
    return nullptr;
}

void console_execute(const std::string &line) {
    std::string text = line;
    trim_spaces(text);
    if (text.empty()) return;

    const size_t space = text.find(' ');
    const std::string word = text.substr(0, space);
    console_args args;
    if (space != std::string::npos) {
        const std::string rest = text.substr(space + 1);
        // An empty stretch between two spaces yields no argument: "disasm  100 -5" leaves " 100
        // -5" here, the first pass only skips the space, and the handler gets "100" and "-5".
        for (size_t start = 0; start < rest.size();) {
            size_t end = rest.find(' ', start);
            if (end == std::string::npos) end = rest.size();
            if (end > start) args.push_back(rest.substr(start, end - start));
            start = end + 1;
        }
    }

    if (const console_command *command = find_command(word)) {
        command->handler(args);
        return;
    }
    console_print(cp866("что такое \"%s\"?\n"), word.c_str());
}

void command_help(const console_args &args) {
    if (args.empty()) {
        for (const console_command *command = console_commands; command->name; ++command) {
            // The subtraction is unsigned: "ls" gets 6 spaces, but a name over 8 characters would
            // wrap to a huge length and make the string constructor throw.
            const std::string padding(COMMAND_NAME_FIELD - std::string(command->name).size(), ' ');
            console_print("%s%s - %s\n", command->name, padding.c_str(), command->help);
        }
        return;
    }
    if (const console_command *command = find_command(args[0])) {
        // An entry without usage text falls back to its help line.
        console_print("%s\n", command->usage ? command->usage : command->help);
        return;
    }
    console_print("%s", cp866("неизвестная команда\n"));
}
