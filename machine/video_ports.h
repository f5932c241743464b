#pragma once
// The programming interface of the Intel 8275 display controller (C000h parameter,
// C001h command) and of channel 2 of the Intel 8257 DMA controller (E004h address,
// E005h count, E008h mode), as far as the screen needs it: the 8275 reset command
// with its size parameters, its load-cursor command, and loading and starting DMA
// channel 2. Left out: timing, status bits, interrupts and transfers. The reset
// command's last two parameters (underline line, field attribute mode, cursor
// format) are kept for the screen's 8275 mode, which reads the attribute and
// control codes in screen memory as the controller does.
//
// Writes only change machine_video; the picture is drawn elsewhere, from this
// state and screen memory, once per frame.
#include <cstdint>

constexpr uint8_t CRT_CMD_RESET = 0x00;        // then columns-1, rows-1, two more
constexpr uint8_t CRT_CMD_LOAD_CURSOR = 0x80;  // then column, row
constexpr uint8_t DMA_MODE_LOAD = 0x80;        // then address low/high, count low/high
constexpr uint8_t DMA_MODE_START_CH2 = 0xA4;   // show the screen
constexpr int INITIAL_SCREEN_COLUMNS = 78;     // the picture before the first DMA start
constexpr int INITIAL_SCREEN_ROWS = 30;
constexpr int CRT_RESET_PARAMETERS = 4;        // columns-1, rows-1, row format, attribute and cursor format
// The monitor's row format (underline on line 9 of 10) and its attribute and cursor
// format (offset line counter, transparent attributes, blinking underline cursor):
// the parameters in force before the machine programs its own.
constexpr uint8_t INITIAL_CRT_ROW_FORMAT = 0x99;
constexpr uint8_t INITIAL_CRT_CURSOR_FORMAT = 0x93;

// How the screen reads screen memory: every byte as a glyph of its low 7 bits
// (plain, the default), or as the 8275 does, with its attribute and control codes.
enum screen_model { SCREEN_PLAIN, SCREEN_8275 };

struct crt_controller_state {
    int cursor_sequence;  // 0 idle, 1 waiting for the column, 2 for the row
    uint8_t cursor_column;
    int reset_sequence;   // 0 idle, 1..4 waiting for that reset parameter
    int screen_columns;   // 1..128 after the first reset sequence, else 0
    int screen_rows;      // 1..64 after the first reset sequence, else 0
    uint8_t row_format = INITIAL_CRT_ROW_FORMAT;        // third reset parameter as last written
    uint8_t cursor_format = INITIAL_CRT_CURSOR_FORMAT;  // fourth reset parameter as last written
};

struct dma_controller_state {
    int dma_sequence;  // 0 idle, 1-2 address low/high, 3-4 count low/high
    uint16_t dma_address;
};

// Everything the machine's video hardware holds: what the picture shows, and the
// two controllers' command sequences.
struct video_state {
    int columns, rows;        // size at the last DMA start (1..128 x 1..64), 78 x 30 before
    uint16_t screen_address;  // first screen byte: DMA address at the last start, or the monitor's buffer
    int cursor_column, cursor_row;  // as the machine loaded them, not checked against the size
    bool display_on;          // DMA channel 2 was started after a reset sequence
    uint8_t row_format = INITIAL_CRT_ROW_FORMAT;  // third reset parameter at the last DMA start: underline line, lines per row
    uint8_t cursor_format = INITIAL_CRT_CURSOR_FORMAT;  // fourth: line counter mode, field attribute mode, cursor format
    screen_model model = SCREEN_PLAIN;  // a setting of the machine, not of the chips: kept by video_ports_reset
    crt_controller_state crt;
    dma_controller_state dma;
};

extern video_state &machine_video;  // the_machine.video (machine/machine_value.h)

// m is the written address AND EFFFh (one of the five above). Returns whether the
// byte was consumed; the bus stores the bytes that were not.
bool video_port_write(uint16_t m, uint8_t value);

// Both sequences idle, their values 0 (the last two reset parameters the monitor's);
// the picture 78 x 30 at 76D0h, cursor at 0, 0, display off (start-up, through
// bus_reset). The screen model stays as it was.
void video_ports_reset();

// The screen model; a change shows from the next frame.
void video_set_screen_model(screen_model model);
screen_model video_screen_model();

// The model's name as the command line and the console take it ("plain", "8275"),
// and back: false for any other word, model then untouched.
const char *screen_model_name(screen_model model);
bool screen_model_named(const char *name, screen_model &model);
