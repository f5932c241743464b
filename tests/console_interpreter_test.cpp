// The command interpreter: word and argument splitting, unknown words, and `?`.
#include <gtest/gtest.h>
#include <string>
#include "console/commands.h"
#include "text/cp866.h"
#include "console_support.h"
#include "tape/tape.h"

namespace {

class ConsoleInterpreter : public testing::Test {
protected:
    void SetUp() override {
        reset_console_grid();
        tape.auto_mode = false;
        tape.recording = false;
    }
};

TEST_F(ConsoleInterpreter, TrimSpacesRemovesOnlySpacesAtBothEnds) {
    const struct {
        std::string in, out;
    } cases[] = {{"   ls   ", "ls"}, {"", ""}, {"    ", ""}, {"\tls\t", "\tls\t"}, {" a  b ", "a  b"}};
    for (const auto &c : cases) {
        std::string text = c.in;
        EXPECT_EQ(trim_spaces(text), c.out) << '"' << c.in << '"';
        EXPECT_EQ(text, c.out);
    }
}

TEST_F(ConsoleInterpreter, SpacesAroundAndBetweenArgumentsSeparateLikeOne) {
    console_execute("   tape   on     auto   ");
    EXPECT_EQ(console_row_trimmed(0), "tape mode is auto, state is on");
    EXPECT_TRUE(tape.auto_mode);
    EXPECT_TRUE(tape.recording);
}

TEST_F(ConsoleInterpreter, EmptyAndAllSpaceLinesPrintNothing) {
    console_execute("");
    console_execute("      ");
    EXPECT_EQ(console.buffer, std::vector<uint8_t>(64 * 24, ' '));
    EXPECT_EQ(console.row, 0);
    EXPECT_EQ(console.column, 0);
}

TEST_F(ConsoleInterpreter, UnknownWordsAreQuestioned) {
    const struct {
        const char *line, *word;
    } cases[] = {
        {"LS", "LS"},
        {"frobnicate with args", "frobnicate"},
        {"tape\ton", "tape\ton"},  // a tab is no separator
    };
    for (const auto &c : cases) {
        reset_console_grid();
        console_execute(c.line);
        EXPECT_EQ(console_row_trimmed(0), std::string(cp866("что такое \"")) + c.word + "\"?") << c.line;
        EXPECT_EQ(console.row, 1);
        EXPECT_EQ(console.column, 0);
    }
}

TEST_F(ConsoleInterpreter, TabInsideAnArgumentStaysPartOfIt) {
    console_execute("tape on\toff");
    EXPECT_EQ(console_row_trimmed(0), "tape mode is manual, state is off");
}

TEST_F(ConsoleInterpreter, HelpListsTheTableInAlignedLines) {
    reset_console_grid(64, 30);  // the whole table, with no row scrolled away
    console_execute("?");
    const char *lines[] = {
        "memory      - режим памяти РК (16/32)",
        "clear       - очистить консоль",
        "reset       - выполнить RESET",
        "alpha       - установить прозрачность консоли",
        "disasm      - дизассемблер",
        "ls          - список файлов",
        "load        - загрузить файл",
        "tape        - управление эмуляцией ленты",
        "save        - сохранить память в файл",
        "zoom        - увеличение окна",
        "screenshot  - снимок экрана в PNG",
        "copy        - текст экрана в файл",
        "screen      - режим экрана: plain или коды 8275",
        "cpu         - процессор: settled или 8080",
        "pause       - остановить машину",
        "cont        - продолжить работу машины",
        "step        - выполнить команды по одной",
        "over        - шаг через CALL и RST",
        "out         - до возврата из подпрограммы",
        "go          - до адреса, один раз",
        "break       - точки останова",
        "watch       - останов при обращении к памяти",
        "history     - последние выполненные адреса",
        "trace       - трасса команд в файл",
        "regs        - регистры процессора",
        "mem         - показать память",
        "poke        - записать байты в память",
        "asm         - ассемблировать файл в память",
        "a           - ассемблер по строкам",
        "sym         - символы отладчика",
        "type        - набрать текстовый файл на клавиатуре РК",
        "sound       - звук динамика",
        "speed       - скорость: реальная или наибольшая",
        "state       - сохранить или загрузить состояние машины",
        "rewind      - машину назад на секунды",
        "back        - отменить последние команды процессора",
        "?           - список команд",
    };
    const int count = int(sizeof lines / sizeof lines[0]);
    // Longer than the grid: the first lines are read back from the scrollback.
    const std::vector<std::string> rows = console_all_rows();
    for (int row = 0; row < count; ++row) EXPECT_EQ(rows[row], cp866(lines[row])) << row;
    // The hotkeys follow, their keys in a field of 12.
    const int hotkeys = int(console_hotkeys.size());
    ASSERT_GT(hotkeys, 0);
    for (int i = 0; i < hotkeys; ++i) {
        const std::string keys = console_hotkeys[i].keys;
        EXPECT_EQ(rows[count + i], keys + std::string(12 - keys.size(), ' ') + " - " + console_hotkeys[i].help)
            << keys;
    }
    EXPECT_EQ(rows[count + hotkeys], "");
    EXPECT_EQ(int(console.scrollback.size()) + console.row, count + hotkeys);
    EXPECT_EQ(console.column, 0);
}

TEST_F(ConsoleInterpreter, HelpWithANameShowsItsUsage) {
    const struct {
        const char *line, *shown;
    } cases[] = {
        {"? clear", "clear"},
        {"? memory", "memory [ 16 | 32 ]"},
        {"? reset", "выполнить RESET эмулируемого процессора"},
        {"? alpha", "alpha [ прозрачность ]"},
        {"? ls", "ls [ mask ]"},
        {"? sound", "sound [ on | off ]"},
        {"? load extra words", "load имя файла"},
        {"? ?", "? [ команда ]"},
        {"? LS", "неизвестная команда"},
    };
    for (const auto &c : cases) {
        reset_console_grid();
        console_execute(c.line);
        EXPECT_EQ(console_row_trimmed(0), cp866(c.shown)) << c.line;
        EXPECT_EQ(console.row, 1) << c.line;
    }
}

// A trailing space cannot be seen in the grid, but in a grid exactly as wide as the
// text it fills the row, which wraps by itself before the line feed.
TEST_F(ConsoleInterpreter, TwoUsagesEndWithASpace) {
    const struct {
        const char *line, *usage;
    } cases[] = {
        {"? disasm", "disasm [адрес [ [-]количество ] ] "},
        {"? tape", "tape [ manual | auto | on | off | wav [ on | off ] | stop | play имя файла ] "},
    };
    for (const auto &c : cases) {
        const std::string usage = cp866(c.usage);
        reset_console_grid(int(usage.size()), 24);
        console_execute(c.line);
        EXPECT_EQ(console_row_text(0), usage) << c.line;
        EXPECT_EQ(console.row, 2) << c.line;
    }
}

}  // namespace
