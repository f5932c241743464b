// rewind and back from the console: back only while paused, its stop line at
// the instruction it arrived at, and the machine exactly as the steps left it.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "console/commands.h"
#include "console_support.h"
#include "debug/debugger.h"
#include "machine/machine.h"
#include "machine/machine_value.h"
#include "state/machine_compare.h"
#include "state/rewind.h"
#include "text/cp866.h"

namespace {

bool printed(const char *utf8) {
    for (const std::string &row : console_all_rows())
        if (row.find(cp866(utf8)) != std::string::npos) return true;
    return false;
}

class RewindCommands : public ::testing::Test {
protected:
    void SetUp() override {
        reset_console_grid();
        debugger_reset();
        the_machine = machine_value{};
        machine_start_up(32);
        rewind_reset();
        console_after_command = rewind_snapshot;
        for (int i = 0; i < 30; i++) {
            debugger_run(CPU_RUN_SLICE);
            rewind_after_slice();
        }
    }
    void TearDown() override {
        console_after_command = nullptr;
        debugger_reset();
    }
};

TEST_F(RewindCommands, BackUndoesStepsAndShowsWhereItArrived) {
    console_execute("back");
    EXPECT_TRUE(console_last_command_failed()) << "only while paused";
    console_execute("pause");
    console_execute("step 3");
    auto after_three = std::make_unique<machine_value>(the_machine);
    console_execute("step 4");
    reset_console_grid();
    console_execute("back 4");
    EXPECT_FALSE(console_last_command_failed());
    EXPECT_EQ(machine_differences(the_machine, *after_three), std::vector<std::string>{});
    char pc[8];
    std::snprintf(pc, sizeof pc, "%04X", cpu.PC);
    bool shown = false;
    for (const std::string &row : console_all_rows()) shown = shown || row.find(pc) != std::string::npos;
    EXPECT_TRUE(shown) << "the stop line at " << pc;

    for (const char *line : {"back 0", "back x", "back 1 2", "rewind 0", "rewind 61", "rewind 1 2"}) {
        console_execute(line);
        EXPECT_TRUE(console_last_command_failed()) << line;
    }
    console_execute("back 100000000");
    EXPECT_TRUE(console_last_command_failed());
    EXPECT_TRUE(printed("так далеко назад не помню"));
}

TEST_F(RewindCommands, RewindSaysHowFarItWent) {
    const int64_t before = cpu.cycles;
    reset_console_grid();
    console_execute("rewind 1");
    EXPECT_LT(cpu.cycles, before);
    EXPECT_TRUE(printed("машина на ")) << console_row_trimmed(0);
}

}  // namespace
