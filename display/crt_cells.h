#pragma once
// The screen as the Intel 8275 shows it when its DMA channel feeds it screen
// memory: what each cell of the grid holds and how it looks, for one frame.
//
// The stream is read on from the first screen byte, row after row:
// - 00h-7Fh are characters;
// - 80h-BFh are field attribute codes (10URGGBH: underline, reverse, two general
//   purpose bits, blink, highlight), in force from the code on, across rows, until
//   the next one or the end of the frame. The machine's video circuit takes reverse,
//   underline and blink; the general purpose and highlight outputs go nowhere. A
//   transparent code takes no cell (its row reads one byte more from memory); a
//   non-transparent one is a blank cell that already shows its own field. A row
//   holds at most 16 transparent codes (the controller's FIFO); later ones in it
//   are lost and take a blank cell each;
// - C0h-EFh, the character attribute codes, are blank cells in their field (the
//   machine uses none of the line-drawing outputs), and so are F4h-FFh, which the
//   controller does not define;
// - F0h (end of row) blanks the rest of the row, whose bytes are still read (their
//   field attribute codes still count); F1h (end of row, DMA stop) blanks it and
//   reads no more bytes for it; F2h and F3h (end of screen, without and with DMA
//   stop) blank the rest of the frame. Blanked cells show black: no field reaches
//   them.
// Blinking fields show their dots and underline for 16 frames, then 16 frames not
// (reverse stays); the cursor blinks every 8 frames when its format says so, as an
// underline or a reversed cell, and shows wherever it is, on blanked cells too. Frames are frames of machine time, so a picture
// follows from the machine's state alone.
//
// Left out: the line-drawing and light-pen outputs, DMA bursts and timing (a row
// never runs out of bytes), the transfer count, rows of other than 10 lines.
#include <cstdint>
#include "display/screen_view.h"
#include "machine/machine.h"

constexpr int64_t CRT_FRAMES_PER_SECOND = 50;  // the machine's picture: a 50 Hz television frame
constexpr int64_t CRT_FRAME_CYCLES = MACHINE_CLOCK_HZ / CRT_FRAMES_PER_SECOND;
constexpr int64_t FIELD_BLINK_FRAMES = 16;     // a blinking field: on this many frames, off as many
constexpr int64_t CURSOR_BLINK_FRAMES = 8;     // a blinking cursor likewise
constexpr int CRT_CELL_LINES = 10;             // pixel rows of a cell

// The look of a cell, as bits.
constexpr uint8_t LOOK_DOTS = 0x01;       // the glyph's dots are shown
constexpr uint8_t LOOK_UNDERLINE = 0x02;  // the underline line is lit
constexpr uint8_t LOOK_REVERSE = 0x04;    // the whole cell is inverted, underline included
constexpr uint8_t LOOK_TEXT = 0x08;       // the cell holds a character (shown or blinked off)

struct crt_cell {
    uint8_t glyph;  // 0..7Fh when LOOK_TEXT, else 0
    uint8_t look;
};

// The pixel row of the underline within a cell, from the row format and the
// line counter mode, or -1 when it falls outside the cell (or outside the row).
int crt_underline_row(uint8_t row_format, uint8_t cursor_format);

// The frame of machine time a cycle count lies in.
inline int64_t crt_frame_at(int64_t cycles) { return cycles / CRT_FRAME_CYCLES; }

// Fills view.columns x view.rows cells (row by row, columns apart) as the
// controller shows them in view.frame, the cursor included. The view's grid is
// 1..85 x 1..38; memory wraps at FFFFh as the DMA address counter does.
void crt_read_cells(const screen_view &view, crt_cell *cells);
