// blend_rect must leave exactly the bytes SDL_BlitSurface leaves, at every alpha,
// depth and channel order, clipping included, and defer to SDL where it cannot.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "display/rect_blend.h"

namespace {

struct layout {
    int depth;
    Uint32 r, g, b;
};

SDL_Surface *surface(int w, int h, const layout &l) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, l.depth, l.r, l.g, l.b, 0);
}

// Unused bytes of 32-bit pixels get varied values too: a blend must not keep them.
void fill_pattern(SDL_Surface *s, int seed) {
    auto *p = static_cast<uint8_t *>(s->pixels);
    for (int i = 0; i < s->pitch * s->h; ++i) p[i] = uint8_t(i * seed + 3 * seed + 1);
}

constexpr int TARGET_W = 40, TARGET_H = 24;

struct placement {
    SDL_Rect area;
    int x, y;
};

const placement PLACEMENTS[] = {
    {{0, 16, 8, 16}, 5, 4},    // a glyph, well inside
    {{3, 40, 8, 16}, 36, 20},  // off the source's right edge and the target's corner
    {{0, 0, 8, 16}, -3, -5},   // starting above and left of the target
    {{0, 60, 8, 16}, 2, 2},    // off the source's bottom
};

void expect_same_as_sdl(SDL_Surface *source, const layout &l, const char *what) {
    for (const placement &c : PLACEMENTS) {
        SDL_Surface *ours = surface(TARGET_W, TARGET_H, l), *sdls = surface(TARGET_W, TARGET_H, l);
        fill_pattern(ours, 11);
        fill_pattern(sdls, 11);
        blend_rect(source, c.area, ours, c.x, c.y);
        SDL_Rect area = c.area, at = {Sint16(c.x), Sint16(c.y), 0, 0};
        SDL_BlitSurface(source, &area, sdls, &at);
        for (int y = 0; y < TARGET_H; ++y)
            ASSERT_EQ(std::memcmp(static_cast<uint8_t *>(ours->pixels) + y * ours->pitch,
                                  static_cast<uint8_t *>(sdls->pixels) + y * sdls->pitch, ours->pitch),
                      0)
                << what << ", depth " << l.depth << ", row " << y << ", placed at " << c.x << "," << c.y;
        SDL_FreeSurface(ours);
        SDL_FreeSurface(sdls);
    }
}

}  // namespace

TEST(RectBlend, MatchesSdlBlitAtEveryAlphaAndLayout) {
    const layout layouts[] = {
        {24, 0xFF0000, 0x00FF00, 0x0000FF},
        {24, 0x0000FF, 0x00FF00, 0xFF0000},
        {32, 0xFF0000, 0x00FF00, 0x0000FF},
        {32, 0x0000FF, 0x00FF00, 0xFF0000},
        {16, 0xF800, 0x07E0, 0x001F},  // left to SDL
    };
    for (const layout &l : layouts)
        for (int alpha : {0, 1, 2, 127, 128, 129, 200, 254, 255}) {
            SDL_Surface *source = surface(8, 64, l);
            fill_pattern(source, 7);
            SDL_SetAlpha(source, SDL_SRCALPHA, Uint8(alpha));
            expect_same_as_sdl(source, l, ("alpha " + std::to_string(alpha)).c_str());
            SDL_FreeSurface(source);
        }
}

TEST(RectBlend, LeavesColourKeysAndOpaqueSourcesToSdl) {
    const layout l = {24, 0xFF0000, 0x00FF00, 0x0000FF};
    SDL_Surface *source = surface(8, 64, l);
    fill_pattern(source, 7);
    const Uint32 key = SDL_MapRGB(source->format, 0x12, 0x34, 0x56);
    SDL_Rect keyed_column = {2, 0, 2, 64};
    SDL_FillRect(source, &keyed_column, key);
    SDL_SetColorKey(source, SDL_SRCCOLORKEY, key);
    SDL_SetAlpha(source, SDL_SRCALPHA, 100);
    expect_same_as_sdl(source, l, "colour key with alpha");
    SDL_SetColorKey(source, 0, 0);
    SDL_SetAlpha(source, 0, 100);
    expect_same_as_sdl(source, l, "alpha switched off");
    SDL_FreeSurface(source);
}
