#pragma once
// The machine as one value: everything the emulated Radio-86RK is, the way a
// system holds its chips, so that it can be copied, compared, saved and put back.
// One program-wide instance, the_machine; each subsystem keeps its own name for
// its part (cpu, ram, keyboard_matrix, key_queue, machine_video, bus_devices,
// tape, tape_player, tape_wav_capture, speaker_edges, machine), bound to the
// member here at compile time, so code that uses the parts is unchanged.
//
// Not the machine, and not here: the window, console, pacing, sound device, the
// debugger's breakpoints and watches, and the run's own bookkeeping (why the last
// run stopped).
//
// To add a field to the machine: put it in its part's struct (or add a part here
// with a name bound in machine_value.cpp), give it its start-up value, and list it
// in the part's fields in state/state_fields.h so that save states, comparison
// and hashing see it.
#include "cpu/cpu.h"
#include "cpu/speaker.h"
#include "machine/devices.h"
#include "machine/key_queue.h"
#include "machine/keyboard.h"
#include "machine/monitor.h"
#include "machine/video_ports.h"
#include "tape/tape.h"
#include "tape/tape_player.h"
#include "tape/tape_wav_capture.h"

struct machine_value {
    uint8_t ram[0x10000];  // first: bus/bus.h's ram names this member
    cpu_state cpu;         // registers and machine time
    machine_state settings;  // memory mode (the monitor in use), a reset requested
    keyboard_matrix_state keyboard;
    key_queue_state key_queue;
    video_state video;          // display and DMA controllers
    bus_devices_state devices;  // РУС/ЛАТ, the seconds counter as told
    tape_state tape;            // the recorder
    tape_player_state tape_player;
    tape_wav_capture_state tape_wav_capture;
    speaker_log_state speaker;  // edges not yet taken by the sound
};

// The machine the program runs. A fresh value (the_machine = machine_value{}) is
// the machine before machine_start_up.
extern machine_value the_machine;
