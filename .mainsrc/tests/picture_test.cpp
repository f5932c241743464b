// The screen picture and its PNG file, decoded back with libpng and compared pixel
// for pixel with what the renderer draws into the window.
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include "display/picture.h"
#include "display/png_writer.h"
#include "tests/display_fixture.h"

namespace {

struct decoded {
    bool ok = false;
    int width = 0, height = 0;
    uint32_t format = 0;  // of the file, as libpng's simplified reader sees it
    std::vector<uint8_t> rgb;
};

decoded decode_png(const std::string &path) {
    decoded result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    result.width = int(image.width);
    result.height = int(image.height);
    result.format = image.format;
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return result;
}

// Every pixel of the PNG against the display surface; the first difference, or "".
std::string differences_from_window(const decoded &png) {
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const uint8_t *p = &png.rgb[(size_t(y) * png.width + x) * 3];
            const uint32_t file = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            if (file != pixel(x, y)) {
                char where[80];
                std::snprintf(where, sizeof where, "(%d, %d): file %06X, window %06X", x, y, file, pixel(x, y));
                return where;
            }
        }
    return "";
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class PictureTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        std::remove(name);
    }
    void TearDown() override { std::remove(name); }
    const char *name = "picture-test.png";
};

}  // namespace

// Every glyph code, two geometries at two addresses (one wrapping past FFFFh),
// the cursor where the machine put it.
TEST_F(PictureTest, PngMatchesTheWindowPixelForPixel) {
    struct screen_case {
        uint16_t address;
        int columns, rows, cursor_column, cursor_row;
    };
    const screen_case cases[] = {{0x76D0, 78, 30, 12, 7}, {0xFF00, 64, 25, 63, 24}, {0x3000, 85, 38, 0, 0}};
    for (const screen_case &c : cases) {
        SCOPED_TRACE(c.columns);
        for (int i = 0; i < c.columns * c.rows; ++i) ram[uint16_t(c.address + i)] = uint8_t(i * 7 + i / 128);
        screen_set_video_memory(c.address);
        screen_set_geometry(c.columns, c.rows);
        screen_set_cursor(c.cursor_column, c.cursor_row);
        screen_renderer.cursor_blink_phase = true;
        screen_invalidate();
        screen_draw_cells();

        ASSERT_EQ(picture_write_png(name, picture_of_current_screen()), 0);
        const decoded png = decode_png(name);
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, 512);
        EXPECT_EQ(png.height, 384);
        EXPECT_EQ(png.format, uint32_t(PNG_FORMAT_RGB));  // 8 bits per channel, no alpha, no palette
        EXPECT_EQ(differences_from_window(png), "");
        std::remove(name);
    }
}

TEST_F(PictureTest, AnExistingFileIsNeverReplaced) {
    {
        std::ofstream(name) << "precious";
    }
    EXPECT_EQ(picture_write_png(name, picture_of_current_screen()), EEXIST);
    std::ifstream in(name);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "precious");
}

TEST_F(PictureTest, AFailedWriteLeavesNoFile) {
    EXPECT_EQ(picture_write_png("no-such-directory/p.png", picture_of_current_screen()), ENOENT);

    // A disk that fills up half way: the process may write no more than 100 bytes.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = picture_write_png(name, picture_of_current_screen());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, EFBIG);
    EXPECT_FALSE(exists(name));
}
