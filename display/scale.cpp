#include "display/scale.h"
#include <algorithm>
#include <cstring>

namespace {

// One source row widened into to: bytes per pixel known at compile time, so the
// copies of a pixel are plain stores.
template <int bpp>
void widen_row(uint8_t *to, const uint8_t *from, int pixels, int zoom, int skip, int width) {
    // skip: target pixels of the first block cut off on the left; width: target pixels wanted.
    int x = -skip;
    for (int i = 0; i < pixels && x < width; ++i, from += bpp)
        for (int k = 0; k < zoom; ++k, ++x)
            if (x >= 0 && x < width) std::memcpy(to + x * bpp, from, bpp);
}

using widen_function = void (*)(uint8_t *, const uint8_t *, int, int, int, int);
constexpr widen_function widen_by_bpp[] = {nullptr, widen_row<1>, widen_row<2>, widen_row<3>, widen_row<4>};

}  // namespace

void scale_rect(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int zoom, int x, int y) {
    if (source == nullptr || target == nullptr || zoom < 1) return;
    const int bpp = source->format->BytesPerPixel;
    if (bpp < 1 || bpp > 4 || target->format->BytesPerPixel != bpp) return;
    // Clip the source area to the source.
    int sx = area.x, sy = area.y, w = area.w, h = area.h;
    if (sx < 0) { w += sx; x -= sx * zoom; sx = 0; }
    if (sy < 0) { h += sy; y -= sy * zoom; sy = 0; }
    w = std::min(w, source->w - sx);
    h = std::min(h, source->h - sy);
    if (w <= 0 || h <= 0) return;
    // Then the enlarged area to the target, in target pixels.
    const SDL_Rect &clip = target->clip_rect;
    const int left = std::max(x, int(clip.x)), top = std::max(y, int(clip.y));
    const int right = std::min(x + w * zoom, clip.x + clip.w), bottom = std::min(y + h * zoom, clip.y + clip.h);
    if (right <= left || bottom <= top) return;

    const bool lock_source = SDL_MUSTLOCK(source), lock_target = SDL_MUSTLOCK(target);
    if (lock_source && SDL_LockSurface(source) < 0) return;
    if (lock_target && SDL_LockSurface(target) < 0) {
        if (lock_source) SDL_UnlockSurface(source);
        return;
    }
    const int first_pixel = (left - x) / zoom, skip = (left - x) % zoom;
    const size_t row_bytes = size_t(right - left) * bpp;
    const auto *pixels = static_cast<const uint8_t *>(source->pixels);
    auto *to = static_cast<uint8_t *>(target->pixels) + top * target->pitch + left * bpp;
    const uint8_t *widened = nullptr;
    int widened_row = -1;
    for (int ty = top; ty < bottom; ++ty, to += target->pitch) {
        const int row = sy + (ty - y) / zoom;
        if (row == widened_row) {
            std::memcpy(to, widened, row_bytes);  // the other lines of a block repeat its first
            continue;
        }
        widen_by_bpp[bpp](to, pixels + row * source->pitch + (sx + first_pixel) * bpp, w - first_pixel, zoom, skip,
                          right - left);
        widened = to;
        widened_row = row;
    }
    if (lock_target) SDL_UnlockSurface(target);
    if (lock_source) SDL_UnlockSurface(source);
}
