#pragma once
// The conditions of conditional breakpoints: a small expression over the
// processor's registers and flags and the bytes and words in memory, compared
// with == != < > <= >= and joined with && and || (&& binds closer; parentheses
// group). Values are unsigned; numbers are hexadecimal, as everywhere in the
// console.
//
//   A, F, B, C, D, E, H, L          8-bit registers
//   AF, BC, DE, HL, SP, PC          register pairs
//   S, Z, AC, P, CY                 flags, 0 or 1
//   M                               the byte at HL
//   [x]  w[x]                       the byte / the word (low byte first) at x, where
//                                   x is a number, a register pair or a name
//   an address word as every command takes it: hex, a symbol, symbol+hex
//
// A term on its own (no comparison) holds when it is not 0. A word that names a
// register or a flag is that register or flag; a number spelt with letters only
// takes a leading 0 (0B, 0DE). Memory is read as `mem` shows it, without a
// device's effect. Left out: arithmetic, negation.
#include <cstdint>
#include <string>
#include <vector>

constexpr int CONDITION_MAX_NODES = 256;  // longer conditions are refused

enum condition_op : uint8_t {
    CONDITION_CONSTANT,  // value
    CONDITION_BYTE_REG,  // value: the register's index in the byte table
    CONDITION_PAIR_REG,  // value: the pair's index in the pair table
    CONDITION_FLAG,      // value: the flag's bit in F
    CONDITION_BYTE_AT,   // the byte at the address the next node gives
    CONDITION_WORD_AT,   // the word there
    CONDITION_EQUAL,     // the two nodes after it, compared
    CONDITION_NOT_EQUAL,
    CONDITION_LESS,
    CONDITION_GREATER,
    CONDITION_LESS_EQUAL,
    CONDITION_GREATER_EQUAL,
    CONDITION_AND,       // the two conditions after it, the second only when needed
    CONDITION_OR,
};

struct condition_node {
    condition_op op;
    uint16_t value;
    uint16_t skip;  // nodes in this node's whole subtree, itself included
};

// A parsed condition, in prefix order: each operator node is followed by its
// operands' subtrees.
struct debugger_condition {
    std::string text;  // as given, for listings
    std::vector<condition_node> nodes;
};

struct condition_error {
    int position;         // offset in the text where the fault lies
    std::string message;  // CP866
};

// Parses text into condition; false and the first fault's place and reason when
// it is not a condition.
bool condition_parse(const std::string &text, debugger_condition &condition, condition_error &error);

// Whether the condition holds for the processor and memory as they are now.
bool condition_holds(const debugger_condition &condition);
