// Field-for-field comparison and hashing over the machine's field list.
#include "state/machine_compare.h"
#include <cstdio>
#include "state/state_fields.h"
#include "state/state_visit.h"

namespace {

std::string hex_bytes(const std::string &bytes, size_t from, size_t count) {
    std::string text;
    char digits[4];
    for (size_t i = from; i < bytes.size() && i < from + count; i++) {
        std::snprintf(digits, sizeof digits, "%02X", unsigned(uint8_t(bytes[i])));
        text += digits;
    }
    return text;
}

std::string difference(const state_visit::named_field &a, const state_visit::named_field &b) {
    if (a.bytes.size() > 8 && a.bytes.size() == b.bytes.size()) {
        size_t at = 0;
        while (a.bytes[at] == b.bytes[at]) at++;
        char index[24];
        std::snprintf(index, sizeof index, "[%zXh]", at);
        return a.name + index + ": " + hex_bytes(a.bytes, at, 1) + " / " + hex_bytes(b.bytes, at, 1);
    }
    return a.name + ": " + hex_bytes(a.bytes, 0, 16) + " / " + hex_bytes(b.bytes, 0, 16);
}

}  // namespace

std::vector<std::string> machine_differences(const machine_value &a, const machine_value &b, size_t most) {
    state_visit::lister left, right;
    state_machine_sections(left, a);
    state_machine_sections(right, b);
    std::vector<std::string> found;
    size_t i = 0;
    for (; i < left.fields.size() && i < right.fields.size() && found.size() < most; i++) {
        if (left.fields[i].name != right.fields[i].name) {
            // Containers of different lengths: the rest no longer pairs up.
            found.push_back(left.fields[i].name + " / " + right.fields[i].name);
            return found;
        }
        if (left.fields[i].bytes != right.fields[i].bytes) found.push_back(difference(left.fields[i], right.fields[i]));
    }
    if (found.size() < most && left.fields.size() != right.fields.size())
        found.push_back("fields: " + std::to_string(left.fields.size()) + " / " + std::to_string(right.fields.size()));
    return found;
}

uint64_t machine_hash(const machine_value &machine) {
    state_visit::writer out;
    state_machine_sections(out, machine);
    uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : out.file) hash = (hash ^ uint8_t(c)) * 0x100000001B3ull;
    return hash;
}
