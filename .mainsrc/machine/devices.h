#pragma once
// The devices behind the bus (bus/bus.h): the keyboard interface, the display and
// DMA controllers, the tape line, the РУС/ЛАТ indicator and the seconds counter.
#include <cstdint>
#include <ctime>

struct bus_devices_state {
    time_t timer_base;          // host time of the last write to FFFEh
    uint8_t rus_lat_indicator;  // 1: "РУС", 0: "ЛАТ"
};

extern bus_devices_state bus_devices;

// Start-up only: all of ram 0, display controller and DMA sequences idle.
void bus_reset();
