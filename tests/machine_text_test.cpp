// UTF-8 texts as the machine's character codes, for typing.
#include <gtest/gtest.h>
#include "text/machine_text.h"

TEST(MachineText, LettersSignsAndLineBreaksBecomeMachineCodes) {
    const struct {
        const char *text;
        std::vector<uint8_t> codes;
        int skipped;
    } cases[] = {
        {"D F800,F83F\n", {'D', ' ', 'F', '8', '0', '0', ',', 'F', '8', '3', 'F', 0x0D}, 0},
        {"d f8", {'D', ' ', 'F', '8'}, 0},                          // no small letters: capitals
        {"ПРИВЕТ", {0x70, 0x72, 0x69, 0x77, 0x65, 0x74}, 0},
        {"привет", {0x70, 0x72, 0x69, 0x77, 0x65, 0x74}, 0},
        {"Юя Чч", {0x60, 0x71, ' ', 0x7E, 0x7E}, 0},
        {"a\r\nb\rc\n\n", {'A', 0x0D, 'B', 0x0D, 'C', 0x0D, 0x0D}, 0},
        {"\t@[\\]^_", {0x09, '@', '[', '\\', ']', '^', '_'}, 0},
        {"`{|}~", {}, 5},                                           // ASCII the machine has not
        {"ЁёЪъ", {}, 4},
        {"┌─┐ █", {' '}, 4},                                       // graphics are not typed
        {"x\xFFy\xC3", {'X', 'Y'}, 2},                              // not UTF-8
        {"\xC0\xAF", {}, 2},                                        // an overlong "/"
        {"\xF0\x9F\x98\x80!", {'!'}, 1},                            // four bytes, one character
        {"", {}, 0},
    };
    for (const auto &c : cases) {
        const machine_text t = machine_text_of_utf8(c.text);
        EXPECT_EQ(t.codes, c.codes) << c.text;
        EXPECT_EQ(t.skipped, c.skipped) << c.text;
    }
}
