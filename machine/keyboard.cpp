// Placeholder.
#include "machine/keyboard.h"
keyboard_matrix_state keyboard_matrix;
const key_map_entry key_map[] = {{"", SDLK_SPACE, KEY_MODS_ANY, 7, 0x80, 0}};
const int key_map_size = 1;
void keyboard_event(bool, SDLKey) {}
void keyboard_reset() {}
uint8_t keyboard_read_return_lines(uint8_t) { return 0xFF; }
