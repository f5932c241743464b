// The key queue on machine time: what the matrix shows, and when.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "machine/devices.h"
#include "machine/key_queue.h"
#include "machine/keyboard.h"

namespace {

constexpr int64_t H = KEY_HOLD_CYCLES;
constexpr int64_t TICK = 1000;  // how finely the tests advance machine time

constexpr machine_key KEY_A = {4, 1 << 1, 0};
constexpr machine_key KEY_B = {4, 1 << 2, 0};
constexpr machine_key KEY_C = {4, 1 << 3, 0};
constexpr machine_key KEY_COLON = {3, 1 << 2, LINE_CONTROL};  // holds УС with it
constexpr machine_key KEY_SS = {0, 0, LINE_SHIFT};            // F5
constexpr machine_key KEY_US = {0, 0, LINE_CONTROL};          // F6

bool is_down(machine_key key) {
    if (key.return_bit == 0) return (keyboard_matrix.port_c & key.lines) == 0;
    return (keyboard_matrix.scan_lines[key.scan] & key.return_bit) == 0;
}

// The matrix as a short text: the letters a, b, c and the lines s (СС) and u (УС)
// that are down.
std::string matrix() {
    std::string text;
    if (is_down(KEY_A)) text += 'a';
    if (is_down(KEY_B)) text += 'b';
    if (is_down(KEY_C)) text += 'c';
    if (is_down(KEY_COLON)) text += ':';
    if (!(keyboard_matrix.port_c & LINE_SHIFT)) text += 's';
    if (!(keyboard_matrix.port_c & LINE_CONTROL)) text += 'u';
    return text.empty() ? "-" : text;
}

struct change {
    int64_t at;
    std::string matrix;
    bool operator==(const change &o) const { return at == o.at && matrix == o.matrix; }
};

std::ostream &operator<<(std::ostream &out, const change &c) { return out << c.at << ":" << c.matrix; }

class KeyQueue : public testing::Test {
protected:
    int64_t now = 0;

    void SetUp() override {
        keyboard_reset();
        key_queue_clear();
        bus_devices.rus_lat_indicator = 0;
    }

    // Runs machine time on to until, as the run loop does, and lists every change
    // of the matrix with the time it happened.
    std::vector<change> run_to(int64_t until) {
        std::vector<change> changes;
        std::string last = matrix();
        for (; now <= until; now += TICK) {
            key_queue_run(now);
            if (matrix() != last) changes.push_back({now, last = matrix()});
        }
        return changes;
    }
};

TEST_F(KeyQueue, TapsThatArriveTogetherAreHeldAndSpacedInOrder) {
    for (machine_key key : {KEY_A, KEY_B, KEY_C}) {
        key_queue_press(key);
        key_queue_release(key);
    }
    EXPECT_EQ(run_to(10 * H), (std::vector<change>{
                                  {0, "a"}, {H, "-"}, {2 * H, "b"}, {3 * H, "-"}, {4 * H, "c"}, {5 * H, "-"}}));
    EXPECT_TRUE(key_queue_empty());
    EXPECT_FALSE(key_queue_busy());
}

TEST_F(KeyQueue, HeldKeysFollowTheHostOnceTheirHoldHasPassed) {
    key_queue_press(KEY_A);
    EXPECT_EQ(run_to(5 * H), (std::vector<change>{{0, "a"}}));
    EXPECT_TRUE(key_queue_busy()) << "a key down keeps the machine busy";
    // Long down, so its release plays at once; the next press still waits out the gap.
    key_queue_release(KEY_A);
    key_queue_press(KEY_B);
    EXPECT_EQ(run_to(10 * H), (std::vector<change>{{5 * H + TICK, "-"}, {6 * H + TICK, "b"}}));
}

TEST_F(KeyQueue, HostRepeatAndStrayReleasesAreDropped) {
    key_queue_release(KEY_A);  // never pressed
    for (int i = 0; i < 20; i++) key_queue_press(KEY_A);
    // Repeat with another modifier held: the same position, still the same key.
    key_queue_press({KEY_A.scan, KEY_A.return_bit, LINE_SHIFT});
    key_queue_release(KEY_A);
    key_queue_release(KEY_A);
    EXPECT_EQ(run_to(4 * H), (std::vector<change>{{0, "a"}, {H, "-"}}));
}

TEST_F(KeyQueue, ModifierKeysHoldTheirLinesOverOtherKeys) {
    // F5 over a and b; F6 over : (which holds УС itself) and c.
    key_queue_press(KEY_SS);
    for (machine_key key : {KEY_A, KEY_B}) {
        key_queue_press(key);
        key_queue_release(key);
    }
    key_queue_release(KEY_SS);
    key_queue_press(KEY_US);
    for (machine_key key : {KEY_COLON, KEY_C}) {
        key_queue_press(key);
        key_queue_release(key);
    }
    key_queue_release(KEY_US);
    EXPECT_EQ(run_to(20 * H), (std::vector<change>{{0, "s"},
                                                   {H, "as"},
                                                   {2 * H, "s"},
                                                   {3 * H, "bs"},
                                                   {4 * H, "s"},
                                                   {5 * H, "-"},
                                                   {6 * H, "u"},
                                                   {7 * H, ":u"},
                                                   {8 * H, "u"},
                                                   {9 * H, "cu"},
                                                   {10 * H, "u"},
                                                   {11 * H, "-"}}));
}

TEST_F(KeyQueue, ReleaseAllLetsGoAfterWhatWaits) {
    key_queue_press(KEY_SS);
    key_queue_press(KEY_A);
    key_queue_press(KEY_B);
    key_queue_release(KEY_B);
    key_queue_release_all();
    EXPECT_EQ(run_to(10 * H), (std::vector<change>{
                                  {0, "s"}, {H, "as"}, {2 * H, "abs"}, {3 * H, "as"}, {4 * H, "a"}, {5 * H, "-"}}));
    EXPECT_FALSE(key_queue_busy());
}

TEST_F(KeyQueue, ClearForgetsAndTheNextKeyPlaysAtOnce) {
    key_queue_press(KEY_A);
    key_queue_release(KEY_A);
    key_queue_press(KEY_B);
    run_to(H / 2);
    keyboard_reset();
    key_queue_clear();
    EXPECT_FALSE(key_queue_busy());
    key_queue_press(KEY_C);
    key_queue_release(KEY_B);  // up since the reset: dropped
    EXPECT_EQ(run_to(3 * H), (std::vector<change>{{H / 2 + TICK, "c"}}));
}

TEST_F(KeyQueue, MachineTimeThatGoesBackRestartsTheHold) {
    key_queue_press(KEY_A);
    key_queue_release(KEY_A);
    now = 10 * H;
    EXPECT_EQ(run_to(10 * H), (std::vector<change>{{10 * H, "a"}}));
    now = 0;  // a counter started again
    EXPECT_EQ(run_to(2 * H), (std::vector<change>{{H, "-"}}));
}

TEST_F(KeyQueue, BurstsAreNeverCut) {
    constexpr int KEYS = 500;
    for (int i = 0; i < KEYS; i++) {
        key_queue_press(i % 2 ? KEY_A : KEY_B);
        key_queue_release(i % 2 ? KEY_A : KEY_B);
    }
    int presses = 0;
    bool was_down = false;
    for (now = 0; !key_queue_empty(); now += TICK) {
        key_queue_run(now);
        const bool down = matrix() != "-";
        presses += down && !was_down;
        was_down = down;
    }
    EXPECT_EQ(presses, KEYS);
    EXPECT_EQ(now, 2 * KEYS * H - H + TICK);
}

}  // namespace
