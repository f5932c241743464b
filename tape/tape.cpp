// Placeholder.
#include "tape/tape.h"
bool tape_auto;
bool tape_recording;
std::vector<uint8_t> tape_buffer;
std::string tape_file_name;
uint32_t tape_last_bit_ticks;
void tape_output_bit(int) {}
void tape_start_recording() {}
void tape_stop_recording() {}
void tape_poll() {}
