#pragma once
// Program files: optional sync byte E6h, start and end address (big-endian,
// end inclusive), the data block; anything after it is ignored.

// Reads the file at path (opened as given) and copies its block into ram directly,
// ROM and device addresses included, after reporting the file's base name and
// addresses (text/report.h). A missing or empty file, a header cut short, an end
// below the start or a block cut short is reported instead and changes nothing.
// The processor is not touched.
void load_program(const char *path);
