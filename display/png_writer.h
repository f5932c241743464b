#pragma once
// Pictures as PNG files through libpng: 8 bits per channel RGB, not interlaced,
// with no other chunks. The file is always a new one (disk/file_write.h).
#include "display/picture.h"

// Writes image to a new file at path. 0 when written, EEXIST when the name is
// taken, another errno value (EIO from libpng itself) when it could not be written;
// a failed write leaves no file behind.
int picture_write_png(const char *path, const picture &image);
