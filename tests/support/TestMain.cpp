#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Every run is headless, also when a test program is started by hand.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
