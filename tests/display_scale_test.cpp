// Nearest-neighbour enlargement in each pixel size the window may have, clipped
// on every side.
#include <gtest/gtest.h>
#include "display/scale.h"
#include "tests/display_fixture.h"

namespace {

uint8_t source_byte(int x, int y, int i) { return uint8_t(16 * y + x + 64 * i + 1); }

const uint8_t *at(SDL_Surface *s, int x, int y) {
    return static_cast<const uint8_t *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

}  // namespace

TEST(ScaleRect, EveryPixelBecomesABlockInEachDepth) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct scale_case {
        SDL_Rect area;
        int zoom, x, y;
    };
    const scale_case cases[] = {
        {{0, 0, 5, 3}, 1, 0, 0},
        {{0, 0, 5, 3}, 3, 2, 1},
        {{1, 1, 3, 2}, 2, 0, 0},
        {{-2, -1, 9, 9}, 3, 4, 4},   // larger than the source: clipped to it
        {{0, 0, 5, 3}, 4, -5, -3},   // cut off at the target's top left, mid-block
        {{0, 0, 5, 3}, 4, 15, 10},   // and at its bottom right
    };
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        // 5 x 3: an odd row length in bytes at 24 bits, every pixel its own value.
        SDL_Surface *source = SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, depth, 0, 0, 0, 0);
        SDL_Surface *target = SDL_CreateRGBSurface(SDL_SWSURFACE, 23, 13, depth, 0, 0, 0, 0);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        const int bpp = source->format->BytesPerPixel;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                for (int i = 0; i < bpp; ++i) const_cast<uint8_t *>(at(source, x, y))[i] = source_byte(x, y, i);
        for (const scale_case &c : cases) {
            SCOPED_TRACE(c.zoom * 100 + c.x);
            SDL_FillRect(target, nullptr, 0);
            scale_rect(source, c.area, target, c.zoom, c.x, c.y);
            for (int ty = 0; ty < target->h; ++ty)
                for (int tx = 0; tx < target->w; ++tx) {
                    // Which source pixel lands here, if any.
                    const int dx = tx - c.x, dy = ty - c.y;
                    const int sx = c.area.x + (dx >= 0 ? dx / c.zoom : -1), sy = c.area.y + (dy >= 0 ? dy / c.zoom : -1);
                    const bool inside = dx >= 0 && dy >= 0 && dx < c.area.w * c.zoom && dy < c.area.h * c.zoom &&
                                        sx >= 0 && sy >= 0 && sx < 5 && sy < 3;
                    for (int i = 0; i < bpp; ++i)
                        ASSERT_EQ(at(target, tx, ty)[i], inside ? source_byte(sx, sy, i) : 0) << tx << "," << ty;
                }
        }
        SDL_FreeSurface(target);
        SDL_FreeSurface(source);
    }
}
