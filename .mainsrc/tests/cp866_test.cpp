#include <gtest/gtest.h>
#include "text/cp866.h"

TEST(Cp866, ConvertsCyrillicAndKeepsAscii) {
    EXPECT_STREQ(cp866("что такое \"%s\"?\n"), "\xE7\xE2\xAE \xE2\xA0\xAA\xAE\xA5 \"%s\"?\n");
    EXPECT_STREQ(cp866("РУС ЛАТ Ёё"), "\x90\x93\x91 \x8B\x80\x92 \xF0\xF1");
    EXPECT_STREQ(cp866("€"), "?");
}

TEST(Cp866, RoundTripsEveryUpperByte) {
    for (int byte = 0x80; byte < 0x100; byte++) {
        uint16_t code = cp866_to_unicode(uint8_t(byte));
        char utf8[4] = {char(0xC0 | code >> 6), char(0x80 | (code & 0x3F)), 0, 0};
        if (code >= 0x800) {
            utf8[0] = char(0xE0 | code >> 12);
            utf8[1] = char(0x80 | ((code >> 6) & 0x3F));
            utf8[2] = char(0x80 | (code & 0x3F));
        }
        EXPECT_EQ(uint8_t(cp866(utf8)[0]), byte) << std::hex << byte;
    }
}
