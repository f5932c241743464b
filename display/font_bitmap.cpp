// Font bitmaps on disk, checked before SDL reads them.
#include "display/font_bitmap.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include "display/fonts.h"
#include "storage/files.h"
#include "text/cp866.h"
#include "text/report.h"

namespace {

// BITMAPINFOHEADER field offsets, counted from the start of the file.
constexpr size_t PIXEL_OFFSET = 10;
constexpr size_t INFO_SIZE = 14;
constexpr size_t WIDTH = 18;
constexpr size_t HEIGHT = 22;
constexpr size_t PLANES = 26;
constexpr size_t BIT_COUNT = 28;
constexpr size_t COMPRESSION = 30;
constexpr size_t COLOURS_USED = 46;
// The OS/2 core header holds 16-bit width, height, planes and bit count only.
constexpr uint32_t CORE_INFO = 12;
constexpr size_t CORE_WIDTH = 18, CORE_HEIGHT = 20, CORE_PLANES = 22, CORE_BIT_COUNT = 24;
constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3;

// A header size outside this list is refused, so the field offsets above are used only with a
// layout they fit.
const uint32_t info_sizes[] = {CORE_INFO, 40, 52, 56, 108, BMP_LARGEST_INFO};
const uint32_t bit_counts[] = {1, 4, 8, 16, 24, 32};

// Each byte goes through uint8_t first, since a plain char above 7Fh may be negative and would
// smear ones over the high bits. There is no bounds check here: at + 1 must already be known to
// lie inside the file.
uint32_t le16(const std::string &file, size_t at) { return uint8_t(file[at]) | uint32_t(uint8_t(file[at + 1])) << 8; }
uint32_t le32(const std::string &file, size_t at) { return le16(file, at) | le16(file, at + 2) << 16; }

template <size_t n>
bool one_of(uint32_t value, const uint32_t (&values)[n]) {
    for (uint32_t v : values)
        if (v == value) return true;
    return false;
}

// The text from a format of our own, taking up to two numbers.
std::string problem(const char *format, long long first = 0, long long second = 0) {
    // Longer text is cut to 255 bytes. The parameters are long long so that every number matches
    // %lld, and a format with fewer conversions ignores the rest.
    char text[256];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

}  // namespace

size_t font_bitmap_limit(int rows) {
    // Each part is at its largest, so this is an upper bound: 4096 rows give 14 + 124 + 12 + 1024
    // + 32 * 4096 = 132246 bytes.
    return BMP_FILE_HEADER + BMP_LARGEST_INFO + BMP_MASKS + BMP_LARGEST_PALETTE + BMP_LARGEST_ROW * size_t(rows);
}

std::string font_bitmap_problem(const std::string &file, int rows) {
    // 18 bytes are needed before the header size at offset 14 can be read.
    if (file.size() < BMP_FILE_HEADER + 4 || file[0] != 'B' || file[1] != 'M')
        return "это не файл BMP";
    const uint32_t info = le32(file, INFO_SIZE);
    // This makes the reads below stay inside the file: a core header ends at byte 26, just past
    // its bit count, and the others reach at least byte 54, past the colour count at 46.
    if (!one_of(info, info_sizes) || file.size() < BMP_FILE_HEADER + info)
        return problem("размер заголовка %lld не из BMP или выходит за файл", info);
    const bool core = info == CORE_INFO;
    // Core sizes are unsigned 16 bits, the others signed 32.
    const long long width = core ? (long long)le16(file, CORE_WIDTH) : (long long)int32_t(le32(file, WIDTH));
    // In long long, a height of -2147483648 can be negated below without overflow.
    const long long height = core ? (long long)le16(file, CORE_HEIGHT) : (long long)int32_t(le32(file, HEIGHT));
    const uint32_t planes = le16(file, core ? CORE_PLANES : PLANES);
    const uint32_t bits = le16(file, core ? CORE_BIT_COUNT : BIT_COUNT);
    const uint32_t compression = core ? BI_RGB : le32(file, COMPRESSION);
    const uint32_t colours = core ? 0 : le32(file, COLOURS_USED);
    if (width < 1 || width > FONT_WIDTH)
        return problem("ширина %lld не подходит к таблице знаков (от 1 до %lld точек)", width, FONT_WIDTH);
    // A negative height is a bitmap stored top row first.
    const long long magnitude = height < 0 ? -height : height;
    if (magnitude < 1 || magnitude > rows)
        return problem("высота %lld не подходит к таблице знаков (от 1 до %lld строк)", height, rows);
    if (planes != 1) return problem("цветовых плоскостей %lld, а не 1", planes);
    if (!one_of(bits, bit_counts)) return problem("%lld бит на точку: такой глубины в BMP нет", bits);
    const bool bit_fields = compression == BI_BITFIELDS && (bits == 16 || bits == 32);
    if (compression != BI_RGB && !bit_fields)
        return problem("сжатие %lld не читается (только без сжатия или битовые поля при 16 и 32 битах)", compression);
    // Testing bits first also keeps the shift in range, as 1u << 32 would be undefined. At 4 bits
    // up to 16 colours pass; 0, the BMP default for a full palette, passes too.
    if (bits <= 8 && colours > (1u << bits))
        return problem("%lld цветов палитры при %lld битах на точку", colours, bits);
    const uint32_t pixels_at = le32(file, PIXEL_OFFSET);
    // Rows are padded to 4 bytes: 6 pixels of 24 bits are 144 bits, (144 + 31) / 32 = 5 words, 20
    // bytes.
    const unsigned long long row_bytes = (unsigned long long)(width * bits + 31) / 32 * 4;
    // The offset is compared with the file size before the subtraction, which is unsigned and
    // would otherwise wrap to a huge remainder.
    if (pixels_at < BMP_FILE_HEADER + info || pixels_at > file.size() ||
        file.size() - pixels_at < row_bytes * (unsigned long long)magnitude)
        return problem("точки (с байта %lld) выходят за конец файла", pixels_at);
    return std::string();
}

SDL_Surface *load_font_bitmap(const char *name, int rows) {
    const file_contents file = read_file_limited(name, font_bitmap_limit(rows));
    if (file.outcome == FILE_UNREADABLE) return nullptr;
    std::string wrong;
    if (file.outcome == FILE_NOT_REGULAR) wrong = "это не обычный файл";
    else if (file.outcome == FILE_TOO_LONG) wrong = problem("длиннее %lld байт", (long long)font_bitmap_limit(rows));
    else wrong = font_bitmap_problem(file.bytes, rows);
    SDL_Surface *surface = nullptr;
    if (wrong.empty()) {
        // SDL reads straight from file.bytes, so file must outlive this call; the final 1 makes
        // SDL close the stream, even when loading fails. The read limit keeps the size within int
        // for the glyph tables.
        surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.bytes.data(), int(file.bytes.size())), 1);
        if (surface == nullptr) wrong = "SDL не может его прочесть";
    }
    if (surface == nullptr) {
        report(cp866("Файл '%s' не принят: %s; взят встроенный шрифт\n"), name, cp866(wrong.c_str()));
        return nullptr;
    }
    return surface;
}
