// The pacing arithmetic on a fake clock: a loop that runs what it is given (a
// little more, as the crossing instruction finishes) and sleeps what it is told,
// with the host's wake-ups late by a random amount.
#include <gtest/gtest.h>

#include <random>

#include "app/pacing.h"

namespace {

constexpr int64_t SECOND_US = 1000000;
constexpr int64_t CLOCK_HZ = 2000000;

struct fake_loop {
    pacing_state pacing;
    int64_t now_us = 5000000;  // the host clock does not start at 0
    int64_t cycles = 0;
    std::mt19937 random{12};
    int64_t longest_budget = 0;
    int64_t longest_sleep_us = 0;

    explicit fake_loop(pacing_mode mode) { pacing_start(pacing, mode); }

    // One pass: slices until nothing is due, then the sleep, woken up to 300 µs late.
    void pass() {
        for (int64_t budget; (budget = pacing_budget(pacing, now_us, cycles)) > 0;) {
            longest_budget = std::max(longest_budget, budget);
            cycles += budget + int64_t(random() % 18);
            now_us += budget / 400;  // the machine runs at 800 MHz
        }
        const int64_t sleep = pacing_sleep_us(pacing, now_us, cycles);
        longest_sleep_us = std::max(longest_sleep_us, sleep);
        now_us += sleep + int64_t(random() % 300);
    }

    void run_for(int64_t us) {
        const int64_t end = now_us + us;
        while (now_us < end) pass();
    }
};

TEST(Pacing, RealModeHoldsTwoMegahertzWithoutDrift) {
    fake_loop loop(PACING_REAL);
    loop.pass();
    const int64_t start_us = loop.now_us, start_cycles = loop.cycles;
    for (int second = 1; second <= 60; second++) {
        loop.run_for(SECOND_US);
        const int64_t due = (loop.now_us - start_us) * CLOCK_HZ / SECOND_US;
        SCOPED_TRACE(second);
        // Within a wake-up's worth of machine time (2 ms and the late wake-up).
        ASSERT_NEAR(double(loop.cycles - start_cycles), double(due), 5000.0);
    }
    EXPECT_LE(loop.longest_budget, PACING_LARGEST_SLICE);
    EXPECT_LE(loop.longest_sleep_us, PACING_LONGEST_SLEEP_US);
    EXPECT_GT(loop.longest_sleep_us, 1000) << "it sleeps between slices";
}

TEST(Pacing, AStallCatchesUpAtMostOneHundredMilliseconds) {
    for (int64_t stall_us : {int64_t(30000), int64_t(100000), int64_t(3 * SECOND_US), int64_t(600 * SECOND_US)}) {
        SCOPED_TRACE(stall_us);
        fake_loop loop(PACING_REAL);
        loop.run_for(SECOND_US);
        const int64_t before = loop.cycles;
        loop.now_us += stall_us;  // stopped and continued
        int64_t budgets = 0;
        for (int64_t budget; (budget = pacing_budget(loop.pacing, loop.now_us, loop.cycles)) > 0;) {
            ASSERT_LE(budget, PACING_LARGEST_SLICE);
            loop.cycles += budget;
            budgets += budget;
        }
        const int64_t stalled_cycles = stall_us * CLOCK_HZ / SECOND_US;
        EXPECT_LE(budgets, std::min(stalled_cycles, PACING_CATCH_UP_LIMIT) + PACING_WAKE_BEHIND + 300 * 2);
        EXPECT_GE(budgets, std::min(stalled_cycles, PACING_CATCH_UP_LIMIT));
        // Then 100 % again, from where it caught up.
        const int64_t after_us = loop.now_us, after_cycles = loop.cycles;
        loop.run_for(SECOND_US);
        EXPECT_NEAR(double(loop.cycles - after_cycles), double((loop.now_us - after_us) * 2), 5000.0);
        EXPECT_GT(loop.cycles - before, 0);
    }
}

TEST(Pacing, MaxModeRunsSlicesBackToBackUntilAKeyIsDown) {
    pacing_state p;
    pacing_start(p, PACING_MAX);
    EXPECT_EQ(pacing_budget(p, 1000, 0), PACING_LARGEST_SLICE);
    EXPECT_EQ(pacing_sleep_us(p, 1000, PACING_LARGEST_SLICE), 0);
    EXPECT_FALSE(pacing_is_paced(p, 50000000));

    // A key goes down at machine time 50,000,000: from here on real time, anchored
    // now, so no burst makes up for the max-speed past.
    int64_t now = 2000000, cycles = 50000000;
    pacing_note_keys(p, true, cycles);
    EXPECT_TRUE(pacing_is_paced(p, cycles));
    EXPECT_EQ(pacing_budget(p, now, cycles), 0);
    now += 1000;
    EXPECT_EQ(pacing_budget(p, now, cycles), 2000);
    cycles += 2000;
    // Let go: still paced for 100 ms of machine time after the last sight of a key.
    pacing_note_keys(p, false, cycles);
    EXPECT_TRUE(pacing_is_paced(p, cycles + PACING_KEY_REAL_TIME - 2001));
    EXPECT_FALSE(pacing_is_paced(p, cycles + PACING_KEY_REAL_TIME - 2000));
    now += 1000;
    EXPECT_EQ(pacing_budget(p, now, cycles), 2000);
    cycles = 50000000 + PACING_KEY_REAL_TIME;
    EXPECT_EQ(pacing_budget(p, now, cycles), PACING_LARGEST_SLICE);
    EXPECT_FALSE(p.anchored);
}

TEST(Pacing, ModeChangesAndPauseStartAfresh) {
    fake_loop loop(PACING_REAL);
    loop.run_for(SECOND_US);
    loop.pacing.mode = PACING_MAX;
    EXPECT_EQ(pacing_budget(loop.pacing, loop.now_us, loop.cycles), PACING_LARGEST_SLICE);
    loop.cycles += 100 * CLOCK_HZ;  // 100 s of machine time in no time at all
    loop.pacing.mode = PACING_REAL;
    const int64_t start_us = loop.now_us, start_cycles = loop.cycles;
    loop.run_for(SECOND_US);
    EXPECT_NEAR(double(loop.cycles - start_cycles), double((loop.now_us - start_us) * 2), 5000.0);

    loop.pacing.paused = true;
    EXPECT_EQ(pacing_budget(loop.pacing, loop.now_us, loop.cycles), 0);
    EXPECT_EQ(pacing_sleep_us(loop.pacing, loop.now_us, loop.cycles), PACING_LONGEST_SLEEP_US);
    const int64_t paused_cycles = loop.cycles;
    loop.run_for(5 * SECOND_US);
    EXPECT_EQ(loop.cycles, paused_cycles);
    loop.pacing.paused = false;
    EXPECT_EQ(pacing_budget(loop.pacing, loop.now_us, loop.cycles), 0) << "the pause is not made up for";
}

}  // namespace
