#pragma once
// The debugger's symbols: the labels of the last assembly (or of a listing read
// back), by name and by address, and the one way every console command reads an
// address: a symbol's name or a hexadecimal number, with a hexadecimal offset.
//
// Names are kept in capitals, as the assembler makes them, and looked up without
// regard to case. Where several names share an address the first defined one
// names it. Left out: local or scoped names, types (code or data), sizes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t SYMBOL_OFFSET_MAX = 0xFFFF;  // the farthest a name+offset reaches, PRINT+3
constexpr uint16_t SYMBOL_NEAR = 0x100;          // symbols_describe names a label this far below at most

struct symbol {
    std::string name;
    uint16_t value;
};

struct symbol_table {
    std::map<std::string, uint16_t> by_name;     // capitals
    std::map<uint16_t, std::string> by_address;  // the first name given to each address
};

extern symbol_table symbols;

// Replaces every symbol with these, in the order given.
void symbols_set(const std::vector<symbol> &list);

// No symbols.
void symbols_clear();

// The value of a name (any case); false when there is no such symbol.
bool symbols_find(const std::string &name, uint16_t &value);

// The name of exactly this address, or nullptr.
const std::string *symbols_name_at(uint16_t address);

// "PRINT" at a label, "PRINT+3" within SYMBOL_NEAR bytes above the nearest one
// below, else empty.
std::string symbols_describe(uint16_t address);

// The symbols of a listing the pinned assembler writes (its table at the end,
// "NAME:  F809 DEFINED AT LINE 5"), or of a file of "NAME: value" lines (value
// hexadecimal): each line that begins with a name and a colon followed by a
// hexadecimal number. Values above FFFFh are left out.
std::vector<symbol> symbols_from_listing(const std::string &text);

// The whole word as hexadecimal digits (any number of them) of a value at most
// max; false, value untouched, for anything else.
bool parse_hex_digits(const std::string &word, uint32_t max, uint32_t &value);

// An address as the console's commands take it: a symbol (any case), a symbol
// followed by +hex or -hex, or hexadecimal digits alone (at most four
// significant, leading zeros free). A name that is also a hexadecimal number
// ("ADD", "BEEF") is the symbol when one is defined; a leading 0 makes it the
// number. False, address untouched, for anything else.
bool parse_address(const std::string &word, uint16_t &address);
