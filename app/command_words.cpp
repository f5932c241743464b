// The console commands' shared words.
#include "app/command_words.h"
#include "asm/symbols.h"
#include "console/commands.h"
#include "console/console.h"
#include "storage/file_lookup.h"

void print_usage(const char *name) {
    console_command_failed();
    const console_command *command = find_command(name);
    console_print("%s\n", command && command->usage ? command->usage : name);
}

bool args_count_ok(const std::vector<std::string> &args, size_t least, size_t most, const char *command) {
    if (args.size() >= least && args.size() <= most) return true;
    print_usage(command);
    return false;
}

int word_among(const std::string &word, std::initializer_list<const char *> words, const char *command) {
    int index = 0;
    for (const char *known : words) {
        if (word == known) return index;
        index++;
    }
    print_usage(command);
    return -1;
}

bool parse_hex_word(const std::string &word, uint32_t max, uint32_t &value) {
    return word.size() <= 8 && parse_hex_digits(word, max, value);
}

std::vector<std::string> command_file_names(const std::string &prefix) { return files_completions(prefix); }
