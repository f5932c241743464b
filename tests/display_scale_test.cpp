// Nearest-neighbour enlargement in each pixel size the window may have.
#include <gtest/gtest.h>
#include "display/scale.h"
#include "tests/display_fixture.h"

TEST(ScaleSurface, EveryPixelBecomesABlockInEachDepth) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        // 5 x 3, an odd row length in bytes at 24 bits, every pixel its own value.
        SDL_Surface *source = SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, depth, 0, 0, 0, 0);
        ASSERT_NE(source, nullptr);
        const int bpp = source->format->BytesPerPixel;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                for (int i = 0; i < bpp; ++i)
                    static_cast<uint8_t *>(source->pixels)[y * source->pitch + x * bpp + i] = uint8_t(16 * y + x + i);
        for (int zoom : {1, 3}) {
            SDL_Surface *big = scale_surface(source, zoom);
            ASSERT_NE(big, nullptr);
            EXPECT_EQ(big->w, 5 * zoom);
            EXPECT_EQ(big->h, 3 * zoom);
            EXPECT_EQ(big->format->BitsPerPixel, source->format->BitsPerPixel);
            for (int y = 0; y < big->h; ++y)
                for (int x = 0; x < big->w; ++x)
                    for (int i = 0; i < bpp; ++i)
                        ASSERT_EQ(static_cast<uint8_t *>(big->pixels)[y * big->pitch + x * bpp + i],
                                  uint8_t(16 * (y / zoom) + x / zoom + i))
                            << x << "," << y << " zoom " << zoom;
            SDL_FreeSurface(big);
        }
        SDL_FreeSurface(source);
    }
    EXPECT_EQ(scale_surface(nullptr, 2), nullptr);
}
