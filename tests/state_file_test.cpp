// State files refused: each fault is named, and a good file reads back as the
// machine it was made from.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include "machine/key_queue.h"
#include "machine/machine.h"
#include "machine/machine_value.h"
#include "state/machine_compare.h"
#include "state/state_fields.h"
#include "state/state_file.h"
#include "text/cp866.h"

namespace {

constexpr size_t FIRST_SECTION = sizeof STATE_MAGIC + 2;

uint32_t read32(const std::string &bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; i++) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

void write32(std::string &bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) bytes[at + i] = char(value >> (8 * i));
}

// Where the section's header starts.
size_t section_at(const std::string &bytes, const char *tag) {
    for (size_t at = FIRST_SECTION; at + STATE_SECTION_HEADER <= bytes.size() - STATE_CRC_SIZE;
         at += STATE_SECTION_HEADER + read32(bytes, at + 4))
        if (bytes.compare(at, 4, tag) == 0) return at;
    ADD_FAILURE() << "no section " << tag;
    return 0;
}

// The CRC made right again after a change, so that the reader looks further.
void fix_crc(std::string &bytes) {
    const size_t body = bytes.size() - STATE_CRC_SIZE;
    write32(bytes, body, state_crc32(bytes.data(), body));
}

// A byte more (or less) in a section's fields, its length saying so.
void resize_section(std::string &bytes, const char *tag, int change) {
    const size_t at = section_at(bytes, tag);
    const uint32_t size = read32(bytes, at + 4);
    const size_t end = at + STATE_SECTION_HEADER + size;
    if (change > 0) bytes.insert(end, size_t(change), '\0');
    else bytes.erase(end + change, size_t(-change));
    write32(bytes, at + 4, uint32_t(size + change));
    fix_crc(bytes);
}

machine_value &booted() {
    static std::unique_ptr<machine_value> machine = [] {
        the_machine = machine_value{};
        machine_start_up(32);
        machine_run(400000);
        key_queue_type('A');
        return std::make_unique<machine_value>(the_machine);
    }();
    return *machine;
}

struct bad_file {
    const char *fault;
    std::function<void(std::string &)> spoil;
    const char *says;  // part of the reason given, UTF-8
};

const bad_file bad_files[] = {
    {"empty", [](std::string &b) { b.clear(); }, "не файл состояния"},
    {"cut in the magic", [](std::string &b) { b.resize(5); }, "не файл состояния"},
    {"cut after the version", [](std::string &b) { b.resize(FIRST_SECTION); }, "обрезан"},
    {"cut in a section", [](std::string &b) { b.resize(b.size() / 2); }, "контрольная сумма"},
    {"wrong magic", [](std::string &b) { b[0] = 'X'; }, "не файл состояния"},
    {"newer version",
     [](std::string &b) {
         b[sizeof STATE_MAGIC] = char(STATE_FORMAT_VERSION + 1);
         fix_crc(b);
     },
     "новее"},
    {"older version",
     [](std::string &b) {
         b[sizeof STATE_MAGIC] = char(STATE_FORMAT_VERSION - 1);
         fix_crc(b);
     },
     "старше"},
    {"bad CRC", [](std::string &b) { b[section_at(b, "RAM ") + 100] ^= 1; }, "контрольная сумма"},
    {"section too long", [](std::string &b) { resize_section(b, "CPU ", 1); }, "'CPU ' длиннее"},
    {"section too short", [](std::string &b) { resize_section(b, "DEVS", -1); }, "'DEVS' короче"},
    {"section past the end",
     [](std::string &b) {
         write32(b, section_at(b, "SPKR") + 4, 1 << 30);
         fix_crc(b);
     },
     "'SPKR' выходит за конец"},
    {"section missing",
     [](std::string &b) {
         const size_t at = section_at(b, "KEYS");
         b.erase(at, STATE_SECTION_HEADER + read32(b, at + 4));
         fix_crc(b);
     },
     "на месте раздела 'KEYS'"},
    {"bytes after the last section",
     [](std::string &b) {
         b.insert(b.size() - STATE_CRC_SIZE, "XY");
         fix_crc(b);
     },
     "лишние байты"},
    {"memory mode of 7",
     [](std::string &b) {
         write32(b, section_at(b, "SETS") + STATE_SECTION_HEADER, 7);
         fix_crc(b);
     },
     "SETS.memory mode = 7"},
    {"screen model of 2",
     [](std::string &b) {
         write32(b, section_at(b, "SETS") + STATE_SECTION_HEADER + 4, 2);
         fix_crc(b);
     },
     "SETS.screen model = 2"},
    {"key queue longer than it can be",
     [](std::string &b) {
         write32(b, section_at(b, "KQUE") + STATE_SECTION_HEADER, STATE_MAX_KEY_EVENTS + 1);
         fix_crc(b);
     },
     "KQUE.waiting = "},
    {"key queue longer than its section",
     [](std::string &b) {
         write32(b, section_at(b, "KQUE") + STATE_SECTION_HEADER, 1000);
         fix_crc(b);
     },
     "'KQUE' короче"},
    {"a key on a scan line the matrix lacks",
     [](std::string &b) {
         b[section_at(b, "KQUE") + STATE_SECTION_HEADER + 4] = 8;
         fix_crc(b);
     },
     "KQUE.scan = 8"},
};

TEST(StateFile, GoodFileReadsBackFieldForField) {
    const std::string bytes = state_encode(booted());
    EXPECT_EQ(bytes.compare(0, sizeof STATE_MAGIC, STATE_MAGIC, sizeof STATE_MAGIC), 0);
    auto read = std::make_unique<machine_value>();
    ASSERT_EQ(state_decode(bytes, *read), "");
    EXPECT_EQ(machine_differences(*read, booted()), std::vector<std::string>{});
    EXPECT_EQ(state_encode(*read), bytes);
}

TEST(StateFile, EachFaultIsRefusedWithItsReason) {
    const std::string good = state_encode(booted());
    for (const bad_file &bad : bad_files) {
        SCOPED_TRACE(bad.fault);
        std::string bytes = good;
        bad.spoil(bytes);
        auto scratch = std::make_unique<machine_value>();
        const std::string reason = state_decode(bytes, *scratch);
        EXPECT_NE(reason.find(cp866(bad.says)), std::string::npos) << cp866_to_utf8(reason);
    }
}

// The screen model, the controller's formats and a reset command half through
// its parameters come back as they were.
TEST(StateFile, TheScreenModelAndTheControllersFormatsReadBack) {
    auto machine = std::make_unique<machine_value>(booted());
    machine->video.model = SCREEN_8275;
    machine->video.row_format = 0x79;
    machine->video.cursor_format = 0xD3;
    machine->video.crt.reset_sequence = 4;
    machine->video.crt.row_format = 0x59;
    machine->video.crt.cursor_format = 0x33;
    auto read = std::make_unique<machine_value>();
    ASSERT_EQ(state_decode(state_encode(*machine), *read), "");
    EXPECT_EQ(machine_differences(*read, *machine), std::vector<std::string>{});
    EXPECT_EQ(read->video.model, SCREEN_8275);
    EXPECT_EQ(read->video.crt.reset_sequence, 4);
}

// The CRC is the one zlib and PNG use, so other tools can check a file.
TEST(StateFile, CrcIsTheStandardOne) {
    EXPECT_EQ(state_crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(state_crc32("", 0), 0u);
}

}  // namespace
