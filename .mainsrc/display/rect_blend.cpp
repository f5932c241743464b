#include "display/rect_blend.h"
#include <cstring>
#include "display/rect_copy.h"

namespace {

constexpr Uint32 WHOLE_BYTE_MASKS[] = {0x0000FF, 0x00FF00, 0xFF0000};
constexpr Uint32 COLOUR_BITS = 0xFFFFFF;   // the three channels together
constexpr Uint32 UNUSED_BYTE = 0xFF000000;  // what SDL writes there in a 32-bit blend

struct blend_weights {
    uint16_t source, target, bias;
};

void blend_bytes(uint8_t *to, const uint8_t *from, size_t bytes, const void *context) {
    const blend_weights w = *static_cast<const blend_weights *>(context);
    // Every sum stays within 16 bits, which lets the compiler work on many bytes at once.
    for (size_t i = 0; i < bytes; ++i) to[i] = uint8_t(uint16_t(from[i] * w.source + to[i] * w.target + w.bias) >> 8);
}

void blend_32bit_pixels(uint8_t *to, const uint8_t *from, size_t bytes, const void *context) {
    blend_bytes(to, from, bytes, context);
    for (size_t i = 0; i < bytes; i += 4) {
        Uint32 pixel;
        std::memcpy(&pixel, to + i, 4);
        pixel |= UNUSED_BYTE;
        std::memcpy(to + i, &pixel, 4);
    }
}

bool whole_byte(Uint32 mask) {
    for (Uint32 m : WHOLE_BYTE_MASKS)
        if (mask == m) return true;
    return false;
}

bool fast_blend_possible(const SDL_Surface *source, const SDL_Surface *target) {
    const SDL_PixelFormat *s = source->format;
    const int bytes = s->BytesPerPixel;
    return (source->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == SDL_SRCALPHA && same_pixel_layout(source, target) &&
           (bytes == 3 || bytes == 4) && s->Amask == 0 && target->format->Amask == 0 && whole_byte(s->Rmask) &&
           whole_byte(s->Gmask) && whole_byte(s->Bmask) && (s->Rmask | s->Gmask | s->Bmask) == COLOUR_BITS;
}

}  // namespace

void blend_rect(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int x, int y) {
    if (!fast_blend_possible(source, target)) {
        SDL_Rect at = {Sint16(x), Sint16(y), 0, 0};
        SDL_BlitSurface(source, &area, target, &at);
        return;
    }
    const uint16_t alpha = source->format->alpha;
    const bool wide = source->format->BytesPerPixel == 4;
    const blend_weights weights = {alpha, uint16_t(256 - alpha), uint16_t(wide ? 0 : 255)};
    const blit_row_function row =
        alpha == SDL_ALPHA_OPAQUE ? copy_row : wide ? blend_32bit_pixels : blend_bytes;
    for_each_blit_row(source, area, target, x, y, row, &weights);
}
