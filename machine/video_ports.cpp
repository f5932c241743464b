// Placeholder.
#include "machine/video_ports.h"
crt_controller_state crt_controller;
dma_controller_state dma_controller;
bool video_port_write(uint16_t, uint8_t) { return false; }
void video_ports_reset() {}
