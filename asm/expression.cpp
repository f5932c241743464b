// A precedence-climbing reader over the operand text: each binary operator has a
// priority from one table, and unary minus and ~ take what follows up to the
// operators tighter than division.
#include "asm/expression.h"
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int PRIORITY_UNARY = 2;  // unary minus and ~ bind like / and %
constexpr int PRIORITY_LOWEST = -1;

enum binary_op { OP_OR, OP_AND, OP_POW, OP_DIV, OP_MOD, OP_MUL, OP_ADD, OP_SUB, OP_SHL, OP_SHR,
                 OP_EQ, OP_NE, OP_LT, OP_GT, OP_LE, OP_GE };

struct binary_operator {
    const char *text;  // longer texts before their prefixes
    binary_op op;
    int priority;      // higher binds tighter
};

const binary_operator binary_operators[] = {
    {"?<=", OP_LE, -1}, {"?>=", OP_GE, -1}, {"?<", OP_LT, -1}, {"?>", OP_GT, -1}, {"!=", OP_NE, -1},
    {"=", OP_EQ, -1},   {"<<", OP_SHL, 0},  {">>", OP_SHR, 0}, {"+", OP_ADD, 0},  {"-", OP_SUB, 0},
    {"*", OP_MUL, 1},   {"/", OP_DIV, 2},   {"%", OP_MOD, 2},  {"^", OP_POW, 3},  {"&", OP_AND, 4},
    {"|", OP_OR, 5},
};

struct failure {
    asm_eval_status status;
    std::string message;
};

// JavaScript's ToInt32: the whole part, modulo 2^32, as a signed number.
int32_t to_int32(double value) {
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(value);
    const double modulo = std::fmod(whole, 4294967296.0);
    return int32_t(uint32_t(int64_t(modulo < 0 ? modulo + 4294967296.0 : modulo)));
}

// A string's character codes as one number, the first character highest.
double string_number(const std::string &text) {
    double value = 0;
    for (const unsigned char c : text) value = value * 256 + c;
    return value;
}

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

bool parse_digits(const std::string &digits, int base, double &value) {
    if (digits.empty()) return false;
    value = 0;
    for (const char c : digits) {
        const int digit = digit_value(c);
        if (digit >= base) return false;
        value = value * base + digit;
    }
    return true;
}

// A number token: 0x1F, 1FH, 1010B, 17Q, 17O, 12, 1.5.
bool parse_number(const std::string &token, double &value) {
    const char last = char(std::toupper(static_cast<unsigned char>(token.back())));
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
        return parse_digits(token.substr(2), 16, value);
    const std::string body = token.substr(0, token.size() - 1);
    if (last == 'H') return parse_digits(body, 16, value);
    if (last == 'B') return parse_digits(body, 2, value);
    if (last == 'Q' || last == 'O') return parse_digits(body, 8, value);
    int points = 0;
    for (const char c : token) {
        if (c == '.') ++points;
        else if (c < '0' || c > '9') return false;
    }
    if (points > 1) return false;
    value = std::strtod(token.c_str(), nullptr);
    return true;
}

class reader {
public:
    reader(const std::string &text, int64_t location, const asm_name_lookup &lookup)
        : text_(text), location_(location), lookup_(lookup) {}

    asm_value whole() {
        asm_value value = expression(PRIORITY_LOWEST);
        skip_spaces();
        if (at_ < text_.size()) fail("не на месте: " + text_.substr(at_, 1));
        return value;
    }

private:
    const std::string &text_;
    size_t at_ = 0;
    int64_t location_;
    const asm_name_lookup &lookup_;

    [[noreturn]] void fail(const std::string &message, asm_eval_status status = ASM_EVAL_ERROR) {
        throw failure{status, message};
    }

    void skip_spaces() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    bool take(const char *word) {
        skip_spaces();
        const size_t length = std::char_traits<char>::length(word);
        if (text_.compare(at_, length, word) != 0) return false;
        at_ += length;
        return true;
    }

    const binary_operator *peek_binary() {
        skip_spaces();
        for (const binary_operator &candidate : binary_operators) {
            const size_t length = std::char_traits<char>::length(candidate.text);
            if (text_.compare(at_, length, candidate.text) == 0) return &candidate;
        }
        return nullptr;
    }

    double number_of(const asm_value &value, const char *op) {
        if (value.is_string) fail(std::string("строка не может стоять при ") + op);
        return value.number;
    }

    asm_value apply(const binary_operator &op, const asm_value &left, const asm_value &right) {
        asm_value result;
        if (op.op == OP_ADD || op.op == OP_SUB) {
            const double a = left.is_string ? string_number(left.text) : left.number;
            const double b = right.is_string ? string_number(right.text) : right.number;
            result.number = op.op == OP_ADD ? a + b : a - b;
            return result;
        }
        if (op.op == OP_MUL && left.is_string) {
            const double times = number_of(right, op.text);
            result.is_string = true;
            for (double i = 0; i < times && result.text.size() < 0x10000; ++i) result.text += left.text;
            return result;
        }
        const double a = number_of(left, op.text), b = number_of(right, op.text);
        switch (op.op) {
        case OP_MUL: result.number = a * b; break;
        case OP_DIV:
            if (b == 0) fail("деление на ноль");
            result.number = a / b;
            break;
        case OP_MOD:
            if (b == 0) fail("деление на ноль");
            result.number = std::fmod(a, b);
            break;
        case OP_POW: result.number = std::pow(a, b); break;
        case OP_AND: result.number = to_int32(a) & to_int32(b); break;
        case OP_OR: result.number = to_int32(a) | to_int32(b); break;
        case OP_SHL: result.number = int32_t(uint32_t(to_int32(a)) << (to_int32(b) & 31)); break;
        case OP_SHR: result.number = to_int32(a) >> (to_int32(b) & 31); break;
        case OP_EQ: result.number = a == b; break;
        case OP_NE: result.number = a != b; break;
        case OP_LT: result.number = a < b; break;
        case OP_GT: result.number = a > b; break;
        case OP_LE: result.number = a <= b; break;
        case OP_GE: result.number = a >= b; break;
        default: break;
        }
        return result;
    }

    asm_value expression(int lowest) {
        asm_value left = unary();
        for (;;) {
            const binary_operator *op = peek_binary();
            if (!op || op->priority < lowest) return left;
            at_ += std::char_traits<char>::length(op->text);
            const asm_value right = expression(op->priority + 1);
            left = apply(*op, left, right);
        }
    }

    asm_value unary() {
        skip_spaces();
        if (take("+")) return unary();
        const bool negate = take("-");
        const bool invert = !negate && take("~");
        if (!negate && !invert) return primary();
        asm_value operand = expression(PRIORITY_UNARY + 1);
        asm_value result;
        if (negate) {
            result.number = -(operand.is_string ? string_number(operand.text) : operand.number);
        } else {
            result.number = ~to_int32(number_of(operand, "~"));
        }
        return result;
    }

    double name_value(const std::string &name) {
        double value;
        if (!lookup_(name, value)) fail(name, ASM_EVAL_UNDEFINED);
        return value;
    }

    std::string name_here() {
        const size_t start = at_;
        while (at_ < text_.size() && is_name_char(text_[at_])) ++at_;
        std::string name = text_.substr(start, at_ - start);
        for (char &c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }

    asm_value quoted() {
        const char quote = text_[at_++];
        asm_value value;
        value.is_string = true;
        for (;;) {
            if (at_ >= text_.size()) fail("строка без закрывающей кавычки");
            char c = text_[at_++];
            if (c == quote) break;
            if (c == '\\' && at_ < text_.size()) {
                c = text_[at_++];
                switch (c) {
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                default: break;  // \\ \' \" and the like stand for themselves
                }
            }
            value.text += c;
        }
        return value;
    }

    asm_value primary() {
        skip_spaces();
        if (at_ >= text_.size()) fail("не хватает значения");
        const char c = text_[at_];
        asm_value value;
        if (c == '(') {
            ++at_;
            value = expression(PRIORITY_LOWEST);
            if (!take(")")) fail("нет ) к (");
            return value;
        }
        if (c == '\'' || c == '"') return quoted();
        if (c == '$') {
            ++at_;
            const size_t start = at_;
            while (at_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
            if (at_ == start) value.number = double(location_);
            else if (!parse_digits(text_.substr(start, at_ - start), 16, value.number)) fail("неверное число");
            return value;
        }
        if (c == '%' && at_ + 1 < text_.size() && (text_[at_ + 1] == '0' || text_[at_ + 1] == '1')) {
            const size_t start = ++at_;
            while (at_ < text_.size() && (text_[at_] == '0' || text_[at_] == '1')) ++at_;
            parse_digits(text_.substr(start, at_ - start), 2, value.number);
            return value;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            const size_t start = at_;
            while (at_ < text_.size() && (is_name_char(text_[at_]) || text_[at_] == '.')) ++at_;
            const std::string token = text_.substr(start, at_ - start);
            if (!parse_number(token, value.number)) fail("неверное число " + token);
            return value;
        }
        if ((c == '<' || c == '>') && at_ + 1 < text_.size() && is_name_start(text_[at_ + 1])) {
            ++at_;
            const double whole = name_value(name_here());
            value.number = c == '<' ? std::fmod(whole, 256) : std::floor(whole / 256);
            return value;
        }
        if (is_name_start(c)) {
            const std::string name = name_here();
            skip_spaces();
            if ((name == "LSB" || name == "MSB") && at_ < text_.size() && text_[at_] == '(') {
                const double whole = to_int32(number_of(primary(), name.c_str()));
                value.number = name == "LSB" ? std::fmod(whole, 256) : double((int32_t(whole) >> 8) & 0xFF);
                return value;
            }
            value.number = name_value(name);
            return value;
        }
        fail(std::string("не на месте: ") + c);
    }
};

}  // namespace

asm_eval_result asm_evaluate(const std::string &text, int64_t location, const asm_name_lookup &lookup) {
    try {
        reader r(text, location, lookup);
        asm_value value = r.whole();
        if (!value.is_string) {
            if (std::isnan(value.number) || std::isinf(value.number)) return {ASM_EVAL_ERROR, {}, "значение не число"};
            value.number = std::trunc(value.number);
        }
        return {ASM_EVAL_OK, value, {}};
    } catch (const failure &f) {
        return {f.status, {}, f.message};
    }
}
