// The two passes over lines read once: the first gives every line its address and
// size (instruction sizes never depend on values) and defines the labels; EQUs
// that name later labels are settled between the passes; the second evaluates the
// operands and places the bytes. A line with an error in the first pass is left
// out of the second, so that each fault is reported once.
#include "asm/assembler.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include "asm/expression.h"

namespace {

enum line_kind : uint8_t {
    LINE_EMPTY, LINE_INSTRUCTION, LINE_ORG, LINE_EQU, LINE_DB, LINE_DW, LINE_DS, LINE_IF, LINE_IFN, LINE_ELSE,
    LINE_ENDIF, LINE_ERROR, LINE_INCLUDE, LINE_NO_EFFECT,
};

struct directive_name {
    const char *name;
    line_kind kind;
};

const directive_name directive_names[] = {
    {"ORG", LINE_ORG},       {".ORG", LINE_ORG},       {"EQU", LINE_EQU},       {".EQU", LINE_EQU},
    {"=", LINE_EQU},         {"DB", LINE_DB},          {".DB", LINE_DB},        {"DEFB", LINE_DB},
    {".BYTE", LINE_DB},      {"DW", LINE_DW},          {".DW", LINE_DW},        {"DEFW", LINE_DW},
    {".WORD", LINE_DW},      {"DS", LINE_DS},          {"DEFS", LINE_DS},       {".RES", LINE_DS},
    {"IF", LINE_IF},         {".IF", LINE_IF},         {"IFN", LINE_IFN},       {"ELSE", LINE_ELSE},
    {".ELSE", LINE_ELSE},    {"ENDIF", LINE_ENDIF},    {".ENDIF", LINE_ENDIF},  {".ERROR", LINE_ERROR},
    {".INCLUDE", LINE_INCLUDE}, {".BINFROM", LINE_NO_EFFECT}, {".BINTO", LINE_NO_EFFECT},
    {".ENT", LINE_NO_EFFECT}, {"END", LINE_NO_EFFECT}, {".END", LINE_NO_EFFECT},
};

// How an instruction's operands sit in it.
enum operand_form : uint8_t {
    FORM_NONE,         // RET
    FORM_DESTINATION,  // INR r: the register in bits 3-5
    FORM_SOURCE,       // ADD r: in bits 0-2
    FORM_MOVE,         // MOV r,r
    FORM_MOVE_BYTE,    // MVI r,byte
    FORM_PAIR_WORD,    // LXI rp,word
    FORM_PAIR,         // INX rp: B D H SP in bits 4-5
    FORM_STACK_PAIR,   // PUSH rp: B D H PSW
    FORM_B_OR_D,       // LDAX rp: B D
    FORM_BYTE,         // ADI byte
    FORM_WORD,         // JMP word
    FORM_RESTART,      // RST 0..7
};

struct mnemonic {
    const char *name;
    uint8_t opcode;
    operand_form form;
};

const mnemonic mnemonics[] = {
    {"NOP", 0x00, FORM_NONE},   {"HLT", 0x76, FORM_NONE},   {"RLC", 0x07, FORM_NONE},   {"RRC", 0x0F, FORM_NONE},
    {"RAL", 0x17, FORM_NONE},   {"RAR", 0x1F, FORM_NONE},   {"DAA", 0x27, FORM_NONE},   {"CMA", 0x2F, FORM_NONE},
    {"STC", 0x37, FORM_NONE},   {"CMC", 0x3F, FORM_NONE},   {"EI", 0xFB, FORM_NONE},    {"DI", 0xF3, FORM_NONE},
    {"XCHG", 0xEB, FORM_NONE},  {"XTHL", 0xE3, FORM_NONE},  {"SPHL", 0xF9, FORM_NONE},  {"PCHL", 0xE9, FORM_NONE},
    {"RET", 0xC9, FORM_NONE},   {"RNZ", 0xC0, FORM_NONE},   {"RZ", 0xC8, FORM_NONE},    {"RNC", 0xD0, FORM_NONE},
    {"RC", 0xD8, FORM_NONE},    {"RPO", 0xE0, FORM_NONE},   {"RPE", 0xE8, FORM_NONE},   {"RP", 0xF0, FORM_NONE},
    {"RM", 0xF8, FORM_NONE},    {"INR", 0x04, FORM_DESTINATION}, {"DCR", 0x05, FORM_DESTINATION},
    {"ADD", 0x80, FORM_SOURCE}, {"ADC", 0x88, FORM_SOURCE}, {"SUB", 0x90, FORM_SOURCE}, {"SBB", 0x98, FORM_SOURCE},
    {"ANA", 0xA0, FORM_SOURCE}, {"XRA", 0xA8, FORM_SOURCE}, {"ORA", 0xB0, FORM_SOURCE}, {"CMP", 0xB8, FORM_SOURCE},
    {"MOV", 0x40, FORM_MOVE},   {"MVI", 0x06, FORM_MOVE_BYTE}, {"LXI", 0x01, FORM_PAIR_WORD},
    {"DAD", 0x09, FORM_PAIR},   {"INX", 0x03, FORM_PAIR},   {"DCX", 0x0B, FORM_PAIR},
    {"PUSH", 0xC5, FORM_STACK_PAIR}, {"POP", 0xC1, FORM_STACK_PAIR},
    {"LDAX", 0x0A, FORM_B_OR_D}, {"STAX", 0x02, FORM_B_OR_D},
    {"ADI", 0xC6, FORM_BYTE},   {"ACI", 0xCE, FORM_BYTE},   {"SUI", 0xD6, FORM_BYTE},   {"SBI", 0xDE, FORM_BYTE},
    {"ANI", 0xE6, FORM_BYTE},   {"XRI", 0xEE, FORM_BYTE},   {"ORI", 0xF6, FORM_BYTE},   {"CPI", 0xFE, FORM_BYTE},
    {"IN", 0xDB, FORM_BYTE},    {"OUT", 0xD3, FORM_BYTE},
    {"JMP", 0xC3, FORM_WORD},   {"JNZ", 0xC2, FORM_WORD},   {"JZ", 0xCA, FORM_WORD},    {"JNC", 0xD2, FORM_WORD},
    {"JC", 0xDA, FORM_WORD},    {"JPO", 0xE2, FORM_WORD},   {"JPE", 0xEA, FORM_WORD},   {"JP", 0xF2, FORM_WORD},
    {"JM", 0xFA, FORM_WORD},    {"CALL", 0xCD, FORM_WORD},  {"CNZ", 0xC4, FORM_WORD},   {"CZ", 0xCC, FORM_WORD},
    {"CNC", 0xD4, FORM_WORD},   {"CC", 0xDC, FORM_WORD},    {"CPO", 0xE4, FORM_WORD},   {"CPE", 0xEC, FORM_WORD},
    {"CP", 0xF4, FORM_WORD},    {"CM", 0xFC, FORM_WORD},    {"LDA", 0x3A, FORM_WORD},   {"STA", 0x32, FORM_WORD},
    {"LHLD", 0x2A, FORM_WORD},  {"SHLD", 0x22, FORM_WORD},  {"RST", 0xC7, FORM_RESTART},
};

struct form_shape {
    int operands;  // how many the form takes
    int size;      // bytes it makes
};

// By operand_form.
const form_shape form_shapes[] = {
    {0, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 2}, {2, 3}, {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 1},
};

const char *const register_names[] = {"B", "C", "D", "E", "H", "L", "M", "A"};
const char *const pair_names[] = {"B", "D", "H", "SP"};
const char *const stack_pair_names[] = {"B", "D", "H", "PSW"};
constexpr int RESTART_COUNT = 8;

// A source line as read once.
struct source_line {
    int file = 0;           // index into the file names
    int number = 0;         // 1-based within that file
    std::string label;      // capitals, empty when none
    line_kind kind = LINE_EMPTY;
    const mnemonic *op = nullptr;
    uint8_t opcode = 0;     // with the register fields filled in
    std::vector<std::string> operands;
    std::string error;      // found while reading it
    // Filled by the first pass:
    bool active = false;    // not skipped by a condition, and no error
    uint32_t address = 0;
    uint32_t size = 0;      // bytes the line takes (DS too)
};

// A whole value as a symbol keeps it, held to what an int64_t holds.
int64_t whole_value(double value) {
    constexpr double LIMIT = 9.2e18;
    return int64_t(std::max(-LIMIT, std::min(LIMIT, value)));
}

std::string capitals(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(const std::string &text) {
    size_t start = 0, end = text.size();
    while (start < end && is_space(text[start])) ++start;
    while (end > start && is_space(text[end - 1])) --end;
    return text.substr(start, end - start);
}

bool is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The text before a ';' that stands outside a string.
std::string without_comment(const std::string &text) {
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            return text.substr(0, i);
        }
    }
    return text;
}

// Operands split at commas outside strings, each trimmed.
std::vector<std::string> split_operands(const std::string &text) {
    std::vector<std::string> operands;
    if (trimmed(text).empty()) return operands;
    char quote = 0;
    std::string current;
    for (const char c : text) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            operands.push_back(trimmed(current));
            current.clear();
            continue;
        }
        current += c;
    }
    operands.push_back(trimmed(current));
    return operands;
}

line_kind find_directive(const std::string &word) {
    for (const directive_name &d : directive_names)
        if (word == d.name) return d.kind;
    return LINE_EMPTY;
}

const mnemonic *find_mnemonic(const std::string &word) {
    for (const mnemonic &m : mnemonics)
        if (word == m.name) return &m;
    return nullptr;
}

int find_name(const std::string &word, const char *const *names, int count) {
    const std::string upper = capitals(word);
    for (int i = 0; i < count; ++i)
        if (upper == names[i]) return i;
    return -1;
}

// The register operands into the opcode; false and the message on a bad one.
bool encode_registers(source_line &line) {
    const std::vector<std::string> &ops = line.operands;
    auto reg = [&](int index, const char *const *names, int count, int &value) {
        value = find_name(ops[size_t(index)], names, count);
        if (value < 0) line.error = "нет регистра " + ops[size_t(index)];
        return value >= 0;
    };
    int a = 0, b = 0;
    uint8_t code = line.op->opcode;
    switch (line.op->form) {
    case FORM_DESTINATION:
    case FORM_MOVE_BYTE:
        if (!reg(0, register_names, 8, a)) return false;
        code = uint8_t(code | a << 3);
        break;
    case FORM_SOURCE:
        if (!reg(0, register_names, 8, a)) return false;
        code = uint8_t(code | a);
        break;
    case FORM_MOVE:
        if (!reg(0, register_names, 8, a) || !reg(1, register_names, 8, b)) return false;
        code = uint8_t(code | a << 3 | b);
        break;
    case FORM_PAIR_WORD:
    case FORM_PAIR:
        if (!reg(0, pair_names, 4, a)) return false;
        code = uint8_t(code | a << 4);
        break;
    case FORM_STACK_PAIR:
        if (!reg(0, stack_pair_names, 4, a)) return false;
        code = uint8_t(code | a << 4);
        break;
    case FORM_B_OR_D:
        if (!reg(0, pair_names, 2, a)) return false;
        code = uint8_t(code | a << 4);
        break;
    default: break;
    }
    line.opcode = code;
    return true;
}

// The first word and the text after it: "=" alone, or letters, digits, '.' and '_'.
std::string take_word(const std::string &text, size_t &at) {
    while (at < text.size() && is_space(text[at])) ++at;
    const size_t start = at;
    if (at < text.size() && text[at] == '=') return text.substr(at++, 1);
    while (at < text.size() && (is_word_char(text[at]) || text[at] == '.')) ++at;
    return text.substr(start, at - start);
}

// The word as an instruction or directive with the operand text after it; false
// when the word is neither.
bool read_operation(source_line &line, const std::string &word, const std::string &rest) {
    const std::string upper = capitals(word);
    line.kind = find_directive(upper);
    if (line.kind == LINE_EMPTY) {
        line.op = find_mnemonic(upper);
        if (!line.op) return false;
        line.kind = LINE_INSTRUCTION;
    }
    if (line.kind == LINE_ERROR || line.kind == LINE_INCLUDE) {
        line.operands = {trimmed(rest)};
        return true;
    }
    line.operands = split_operands(rest);
    if (line.kind == LINE_INSTRUCTION) {
        const form_shape &shape = form_shapes[line.op->form];
        if (int(line.operands.size()) != shape.operands) {
            line.error = line.op->name + std::string(shape.operands == 0   ? ": операнды не нужны"
                                                      : shape.operands == 1 ? ": нужен один операнд"
                                                                            : ": нужны два операнда");
        } else {
            encode_registers(line);
        }
    }
    return true;
}

source_line read_line(const std::string &text) {
    source_line line;
    const std::string code = without_comment(text);
    size_t at = 0;
    while (at < code.size() && is_space(code[at])) ++at;
    size_t end = at;
    while (end < code.size() && is_word_char(code[end])) ++end;
    if (end > at && end < code.size() && code[end] == ':') {
        line.label = capitals(code.substr(at, end - at));
        at = end + 1;
    }
    const std::string word = take_word(code, at);
    std::string rest = code.substr(at);
    if (word.empty()) {
        if (!trimmed(rest).empty()) line.error = "не на месте: " + trimmed(rest);
        return line;
    }
    if (read_operation(line, word, rest)) return line;
    // Not an operation: a label without its colon, when something follows it.
    if (line.label.empty() && !trimmed(rest).empty() && word.find('.') == std::string::npos) {
        line.label = capitals(word);
        size_t next = 0;
        const std::string second = take_word(rest, next);
        if (read_operation(line, second, rest.substr(next))) return line;
        line.error = "неизвестная команда " + (second.empty() ? trimmed(rest) : second);
        return line;
    }
    line.error = "неизвестная команда " + word;
    return line;
}

// Splits text into lines at LF (a CR before it is dropped as a space would be).
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string unquoted(const std::string &text) {
    std::string name;
    for (const char c : trimmed(text))
        if (c != '"' && c != '\'') name += c;
    return name;
}

struct symbol_entry {
    double value = 0;
    bool known = false;
};

class assembly {
public:
    explicit assembly(const asm_file_reader &read) : read_(read) {}

    // Names known before the source and where it starts (the line assembler's).
    void seed(const std::map<std::string, int64_t> &symbols, uint32_t location) {
        for (const auto &[name, value] : symbols) table_[name] = {double(value), true};
        start_location_ = location;
    }

    // Where the location stood after the first pass.
    uint32_t end_location() const { return end_location_; }

    asm_result run(const std::string &source, const std::string &name) {
        read_source(source, name, 0);
        first_pass();
        settle_equates();
        if (result_.errors.empty()) second_pass();
        sort_errors();
        if (!result_.errors.empty()) {
            result_.pieces.clear();
            result_.byte_count = 0;
        }
        return std::move(result_);
    }

private:
    asm_file_reader read_;
    uint32_t start_location_ = 0, end_location_ = 0;
    std::vector<std::string> files_;
    std::vector<source_line> lines_;
    std::unordered_map<std::string, symbol_entry> table_;
    std::vector<size_t> pending_;  // EQU lines whose value waits for later names
    asm_result result_;
    struct error_at {
        size_t order;
        asm_error error;
    };
    std::vector<error_at> errors_;

    void error(const source_line &line, const std::string &message) {
        errors_.push_back({size_t(&line - lines_.data()), {files_[size_t(line.file)], line.number, message}});
    }

    void sort_errors() {
        std::stable_sort(errors_.begin(), errors_.end(),
                         [](const error_at &a, const error_at &b) { return a.order < b.order; });
        for (error_at &e : errors_) result_.errors.push_back(std::move(e.error));
    }

    void read_source(const std::string &text, const std::string &name, int depth) {
        const int file = int(files_.size());
        files_.push_back(name);
        const std::vector<std::string> texts = split_lines(text);
        for (size_t i = 0; i < texts.size(); ++i) {
            source_line line = read_line(texts[i]);
            line.file = file;
            line.number = int(i + 1);
            const bool include = line.kind == LINE_INCLUDE && line.error.empty();
            const std::string included = include ? unquoted(line.operands[0]) : "";
            lines_.push_back(std::move(line));
            if (!include) continue;
            std::string body, why;
            if (included.empty()) {
                lines_.back().error = ".include без имени файла";
            } else if (depth + 1 > ASM_INCLUDE_DEPTH) {
                lines_.back().error = ".include вложены глубже допустимого: " + included;
            } else if (lines_.size() > ASM_INCLUDED_LINES) {
                // Files included twice over at every level would otherwise multiply.
                lines_.back().error = ".include: больше " + std::to_string(ASM_INCLUDED_LINES) + " строк: " + included;
            } else if (!read_ || !read_(included, body, why)) {
                lines_.back().error = "невозможно прочитать " + included + (why.empty() ? "" : ": " + why);
            } else {
                read_source(body, included, depth + 1);
            }
        }
    }

    bool lookup(const std::string &name, double &value) const {
        const auto found = table_.find(name);
        if (found == table_.end() || !found->second.known) return false;
        value = found->second.value;
        return true;
    }

    asm_eval_result evaluate(const std::string &text, uint32_t location) const {
        return asm_evaluate(text, location, [this](const std::string &name, double &value) {
            return lookup(name, value);
        });
    }

    // A value the first pass needs now (ORG, DS, .IF): a number, else an error.
    bool value_now(source_line &line, const std::string &text, double &value) {
        const asm_eval_result r = evaluate(text, line.address);
        if (r.status == ASM_EVAL_OK && !r.value.is_string) {
            value = r.value.number;
            return true;
        }
        if (r.status == ASM_EVAL_UNDEFINED) error(line, "значение " + r.message + " нужно здесь, а оно ещё не известно");
        else if (r.status == ASM_EVAL_OK) error(line, "нужно число, а не строка");
        else error(line, r.message);
        return false;
    }

    void define(const std::string &name, double value, bool known) {
        table_[name] = {value, known};
        result_.symbols.push_back({name, whole_value(value)});
    }

    bool defined(const std::string &name) const { return table_.count(name) != 0; }

    // The bytes a DB item makes; one when its value is not known yet.
    static uint32_t item_size(const asm_eval_result &r) {
        if (r.status != ASM_EVAL_OK) return 1;
        return r.value.is_string ? uint32_t(r.value.text.size()) : 1;
    }

    struct condition {
        bool active;      // lines here assemble
        bool was_taken;   // a branch of this .IF has assembled (for .ELSE)
        bool outer_active;
    };

    void first_pass() {
        uint32_t location = start_location_;
        std::vector<condition> conditions;
        for (source_line &line : lines_) {
            const bool active = conditions.empty() || conditions.back().active;
            line.address = location;
            if (line.kind == LINE_IF || line.kind == LINE_IFN) {
                bool holds = false;
                if (active && line.error.empty()) {
                    double value;
                    if (line.operands.size() != 1) error(line, "нужно условие");
                    else if (value_now(line, line.operands[0], value)) holds = (value != 0) == (line.kind == LINE_IF);
                }
                conditions.push_back({active && holds, active && holds, active});
                continue;
            }
            if (line.kind == LINE_ELSE || line.kind == LINE_ENDIF) {
                if (conditions.empty()) {
                    error(line, line.kind == LINE_ELSE ? ".ELSE без .IF" : ".ENDIF без .IF");
                } else if (line.kind == LINE_ENDIF) {
                    conditions.pop_back();
                } else {
                    condition &c = conditions.back();
                    c.active = c.outer_active && !c.was_taken;
                    c.was_taken = c.was_taken || c.active;
                }
                continue;
            }
            if (!active) continue;
            if (!line.error.empty()) {
                error(line, line.error);
                continue;
            }
            if (!line.label.empty() && line.kind != LINE_EQU) {
                if (defined(line.label)) error(line, line.label + " определено дважды");
                else define(line.label, location, true);
            }
            switch (line.kind) {
            case LINE_ORG: {
                double value;
                if (line.operands.size() != 1) {
                    error(line, "ORG: нужен один адрес");
                    continue;
                }
                if (!value_now(line, line.operands[0], value)) continue;
                if (value < 0 || value >= ASM_ADDRESS_END) {
                    error(line, "ORG вне 0..FFFFh");
                    continue;
                }
                location = uint32_t(value);
                line.address = location;
                break;
            }
            case LINE_EQU: {
                if (line.label.empty()) {
                    error(line, "EQU без метки");
                    continue;
                }
                if (line.operands.size() != 1) {
                    error(line, "EQU: нужно одно значение");
                    continue;
                }
                if (defined(line.label)) {
                    error(line, line.label + " определено дважды");
                    continue;
                }
                const asm_eval_result r = evaluate(line.operands[0], location);
                if (r.status == ASM_EVAL_OK && r.value.is_string) {
                    error(line, "EQU: нужно число, а не строка");
                    continue;
                }
                if (r.status == ASM_EVAL_ERROR) {
                    error(line, r.message);
                    continue;
                }
                define(line.label, r.value.number, r.status == ASM_EVAL_OK);
                if (r.status != ASM_EVAL_OK) pending_.push_back(size_t(&line - lines_.data()));
                break;
            }
            case LINE_DB:
                if (line.operands.empty()) {
                    error(line, "DB: нужно хотя бы одно значение");
                    continue;
                }
                for (const std::string &item : line.operands) line.size += item_size(evaluate(item, location));
                break;
            case LINE_DW:
                if (line.operands.empty()) {
                    error(line, "DW: нужно хотя бы одно значение");
                    continue;
                }
                for (const std::string &item : line.operands) {
                    const asm_eval_result r = evaluate(item, location);
                    if (!(r.status == ASM_EVAL_OK && r.value.is_string)) line.size += 2;
                }
                break;
            case LINE_DS: {
                double count;
                if (line.operands.empty() || line.operands.size() > 2) {
                    error(line, "DS: нужно количество и, если надо, байт заполнения");
                    continue;
                }
                if (!value_now(line, line.operands[0], count)) continue;
                if (count < 0 || count > ASM_ADDRESS_END) {
                    error(line, "DS: количество вне 0..10000h");
                    continue;
                }
                line.size = uint32_t(count);
                break;
            }
            case LINE_INSTRUCTION: line.size = uint32_t(form_shapes[line.op->form].size); break;
            default: break;
            }
            if (location + line.size > ASM_ADDRESS_END) {
                error(line, "байты за FFFFh");
                continue;
            }
            location += line.size;
            line.active = true;
        }
        end_location_ = location;
        if (!conditions.empty()) {
            for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
                if (it->kind == LINE_IF || it->kind == LINE_IFN) {
                    error(*it, ".IF без .ENDIF");
                    break;
                }
        }
    }

    // EQUs that named later labels: evaluated again until no more settle.
    void settle_equates() {
        bool progress = true;
        while (progress && !pending_.empty()) {
            progress = false;
            for (size_t i = 0; i < pending_.size();) {
                source_line &line = lines_[pending_[i]];
                const asm_eval_result r = evaluate(line.operands[0], line.address);
                if (r.status == ASM_EVAL_UNDEFINED) {
                    ++i;
                    continue;
                }
                if (r.status == ASM_EVAL_OK && !r.value.is_string) {
                    table_[line.label] = {r.value.number, true};
                    for (asm_symbol &s : result_.symbols)
                        if (s.name == line.label) s.value = whole_value(r.value.number);
                } else {
                    error(line, r.status == ASM_EVAL_OK ? "EQU: нужно число, а не строка" : r.message);
                    line.active = false;
                }
                pending_.erase(pending_.begin() + long(i));
                progress = true;
            }
        }
        for (const size_t index : pending_) {
            source_line &line = lines_[index];
            error(line, "неизвестное имя " + evaluate(line.operands[0], line.address).message);
            line.active = false;
        }
    }

    // The value of an operand in the second pass; false after reporting why not.
    bool operand_value(const source_line &line, const std::string &text, asm_value &value) {
        const asm_eval_result r = evaluate(text, line.address);
        if (r.status == ASM_EVAL_UNDEFINED) error(line, "неизвестное имя " + r.message);
        else if (r.status == ASM_EVAL_ERROR) error(line, r.message);
        else value = r.value;
        return r.status == ASM_EVAL_OK;
    }

    bool byte_operand(const source_line &line, const std::string &text, uint8_t &byte) {
        asm_value value;
        if (!operand_value(line, text, value)) return false;
        if (value.is_string) {
            if (value.text.size() != 1) {
                error(line, "здесь нужна строка из одного знака");
                return false;
            }
            byte = uint8_t(value.text[0]);
            return true;
        }
        if (value.number < -128 || value.number > 255) {
            error(line, "значение " + std::to_string(whole_value(value.number)) + " вне -128..255");
            return false;
        }
        byte = uint8_t(int64_t(value.number) & 0xFF);
        return true;
    }

    static uint16_t word_of(double number) { return uint16_t(int64_t(std::fmod(number, 65536.0)) & 0xFFFF); }

    bool word_operand(const source_line &line, const std::string &text, uint8_t bytes[2]) {
        asm_value value;
        if (!operand_value(line, text, value)) return false;
        if (value.is_string) {
            // The first character high, the second low, as the pinned assembler puts them.
            bytes[1] = value.text.empty() ? 0 : uint8_t(value.text[0]);
            bytes[0] = value.text.size() < 2 ? 0 : uint8_t(value.text[1]);
            return true;
        }
        const uint16_t word = word_of(value.number);
        bytes[0] = uint8_t(word & 0xFF);
        bytes[1] = uint8_t(word >> 8);
        return true;
    }

    bool instruction_bytes(const source_line &line, std::vector<uint8_t> &out) {
        out.push_back(line.opcode);
        uint8_t word[2];
        switch (line.op->form) {
        case FORM_MOVE_BYTE: return byte_operand(line, line.operands[1], out.emplace_back());
        case FORM_BYTE: return byte_operand(line, line.operands[0], out.emplace_back());
        case FORM_PAIR_WORD:
        case FORM_WORD:
            if (!word_operand(line, line.operands[line.op->form == FORM_WORD ? 0 : 1], word)) return false;
            out.insert(out.end(), word, word + 2);
            return true;
        case FORM_RESTART: {
            asm_value value;
            if (!operand_value(line, line.operands[0], value)) return false;
            if (value.is_string || value.number < 0 || value.number >= RESTART_COUNT) {
                error(line, "RST: нужно число 0..7");
                return false;
            }
            out[0] = uint8_t(line.opcode | int(value.number) << 3);
            return true;
        }
        default: return true;
        }
    }

    bool data_bytes(const source_line &line, std::vector<uint8_t> &out) {
        bool ok = true;
        for (const std::string &item : line.operands) {
            asm_value value;
            if (!operand_value(line, item, value)) {
                ok = false;
                continue;
            }
            if (line.kind == LINE_DB) {
                if (value.is_string) out.insert(out.end(), value.text.begin(), value.text.end());
                else out.push_back(uint8_t(word_of(value.number) & 0xFF));
            } else if (!value.is_string) {
                const uint16_t word = word_of(value.number);
                out.push_back(uint8_t(word & 0xFF));
                out.push_back(uint8_t(word >> 8));
            }
        }
        return ok;
    }

    bool fill_bytes(const source_line &line, std::vector<uint8_t> &out) {
        if (line.operands.size() < 2) return true;
        asm_value value;
        if (!operand_value(line, line.operands[1], value)) return false;
        const uint8_t fill = value.is_string ? (value.text.empty() ? 0 : uint8_t(value.text[0]))
                                             : uint8_t(word_of(value.number) & 0xFF);
        out.assign(line.size, fill);
        return true;
    }

    void place(uint32_t address, const std::vector<uint8_t> &bytes) {
        if (bytes.empty()) return;
        if (result_.pieces.empty() ||
            result_.pieces.back().address + result_.pieces.back().bytes.size() != address) {
            result_.pieces.push_back({uint16_t(address), {}});
        }
        std::vector<uint8_t> &piece = result_.pieces.back().bytes;
        piece.insert(piece.end(), bytes.begin(), bytes.end());
        const uint32_t last = address + uint32_t(bytes.size()) - 1;
        if (result_.byte_count == 0 || address < result_.lowest) result_.lowest = address;
        if (result_.byte_count == 0 || last > result_.highest) result_.highest = last;
        result_.byte_count += bytes.size();
    }

    void second_pass() {
        std::vector<uint8_t> bytes;
        for (const source_line &line : lines_) {
            if (!line.active) continue;
            bytes.clear();
            bool ok = true;
            switch (line.kind) {
            case LINE_INSTRUCTION: ok = instruction_bytes(line, bytes); break;
            case LINE_DB:
            case LINE_DW: ok = data_bytes(line, bytes); break;
            case LINE_DS: ok = fill_bytes(line, bytes); break;
            case LINE_ERROR: error(line, unquoted_message(line.operands[0])); continue;
            case LINE_NO_EFFECT:
                if (!line.operands.empty()) {
                    asm_value value;
                    ok = operand_value(line, line.operands[0], value);
                }
                continue;
            default: continue;
            }
            if (!ok) continue;
            if ((line.kind == LINE_DB || line.kind == LINE_DW) && bytes.size() != line.size) {
                error(line, "длина значения зависит от имени, определённого ниже");
                continue;
            }
            place(line.address, bytes);
        }
    }

    static std::string unquoted_message(const std::string &text) {
        std::string message = trimmed(text);
        if (message.size() >= 2 && (message[0] == '"' || message[0] == '\'') && message.back() == message[0])
            message = message.substr(1, message.size() - 2);
        return message.empty() ? ".ERROR" : message;
    }
};

}  // namespace

asm_result assemble(const std::string &source, const std::string &name, const asm_file_reader &read_include) {
    assembly a(read_include);
    return a.run(source, name);
}

asm_line_result assemble_line(const std::string &line, uint16_t address,
                              const std::map<std::string, int64_t> &symbols) {
    asm_line_result result{false, {}, {}, address, address, {}};
    const source_line read = read_line(line);
    switch (read.kind) {
    case LINE_IF: case LINE_IFN: case LINE_ELSE: case LINE_ENDIF: case LINE_INCLUDE: case LINE_ERROR:
        result.message = "по строкам ассемблируются только команды и данные";
        return result;
    default: break;
    }
    assembly a(nullptr);
    a.seed(symbols, address);
    asm_result assembled = a.run(line, "");
    if (!assembled.errors.empty()) {
        result.message = assembled.errors.front().message;
        return result;
    }
    result.ok = true;
    if (!assembled.pieces.empty()) {
        result.address = assembled.pieces.front().address;
        result.bytes = std::move(assembled.pieces.front().bytes);
    }
    result.next_address = uint16_t(a.end_location());
    result.defined = std::move(assembled.symbols);
    return result;
}
