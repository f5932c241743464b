#pragma once
// Program files: optional sync byte E6h, start and end address (big-endian,
// end inclusive), the data block; anything after it is ignored.

// Reads the file at path and copies its block into ram, reporting in the console.
void load_program(const char *path);
