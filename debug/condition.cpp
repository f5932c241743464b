// Conditions: a recursive-descent parser into prefix nodes, and their evaluation.
#include "debug/condition.h"
#include <cctype>
#include <iterator>
#include "asm/symbols.h"
#include "bus/bus.h"
#include "cpu/cpu.h"
#include "text/cp866.h"

namespace {

struct byte_register {
    const char *name;
    uint8_t cpu_state::*field;
};
const byte_register byte_registers[] = {
    {"A", &cpu_state::A}, {"F", &cpu_state::F}, {"B", &cpu_state::B}, {"C", &cpu_state::C},
    {"D", &cpu_state::D}, {"E", &cpu_state::E}, {"H", &cpu_state::H}, {"L", &cpu_state::L},
};

struct pair_register {
    const char *name;
    uint16_t cpu_state::*field;
};
const pair_register pair_registers[] = {
    {"AF", &cpu_state::PSW}, {"BC", &cpu_state::BC}, {"DE", &cpu_state::DE},
    {"HL", &cpu_state::HL},  {"SP", &cpu_state::SP}, {"PC", &cpu_state::PC},
};
constexpr uint16_t PAIR_HL = 3;

struct flag {
    const char *name;
    uint8_t bit;
};
const flag flags[] = {{"S", FLAG_S}, {"Z", FLAG_Z}, {"AC", FLAG_AC}, {"P", FLAG_P}, {"CY", FLAG_CY}};

struct comparison {
    const char *sign;
    condition_op op;
};
// Two-character signs first, so that "<=" is not read as "<".
const comparison comparisons[] = {
    {"==", CONDITION_EQUAL},      {"!=", CONDITION_NOT_EQUAL}, {"<=", CONDITION_LESS_EQUAL},
    {">=", CONDITION_GREATER_EQUAL}, {"<", CONDITION_LESS},    {">", CONDITION_GREATER},
};

std::string upper(std::string word) {
    for (char &c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

bool is_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@' || c == '?' || c == '+' ||
           c == '-';
}

class parser {
public:
    parser(const std::string &text, debugger_condition &out, condition_error &error)
        : text_(text), out_(out), error_(error) {}

    bool parse() {
        out_.nodes.clear();
        skip_spaces();
        if (at_end()) return fail(cp866("пустое условие"));
        if (!parse_or()) return false;
        skip_spaces();
        if (!at_end()) return fail(cp866("ожидается сравнение, && или ||"));
        return true;
    }

private:
    const std::string &text_;
    debugger_condition &out_;
    condition_error &error_;
    size_t at_ = 0;

    bool at_end() const { return at_ >= text_.size(); }
    void skip_spaces() {
        while (!at_end() && text_[at_] == ' ') ++at_;
    }
    bool fail(const char *message) {
        error_.position = int(at_);
        error_.message = message;
        return false;
    }
    bool take(const char *sign) {
        skip_spaces();
        const size_t length = std::char_traits<char>::length(sign);
        if (text_.compare(at_, length, sign) != 0) return false;
        at_ += length;
        return true;
    }

    // A node whose subtree is filled in afterwards: its index.
    bool open(condition_op op, uint16_t value, size_t &index) {
        if (out_.nodes.size() >= size_t(CONDITION_MAX_NODES)) return fail(cp866("слишком длинное условие"));
        index = out_.nodes.size();
        out_.nodes.push_back({op, value, 1});
        return true;
    }
    void close(size_t index) { out_.nodes[index].skip = uint16_t(out_.nodes.size() - index); }

    // Operands come after their operator in prefix order: a binary node is
    // inserted in front of its first operand once the operator is seen.
    bool join(size_t first, condition_op op) {
        if (out_.nodes.size() >= size_t(CONDITION_MAX_NODES)) return fail(cp866("слишком длинное условие"));
        out_.nodes.insert(out_.nodes.begin() + long(first), condition_node{op, 0, 1});
        return true;
    }

    bool parse_or() {
        const size_t first = out_.nodes.size();
        if (!parse_and()) return false;
        while (take("||")) {
            if (!join(first, CONDITION_OR) || !parse_and()) return false;
            close(first);
        }
        return true;
    }

    bool parse_and() {
        const size_t first = out_.nodes.size();
        if (!parse_comparison()) return false;
        while (take("&&")) {
            if (!join(first, CONDITION_AND) || !parse_comparison()) return false;
            close(first);
        }
        return true;
    }

    bool parse_comparison() {
        if (take("(")) {
            if (!parse_or()) return false;
            if (!take(")")) return fail(cp866("ожидается )"));
            return true;
        }
        const size_t first = out_.nodes.size();
        if (!parse_value()) return false;
        for (const comparison &c : comparisons) {
            if (!take(c.sign)) continue;
            if (!join(first, c.op) || !parse_value()) return false;
            close(first);
            return true;
        }
        // A term alone holds when it is not 0.
        size_t zero;
        if (!join(first, CONDITION_NOT_EQUAL) || !open(CONDITION_CONSTANT, 0, zero)) return false;
        close(first);
        return true;
    }

    bool parse_value() {
        skip_spaces();
        const size_t start = at_;
        while (!at_end() && is_name_char(text_[at_])) ++at_;
        const std::string word = text_.substr(start, at_ - start);
        const std::string name = upper(word);
        size_t index;
        if (name == "W" && !at_end() && text_[at_] == '[') return parse_memory(CONDITION_WORD_AT);
        if (word.empty()) {
            if (!at_end() && text_[at_] == '[') return parse_memory(CONDITION_BYTE_AT);
            return fail(cp866("ожидается регистр, флаг, число или [адрес]"));
        }
        for (size_t i = 0; i < std::size(byte_registers); ++i)
            if (name == byte_registers[i].name) return open(CONDITION_BYTE_REG, uint16_t(i), index);
        for (size_t i = 0; i < std::size(pair_registers); ++i)
            if (name == pair_registers[i].name) return open(CONDITION_PAIR_REG, uint16_t(i), index);
        for (const flag &f : flags)
            if (name == f.name) return open(CONDITION_FLAG, f.bit, index);
        if (name == "M") {
            if (!open(CONDITION_BYTE_AT, 0, index) || !open(CONDITION_PAIR_REG, PAIR_HL, index)) return false;
            close(index - 1);
            return true;
        }
        uint16_t value;
        if (parse_address(word, value))
            return open(CONDITION_CONSTANT, value, index);
        at_ = start;
        return fail(cp866("неизвестное имя или число вне 0..FFFF"));
    }

    bool parse_memory(condition_op op) {
        ++at_;  // the '['
        size_t index;
        if (!open(op, 0, index) || !parse_value()) return false;
        if (!take("]")) return fail(cp866("ожидается ]"));
        close(index);
        return true;
    }
};

uint32_t value_of(const condition_node *node) {
    switch (node->op) {
    case CONDITION_CONSTANT: return node->value;
    case CONDITION_BYTE_REG: return cpu.*byte_registers[node->value].field;
    case CONDITION_PAIR_REG: return cpu.*pair_registers[node->value].field;
    case CONDITION_FLAG: return (cpu.F & node->value) ? 1 : 0;
    case CONDITION_BYTE_AT: return ram[uint16_t(value_of(node + 1))];
    case CONDITION_WORD_AT: {
        const uint16_t address = uint16_t(value_of(node + 1));
        return uint32_t(ram[address] | ram[uint16_t(address + 1)] << 8);
    }
    default: return 0;  // a condition is never a value: the parser sees to it
    }
}

bool holds(const condition_node *node) {
    const condition_node *first = node + 1;
    const condition_node *second = first + first->skip;
    switch (node->op) {
    case CONDITION_AND: return holds(first) && holds(second);
    case CONDITION_OR: return holds(first) || holds(second);
    case CONDITION_EQUAL: return value_of(first) == value_of(second);
    case CONDITION_NOT_EQUAL: return value_of(first) != value_of(second);
    case CONDITION_LESS: return value_of(first) < value_of(second);
    case CONDITION_GREATER: return value_of(first) > value_of(second);
    case CONDITION_LESS_EQUAL: return value_of(first) <= value_of(second);
    case CONDITION_GREATER_EQUAL: return value_of(first) >= value_of(second);
    default: return false;
    }
}

}  // namespace

bool condition_parse(const std::string &text, debugger_condition &condition, condition_error &error) {
    debugger_condition parsed;
    parsed.text = text;
    if (!parser(text, parsed, error).parse()) return false;
    condition = std::move(parsed);
    return true;
}

bool condition_holds(const debugger_condition &condition) {
    return !condition.nodes.empty() && holds(condition.nodes.data());
}
