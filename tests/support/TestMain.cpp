// The test programs start as the program does: the model is initialised
// once before any test runs. Every test then starts from that state, whatever
// the tests before it left behind: the model's own hooks are installed again
// and the model's program-wide state is reset, so that a test passes alone,
// in its suite's process and in any order within one process.
#include "model/core/QELMain.h"
#include "model/project/ModelSetup.h"

#include <gtest/gtest.h>

namespace {

class ProgramStartForEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        InitializeModel();
        CQELMain::ResetModelForTests();
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    InitializeModel();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStartForEachTest);
    return RUN_ALL_TESTS();
}
