// The console line editor: typing, erasing, Return, completion and the history ring.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "text/cp866.h"
#include "console_support.h"

namespace {

void type(const std::string &text) {
    for (unsigned char ch : text) console_key_down(SDLKey(ch), ch);
}

void press(SDLKey key) { console_key_down(key, 0); }

void run(const std::string &text) {
    type(text);
    console_key_down(SDLK_RETURN, '\r');
}

class ConsoleLineEditor : public testing::Test {
protected:
    void SetUp() override { reset_console_editor(); }
};

TEST_F(ConsoleLineEditor, StartPrintsThePromptOnly) {
    EXPECT_EQ(console_row_trimmed(0), ">");
    EXPECT_EQ(console_column, 1);
    EXPECT_EQ(console_line, "");
}

TEST_F(ConsoleLineEditor, ReturnEchoesRunsStoresAndPromptsAgain) {
    run("xyz");
    EXPECT_EQ(console_row_trimmed(0), ">xyz");
    EXPECT_EQ(console_row_trimmed(1), cp866("что такое \"xyz\"?"));
    EXPECT_EQ(console_row_trimmed(2), ">");
    EXPECT_EQ(console_row, 2);
    EXPECT_EQ(console_column, 1);
    EXPECT_EQ(console_line, "");
    EXPECT_EQ(console_history[0], "xyz");
    EXPECT_EQ(history_index, 1);
}

TEST_F(ConsoleLineEditor, TabCompletion) {
    const struct {
        const char *typed;
        std::string line;      // console_line afterwards
        const char *rows[3];   // rows 0..2 afterwards, trailing blanks dropped
    } cases[] = {
        {"", "", {">", "memory clear reset alpha disasm ls load tape ?", ">"}},
        {"l", "l", {">l", "ls load", ">l"}},
        {"lo", "load", {">load", "", ""}},
        {"me", "memory", {">memory", "", ""}},
        {"lss", "lss", {">lss", "", ""}},
        {"load x", "load x", {">load x", "", ""}},
        {"?", "?", {">?", "", ""}},
    };
    for (const auto &c : cases) {
        reset_console_editor();
        type(c.typed);
        press(SDLK_TAB);
        EXPECT_EQ(console_line, c.line) << c.typed;
        for (int row = 0; row < 3; ++row) EXPECT_EQ(console_row_trimmed(row), c.rows[row]) << c.typed << " row " << row;
    }
}

// The candidate list has one space after every name, including the last.
TEST_F(ConsoleLineEditor, CandidateListEndsWithASpaceAndThePromptFollows) {
    type("l");
    press(SDLK_TAB);
    EXPECT_EQ(console_row_text(1).substr(0, 9), "ls load  ");
    EXPECT_EQ(console_row, 2);
    EXPECT_EQ(console_column, 2);  // after ">l"
}

TEST_F(ConsoleLineEditor, CompletedNameGetsNoTrailingSpace) {
    type("me");
    press(SDLK_TAB);
    EXPECT_EQ(console_column, 7);
}

TEST_F(ConsoleLineEditor, BackspaceOnAnEmptyLineKeepsThePrompt) {
    press(SDLK_BACKSPACE);
    EXPECT_EQ(console_row_trimmed(0), ">");
    EXPECT_EQ(console_column, 1);
}

TEST_F(ConsoleLineEditor, BackspaceRemovesTheLastCharacter) {
    type("abc");
    console_key_down(SDLK_BACKSPACE, 8);
    EXPECT_EQ(console_line, "ab");
    EXPECT_EQ(console_row_trimmed(0), ">ab");
    EXPECT_EQ(console_column, 3);
}

TEST_F(ConsoleLineEditor, BackspaceAfterAWrapReturnsToThePreviousRow) {
    type(std::string(63, 'w'));  // with the prompt, row 0 is full and the cursor wraps
    ASSERT_EQ(console_row, 1);
    ASSERT_EQ(console_column, 0);
    press(SDLK_BACKSPACE);
    EXPECT_EQ(console_row, 0);
    EXPECT_EQ(console_column, 63);
    EXPECT_EQ(console_row_text(0), ">" + std::string(62, 'w') + " ");
    EXPECT_EQ(console_line, std::string(62, 'w'));
}

TEST_F(ConsoleLineEditor, KeysWithoutACharacterDoNothing) {
    type("ab");
    const std::vector<uint8_t> before = console_buffer;
    for (SDLKey key : {SDLK_F1, SDLK_F9, SDLK_F11, SDLK_F12, SDLK_LEFT, SDLK_RIGHT, SDLK_LSHIFT}) press(key);
    EXPECT_EQ(console_buffer, before);
    EXPECT_EQ(console_line, "ab");
    EXPECT_EQ(console_column, 3);
}

TEST_F(ConsoleLineEditor, ControlCharactersAndWideCharactersAreTypedAsTheirLowByte) {
    console_key_down(SDLK_ESCAPE, 27);
    console_key_down(SDLKey(1040), 0x0410);  // Cyrillic А: its low byte only
    EXPECT_EQ(console_buffer[1], 0x1B);
    EXPECT_EQ(console_buffer[2], 0x10);
    EXPECT_EQ(console_line, "\x1b\x10");
    console_key_down(SDLK_KP_ENTER, 13);  // keypad Enter types a carriage return
    EXPECT_EQ(console_column, 0);
    EXPECT_EQ(console_line, "\x1b\x10\r");
}

TEST_F(ConsoleLineEditor, EscapeMakesTheLineNameNoCommand) {
    console_key_down(SDLK_ESCAPE, 27);
    type("ls");
    console_key_down(SDLK_RETURN, 13);
    EXPECT_EQ(console_row_trimmed(1), std::string(cp866("что такое \"")) + "\x1bls\"?");
}

TEST_F(ConsoleLineEditor, UpOnAFreshStartShowsTheEmptyLastEntryOnAClearedRow) {
    type("typed but discarded");
    press(SDLK_UP);
    EXPECT_EQ(history_index, 9);
    EXPECT_EQ(console_line, "");
    EXPECT_EQ(console_row_text(0), ">" + std::string(63, ' '));
    EXPECT_EQ(console_column, 1);
}

// Storing follows recalling: after A and B, Up Up recalls A from entry 0, and
// running it stores it back there, so the next line overwrites B.
TEST_F(ConsoleLineEditor, HistoryIsARingWithOneSharedIndex) {
    run("A");
    run("B");
    ASSERT_EQ(history_index, 2);
    press(SDLK_UP);
    EXPECT_EQ(console_line, "B");
    EXPECT_EQ(history_index, 1);
    press(SDLK_UP);
    EXPECT_EQ(console_line, "A");
    EXPECT_EQ(history_index, 0);
    EXPECT_EQ(console_row_trimmed(console_row), ">A");
    console_key_down(SDLK_RETURN, 13);
    EXPECT_EQ(console_history[0], "A");
    EXPECT_EQ(history_index, 1);
    run("C");
    EXPECT_EQ(console_history[1], "C");
    press(SDLK_DOWN);
    EXPECT_EQ(history_index, 3);
    EXPECT_EQ(console_line, "");
}

TEST_F(ConsoleLineEditor, ThirdUpAfterTwoLinesWrapsToEntryNine) {
    run("A");
    run("B");
    for (int i = 0; i < 3; ++i) press(SDLK_UP);
    EXPECT_EQ(history_index, 9);
    EXPECT_EQ(console_line, "");
    press(SDLK_DOWN);
    EXPECT_EQ(history_index, 0);
    EXPECT_EQ(console_line, "A");
}

// A window/full-screen switch blanks the grid but not the line, which still runs;
// its output starts where the cursor was.
TEST_F(ConsoleLineEditor, LineSurvivesAGeometryChange) {
    run("x");
    type("tape");
    console_set_geometry(64, 24);
    console_key_down(SDLK_RETURN, 13);
    EXPECT_EQ(console_row_trimmed(0), "");
    EXPECT_EQ(console_row_trimmed(2), "");
    EXPECT_EQ(console_row_text(3).substr(0, 13), "tape mode is ");
    EXPECT_EQ(console_row_trimmed(4), ">");
}

TEST_F(ConsoleLineEditor, TenLinesFillTheRingAndTheEleventhOverwritesEntryZero) {
    for (int i = 0; i < 10; ++i) run("line" + std::to_string(i));
    EXPECT_EQ(history_index, 0);
    EXPECT_EQ(console_history[9], "line9");
    run("");  // empty lines are stored too
    EXPECT_EQ(console_history[0], "");
    EXPECT_EQ(console_history[1], "line1");
    EXPECT_EQ(history_index, 1);
    press(SDLK_DOWN);
    EXPECT_EQ(console_line, "line2");
}

// Only the cursor row is cleared; the tail of a longer wrapped line stays.
TEST_F(ConsoleLineEditor, RecallClearsOnlyTheCursorRow) {
    run("xx");
    type(std::string(70, 'q'));
    press(SDLK_UP);
    EXPECT_EQ(console_line, "xx");
    EXPECT_EQ(console_row_trimmed(console_row), ">xx");
    EXPECT_EQ(console_row_trimmed(console_row - 1), ">" + std::string(63, 'q'));
}

TEST(ConsoleComplete, MatchesWholeLineAsPrefixInTableOrder) {
    EXPECT_EQ(console_complete("l"), (std::vector<std::string>{"ls", "load"}));
    EXPECT_EQ(console_complete("tape"), (std::vector<std::string>{"tape"}));
    EXPECT_EQ(console_complete("Tape"), std::vector<std::string>{});
    EXPECT_EQ(console_complete("tape "), std::vector<std::string>{});
    EXPECT_EQ(console_complete("").size(), 9u);
}

// The grid's rows 0 .. last joined, without the blanks at the end.
std::string grid_text(int last) {
    std::string text;
    for (int row = 0; row <= last; ++row) text += console_row_text(row);
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Lines of 10,000 characters typed and run: the echo and the answer scroll past
// whole, and the prompt, the cursor and the history come out as for a short line.
TEST_F(ConsoleLineEditor, LinesOfTenThousandCharacters) {
    const struct {
        std::string line;
        std::string output_ends;  // how the text above the new prompt ends
    } cases[] = {
        {std::string(10000, 'x'), std::string(40, 'x') + "\"?"},
        {"load " + std::string(9995, 'n'), std::string(40, 'n') + "'"},
        {"ls " + std::string(9997, 'n'), std::string(40, 'n')},
        {std::string(10000, ' '), ""},  // only blanks: the first prompt has scrolled away
    };
    for (const auto &c : cases) {
        reset_console_editor();
        run(c.line);
        const std::string above = grid_text(console_rows - 2);
        const size_t tail = c.output_ends.empty() ? above.size() : std::min(above.size(), c.output_ends.size());
        EXPECT_EQ(above.substr(above.size() - tail), c.output_ends) << c.line.substr(0, 8);
        EXPECT_EQ(console_row_trimmed(console_rows - 1), ">") << c.line.substr(0, 8);
        EXPECT_EQ(console_row, console_rows - 1);
        EXPECT_EQ(console_column, 1);
        EXPECT_EQ(console_history[0], c.line);
        EXPECT_EQ(console_line, "");
    }
}

}  // namespace
