#pragma once
// The devices behind the bus (bus/bus.h): the keyboard interface, the display and
// DMA controllers, the tape line, the РУС/ЛАТ indicator and the seconds counter.
// The counter counts the host's seconds, which the application tells the machine
// (host_seconds) rather than the machine asking a clock.
#include <cstdint>
#include <ctime>

struct bus_devices_state {
    time_t host_seconds;        // the host's calendar time, as the application last told it
    time_t timer_base;          // host_seconds at the last write to FFFEh
    uint8_t rus_lat_indicator;  // 1: "РУС", 0: "ЛАТ"
};

extern bus_devices_state &bus_devices;  // the_machine.devices (machine/machine_value.h)

// Start-up only: all of ram 0, display controller and DMA sequences idle.
void bus_reset();
