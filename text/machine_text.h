#pragma once
// A UTF-8 text as the machine's character codes, for typing it on the machine's
// keyboard: Latin letters of either case as the machine's capitals 41h-5Ah, ASCII
// signs and digits as themselves, Russian letters of either case as the Cyrillic
// capitals at 60h-7Eh, line breaks as ВК (0Dh), tabs as ТАБ (09h). The machine has
// no small letters and no Ё or Ъ; those, every other character and every byte that
// is not UTF-8 are left out and counted.
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t MACHINE_RETURN = 0x0D;  // ВК
constexpr uint8_t MACHINE_TAB = 0x09;     // ТАБ

struct machine_text {
    std::vector<uint8_t> codes;  // in order, 09h, 0Dh and 20h-7Eh
    int skipped;                 // characters left out (a carriage return is not one)
};

// The codes of a UTF-8 text; "\r\n" and "\r" alone are one ВК each, like "\n".
machine_text machine_text_of_utf8(const std::string &utf8);
