#pragma once
// Program files: optional sync byte E6h, start and end address (big-endian,
// end inclusive), the data block; anything after it is ignored. A tape capture
// loads too: its leader of 00h bytes and the sync byte E6h come first, and the
// trailer 00h 00h E6h with the checksum (high byte first) after the block.

// Reads the file at path (opened as given) and copies its block into ram directly,
// ROM and device addresses included, after reporting the file's base name and
// addresses (text/report.h). A missing or empty file, one that is not a regular
// file, one of 00h bytes only, a header cut short, an end below the start or a
// block cut short, or a file longer than any program can use (128 KB) is reported
// instead, with why, and changes nothing. A checksum after the
// block that does not match it is reported with both values; the block still
// loads. The processor is not touched. True when the block was loaded.
bool load_program(const char *path);

