#include "display/rect_copy.h"
#include <algorithm>
#include <cstring>

void copy_row(uint8_t *to, const uint8_t *from, size_t bytes, const void *) { std::memcpy(to, from, bytes); }

bool same_pixel_layout(const SDL_Surface *source, const SDL_Surface *target) {
    const SDL_PixelFormat *s = source->format, *t = target->format;
    return s->BitsPerPixel == t->BitsPerPixel && s->BytesPerPixel > 1 && s->Rmask == t->Rmask &&
           s->Gmask == t->Gmask && s->Bmask == t->Bmask;
}

void copy_rect(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int x, int y) {
    if ((source->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) != 0 || !same_pixel_layout(source, target)) {
        SDL_Rect at = {Sint16(x), Sint16(y), 0, 0};
        SDL_BlitSurface(source, &area, target, &at);
        return;
    }
    for_each_blit_row(source, area, target, x, y, copy_row, nullptr);
}

void for_each_blit_row(SDL_Surface *source, SDL_Rect area, SDL_Surface *target, int x, int y, blit_row_function row,
                       const void *context) {
    // Clip to the source surface, then to the target's clip rectangle, moving the
    // other side along as SDL does.
    int sx = area.x, sy = area.y, w = area.w, h = area.h;
    if (sx < 0) { w += sx; x -= sx; sx = 0; }
    if (sy < 0) { h += sy; y -= sy; sy = 0; }
    w = std::min(w, source->w - sx);
    h = std::min(h, source->h - sy);
    const SDL_Rect &clip = target->clip_rect;
    if (x < clip.x) { w -= clip.x - x; sx += clip.x - x; x = clip.x; }
    if (y < clip.y) { h -= clip.y - y; sy += clip.y - y; y = clip.y; }
    w = std::min(w, clip.x + clip.w - x);
    h = std::min(h, clip.y + clip.h - y);
    if (w <= 0 || h <= 0) return;

    const bool lock_source = SDL_MUSTLOCK(source), lock_target = SDL_MUSTLOCK(target);
    if (lock_source && SDL_LockSurface(source) < 0) return;
    if (lock_target && SDL_LockSurface(target) < 0) {
        if (lock_source) SDL_UnlockSurface(source);
        return;
    }
    const int bpp = source->format->BytesPerPixel;
    const auto *from = static_cast<const uint8_t *>(source->pixels) + sy * source->pitch + sx * bpp;
    auto *to = static_cast<uint8_t *>(target->pixels) + y * target->pitch + x * bpp;
    for (int line = 0; line < h; ++line, from += source->pitch, to += target->pitch) row(to, from, size_t(w) * bpp, context);
    if (lock_target) SDL_UnlockSurface(target);
    if (lock_source) SDL_UnlockSurface(source);
}
