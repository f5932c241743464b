// Characters typed through the key queue, as the built-in monitor's F803h reads them.
#include <gtest/gtest.h>
#include <string>
#include "firmware_support.h"
#include "machine/key_queue.h"

using namespace firmware;

namespace {

constexpr uint16_t READ_KEY = 0xF803;
constexpr uint16_t RECEIVED = 0x2000;  // where the reading routine stores the codes
constexpr uint16_t RECEIVED_SIZE = 0x200;
constexpr uint8_t UNWRITTEN = 0xFF;  // no key gives it
constexpr uint16_t READER = 0x0100;
constexpr machine_key KEY_RUS_LAT = {0, 0, LINE_ALPHABET};

// READER: CALL F803h; MOV M,A; INX H; JMP READER, with HL at RECEIVED.
void start_reader() {
    const uint8_t routine[] = {OP_CALL, uint8_t(READ_KEY), uint8_t(READ_KEY >> 8), 0x77, 0x23, 0xC3,
                               uint8_t(READER), uint8_t(READER >> 8)};
    for (size_t i = 0; i < sizeof routine; i++) ram[READER + i] = routine[i];
    for (uint16_t a = RECEIVED; a < RECEIVED + RECEIVED_SIZE; a++) ram[a] = UNWRITTEN;
    cpu.H = uint8_t(RECEIVED >> 8);
    cpu.L = uint8_t(RECEIVED);
    cpu.SP = CALLER_STACK;
    cpu.PC = READER;
}

// Runs the machine, the queue playing on its clock, until the queue is empty and
// the last key has had time to be read.
std::string received_after_typing() {
    while (!key_queue_empty()) step();
    run(KEY_STEPS);
    std::string received;
    for (uint16_t a = RECEIVED; ram[a] != UNWRITTEN; a++) received += char(ram[a]);
    return received;
}

class MonitorKeyQueue : public testing::Test {
protected:
    void SetUp() override {
        boot();
        key_queue_clear();
        start_reader();
    }
};

TEST_F(MonitorKeyQueue, EveryCodeAKeyGivesArrivesOnceInOrder) {
    std::string typed;
    for (int code = 0; code <= 0x7F; code++) {
        ASSERT_TRUE(key_queue_type(uint8_t(code))) << code;
        typed += char(code);
    }
    typed += "AAaa11";  // the same key again and again
    for (char c : std::string("AAaa11")) key_queue_type(uint8_t(c));
    EXPECT_EQ(received_after_typing(), typed);
    for (int code = 0x80; code <= 0xFF; code++) EXPECT_FALSE(key_queue_type(uint8_t(code))) << code;
}

TEST_F(MonitorKeyQueue, LettersKeepTheirAlphabetWhenTheMachineSwitches) {
    for (char c : std::string("Aa")) key_queue_type(uint8_t(c));
    key_queue_press(KEY_RUS_LAT);
    key_queue_release(KEY_RUS_LAT);
    for (char c : std::string("Aa@`")) key_queue_type(uint8_t(c));
    EXPECT_EQ(received_after_typing(), "AaAa@`");
    EXPECT_EQ(bus_devices.rus_lat_indicator, 1);
}

}  // namespace
