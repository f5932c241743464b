// copy_rect must put exactly the pixels where SDL_BlitSurface puts them, clipping included.
#include <gtest/gtest.h>
#include <cstring>
#include "display/rect_copy.h"

namespace {

SDL_Surface *surface(int w, int h, int depth) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

void fill_pattern(SDL_Surface *s) {
    auto *p = static_cast<uint8_t *>(s->pixels);
    for (int i = 0; i < s->pitch * s->h; ++i) p[i] = uint8_t(i * 7 + 1);
}

}  // namespace

TEST(RectCopy, MatchesSdlBlitWhereverTheRectangleLies) {
    struct {
        SDL_Rect area;
        int x, y;
    } cases[] = {
        {{2, 8, 6, 8}, 10, 10},   // a glyph, well inside
        {{2, 60, 6, 8}, 10, 10},  // running off the source's bottom
        {{5, 8, 6, 8}, 10, 10},   // running off the source's right edge
        {{2, 8, 6, 8}, 47, 27},   // running off the target's corner
        {{2, 8, 6, 8}, -3, -2},   // starting above and left of the target
        {{0, 0, 6, 1}, 60, 5},    // wholly outside the target
        {{2, 70, 6, 8}, 1, 1},    // wholly outside the source
    };
    for (int depth : {16, 24, 32}) {
        SDL_Surface *source = surface(8, 64, depth);
        fill_pattern(source);
        for (const auto &c : cases) {
            SDL_Surface *ours = surface(50, 30, depth), *sdls = surface(50, 30, depth);
            SDL_FillRect(ours, nullptr, 0);
            SDL_FillRect(sdls, nullptr, 0);
            copy_rect(source, c.area, ours, c.x, c.y);
            SDL_Rect area = c.area, at = {Sint16(c.x), Sint16(c.y), 0, 0};
            SDL_BlitSurface(source, &area, sdls, &at);
            for (int y = 0; y < 30; ++y)
                ASSERT_EQ(std::memcmp(static_cast<uint8_t *>(ours->pixels) + y * ours->pitch,
                                      static_cast<uint8_t *>(sdls->pixels) + y * sdls->pitch, 50 * (depth / 8)),
                          0)
                    << "depth " << depth << " row " << y << " case at " << c.x << "," << c.y;
            SDL_FreeSurface(ours);
            SDL_FreeSurface(sdls);
        }
        SDL_FreeSurface(source);
    }
}
