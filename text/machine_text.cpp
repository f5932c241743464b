#include "text/machine_text.h"

namespace {

constexpr uint32_t NOT_UTF8 = 0xFFFFFFFF;
constexpr uint8_t FIRST_CYRILLIC_CODE = 0x60;
constexpr uint32_t CAPITAL_A = 0x0410, SMALL_A = 0x0430, SMALL_YA = 0x044F;  // А, а, я

// The machine's Cyrillic set from 60h, as Unicode capitals.
constexpr char16_t CYRILLIC_ORDER[] = u"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧ";

// The code point starting at text[i]; i moves past it (one byte for a bad sequence).
uint32_t next_code_point(const std::string &text, size_t &i) {
    const uint8_t first = uint8_t(text[i++]);
    if (first < 0x80) return first;
    int extra;
    uint32_t point;
    if ((first & 0xE0) == 0xC0) { extra = 1; point = first & 0x1F; }
    else if ((first & 0xF0) == 0xE0) { extra = 2; point = first & 0x0F; }
    else if ((first & 0xF8) == 0xF0) { extra = 3; point = first & 0x07; }
    else return NOT_UTF8;
    size_t j = i;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= text.size() || (uint8_t(text[j]) & 0xC0) != 0x80) return NOT_UTF8;
        point = point << 6 | (uint8_t(text[j]) & 0x3F);
    }
    // Overlong forms are not the characters they seem to be.
    static const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < smallest[extra]) return NOT_UTF8;
    i = j;
    return point;
}

// The machine's code for a code point, or -1.
int machine_code(uint32_t point) {
    if (point == '\t') return MACHINE_TAB;
    if (point >= 'a' && point <= 'z') return int(point - 'a' + 'A');
    if (point >= 0x20 && point <= 0x5F) return int(point);
    if (point >= SMALL_A && point <= SMALL_YA) point -= SMALL_A - CAPITAL_A;
    for (int i = 0; CYRILLIC_ORDER[i]; ++i)
        if (CYRILLIC_ORDER[i] == point) return FIRST_CYRILLIC_CODE + i;
    return -1;
}

}  // namespace

machine_text machine_text_of_utf8(const std::string &utf8) {
    machine_text result{{}, 0};
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t point = next_code_point(utf8, i);
        if (point == '\r') {
            result.codes.push_back(MACHINE_RETURN);
            if (i < utf8.size() && utf8[i] == '\n') ++i;
            continue;
        }
        if (point == '\n') {
            result.codes.push_back(MACHINE_RETURN);
            continue;
        }
        const int code = point == NOT_UTF8 ? -1 : machine_code(point);
        if (code < 0) ++result.skipped;
        else result.codes.push_back(uint8_t(code));
    }
    return result;
}
