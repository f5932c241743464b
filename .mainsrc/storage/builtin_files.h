#pragma once
// The bytes of the four files the program carries inside itself. The build
// generates the definitions (cmake/embed.cmake) from the assembled monitor, the
// glyph art and the committed console font.

struct builtin_file {
    const char *name;
    const unsigned char *data;
    int size;
};

extern const builtin_file builtin_files[];
extern const int builtin_file_count;
