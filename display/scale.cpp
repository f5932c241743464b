#include "display/scale.h"
#include <cstring>

SDL_Surface *scale_surface(SDL_Surface *source, int zoom) {
    if (source == nullptr || zoom < 1) return nullptr;
    const SDL_PixelFormat *f = source->format;
    SDL_Surface *target = SDL_CreateRGBSurface(source->flags & (SDL_SWSURFACE | SDL_HWSURFACE), source->w * zoom,
                                               source->h * zoom, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                               f->Amask);
    if (target == nullptr) return nullptr;
    if (f->palette != nullptr && target->format->palette != nullptr)
        SDL_SetColors(target, f->palette->colors, 0, f->palette->ncolors);
    if (source->flags & SDL_SRCCOLORKEY) SDL_SetColorKey(target, SDL_SRCCOLORKEY, f->colorkey);
    if (source->flags & SDL_SRCALPHA) SDL_SetAlpha(target, SDL_SRCALPHA, f->alpha);

    if (SDL_MUSTLOCK(source)) SDL_LockSurface(source);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    const int bpp = f->BytesPerPixel;
    for (int y = 0; y < source->h; ++y) {
        const auto *from = static_cast<const uint8_t *>(source->pixels) + y * source->pitch;
        auto *first = static_cast<uint8_t *>(target->pixels) + y * zoom * target->pitch;
        uint8_t *to = first;
        for (int x = 0; x < source->w; ++x, from += bpp)
            for (int i = 0; i < zoom; ++i, to += bpp) std::memcpy(to, from, bpp);
        // The other rows of the block are copies of the first.
        for (int i = 1; i < zoom; ++i) std::memcpy(first + i * target->pitch, first, size_t(target->w) * bpp);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);
    return target;
}
