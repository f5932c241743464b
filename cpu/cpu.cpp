// The 8080 register file, the model and the core's entry points; the
// instruction switch itself is inline in cpu/cpu_core.h, the run of many and the
// other variants' steps in cpu/cpu_run.cpp.
#include "cpu/cpu.h"

#include <cstring>

#include "cpu/cpu_core.h"


namespace {
const char *const model_names[] = {"settled", "8080"};
}

void cpu_set_model(cpu_model model) {
    if (model == cpu.model) return;
    if (model == CPU_8080) {
        cpu.F = uint8_t((cpu.F & cpu_core::FLAG_8080_MASK) | cpu_core::FLAG_ALWAYS_ONE);
    } else if (cpu.halted) {
        cpu.halted = 0;
        cpu.PC = uint16_t(cpu.PC - 1);
    }
    cpu.model = model;
}

cpu_model cpu_get_model() { return cpu.model; }

const char *cpu_model_name(cpu_model model) { return model_names[model == CPU_8080]; }

bool cpu_model_from_name(const char *name, cpu_model &model) {
    for (cpu_model m : {CPU_SETTLED, CPU_8080}) {
        if (std::strcmp(name, model_names[m]) != 0) continue;
        model = m;
        return true;
    }
    return false;
}

void cpu_init() {
    cpu.F = uint8_t((cpu.F & FLAG_N) | (cpu.model == CPU_8080 ? cpu_core::FLAG_ALWAYS_ONE : 0));
    cpu.cycles = 0;
    cpu.instructions = 0;
    cpu.halted = 0;
    cpu.PC = 0;
}

void cpu_reset() {
    cpu.PC = 0;
    cpu.halted = 0;
}
