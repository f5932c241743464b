// The console's tape commands: the recorder's mode and state, the WAV beside each
// capture, the player, and memory saved as a program file. The player starts at
// the machine time the command runs at; the machine then meets the tape in its
// own time, at any speed of the host.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "console/commands.h"
#include "app/commands.h"
#include "asm/symbols.h"
#include "bus/bus.h"
#include "console/console.h"
#include "cpu/cpu.h"
#include "storage/file_lookup.h"
#include "storage/files.h"
#include "storage/program_saver.h"
#include "tape/tape.h"
#include "tape/tape_media.h"
#include "tape/tape_player.h"
#include "tape/tape_wav_capture.h"
#include "text/cp866.h"

namespace {

constexpr size_t PLAY_FILE_LIMIT = 256u * 1024 * 1024;  // some 25 minutes of CD-quality stereo

// What the player was given, for the console and the caption.
struct tape_deck_state {
    std::string name;     // as the console shows it (CP866)
    tape_media_kind kind;  // bytes played are counted for captures and program files, seconds for recordings
};

tape_deck_state deck;

const char *wav_error_text(wav_error error) {
    struct entry {
        wav_error error;
        const char *text;
    };
    static const entry texts[] = {
        {wav_error::not_riff, "не RIFF"},
        {wav_error::not_wave, "RIFF, но не WAVE"},
        {wav_error::bad_sizes, "неверные размеры в заголовке"},
        {wav_error::no_format, "нет описания формата (fmt)"},
        {wav_error::not_pcm, "не PCM"},
        {wav_error::bad_channels, "не моно и не стерео"},
        {wav_error::bad_bits, "отсчёты не 8 и не 16 бит"},
        {wav_error::bad_rate, "частота вне 8000-192000 Гц"},
        {wav_error::no_data, "нет звука (data)"},
    };
    for (const entry &e : texts)
        if (e.error == error) return cp866(e.text);
    return "?";
}

const char *file_error_text(tape_file_error error) {
    struct entry {
        tape_file_error error;
        const char *text;
    };
    static const entry texts[] = {
        {tape_file_error::empty, "пуст"},
        {tape_file_error::short_header, "короче заголовка"},
        {tape_file_error::end_below_start, "конечный адрес меньше начального"},
        {tape_file_error::short_block, "короче своего блока"},
    };
    for (const entry &e : texts)
        if (e.error == error) return cp866(e.text);
    return "?";
}

double seconds(int64_t cycles) { return double(cycles) / MACHINE_CLOCK_HZ; }

void show_player() {
    const int64_t now = cpu.cycles;
    const char *state = tape_player_playing(now) ? cp866("играет") : cp866("доиграна");
    if (deck.kind == tape_media_kind::recording)
        console_print(cp866("лента '%s' %s: %.1f из %.1f с\n"), deck.name.c_str(), state,
                      seconds(tape_player_position(now)), seconds(tape_player.length));
    else
        console_print(cp866("лента '%s' %s: %zu из %zu байт\n"), deck.name.c_str(), state, tape_player_bytes_played(now),
                      tape_player.bytes);
}

void play(const std::string &name) {
    // The file stays open while it plays, read a window at a time: starting costs
    // the same for any size.
    const found_file where = files_find(name);
    const file_opened file = file_open(where.path, PLAY_FILE_LIMIT);
    if (file.refusal != file_refusal::none) {
        console_print(cp866("Невозможно проиграть файл '%s': %s\n"), name.c_str(),
                      file_refusal_text(file.refusal, PLAY_FILE_LIMIT).c_str());
        console_command_failed();
        return;
    }
    const tape_media media = tape_media_of(name, tape_source_reading(file.fd, file.size));
    if (media.sound_error != wav_error::none) {
        console_print(cp866("Файл '%s' не читается как WAV: %s\n"), name.c_str(), wav_error_text(media.sound_error));
        console_command_failed();
        return;
    }
    if (media.file_error != tape_file_error::none) {
        console_print(cp866("Файл '%s' не проигрывается: %s\n"), name.c_str(), file_error_text(media.file_error));
        console_command_failed();
        return;
    }
    deck = {name, media.kind};
    if (media.kind == tape_media_kind::recording)
        console_print(cp866("WAV %d Гц, %d бит, %s, скорость ленты %.0f%%\n"), media.format.rate, media.format.bits,
                      media.format.channels == 1 ? cp866("моно") : cp866("стерео"), media.speed * 100);
    else if (media.kind == tape_media_kind::program)
        console_print(cp866("программа %04X-%04X\n"), media.start, media.end);
    tape_player_start(media, cpu.cycles);
}


}  // namespace

void command_tape(const console_args &args) {
    struct tape_word {
        const char *word;
        bool *flag;  // nullptr: the mode, through tape_set_auto
        bool value;
    };
    static const tape_word words[] = {
        {"auto", nullptr, true}, {"manual", nullptr, false},
        {"on", &tape.recording, true}, {"off", &tape.recording, false},
    };
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &arg = args[i];
        if (arg == "play") {
            if (i + 1 < args.size()) play(args[i + 1]);
            else print_usage("tape");
            break;  // the rest of the line is the name
        }
        if (arg == "stop") tape_player_stop();
        // "wav" takes an "on" or "off" after it for itself.
        if (arg == "wav" && i + 1 < args.size() && (args[i + 1] == "on" || args[i + 1] == "off"))
            tape_wav_capture.on = args[++i] == "on";
        for (const tape_word &known : words) {
            if (arg != known.word) continue;
            if (known.flag) *known.flag = known.value;
            else tape_set_auto(known.value);
        }
    }
    console_print("tape mode is %s, state is %s%s\n", tape.auto_mode ? "auto" : "manual", tape.recording ? "on" : "off",
                  tape_wav_capture.on ? ", wav is on" : "");
    if (tape_player.loaded) show_player();
}

void command_save(const console_args &args) {
    uint16_t start = 0, end = 0;  // a symbol or hexadecimal each
    if (args.size() != 3 || !parse_address(args[1], start) || !parse_address(args[2], end)) {
        print_usage("save");
        return;
    }
    const std::string &name = args[0];
    int why = 0;
    const save_error saved = save_program(files_directory, cp866_to_utf8(name), ram, start, end, &why);
    if (saved != save_error::none) console_command_failed();
    switch (saved) {
    case save_error::none:
        console_print(cp866("Сохранено '%s': %04X-%04X, контрольная сумма %04X\n"), name.c_str(), start, end,
                      unsigned(tape_checksum(ram + start, end - start + 1)));
        break;
    case save_error::bad_name:
        console_print(cp866("имя \"%s\" выходит за каталог файлов\n"), name.c_str());
        break;
    case save_error::end_below_start:
        console_print(cp866("Конечный адрес %04X меньше начального %04X\n"), end, start);
        break;
    case save_error::exists:
        console_print(cp866("Файл '%s' уже есть: не перезаписан\n"), name.c_str());
        break;
    case save_error::bad_address:
        console_print(cp866("Невозможно записать файл '%s'\n"), name.c_str());
        break;
    case save_error::cannot_write:
        console_print(cp866("Невозможно записать файл '%s': %s\n"), name.c_str(), file_error_text(why).c_str());
        break;
    }
}

std::string tape_caption_field() {
    const int64_t now = cpu.cycles;
    if (!tape_player_playing(now)) return std::string();
    char field[64];
    if (deck.kind == tape_media_kind::recording)
        std::snprintf(field, sizeof field, ", play: %.1f/%.1f s", seconds(tape_player_position(now)),
                      seconds(tape_player.length));
    else
        std::snprintf(field, sizeof field, ", play: %zu/%zu", tape_player_bytes_played(now), tape_player.bytes);
    return field;
}
