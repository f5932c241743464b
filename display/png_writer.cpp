// libpng reports errors by longjmp: the function that sets the jump point holds
// only plain pointers, so nothing with a destructor is skipped.
#include "display/png_writer.h"
#include <cerrno>
#include <csetjmp>
#include <png.h>
#include "disk/file_write.h"

namespace {

// Quiet: the caller reports the failure in the console.
void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

bool write_png_stream(FILE *file, const picture &image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = size_t(image.width) * PICTURE_BYTES_PER_PIXEL;
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.rgb.data() + stride * size_t(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int picture_write_png(const char *path, const picture &image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != size_t(image.width) * image.height * PICTURE_BYTES_PER_PIXEL)
        return EINVAL;
    FILE *file = new_file_create(path);
    if (file == nullptr) return errno;
    // The write that failed inside libpng leaves its reason (a full disk) in errno.
    errno = 0;
    const bool written = write_png_stream(file, image) && std::fflush(file) == 0;
    return new_file_finish(file, path, written ? 0 : errno ? errno : EIO);
}
