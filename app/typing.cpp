// Typing a text through the key queue, fed one character at a time so that a stop
// takes effect at once and the progress counts what the machine really got.
#include "console/commands.h"
#include "app/typing.h"
#include <cstdio>
#include "app/commands.h"
#include "console/console.h"
#include "machine/key_queue.h"
#include "storage/file_lookup.h"
#include "text/cp866.h"
#include "text/machine_text.h"

typing_state typing;

namespace {

constexpr size_t TYPE_FILE_LIMIT = 1024 * 1024;  // hours of typing at the queue's pace

void finish(const char *how) {
    console_print(how, typing.name.c_str(), unsigned(typing.next), unsigned(typing.codes.size()));
    if (typing.skipped > 0)
        console_print(cp866("Пропущено символов, которых нет на клавиатуре РК: %d\n"), typing.skipped);
    typing = typing_state{};
}

}  // namespace

bool typing_start(const std::string &name) {
    if (typing.active) typing_stop();
    const named_read file = files_read(name, TYPE_FILE_LIMIT);
    if (file.read.refusal != file_refusal::none) {
        console_print(cp866("Невозможно прочитать файл '%s': %s\n"), name.c_str(),
                      file_refusal_text(file.read.refusal, TYPE_FILE_LIMIT).c_str());
        return false;
    }
    typing_start_text(name, file.read.bytes);
    return true;
}

void typing_start_text(const std::string &name, const std::string &utf8) {
    if (typing.active) typing_stop();
    const machine_text text = machine_text_of_utf8(utf8);
    typing = typing_state{true, name, text.codes, 0, text.skipped};
    console_print(cp866("Набираю '%s': %u символов; стоп: Escape, type stop\n"), name.c_str(),
                  unsigned(text.codes.size()));
    typing_feed();
}

void typing_stop() {
    if (!typing.active) {
        console_print("%s", cp866("Ничего не набирается\n"));
        return;
    }
    finish(cp866("Набор '%s' остановлен: %u из %u\n"));
}

void typing_feed() {
    if (!typing.active || !key_queue_empty()) return;
    // Codes the queue has no keys for are counted with the characters left out.
    while (typing.next < typing.codes.size()) {
        if (key_queue_type(typing.codes[typing.next++])) return;
        ++typing.skipped;
    }
    finish(cp866("Набран '%s': %u из %u\n"));
}

std::string typing_progress() {
    if (!typing.active) return "";
    char text[48];
    std::snprintf(text, sizeof text, ", type: %u/%u", unsigned(typing.next), unsigned(typing.codes.size()));
    return text;
}

void command_type(const console_args &args) {
    if (args.empty()) {
        print_usage("type");
        return;
    }
    if (args[0] == "stop") typing_stop();
    else if (!typing_start(args[0])) console_command_failed();
}
