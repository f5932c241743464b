#pragma once
// Operand expressions of the assembler, read as the firmware's pinned assembler
// reads them: numbers in decimal (a fraction too), with an H, B or Q suffix, 0x,
// $ or % prefixes, strings in '...' or "..." (with \ escapes), names, $ for the
// location, <name and >name for a name's low and high byte, lsb() and msb(), and
// the binary operators by this table, tightest first:
//   |   &   ^ (power)   / % and unary minus   *   + - << >>   = != ?< ?> ?<= ?>=
// Operators of one row group from the left; parentheses group as usual. The
// arithmetic is in floating point and the result is cut to a whole number
// towards zero; & and | work on 32-bit whole numbers. A string stands for its
// characters' codes (the first one highest) under + and -, is repeated by *, and
// is kept as it is where it stands alone (DB takes its characters).
//
// ~ (bitwise not), << and >> are this assembler's own additions. Left out: the
// trigonometric and other functions, string joining with ||.
#include <cstdint>
#include <functional>
#include <string>

struct asm_value {
    bool is_string = false;
    double number = 0;   // whole after evaluation
    std::string text;    // the characters, when is_string
};

enum asm_eval_status {
    ASM_EVAL_OK,
    ASM_EVAL_UNDEFINED,  // a name with no value yet: message names it
    ASM_EVAL_ERROR,      // bad syntax or arithmetic: message says why
};

struct asm_eval_result {
    asm_eval_status status;
    asm_value value;
    std::string message;
};

// The value of a name (given in capitals); false when it has none yet.
using asm_name_lookup = std::function<bool(const std::string &name, double &value)>;

// Evaluates text (one operand) with $ standing for location.
asm_eval_result asm_evaluate(const std::string &text, int64_t location, const asm_name_lookup &lookup);
