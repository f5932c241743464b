// The symbol table and the address words of the console.
#include "asm/symbols.h"
#include <cctype>
#include <cstdio>
#include <iterator>

symbol_table symbols;

namespace {

std::string capitals(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

void symbols_set(const std::vector<symbol> &list) {
    symbols_clear();
    for (const symbol &s : list) {
        const std::string name = capitals(s.name);
        symbols.by_name[name] = s.value;
        symbols.by_address.emplace(s.value, name);
    }
}

void symbols_clear() {
    symbols.by_name.clear();
    symbols.by_address.clear();
}

bool symbols_find(const std::string &name, uint16_t &value) {
    const auto found = symbols.by_name.find(capitals(name));
    if (found == symbols.by_name.end()) return false;
    value = found->second;
    return true;
}

const std::string *symbols_name_at(uint16_t address) {
    const auto found = symbols.by_address.find(address);
    return found == symbols.by_address.end() ? nullptr : &found->second;
}

std::string symbols_describe(uint16_t address) {
    auto above = symbols.by_address.upper_bound(address);
    if (above == symbols.by_address.begin()) return "";
    const auto &[base, name] = *std::prev(above);
    const unsigned offset = unsigned(address - base);
    if (offset == 0) return name;
    if (offset >= SYMBOL_NEAR) return "";
    char text[8];
    std::snprintf(text, sizeof text, "+%X", offset);
    return name + text;
}

bool parse_address(const std::string &word, uint16_t &address) {
    uint16_t value;
    if (symbols_find(word, value)) {
        address = value;
        return true;
    }
    const size_t sign = word.find_first_of("+-", 1);
    if (sign != std::string::npos && symbols_find(word.substr(0, sign), value)) {
        uint32_t offset;
        if (!parse_hex_digits(word.substr(sign + 1), SYMBOL_OFFSET_MAX, offset)) return false;
        address = uint16_t(word[sign] == '+' ? value + offset : value - offset);
        return true;
    }
    uint32_t number;
    if (!parse_hex_digits(word, 0xFFFF, number)) return false;
    address = uint16_t(number);
    return true;
}

std::vector<symbol> symbols_from_listing(const std::string &text) {
    std::vector<symbol> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t at = 0;
        auto name_char = [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        };
        if (line.empty() || !name_char(line[0]) || (line[0] >= '0' && line[0] <= '9')) continue;
        while (at < line.size() && name_char(line[at])) ++at;
        if (at >= line.size() || line[at] != ':') continue;
        const std::string name = line.substr(0, at);
        ++at;
        while (at < line.size() && line[at] == ' ') ++at;
        size_t digits = at;
        while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits]))) ++digits;
        if (digits < line.size() && line[digits] != ' ' && line[digits] != '\r') continue;
        uint32_t value;
        if (!parse_hex_digits(line.substr(at, digits - at), 0xFFFF, value)) continue;
        found.push_back({name, uint16_t(value)});
    }
    return found;
}

bool parse_hex_digits(const std::string &word, uint32_t max, uint32_t &value) {
    if (word.empty()) return false;
    uint64_t parsed = 0;
    for (const char c : word) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        parsed = parsed * 16 + uint64_t(digit);
        if (parsed > max) return false;
    }
    value = uint32_t(parsed);
    return true;
}
