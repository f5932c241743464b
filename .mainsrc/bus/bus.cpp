// The memory array behind the whole address space.
#include "bus/bus.h"

uint8_t ram[0x10000];
