// The bars read by their pictures, as a user sees them: each button shows
// its picture at the size its bar starts with; large buttons chosen for
// every bar in View > Toolbar Options show every button's large picture,
// and the next start keeps them.
#include "app/ToolbarButtons.h"
#include "app/frame/FrameNames.h"
#include "gui/JourneyFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gui {
namespace {

using ToolbarJourneyTest = ProgramJourneyTest;

// The buttons that a control stands in for.
bool IsReplacedByControl(int command) {
    return command == ID_OBJECT_LIST || command == ID_PAGE_LIST ||
           command == ID_OUTPUT_FORMAT_LIST || command == kCmdToolbarHelpButton;
}

// The buttons of every bar whose picture (at the size `large` gives the
// bar) shows nowhere in the frame, neither as it is nor greyed.
std::vector<std::string> MissingPictures(ProgramJourney& journey,
                                         const std::function<bool(int barId)>& large) {
    const wxRect frame = journey.ScreenRect(journey.Frame());
    const wxImage screen = journey.Capture(frame);
    std::vector<std::string> missing;
    int count = 0;
    const ToolbarDefinition* bars = MainToolbars(count);
    for (int i = 0; i < count; ++i) {
        const ToolbarDefinition& bar = bars[i];
        const bool big = large(bar.barId);
        for (int index : SetUpButtons(bar.buttons)) {
            const TBBUTTON& button = bar.buttons[index];
            if ((button.fsStyle & BTNS_SEP) || IsReplacedByControl(button.idCommand))
                continue;
            // With nothing selected the Lock/Unlock button says so.
            const int slot =
                button.idCommand == kCmdLockUnlock ? kLockImageNone : int(button.iBitmap);
            const wxImage icon =
                ToolIcon(big ? bar.largeBitmapId : bar.smallBitmapId, slot, big ? 32 : 16);
            if (ProgramJourney::FindPicture(icon, screen, frame).x < 0 &&
                ProgramJourney::FindPicture(icon.ConvertToDisabled(), screen, frame).x < 0)
                missing.push_back(std::string(bar.title) + " " + std::to_string(button.idCommand));
        }
    }
    return missing;
}

std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += item + "; ";
    return text;
}

// Ticks boxes of the Toolbar Options (View > Toolbar Options) by the
// keyboard and closes it: the focus starts on the first row's Customize
// button, and each row holds five controls in turn (Customize, Location,
// Show, Large, Label). `ticks` are the boxes' places in that order.
void TickToolbarOptions(ProgramJourney& journey, const std::vector<int>& ticks) {
    ASSERT_TRUE(journey.Menu('v', {"o"})) << journey.Failure();
    const WindowId options = journey.WaitForNewWindow({});
    ASSERT_NE(options, 0u) << "no Toolbar Options";
    ASSERT_TRUE(journey.WaitForStill(journey.ScreenRect(options)));
    int focus = 0;
    for (int tick : ticks) {
        for (; focus < tick; ++focus)
            journey.Press("Tab");
        journey.Press("space");
    }
    journey.Press("Escape");
    ASSERT_TRUE(journey.WaitForWindowClosed(options)) << journey.TitleOf(options);
    ASSERT_TRUE(journey.Settle()) << journey.Failure();
    ASSERT_TRUE(journey.WaitForStill(journey.ScreenRect(journey.Frame())));
}

// The rows of the Toolbar Options, and the places of a row's boxes.
enum OptionsRow { kFileRow, kDisplayRow, kEditRow, kPageRow, kPublishRow, kToolsRow, kArrangeRow };
constexpr int kControlsPerRow = 5;
constexpr int Large(OptionsRow row) {
    return row * kControlsPerRow + 3;
}
constexpr int Label(OptionsRow row) {
    return row * kControlsPerRow + 4;
}

TEST_F(ToolbarJourneyTest, LargeButtonsChosenInTheToolbarOptionsShowEveryButtonsLargePicture) {
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    // Room for every button of every bar; without its labels the Arrange
    // bar fits beside the Display bar with large buttons too.
    ASSERT_TRUE(m_journey->Maximize()) << m_journey->Failure();
    const wxRect frame = m_journey->ScreenRect(m_journey->Frame());
    TickToolbarOptions(*m_journey, {Label(kArrangeRow)});
    // A new user's bars: large buttons on the Tools bar only.
    const auto toolsOnly = [](int barId) { return barId == kToolsBarId; };
    EXPECT_EQ(Listed(MissingPictures(*m_journey, toolsOnly)), "");
    if (HasFailure())
        ProgramJourney::KeepPicture(m_journey->Capture(frame), "bars-small");

    // Large buttons on every other bar.
    TickToolbarOptions(*m_journey, {Large(kFileRow), Large(kDisplayRow), Large(kEditRow),
                                    Large(kPageRow), Large(kPublishRow), Large(kArrangeRow)});
    const auto every = [](int) { return true; };
    EXPECT_EQ(Listed(MissingPictures(*m_journey, every)), "");
    if (HasFailure())
        ProgramJourney::KeepPicture(m_journey->Capture(frame), "bars-large");

    // The next start shows the bars as they were left.
    ASSERT_EQ(m_journey->Close(), 0);
    ASSERT_TRUE(m_journey->Start()) << m_journey->Failure();
    if (m_journey->ScreenRect(m_journey->Frame()).width < frame.width)
        ASSERT_TRUE(m_journey->Maximize()) << m_journey->Failure();
    EXPECT_EQ(Listed(MissingPictures(*m_journey, every)), "");
    if (HasFailure())
        ProgramJourney::KeepPicture(m_journey->Capture(frame), "bars-large-restarted");
    EXPECT_EQ(m_journey->Close(), 0);
}

} // namespace
} // namespace gui
