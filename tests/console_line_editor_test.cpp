// The console line editor: typing, erasing, Return, completion and the history ring.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "text/cp866.h"
#include "console/commands.h"
#include "console_support.h"
#include "app/console_keys.h"
#include "bus/bus.h"
#include "storage/files.h"

namespace {

// Text in CP866, typed as the host sends it: each character's Unicode value.
void type(const std::string &text) {
    for (unsigned char ch : text) console_host_key_down(SDLKey(ch), KMOD_NONE, cp866_to_unicode(ch));
}

void press(SDLKey key, int mod = KMOD_NONE) { console_host_key_down(key, SDLMod(mod), 0); }

void run(const std::string &text) {
    type(text);
    console_host_key_down(SDLK_RETURN, KMOD_NONE, '\r');
}

class ConsoleLineEditor : public testing::Test {
protected:
    void SetUp() override { reset_console_editor(); }
};

TEST_F(ConsoleLineEditor, StartPrintsThePromptOnly) {
    EXPECT_EQ(console_row_trimmed(0), ">");
    EXPECT_EQ(console.column, 1);
    EXPECT_EQ(console.line, "");
}

TEST_F(ConsoleLineEditor, ReturnEchoesRunsStoresAndPromptsAgain) {
    run("xyz");
    EXPECT_EQ(console_row_trimmed(0), ">xyz");
    EXPECT_EQ(console_row_trimmed(1), cp866("что такое \"xyz\"?"));
    EXPECT_EQ(console_row_trimmed(2), ">");
    EXPECT_EQ(console.row, 2);
    EXPECT_EQ(console.column, 1);
    EXPECT_EQ(console.line, "");
    EXPECT_EQ(console.history[0], "xyz");
    EXPECT_EQ(console.history_index, 1);
}

TEST_F(ConsoleLineEditor, TabCompletion) {
    const struct {
        const char *typed;
        std::string line;      // console.line afterwards
        const char *rows[3];   // rows 0..2 afterwards, trailing blanks dropped
    } cases[] = {
        {"", "", {">", "memory clear reset alpha disasm ls load tape save zoom screensho",
                  "t copy screen cpu pause cont step over out go break watch histor"}},  // the rest on the next row
        {"c", "c", {">c", "clear copy cpu cont", ">c"}},
        {"l", "l", {">l", "ls load", ">l"}},
        {"lo", "load", {">load", "", ""}},
        {"me", "mem", {">mem", "", ""}},  // memory and mem begin alike
        {"memo", "memory", {">memory", "", ""}},
        {"lss", "lss", {">lss", "", ""}},
        {"load x", "load x", {">load x", "", ""}},
        {"?", "?", {">?", "", ""}},
    };
    for (const auto &c : cases) {
        reset_console_editor();
        type(c.typed);
        press(SDLK_TAB);
        EXPECT_EQ(console.line, c.line) << c.typed;
        for (int row = 0; row < 3; ++row) EXPECT_EQ(console_row_trimmed(row), c.rows[row]) << c.typed << " row " << row;
    }
}

// The candidate list has one space after every name, including the last.
TEST_F(ConsoleLineEditor, CandidateListEndsWithASpaceAndThePromptFollows) {
    type("l");
    press(SDLK_TAB);
    EXPECT_EQ(console_row_text(1).substr(0, 9), "ls load  ");
    EXPECT_EQ(console.row, 2);
    EXPECT_EQ(console.column, 2);  // after ">l"
}

TEST_F(ConsoleLineEditor, CompletedNameGetsNoTrailingSpace) {
    type("memo");
    press(SDLK_TAB);
    EXPECT_EQ(console.column, 7);
}

TEST_F(ConsoleLineEditor, BackspaceOnAnEmptyLineKeepsThePrompt) {
    press(SDLK_BACKSPACE);
    EXPECT_EQ(console_row_trimmed(0), ">");
    EXPECT_EQ(console.column, 1);
}

TEST_F(ConsoleLineEditor, BackspaceRemovesTheLastCharacter) {
    type("abc");
    console_host_key_down(SDLK_BACKSPACE, KMOD_NONE, 8);
    EXPECT_EQ(console.line, "ab");
    EXPECT_EQ(console_row_trimmed(0), ">ab");
    EXPECT_EQ(console.column, 3);
}

TEST_F(ConsoleLineEditor, BackspaceAfterAWrapReturnsToThePreviousRow) {
    type(std::string(63, 'w'));  // with the prompt, row 0 is full and the cursor wraps
    ASSERT_EQ(console.row, 1);
    ASSERT_EQ(console.column, 0);
    press(SDLK_BACKSPACE);
    EXPECT_EQ(console.row, 0);
    EXPECT_EQ(console.column, 63);
    EXPECT_EQ(console_row_text(0), ">" + std::string(62, 'w') + " ");
    EXPECT_EQ(console.line, std::string(62, 'w'));
}

TEST_F(ConsoleLineEditor, KeysWithoutACharacterDoNothing) {
    type("ab");
    const std::vector<uint8_t> before = console.buffer;
    for (SDLKey key : {SDLK_F1, SDLK_F9, SDLK_F11, SDLK_F12, SDLK_LSHIFT, SDLK_LCTRL, SDLK_NUMLOCK}) press(key);
    EXPECT_EQ(console.buffer, before);
    EXPECT_EQ(console.line, "ab");
    EXPECT_EQ(console.column, 3);
}

TEST_F(ConsoleLineEditor, UpOnAFreshStartShowsTheEmptyLastEntryOnAClearedRow) {
    type("typed but discarded");
    press(SDLK_UP);
    EXPECT_EQ(console.history_index, 9);
    EXPECT_EQ(console.line, "");
    EXPECT_EQ(console_row_text(0), ">" + std::string(63, ' '));
    EXPECT_EQ(console.column, 1);
}

// Storing follows recalling: after A and B, Up Up recalls A from entry 0, and
// running it stores it back there, so the next line overwrites B.
TEST_F(ConsoleLineEditor, HistoryIsARingWithOneSharedIndex) {
    run("A");
    run("B");
    ASSERT_EQ(console.history_index, 2);
    press(SDLK_UP);
    EXPECT_EQ(console.line, "B");
    EXPECT_EQ(console.history_index, 1);
    press(SDLK_UP);
    EXPECT_EQ(console.line, "A");
    EXPECT_EQ(console.history_index, 0);
    EXPECT_EQ(console_row_trimmed(console.row), ">A");
    console_host_key_down(SDLK_RETURN, KMOD_NONE, 13);
    EXPECT_EQ(console.history[0], "A");
    EXPECT_EQ(console.history_index, 1);
    run("C");
    EXPECT_EQ(console.history[1], "C");
    press(SDLK_DOWN);
    EXPECT_EQ(console.history_index, 3);
    EXPECT_EQ(console.line, "");
}

TEST_F(ConsoleLineEditor, ThirdUpAfterTwoLinesWrapsToEntryNine) {
    run("A");
    run("B");
    for (int i = 0; i < 3; ++i) press(SDLK_UP);
    EXPECT_EQ(console.history_index, 9);
    EXPECT_EQ(console.line, "");
    press(SDLK_DOWN);
    EXPECT_EQ(console.history_index, 0);
    EXPECT_EQ(console.line, "A");
}

// A window/full-screen switch keeps the grid and the line, which still runs; its
// output starts where the cursor was.
TEST_F(ConsoleLineEditor, LineAndTextSurviveAWindowModeSwitch) {
    run("x");
    type("tape");
    console_set_geometry(64, 24);
    console_host_key_down(SDLK_RETURN, KMOD_NONE, 13);
    EXPECT_EQ(console_row_trimmed(0), ">x");
    EXPECT_EQ(console_row_trimmed(2), ">tape");
    EXPECT_EQ(console_row_text(3).substr(0, 13), "tape mode is ");
    EXPECT_EQ(console_row_trimmed(4), ">");
}

TEST_F(ConsoleLineEditor, TenLinesFillTheRingAndTheEleventhOverwritesEntryZero) {
    for (int i = 0; i < 10; ++i) run("line" + std::to_string(i));
    EXPECT_EQ(console.history_index, 0);
    EXPECT_EQ(console.history[9], "line9");
    run("");  // empty lines are stored too
    EXPECT_EQ(console.history[0], "");
    EXPECT_EQ(console.history[1], "line1");
    EXPECT_EQ(console.history_index, 1);
    press(SDLK_DOWN);
    EXPECT_EQ(console.line, "line2");
}

// The recalled line replaces the whole of a longer one that wrapped.
TEST_F(ConsoleLineEditor, RecallReplacesTheWholeWrappedLine) {
    run("xx");
    type(std::string(70, 'q'));
    press(SDLK_UP);
    EXPECT_EQ(console.line, "xx");
    EXPECT_EQ(console_row_trimmed(2), ">xx");
    EXPECT_EQ(console_row_trimmed(3), "");
    EXPECT_EQ(console.row, 2);
    EXPECT_EQ(console.column, 3);
}

TEST(ConsoleComplete, MatchesWholeLineAsPrefixInTableOrder) {
    EXPECT_EQ(console_complete("l").candidates, (std::vector<std::string>{"ls", "load"}));
    EXPECT_EQ(console_complete("tape").candidates, (std::vector<std::string>{"tape"}));
    EXPECT_EQ(console_complete("Tape").candidates, std::vector<std::string>{});
    EXPECT_EQ(console_complete("tape ").candidates, std::vector<std::string>{});
    EXPECT_EQ(console_complete("tape pl").candidates, std::vector<std::string>{}) << "its file word is not completed";
    size_t commands = 0;  // every command of the table is offered for an empty line
    for (const console_command *command = console_commands; command->name; ++command) ++commands;
    EXPECT_EQ(console_complete("").candidates.size(), commands);
}

// The grid's rows 0 .. last joined, without the blanks at the end.
std::string grid_text(int last) {
    std::string text;
    for (int row = 0; row <= last; ++row) text += console_row_text(row);
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Lines of 10,000 characters typed and run: the line keeps its first
// CONSOLE_LINE_MAX, the echo and the answer follow whole, and the prompt, the
// cursor and the history come out as for a short line.
TEST_F(ConsoleLineEditor, LinesOfTenThousandCharacters) {
    const struct {
        std::string line;
        std::string kept;
        std::string output_ends;  // how the text above the new prompt ends
    } cases[] = {
        {std::string(10000, 'x'), std::string(CONSOLE_LINE_MAX, 'x'), std::string(40, 'x') + "\"?"},
        {"load " + std::string(9995, 'n'), "load " + std::string(CONSOLE_LINE_MAX - 5, 'n'),
         std::string(40, 'n') + "'"},
        {std::string(10000, ' '), std::string(CONSOLE_LINE_MAX, ' '), ">"},
    };
    for (const auto &c : cases) {
        reset_console_editor();
        run(c.line);
        ASSERT_GT(console.row, 0);
        const std::string above = grid_text(console.row - 1);
        const size_t tail = std::min(above.size(), c.output_ends.size());
        EXPECT_EQ(above.substr(above.size() - tail), c.output_ends) << c.line.substr(0, 8);
        EXPECT_EQ(console_row_trimmed(console.row), ">") << c.line.substr(0, 8);
        EXPECT_EQ(console.column, 1);
        EXPECT_EQ(console.history[0], c.kept);
        EXPECT_EQ(console.line, "");
    }
}

// Keys as a short script: plain characters are typed, <name> presses a key.
void keys(const std::string &script) {
    static const struct {
        const char *name;
        SDLKey sym;
        int mod;
        uint16_t unicode;
    } named[] = {
        {"<L>", SDLK_LEFT, 0, 0},        {"<R>", SDLK_RIGHT, 0, 0},       {"<Home>", SDLK_HOME, 0, 0},
        {"<End>", SDLK_END, 0, 0},       {"<Del>", SDLK_DELETE, 0, 0x7F}, {"<BS>", SDLK_BACKSPACE, 0, 8},
        {"<Esc>", SDLK_ESCAPE, 0, 27},   {"<^H>", SDLK_h, KMOD_LCTRL, 8}, {"<Tab>", SDLK_TAB, 0, 9},
        {"<KP4>", SDLK_KP4, 0, 0},       {"<KP7>", SDLK_KP7, 0, 0},       {"<KPDel>", SDLK_KP_PERIOD, 0, 0},
        {"<NumKP4>", SDLK_KP4, KMOD_NUM, '4'},
    };
    for (size_t at = 0; at < script.size();) {
        bool found = false;
        for (const auto &key : named) {
            const std::string name = key.name;
            if (script.compare(at, name.size(), name) != 0) continue;
            console_host_key_down(key.sym, SDLMod(key.mod), key.unicode);
            at += name.size();
            found = true;
            break;
        }
        if (found) continue;
        type(script.substr(at, 1));
        ++at;
    }
}

TEST_F(ConsoleLineEditor, EditingInsideTheLine) {
    const struct {
        const char *keys;
        const char *line;
        int column;  // of the console cursor
    } cases[] = {
        {"abc<L><L>X", "aXbc", 3},
        {"abc<Home>X", "Xabc", 2},
        {"abc<Home><Del>", "bc", 1},
        {"abc<L><BS>", "ac", 2},
        {"abc<L><^H>", "ac", 2},  // Ctrl+H erases back and puts nothing in
        {"abc<Home><BS><L>", "abc", 1},  // the prompt is never erased or passed
        {"abc<End><R><Del>", "abc", 4},
        {"abc<L><L><End>d", "abcd", 5},
        {"abc<Esc>", "", 1},
        {"abc<Esc>ls", "ls", 3},
        {"abc<KP4><KP4>X", "aXbc", 3},  // without Num Lock the keypad is the cursor block
        {"abc<KP7><KPDel>", "bc", 1},
        {"ab<NumKP4>", "ab4", 4},  // with it, its digits type
    };
    for (const auto &c : cases) {
        reset_console_editor();
        keys(c.keys);
        EXPECT_EQ(console.line, c.line) << c.keys;
        EXPECT_EQ(console_row_trimmed(0), std::string(">") + c.line) << c.keys;
        EXPECT_EQ(console.row, 0) << c.keys;
        EXPECT_EQ(console.column, c.column) << c.keys;
    }
}

TEST_F(ConsoleLineEditor, EditsInsideAWrappedLineMoveItsTail) {
    type(std::string(70, 'q'));
    keys("<Home>Z");
    EXPECT_EQ(console_row_text(0), ">Z" + std::string(62, 'q'));
    EXPECT_EQ(console_row_trimmed(1), std::string(8, 'q'));
    EXPECT_EQ(console.column, 2);
    keys("<Del><Del>");
    EXPECT_EQ(console_row_trimmed(1), std::string(6, 'q'));
    EXPECT_EQ(console.line, "Z" + std::string(68, 'q'));
}

// The edited line is what runs, wherever the cursor is.
TEST_F(ConsoleLineEditor, ReturnAndKeypadEnterRunTheEditedLine) {
    keys("tap mode<L><L><L><L><L>e");
    console_host_key_down(SDLK_KP_ENTER, KMOD_NONE, 13);
    EXPECT_EQ(console_row_trimmed(0), ">tape mode");
    EXPECT_EQ(console_row_text(1).substr(0, 13), "tape mode is ");
    EXPECT_EQ(console.history[0], "tape mode");
    EXPECT_EQ(console_row_trimmed(2), ">");
}

// Characters arrive as Unicode: those CP866 has go in as CP866, the rest and the
// control characters are dropped.
TEST_F(ConsoleLineEditor, TypedCharactersAreKeptAsCp866) {
    const struct {
        uint16_t unicode;
        const char *kept;
    } cases[] = {
        {0x0410, "\x80"}, {0x044F, "\xEF"}, {0x0451, "\xF1"}, {0x2116, "\xFC"},  // А я ё №
        {'~', "~"},       {0x20AC, ""},     {0x00E9, ""},     {0x01, ""},
        {0x1B, ""},       {0x7F, ""},       {0x0D, ""},       {0x09, ""},
    };
    for (const auto &c : cases) {
        reset_console_editor();
        console_host_key_down(SDLKey(0), KMOD_NONE, c.unicode);
        EXPECT_EQ(console.line, c.kept) << c.unicode;
        EXPECT_EQ(console_row_trimmed(0), std::string(">") + c.kept) << c.unicode;
    }
}

TEST_F(ConsoleLineEditor, TabCompletesTheTextBeforeTheCursor) {
    keys("lo x<L><L>");
    press(SDLK_TAB);
    EXPECT_EQ(console.line, "load x");
    EXPECT_EQ(console.column, 5);
}

// A report that arrives while the editor waits (a capture written, a breakpoint
// reached) goes on rows of its own where the prompt was; the prompt, the line and
// its cursor are drawn again below it, and typing goes on there.
TEST_F(ConsoleLineEditor, AReportAtThePromptGoesAboveTheLineTypedSoFar) {
    const std::string wrapped(70, 'w');
    const struct {
        const char *name;
        const char *before;  // printed before the prompt, no line feed
        int lines_before;    // rows of output before the prompt
        std::string typed;
        int left;            // Left presses after typing
        const char *report;
        std::vector<std::string> rows;  // from the first row the report touches
        int first_row, cursor_row, cursor_column;
    } cases[] = {
        {"typed", "", 0, "memo", 0, "report\n", {"report", ">memo"}, 0, 1, 5},
        {"empty line", "", 0, "", 0, "breakpoint 0100\n", {"breakpoint 0100", ">", ""}, 0, 1, 1},
        {"cursor inside", "", 0, "abc", 2, "done", {"done", ">abc"}, 0, 1, 2},
        {"two lines", "", 0, "abc", 0, "one\ntwo\n", {"one", "two", ">abc"}, 0, 2, 4},
        {"wrapped line", "", 0, wrapped, 0, "r\n", {"r", ">" + wrapped.substr(0, 63), wrapped.substr(63), ""}, 0, 2, 7},
        {"prompt after output", "xyz", 0, "ab", 0, "r\n", {"xyz", "r", ">ab"}, 0, 2, 3},
        {"bottom row", "", 23, "abc", 0, "r\n", {"r", ">abc"}, 22, 23, 4},
    };
    for (const auto &c : cases) {
        reset_console_grid();
        for (int i = 0; i < c.lines_before; i++) console_print("line %d\n", i);
        console_print("%s", c.before);
        console.line.clear();
        console_start();
        type(c.typed);
        for (int i = 0; i < c.left; i++) press(SDLK_LEFT);
        console_print("%s", c.report);
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(console_row_trimmed(c.first_row + int(i)), c.rows[i]) << c.name << " row " << i;
        EXPECT_EQ(console.row, c.cursor_row) << c.name;
        EXPECT_EQ(console.column, c.cursor_column) << c.name;
        EXPECT_EQ(console.line, c.typed) << c.name;
    }
    // Typing goes on in the line drawn again.
    reset_console_editor();
    type("memo");
    console_print("report\n");
    type("ry");
    EXPECT_EQ(console_row_trimmed(0), "report");
    EXPECT_EQ(console_row_trimmed(1), ">memory");
    EXPECT_EQ(console.line, "memory");
}

// Rows that scrolled off the top come back with Page Up / Page Down and
// Shift+Up / Shift+Down; an edit returns to the grid, a modifier alone does not.
TEST_F(ConsoleLineEditor, ScrollbackKeepsTheLastRowsAndTheViewMoves) {
    for (int i = 0; i < 300; ++i) console_print("line %d\n", i);
    type("x");  // the line starts again below the output, on the last row
    const auto view_row = [](int row) {
        std::string text;
        for (int c = 0; c < console.columns; ++c) text += char(console_view_cell(c, row));
        return text.erase(text.find_last_not_of(' ') + 1);
    };
    ASSERT_EQ(view_row(23), ">x");
    EXPECT_EQ(view_row(0), "line 277");
    press(SDLK_PAGEUP);
    EXPECT_EQ(view_row(0), "line 254");
    EXPECT_EQ(view_row(23), "line 277");
    press(SDLK_UP, KMOD_LSHIFT);
    press(SDLK_LSHIFT, KMOD_LSHIFT);
    EXPECT_EQ(view_row(0), "line 253");
    press(SDLK_DOWN, KMOD_RSHIFT);
    press(SDLK_DOWN, KMOD_RSHIFT);
    EXPECT_EQ(view_row(0), "line 255");
    for (int i = 0; i < 20; ++i) press(SDLK_PAGEUP);
    EXPECT_EQ(view_row(0), "line 21") << "at least the last 200 rows are kept";
    EXPECT_EQ(console.line, "x");
    press(SDLK_PAGEDOWN);
    EXPECT_EQ(view_row(0), "line 44");
    type("y");
    EXPECT_EQ(view_row(0), "line 277");
    EXPECT_EQ(view_row(23), ">xy");
    for (int i = 0; i < 3; ++i) press(SDLK_PAGEDOWN);
    EXPECT_EQ(view_row(0), "line 277");
}

// On a small grid the line holds what fits below its prompt, which never scrolls
// off the top, however the line is edited.
TEST_F(ConsoleLineEditor, ALineNeverOutgrowsASmallGrid) {
    reset_console_grid(16, 6);
    console.line.clear();
    console_start();
    type(std::string(200, 'w'));
    EXPECT_EQ(console.line.size(), size_t(5 * 16 - 1));
    keys("<BS><BS><Home>ab");
    EXPECT_EQ(console.line.size(), size_t(5 * 16 - 1));
    EXPECT_EQ(console.line.substr(0, 3), "abw");
    EXPECT_EQ(console_row_text(0).substr(0, 4), ">abw");
    EXPECT_GE(console.row, 0);
    EXPECT_LT(console.row, 6);
    console_host_key_down(SDLK_RETURN, KMOD_NONE, 13);
    EXPECT_EQ(console.column, 1);
    EXPECT_EQ(console_row_trimmed(console.row), ">");
}

// --- file names after load ---

class ConsoleFileCompletion : public ConsoleLineEditor {
protected:
    void SetUp() override {
        ConsoleLineEditor::SetUp();
        saved = files_directory;
        directory = std::filesystem::absolute("complete-files");
        std::filesystem::remove_all(directory);
        std::filesystem::create_directory(directory);
        files_directory = directory.string();
        for (const char *name : {"my prog.rk", "my game.rk", "игра.rk", ".hidden.rk", "basic.rk"})
            std::ofstream(directory / name, std::ios::binary) << std::string("\x12\x34\x12\x34\x5A", 5);
    }
    void TearDown() override {
        std::filesystem::remove_all(directory);
        files_directory = saved;
    }
    std::filesystem::path directory;
    std::string saved;
};

TEST_F(ConsoleFileCompletion, TabAfterLoadCompletesNamesFromTheFilesDirectory) {
    const struct {
        std::string typed;
        std::string line;
    } cases[] = {
        {"load b", "load basic.rk"},
        {"load   b", "load   basic.rk"},
        {"load my", "load my "},
        {"load my p", "load my prog.rk"},
        {std::string("load ") + cp866("и"), std::string("load ") + cp866("игра.rk")},
        {"load .h", "load .h"},
        {"load z", "load z"},
        {"ls ba", "ls basic.rk"},
        {"tape a", "tape a"},  // no file names after other commands
    };
    for (const auto &c : cases) {
        reset_console_editor();
        type(c.typed);
        press(SDLK_TAB);
        EXPECT_EQ(console.line, c.line) << c.typed;
        EXPECT_EQ(console_row_text(0).substr(0, c.line.size() + 2), ">" + c.line + " ") << c.typed;
    }
}

TEST_F(ConsoleFileCompletion, SeveralNamesAreListedInColumnsAndTheCompletedNameLoads) {
    type("load my ");
    press(SDLK_TAB);
    EXPECT_EQ(console_row_trimmed(0), ">load my");
    const std::string listed = console_row_text(1);
    EXPECT_TRUE(listed.find("my prog.rk ") != std::string::npos) << listed;
    EXPECT_TRUE(listed.find("my game.rk ") != std::string::npos) << listed;
    EXPECT_EQ(console_row_trimmed(2), ">load my");
    type("g");
    press(SDLK_TAB);
    ram[0x1234] = 0;
    console_host_key_down(SDLK_RETURN, KMOD_NONE, 13);
    EXPECT_EQ(console_row_trimmed(3), cp866("Файл           : my game.rk"));
    EXPECT_EQ(ram[0x1234], 0x5A);
}

}  // namespace
