#include "text/cp866.h"
#include <map>

namespace {

// Code points of CP866 80h-FFh.
const uint16_t upper_half[128] = {
    // 80h-9Fh: А-Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // A0h-AFh: а-п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // B0h-DFh: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h-EFh: р-я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // F0h-FFh
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

constexpr uint8_t MISSING = '?';

uint8_t from_unicode(uint32_t code) {
    uint8_t byte;
    return cp866_from_unicode(code, byte) ? byte : MISSING;
}

// One code point from p, which moves past it; bytes that are not UTF-8 give 0xFFFD.
uint32_t next_code_point(const unsigned char *&p) {
    constexpr uint32_t REPLACEMENT = 0xFFFD;
    uint32_t code = *p++;
    if (code < 0x80) return code;
    const int continuation = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
    if (continuation == 0 || code >= 0xF8) return REPLACEMENT;
    code &= 0x3F >> continuation;
    for (int i = 0; i < continuation; i++) {
        if ((*p & 0xC0) != 0x80) return REPLACEMENT;
        code = code << 6 | (*p++ & 0x3F);
    }
    return code;
}

void append_utf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace

bool cp866_from_unicode(uint32_t code, uint8_t &byte) {
    if (code < 0x80) {
        byte = uint8_t(code);
        return true;
    }
    for (int i = 0; i < 128; i++) {
        if (upper_half[i] != code) continue;
        byte = uint8_t(0x80 + i);
        return true;
    }
    return false;
}

std::string utf8_to_cp866(const std::string &utf8) {
    std::string out;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.c_str());
    while (*p) out += char(from_unicode(next_code_point(p)));
    return out;
}

std::string cp866_to_utf8(const std::string &text) {
    std::string out;
    for (char c : text) append_utf8(out, cp866_to_unicode(uint8_t(c)));
    return out;
}

uint16_t cp866_to_unicode(uint8_t byte) {
    return byte < 0x80 ? byte : upper_half[byte - 0x80];
}

const char *cp866(const char *utf8) {
    static std::map<std::string, std::string> converted;
    auto found = converted.find(utf8);
    if (found != converted.end()) return found->second.c_str();

    return converted.emplace(utf8, utf8_to_cp866(utf8)).first->second.c_str();
}
