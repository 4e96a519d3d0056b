// The test programs start as the program does: the model is initialised
// once before any test runs.
#include "model/project/ModelSetup.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    InitializeModel();
    return RUN_ALL_TESTS();
}
