// Placeholder: the device decoding lands here.
#include "machine/bus.h"
uint8_t ram[0x10000];
time_t timer_base;
uint8_t rus_lat_indicator;
uint8_t bus_read_device(uint16_t address) { return ram[address]; }
void bus_write_device(uint16_t, uint8_t) {}
void bus_reset() {}
