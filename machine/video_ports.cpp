// The display controller's and DMA controller's command sequences. The screen
// moves and resizes only when DMA channel 2 is started, as on the real machine,
// where nothing is fetched before that.
#include "machine/video_ports.h"
#include "bus/bus.h"
#include <cstring>

namespace {

crt_controller_state &crt_controller = machine_video.crt;
dma_controller_state &dma_controller = machine_video.dma;

}  // namespace

namespace {

constexpr uint8_t CRT_COLUMNS_MASK = 0x7F;  // first reset parameter: columns - 1
constexpr uint8_t CRT_ROWS_MASK = 0x3F;     // second reset parameter: rows - 1

bool crt_command(uint8_t value) {
    if (value == CRT_CMD_LOAD_CURSOR) {
        crt_controller.cursor_sequence = 1;
        return true;
    }
    if (value == CRT_CMD_RESET) {
        crt_controller.reset_sequence = 1;
        return true;
    }
    return false;
}

// A cursor load in progress takes parameters before a reset in progress.
bool crt_parameter(uint8_t value) {
    crt_controller_state &crt = crt_controller;
    if (crt.cursor_sequence == 1) {
        crt.cursor_column = value;
        crt.cursor_sequence = 2;
        return true;
    }
    if (crt.cursor_sequence == 2) {
        machine_video.cursor_column = crt.cursor_column;
        machine_video.cursor_row = value;
        crt.cursor_sequence = 0;
        return true;
    }
    if (crt.reset_sequence == 1) {
        crt.screen_columns = (value & CRT_COLUMNS_MASK) + 1;
        crt.reset_sequence = 2;
        return true;
    }
    // From the second parameter on the bytes are also stored, as they always were.
    if (crt.reset_sequence == 2) {
        crt.screen_rows = (value & CRT_ROWS_MASK) + 1;
        crt.reset_sequence = 3;
        return false;
    }
    if (crt.reset_sequence == 3) {
        crt.row_format = value;
        crt.reset_sequence = 4;
        return false;
    }
    if (crt.reset_sequence == 4) {
        crt.cursor_format = value;
        crt.reset_sequence = 0;
        return false;
    }
    return false;
}

bool dma_mode(uint8_t value) {
    if (value == DMA_MODE_LOAD) {
        dma_controller.dma_sequence = 1;
        return true;
    }
    if (value == DMA_MODE_START_CH2 && crt_controller.screen_columns != 0 && crt_controller.screen_rows != 0) {
        machine_video.screen_address = dma_controller.dma_address;
        machine_video.columns = crt_controller.screen_columns;
        machine_video.rows = crt_controller.screen_rows;
        machine_video.row_format = crt_controller.row_format;
        machine_video.cursor_format = crt_controller.cursor_format;
        machine_video.display_on = true;
        return true;
    }
    return false;
}

bool dma_address_byte(uint8_t value) {
    if (dma_controller.dma_sequence == 1) {
        dma_controller.dma_address = value;
        dma_controller.dma_sequence = 2;
        return true;
    }
    if (dma_controller.dma_sequence == 2) {
        dma_controller.dma_address |= uint16_t(value << 8);
        dma_controller.dma_sequence = 3;
        return true;
    }
    return false;
}

// The count plays no part in the picture; only the sequence advances.
bool dma_count_byte(uint8_t) {
    if (dma_controller.dma_sequence == 3) {
        dma_controller.dma_sequence = 4;
        return true;
    }
    if (dma_controller.dma_sequence == 4) {
        dma_controller.dma_sequence = 0;
        return false;
    }
    return false;
}

}  // namespace

bool video_port_write(uint16_t m, uint8_t value) {
    switch (m) {
    case CRT_COMMAND: return crt_command(value);
    case CRT_PARAMETER: return crt_parameter(value);
    case DMA_MODE: return dma_mode(value);
    case DMA_CH2_ADDRESS: return dma_address_byte(value);
    case DMA_CH2_COUNT: return dma_count_byte(value);
    default: return false;
    }
}

void video_ports_reset() {
    const screen_model model = machine_video.model;
    machine_video = {};
    machine_video.columns = INITIAL_SCREEN_COLUMNS;
    machine_video.rows = INITIAL_SCREEN_ROWS;
    machine_video.screen_address = SCREEN_32K;
    machine_video.model = model;
}

void video_set_screen_model(screen_model model) { machine_video.model = model; }

screen_model video_screen_model() { return machine_video.model; }

namespace {

constexpr const char *model_names[] = {"plain", "8275"};  // by screen_model

}  // namespace

const char *screen_model_name(screen_model model) { return model_names[model]; }

bool screen_model_named(const char *name, screen_model &model) {
    for (int m = SCREEN_PLAIN; m <= SCREEN_8275; ++m)
        if (std::strcmp(name, model_names[m]) == 0) {
            model = screen_model(m);
            return true;
        }
    return false;
}
