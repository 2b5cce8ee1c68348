#include <gtest/gtest.h>

#include "virtual_display.h"

// The real program on a private virtual X display, steered with real X input.
int main(int argc, char *argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new VirtualDisplay);
    return RUN_ALL_TESTS();
}
