// Window and full-screen zoom for a table of desktop and display sizes.
#include <gtest/gtest.h>
#include "display/zoom.h"

TEST(Zoom, WindowTakesAtMostThreeQuartersOfTheDesktop) {
    struct row {
        int width, height, zoom;
    };
    const row table[] = {
        {2560, 1600, 3},  // 1536 x 1152 within 1920 x 1200
        {1920, 1080, 2},  // a laptop: 1536 would not fit 1440
        {1366, 768, 1},   // 768 rows would not fit 576
        {1365, 1024, 1},  // 1024 columns need 1365.33
        {1366, 1024, 2},  // exactly three quarters: 1024.5 x 768
        {2048, 1536, 3},
        {3840, 2160, 4},
        {7680, 4320, 4},  // never more than the largest the user can choose
        {640, 480, 1},
        {320, 200, 1},    // smaller than the picture: still 1
        {0, 0, 1},        // unknown
        {-1, -1, 1},
        {100000, 100000, 4},
    };
    for (const row &r : table) EXPECT_EQ(zoom_for_window(r.width, r.height), r.zoom) << r.width << "x" << r.height;
}

TEST(Zoom, FullScreenTakesTheLargestZoomTheDisplayHoldsCentred) {
    struct row {
        int width, height, zoom, x, y;
    };
    const row table[] = {
        {2560, 1600, 4, 256, 32},
        {1920, 1080, 2, 448, 156},
        {1366, 768, 2, 171, 0},
        {1024, 768, 2, 0, 0},
        {1023, 768, 1, 255, 192},
        {3840, 2160, 5, 640, 120},  // full screen is not held to the window's largest
        {512, 384, 1, 0, 0},
        {320, 200, 1, 0, 0},        // a display smaller than the picture: top left
        {0, 0, 1, 0, 0},
    };
    for (const row &r : table) {
        const zoom_placement p = zoom_for_full_screen(r.width, r.height);
        EXPECT_EQ(p.zoom, r.zoom) << r.width << "x" << r.height;
        EXPECT_EQ(p.x, r.x) << r.width << "x" << r.height;
        EXPECT_EQ(p.y, r.y) << r.width << "x" << r.height;
    }
}
