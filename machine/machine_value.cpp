// The one machine, and each subsystem's name for its part of it.
#include "machine/machine_value.h"
#include <cstddef>

machine_value the_machine;

// ram is the machine's own symbol, so that bus/bus.h, the lowest layer, reaches
// memory at a fixed address without knowing the machine's layout. Here it spans the
// whole machine: AddressSanitizer guards the end of a global as this unit declares
// it, and a guard after 64 KB would lie over the parts that follow the memory. This
// unit must therefore not see bus.h's declaration of it.
static_assert(offsetof(machine_value, ram) == 0, "ram must lead the machine");
extern uint8_t ram[sizeof(machine_value)] __attribute__((alias("the_machine")));

cpu_state &cpu = the_machine.cpu;
machine_state &machine = the_machine.settings;
keyboard_matrix_state &keyboard_matrix = the_machine.keyboard;
key_queue_state &key_queue = the_machine.key_queue;
video_state &machine_video = the_machine.video;
bus_devices_state &bus_devices = the_machine.devices;
tape_state &tape = the_machine.tape;
tape_player_state &tape_player = the_machine.tape_player;
tape_wav_capture_state &tape_wav_capture = the_machine.tape_wav_capture;
speaker_edge (&speaker_edges)[SPEAKER_LOG_CAPACITY] = the_machine.speaker.edges;
int &speaker_edge_count = the_machine.speaker.count;
