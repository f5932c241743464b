// Runs every test with SDL's dummy video and audio drivers, inside a scratch working
// directory so that capture files and monitor images on disk stay out of the tree.
#include <gtest/gtest.h>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char scratch[] = "/tmp/radiola-test-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) return 2;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
