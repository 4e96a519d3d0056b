// The GUI test program: the toolkit started on the display the test runner
// opened (Xvfb), the model initialised as the program does, and every test
// started from the model's program-start state.
#include "model/core/QELMain.h"
#include "model/project/ModelSetup.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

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
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("gui tests: no display (run them under xvfb-run)\n", stderr);
        return 1;
    }
    wxInitAllImageHandlers();
    InitializeModel();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStartForEachTest);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
