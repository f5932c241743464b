// The console's tape commands: tape play, tape stop, tape wav, the status and
// the caption field of a playing tape, and save.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "scratch_files.h"
#include "app/commands.h"
#include "bus/bus.h"
#include "console/commands.h"
#include "app/console_keys.h"
#include "console/line_editor.h"
#include "console_support.h"
#include "cpu/cpu.h"
#include "storage/files.h"
#include "tape/tape.h"
#include "tape/tape_player.h"
#include "tape/tape_wav_capture.h"
#include "tape/wav.h"
#include "tape_support.h"
#include "text/cp866.h"

namespace fs = std::filesystem;

namespace {

const std::string PROGRAM("\x12\x00\x12\x02\xAA\xBB\xCC", 7);  // 1200h-1202h
constexpr size_t PROGRAM_ON_TAPE = 256 + 1 + 4 + 3 + 5;         // leader, sync, header, bytes, trailer

void type(const std::string &text) {
    for (char c : text) console_host_key_down(SDLK_UNKNOWN, KMOD_NONE, uint8_t(c));
}

void press(SDLKey key) { console_host_key_down(key, KMOD_NONE, 0); }

class ConsoleTape : public testing::Test, protected scratch_files {
protected:
    void SetUp() override {
        reset_console_editor();
        make("tape-files");
        tape_player_stop();
        tape.auto_mode = true;
        tape.recording = true;
        tape_wav_capture.on = false;
        cpu.cycles = 1000000;
    }
    void TearDown() override {
        tape_player_stop();
        tape_wav_capture.on = false;
        remove();
    }
    void put(const std::string &name, const std::string &bytes) {
        std::ofstream(directory / name, std::ios::binary) << bytes;
    }
    // The line's first report, a usage wrapped over two rows joined again.
    static std::string run(const std::string &line) {
        reset_console_grid();
        console_execute(line);
        const bool wrapped = console_row_trimmed(0).size() == size_t(console.columns);
        return console_row_trimmed(0) + (wrapped ? console_row_trimmed(1) : "");
    }
};

TEST_F(ConsoleTape, PlayStartsNowAndTapeShowsHowFarItGot) {
    put("prog.rk", PROGRAM);
    EXPECT_EQ(run("tape play prog.rk"), cp866("программа 1200-1202"));
    ASSERT_TRUE(tape_player.loaded);
    EXPECT_EQ(tape_player.start_cycle, 1000000);
    EXPECT_EQ(tape_player.bytes, PROGRAM_ON_TAPE);
    EXPECT_EQ(tape_caption_field(), ", play: 0/269");
    cpu.cycles += 10 * TAPE_BYTE_CYCLES;
    EXPECT_EQ(run("tape"), "tape mode is auto, state is on");
    EXPECT_EQ(console_row_trimmed(1), cp866("лента 'prog.rk' играет: 10 из 269 байт"));
    EXPECT_EQ(tape_caption_field(), ", play: 10/269");
    cpu.cycles += 1000 * TAPE_BYTE_CYCLES;
    run("tape");
    EXPECT_EQ(console_row_trimmed(1), cp866("лента 'prog.rk' доиграна: 269 из 269 байт"));
    EXPECT_EQ(tape_caption_field(), "") << "the caption shows only a tape that plays";
    run("tape stop");
    EXPECT_FALSE(tape_player.loaded);
    EXPECT_EQ(console_row_trimmed(1), "") << "nothing in the player, nothing shown";
}

TEST_F(ConsoleTape, NamesWithSpacesAreTabCompletedAfterPlay) {
    put("my prog.rk", PROGRAM);
    type("tape play my");
    press(SDLK_TAB);
    EXPECT_EQ(console.line, "tape play my prog.rk");
    press(SDLK_RETURN);
    EXPECT_TRUE(tape_player.loaded);
    EXPECT_EQ(run("tape manual on"), "tape mode is manual, state is on") << "other words split as before";
}

TEST_F(ConsoleTape, RecordingsPlayInSeconds) {
    std::vector<uint8_t> block(TAPE_LEADER_BYTES, 0);
    block.push_back(TAPE_SYNC_BYTE);
    block.resize(block.size() + 300, 0x5A);
    put("cassette.wav", tape_test::recorded_wav(tape_test::written_by_monitor(block), {22050, 16, 2, 0.4, 0.1, 0.02, 1.1}));
    EXPECT_EQ(run("tape play cassette.wav"), cp866("WAV 22050 Гц, 16 бит, стерео, скорость ленты 110%"));
    cpu.cycles += 2 * MACHINE_CLOCK_HZ / 10;
    run("tape");
    EXPECT_EQ(console_row_trimmed(1), cp866("лента 'cassette.wav' играет: 0.2 из 2.4 с"));
    EXPECT_EQ(tape_caption_field(), ", play: 0.2/2.4 s");
}

TEST_F(ConsoleTape, FilesThatCannotPlayAreRefusedAndTheTapeStaysAsItWas) {
    put("prog.rk", PROGRAM);
    put("short.rk", std::string("\x12\x00\x12", 3));
    put("empty.rk", "");
    put("text.wav", "hello there");
    put("float.wav", tape_test::wav_header(44100, 32, 1, 4, 3) + "abcd");
    fs::create_directory(directory / "folder");
    const struct {
        const char *line;
        const char *report;
    } cases[] = {
        {"tape play missing.rk", "Невозможно проиграть файл 'missing.rk': нет такого файла"},
        {"tape play folder", "Невозможно проиграть файл 'folder': это не обычный файл"},
        {"tape play short.rk", "Файл 'short.rk' не проигрывается: короче заголовка"},
        {"tape play empty.rk", "Невозможно проиграть файл 'empty.rk': файл пуст"},
        {"tape play text.wav", "Файл 'text.wav' не читается как WAV: не RIFF"},
        {"tape play float.wav", "Файл 'float.wav' не читается как WAV: не PCM"},
        {"tape play", "tape [ manual | auto | on | off | wav [ on | off ] | stop | play имя файла ]"},
    };
    run("tape play prog.rk");
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.line), cp866(c.report)) << c.line;
        EXPECT_EQ(tape_player.bytes, PROGRAM_ON_TAPE) << c.line << ": the tape in the player stays";
    }
}

TEST_F(ConsoleTape, WavBesideCapturesIsSwitchedAndShown) {
    const struct {
        const char *line;
        bool on;
        const char *report;
    } cases[] = {
        {"tape wav on", true, "tape mode is auto, state is on, wav is on"},
        {"tape wav", true, "tape mode is auto, state is on, wav is on"},
        {"tape wav off manual", false, "tape mode is manual, state is off"},
        {"tape auto wav on off", true, "tape mode is auto, state is off, wav is on"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.line), c.report) << c.line;
        EXPECT_EQ(tape_wav_capture.on, c.on) << c.line;
    }
}

TEST_F(ConsoleTape, SaveWritesAProgramFileThatLoadsAndPlays) {
    ram[0x1200] = 0xAA;
    ram[0x1201] = 0xBB;
    ram[0x1202] = 0xCC;
    EXPECT_EQ(run("save saved.rk 1200 1202"), cp866("Сохранено 'saved.rk': 1200-1202, контрольная сумма 6631"));
    std::ifstream file(directory / "saved.rk", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(saved, "\xE6" + PROGRAM + std::string("\x00\x00\xE6\x66\x31", 5));
    ram[0x1201] = 0;
    run("load saved.rk");
    EXPECT_EQ(ram[0x1201], 0xBB);
    EXPECT_EQ(run("tape play saved.rk"), cp866("программа 1200-1202"));
    EXPECT_EQ(tape_player.bytes, PROGRAM_ON_TAPE) << "its own trailer played, none added";
}

TEST_F(ConsoleTape, SaveRefusesAndWritesNothing) {
    put("old.rk", "mine");
    const struct {
        const char *line;
        const char *report;
    } cases[] = {
        {"save old.rk 0 10", "Файл 'old.rk' уже есть: не перезаписан"},
        {"save new.rk 200 1FF", "Конечный адрес 01FF меньше начального 0200"},
        {"save ../new.rk 0 10", "имя \"../new.rk\" выходит за каталог файлов"},
        {"save a/new.rk 0 10", "имя \"a/new.rk\" выходит за каталог файлов"},
        {"save new.rk 0 10000", "save имя начало конец: байты начало..конец (hex)"},
        {"save new.rk 0 1G", "save имя начало конец: байты начало..конец (hex)"},
        {"save new.rk -1 10", "save имя начало конец: байты начало..конец (hex)"},
        {"save new.rk 100", "save имя начало конец: байты начало..конец (hex)"},
    };
    for (const auto &c : cases) EXPECT_EQ(run(c.line), cp866(c.report)) << c.line;
    std::ifstream old(directory / "old.rk");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), {}), "mine");
    EXPECT_FALSE(fs::exists(directory / "new.rk"));
    EXPECT_FALSE(fs::exists(directory.parent_path() / "new.rk"));
}

}  // namespace
